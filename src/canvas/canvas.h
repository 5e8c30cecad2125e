#pragma once

#include "documentobserver.h"
#include "entity.h"
#include "mapdocument.h"
#include "mapformat.h"
#include "maprenderer.h"
#include "tilecache.h"

#include <QBrush>
#include <QElapsedTimer>
#include <QHash>
#include <QLinkedList>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class CanvasHost;
class QAbstractScrollArea;
class Command;
class CommandMoveEntities;
class CommandScaleEntity;
class Entity;
class SpatialIndex;
class SwitchEntity;

// The editing surface: shows a MapDocument and edits it through the mouse
// and the keyboard. It holds the grid options and the state of the mouse
// gestures; the map itself (entities in drawing order, selection, water,
// properties, history) is the document's, and the members of the same names
// here forward to it. Its code is grouped by subject: state and painting
// here, input in canvasinput.cpp, the index that painting and hit testing ask
// in canvasindex.cpp.
class Canvas : public QWidget, private EntityWatcher, private DocumentObserver
{
public:
    // Shows document, or a document of its own when none is given.
    explicit Canvas(QWidget* parent, MapDocument* document = nullptr);
    ~Canvas() override;

    MapDocument* document() const { return document_; }

    QSize sizeHint() const override;
    static double scale() { return MapRenderer::scale(); }
    static void setScale(double factor) { MapRenderer::setScale(factor); }
    static constexpr double minimumScale = MapRenderer::minimumScale;
    static constexpr double maximumScale = MapRenderer::maximumScale;

    // The view (canvasview.cpp). The canvas spans the map's layout and
    // whatever lies left of or above it, at the current zoom; origin() is the
    // map point at its top-left pixel. Inside a scroll area it scrolls by the
    // scroll bars, else it moves within its parent.
    QPoint origin() const { return origin_; }
    // The canvas pixel of a map point, and the map point under a canvas pixel.
    QPointF pixelOf(QPointF mapPoint) const;
    QPoint mapPoint(QPointF pixel) const;
    // Zooms to factor (within the limits) keeping the map point under anchor,
    // a point of the parent widget, where it was.
    void zoomTo(double factor, QPointF anchor);
    // The wheel turned by angle (eighths of a degree) with the pointer at
    // viewportPoint, over the canvas or the margin around it.
    void zoomByWheel(int angle, QPointF viewportPoint);
    // A step up or down the list of usual zooms, about the view's centre.
    void zoomIn();
    void zoomOut();
    void zoomToActualSize();
    // The whole content in view, or the map's layout when it is empty.
    void fitMap();
    // The map point at the centre of the parent widget, and putting one there.
    QPointF viewCentre() const;
    void centreOn(QPointF mapPoint);
    // Sizes the canvas for the layout and the content at the current zoom,
    // keeping the map point at the view's top-left corner in place.
    void updateExtent();

    // Grid options
    void setShowGrid(bool on);
    void setUseGrid(bool on);
    void setSnapRight(bool on);
    void setSnapBottom(bool on);
    void setGridSize(int size);
    bool showGrid() const { return showGrid_; }
    bool useGrid() const { return useGrid_; }
    int gridSize() const { return gridSize_; }
    void writeGridSettings(QDomElement& element);

    // The document's entity list (MapDocument has the details).
    int addEntity(Entity* entity) { return document_->addEntity(entity); }
    void removeEntity(Entity* entity) { document_->removeEntity(entity); }
    void clearMap() { document_->clearMap(); }
    bool isOnCanvas(Entity* entity) const { return document_->contains(entity); }
    static SwitchEntity* linkedSwitch(Entity* entity) { return MapDocument::linkedSwitch(entity); }
    using ListSlot = MapDocument::ListSlot;
    // Whoever reorders or refills `entities` directly calls this, so that
    // painting and hit testing see the new list.
    void entitiesChanged();

    // Selection
    void selectOnly(Entity* entity) { document_->selectOnly(entity); }
    void setSelection(const QVector<Entity*>& list) { document_->setSelection(list); }
    QVector<Entity*> selectedEntities() const { return selection; }
    // The rubber band's entries take the selection's place, or join it when
    // the band was started with Shift.
    void selectInRubberBand();
    void selectAll();
    // Every object whose type is among the selected objects' types.
    void selectSameKind();
    Entity* entityAt(QPoint p);

    // A DOM read into and written from the document (Open and Save go
    // through MapFile instead); readMap lays the map out at the canvas's size.
    void readMap(const QDomDocument& document);
    QRect boundingRect() const { return document_->boundingRect(); }
    void writeMap(QDomDocument& document, QDomElement& root, QDomElement& entitiesNode,
                  QDomElement& vontrelsNode, QDomElement& imagesNode)
    {
        document_->writeMap(document, root, entitiesNode, vontrelsNode, imagesNode);
    }

    // Drawing order
    void sortEntities() { document_->sortEntities(); }

    // Mirroring (canvasinput.cpp)
    void mirrorHorizontally();
    void mirrorVertically();

    // Cancels the mouse gesture in progress, if any: what it moved or resized
    // goes back, a link or rubber band is dropped. Undo, Redo and Delete pressed
    // while the button is down do this and nothing more, so no gesture is left
    // pointing at what the history may free, and the object under the pointer
    // is never taken away.
    void abandonGesture();
    // Takes the selection off the canvas as one step; nothing is recorded when
    // nothing would go.
    void deleteSelection();
    bool gestureInProgress() const;
    // Where the pointer is on the map while it is over the shown part of the
    // canvas; nothing once it has left.
    std::optional<QPoint> pointerOnMap() const;

protected:
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

public:
    // The main window forwards key presses that reach it while another widget has the focus.
    void handleKeyPress(QKeyEvent* event) { keyPressEvent(event); }

    // Moves the canvas within its viewport so that the map's content shows.
    void showContent();
    // Brings the index up to date now; painting and hit testing otherwise do
    // so when they first need it.
    void ensureIndexed();

    // Painting without a widget: the map tool renders maps through this.
    void paintMap(QPainter& painter, QSize pixelSize, bool withGrid);

    // Where entity goes when put at p from the palette: p itself, or on the
    // grid when it is in use.
    QPoint placementFor(Entity* entity, QPoint p) const;
    // Where a dragged entity that was at start goes when the pointer has
    // travelled by travel. On the grid it moves by whole cells, so aligned
    // entities keep their offsets; an unaligned one lands on the grid first.
    QPoint dragPlacementFor(Entity* entity, QPoint start, QPoint travel) const;

private:
    // Declared before the members that refer into the document.
    std::unique_ptr<MapDocument> ownDocument;
    MapDocument* document_ = nullptr;

public:
    // State. The document's selection, entity list and water, under the names
    // the editor has always used; lists hold non-owning pointers.
    QVector<Entity*>& selection;
    QLinkedList<Entity*>& entities;
    bool& hasWater;
    int& waterLevel;
    int gridSize_ = 32;
    bool useGrid_ = true;
    bool snapBottom = true;
    bool snapRight = false;
    bool showGrid_ = true;
    bool rubberBandActive = false;
    bool rubberBandAdds = false; // started with Shift: adds to the selection
    bool dragMoved = false;
    bool panning = false;
    QPoint panAnchor;
    bool linking = false;
    Entity* linkSource = nullptr;
    Entity* resizeTarget = nullptr;
    int resizeHandle = 8;
    QPoint* draggedPathPoint = nullptr;
    CommandMoveEntities* pendingMove = nullptr; // owned until pushed
    CommandScaleEntity* pendingScale = nullptr; // owned until pushed
    QPoint mousePos;
    // The nudge step that a held arrow key's repeats, and presses of the same
    // key within NudgePause, extend; the history owns it, and it counts only
    // while it is the last step done and the selection is the one it moved.
    CommandMoveEntities* lastNudge = nullptr;
    int lastNudgeKey = 0;
    QVector<Entity*> lastNudgeSelection;
    QElapsedTimer sinceLastNudge;
    static constexpr int NudgePause = 500; // milliseconds
    // The last pointer position seen over the canvas, in pixels.
    std::optional<QPoint> pointerPixel;
    QRect rubberBand;
    QPoint pathPointGrabOffset;
    QPoint pathPointStart; // where the dragged point was at the press
    QVector<Entity*> movingEntities;
    CanvasHost* host = nullptr; // not owned: the window around the canvas, if any
    // Off, every paint draws every entity whatever it exposes; tests compare the two.
    bool cullPainting = true;
    // Lets go of what the zoomed-out view keeps of its painting: the next
    // paint draws everything it shows anew.
    void dropPaintedTiles() { tiles.clear(); }
    // Paints everything again, tiles included: what a bare update() does not
    // tell them.
    void repaintAll();

private:
    // DocumentObserver
    void entityListChanged() override;
    void entityAreaChanged(Entity* entity) override { updateEntityArea(entity); }
    void mapChanged() override { repaintAll(); }
    void documentCleared() override;
    void layoutSizeChanged() override;
    void entityReplaced(Entity* from, Entity* to) override;
    void entitiesReleased(const std::function<bool(Entity*)>& isReleased) override;
    void selectionMarked(const QVector<Entity*>& entries) override;

    // Index (canvasindex.cpp). Entities report their changes; the index is
    // brought up to date lazily, before painting or hit testing, and the areas
    // that changed are handed to update() once per turn of the event loop.
    void entityChanged(Entity* entity) override;
    void entityDestroyed(Entity* entity) override;
    void rebuildIndex();
    void reindexChanged();
    // Repaints what the listed entries that changed cover now.
    void repaintListed(const QVector<Entity*>& changed);
    // Keeps an id's rectangle for the rubber band; one beyond the canvas's
    // top-left corner makes the canvas grow at the next flush.
    void setIndexedRect(int id, const QRect& rect);
    void adopt(Entity* entity);
    // What listed paints, into areas (emptied first).
    void indexedAreas(Entity* listed, PaintedBounds& areas);
    void collectListed(Entity* entity, QVector<int>& ids);
    // Calls visit(id) for every id the entity is listed under.
    template <typename Visit>
    void forIdsOf(Entity* entity, Visit&& visit) const;
    // Listed here, or a target standing in through a listed dummy.
    bool isPresent(Entity* entity) const;
    // MapDocument::orphanedTarget, with presence as the index knows it.
    Entity* orphanOf(Entity* listed) const;
    void updateEntityArea(Entity* entity);
    // The marker that outlines itself with the pen id leaves, if one follows
    // id with nothing but stand-ins that paint nothing between them.
    void repaintPenReaderAfter(int id);
    // Every marker whose pen comes from another entry than at the last look.
    void repaintPenReadersWithNewSources();
    // Lets go of every entity it watches, which live on: each is unwatched.
    void forgetIndex();
    // Lets go of everything indexed without looking at any entity: for a
    // map whose entities go unwatched, or have been let go of already.
    void dropIndex();
    // Empties the drawing order as indexed, and what is kept with it.
    void unlist();
    void unwatch(Entity* entity);
    void scheduleFlush();
    void flushUpdates();
    // Repaints the part of the widget over an area of the map.
    void updateMapArea(const QRect& area);
    // The map area, in map units, that painting a widget area may touch.
    QRect mapAreaOf(const QRect& pixels) const;
    QVector<int> listedIn(const QRect& area);
    // The pen painting the whole list hands to id, given that the painter
    // holds the one it leaves after penAfter.
    QPen penBefore(QPainter& painter, int id, int penAfter, const QPen& startPen);
    void paintEntities(QPainter& painter, const QVector<QRect>& mapAreas);
    void paintArea(QPainter& painter, QSize pixelSize, bool withGrid, const QVector<QRect>& pixelAreas);
    void fillBeyondMap(QPainter& painter) const;
    // Zoomed out, without a rubber band or link line over it, the view is
    // painted from tiles that keep what it showed.
    bool paintsFromTiles() const;
    // The pixels must be painted again: from here, not by update() alone,
    // so that the tiles know.
    void repaintPixels(const QRect& pixels);
    // The rubber band or link line shown now, in map units; null when none.
    QRect overlayArea();
    void refreshOverlay();
    TileCache tiles;

    // View (canvasview.cpp)
    QAbstractScrollArea* enclosingScrollArea() const;
    // Puts the canvas pixel at the parent widget's top-left corner.
    void scrollToPixel(QPointF pixel);
    // The map point under a point of the parent widget.
    QPointF mapPointInParent(QPointF point) const;
    void setZoom(double factor);
    QPointF viewCentreInParent() const;
    // The content's extent, none for an empty map; one pass over the entities.
    std::optional<MapFormat::Extent> contentExtent() const;
    void updateExtent(const std::optional<MapFormat::Extent>& content);
    QPoint origin_;
    bool beyondOrigin = false; // an indexed object lies left of or above the canvas
    struct ZoomAnchor {
        QPointF anchor;   // in the parent widget
        QPointF mapPoint; // held under it
        QPoint canvasAt;  // where the zoom left the canvas
    };
    std::optional<ZoomAnchor> lastZoom;

    std::unique_ptr<SpatialIndex> index;
    QVector<Entity*> ordered; // `entities` as indexed; an id is a place in it
    // Each id's rect() as indexed (null for an empty place): the rubber band
    // tests a whole map's worth of them without touching the entities.
    QVector<QRect> orderedRects;
    // Each id's selectionSlot(), for the rubber band to mark it unread.
    QVector<int> orderedSlots;
    // Ids beyond the first (Entity::listedId) of an entity listed more than once.
    QMultiHash<Entity*, int> repeatedIds;
    QMultiHash<Entity*, Entity*> dummiesOf; // target -> listed dummies standing for it
    // Each area constraint's marker, and the nearest listed entry before it
    // that paints, whose pen outlines the marker: a new one changes its look.
    QHash<Entity*, Entity*> penSourceOf;
    // By id, whether the entry outlines itself with the incoming pen: looked
    // up without reading the entity, as a drag reindexes a thousand of them.
    QVector<bool> readsPenAt;
    // The entities whose watcher is this canvas, each at its watchedAt.
    QVector<Entity*> adopted;
    QVector<Entity*> changedEntities; // may repeat; sorted out when indexed
    bool orderChanged = true;
    bool flushQueued = false;
    QVector<QRect> pendingUpdates; // widget pixels
    QRect overlayShown;

    // Input (canvasinput.cpp): one function per gesture.
    void pressLeft(QPoint p, Qt::KeyboardModifiers modifiers);
    // False when the selection is no single moving box.
    bool addPathPoint(QPoint p);
    void startResize(Entity* entity);
    void startLink(Entity* connector);
    void startMove(QPoint p);
    bool startPathPointDrag(QPoint p);
    void startRubberBand(QPoint p);
    void placeFromPalette(Entity* entity, QPoint p, Qt::KeyboardModifiers modifiers);
    void resizeTo(QPoint p);
    void updateCursor(QPoint p);
    void panTo(QPoint globalPos);
    void finishLink(QPoint p);
    bool acceptsLink(SwitchEntity* sw, Entity* target) const;
    void finishMove();
    void finishResize();
    void finishPathPointDrag();
    void record(Command* command);
    // Arrow keys move the selection by a map unit, with Shift by a grid step.
    void nudge(QKeyEvent* event);
    // Ctrl+click: in or out of the selection, without a drag.
    void toggleSelected(Entity* entity);
};
