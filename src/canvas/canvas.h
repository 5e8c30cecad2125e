#pragma once

#include "entity.h"

#include <QBrush>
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

class Command;
class CommandMoveEntities;
class CommandScaleEntity;
class Entity;
class MainWindow;
class QDomDocument;
class QDomElement;
class QDomNamedNodeMap;
class QDomNode;
class QDomNodeList;
class SpatialIndex;
class SwitchEntity;
namespace MapFormat {
struct Shift;
}

// The editing surface: every entity of the open map in drawing order (back to
// front), the selection, the grid options, the water surface and the state of
// the mouse gestures. Its code is grouped by subject: state and painting here,
// input in canvasinput.cpp, the index that painting and hit testing ask in
// canvasindex.cpp, the map reader and writer and the drawing order in src/map/.
class Canvas : public QWidget, private EntityWatcher
{
public:
    explicit Canvas(QWidget* parent);
    ~Canvas() override;

    QSize sizeHint() const override;
    static double scale();
    static void setScale(double factor);
    static constexpr double minimumScale = 0.1;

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

    // Entity list
    int addEntity(Entity* entity);
    void removeEntity(Entity* entity);
    void clearMap();
    // An entity is on the canvas when it is listed or stands behind a listed DummyEntity.
    bool isOnCanvas(Entity* entity) const;

    // Link bookkeeping for the commands. Taking a DummyEntity off the canvas
    // unlinks its target; linkedSwitch tells beforehand which switch that was
    // (null for anything but a linked dummy), and restoreLink connects the target
    // again once the dummy is back, provided the switch is on the canvas and the
    // target has not been linked elsewhere meanwhile.
    static SwitchEntity* linkedSwitch(Entity* entity);
    void restoreLink(Entity* entity, SwitchEntity* sw, int targetIndex);

    // Where entries stood in `entities`, so that taking an entity off the
    // canvas can be undone without changing the drawing order.
    struct ListSlot {
        int index;
        Entity* entity;
    };
    // removeEntity, telling where the removed entries (the entity and its
    // switch's connector) stood.
    QVector<ListSlot> takeEntity(Entity* entity);
    // Puts back what takeEntity took, each entry where it stood.
    void putBack(Entity* entity, const QVector<ListSlot>& places);
    // Puts `to` in the list in the place of `from` (at `index` when it is not
    // -1, else at the front end), and makes the selection, the gesture and the
    // recorded steps follow it. Returns where `from` stood.
    int replaceListed(Entity* from, Entity* to, int index);
    // Whoever reorders or refills `entities` directly (the reader, the drawing
    // order) calls this, so that painting and hit testing see the new list.
    void entitiesChanged();
    // A switch target whose switch is off the canvas (its placement undone, say)
    // would be neither painted nor saved by anyone: its dummy stands in for it.
    // present: every listed entity and every target reached through a listed dummy.
    QSet<Entity*> presentEntities();
    static Entity* orphanedTarget(Entity* listed, const QSet<Entity*>& present);
    // True when `from` is `to` or controls it, directly or through other switches.
    static bool controls(Entity* from, Entity* to);

    // Selection
    void selectOnly(Entity* entity);
    void setSelection(const QLinkedList<Entity*>& list);
    QLinkedList<Entity*> selectedEntities() const;
    void selectInRubberBand();
    Entity* entityAt(QPoint p);

    // Map reader (src/map/mapreader.cpp)
    void readMap(const QDomDocument& document);
    void readEntityElements(const QDomNodeList& nodes, QLinkedList<Entity*>& targetList, SwitchEntity* owner);
    void readExtraAttributes(Entity* entity, const QDomNamedNodeMap& attributes);
    void readBoxPath(const QDomElement& element, Entity* box);
    QRect boundingRect();
    void moveAll(int dx, int dy);
    // Makes the canvas reach at least to right and bottom (map units, one past
    // the content), within a limit; clearMap gives it its earlier size back.
    void growToShow(qint64 right, qint64 bottom);

    // Map writer (src/map/mapwriter.cpp)
    void writeMap(QDomDocument& document, QDomElement& root, QDomElement& entitiesNode,
                  QDomElement& vontrelsNode, QDomElement& imagesNode);
    // Takes each element of the map with the section it belongs to.
    using MapElementSink = std::function<void(EntityKind section, const QDomElement& element)>;
    // What writeMap writes, without the sections: sets root's attributes,
    // sets shift to what writeMap would move the sections by, then hands the
    // elements to sink in file order within each section, their coordinates
    // still where the canvas has them. Save writes each element's text as it
    // comes rather than keeping a whole document.
    void writeMapElements(QDomDocument& document, QDomElement& root, MapFormat::Shift& shift,
                          const MapElementSink& sink);
    static void shiftCoordinates(QDomNode node, int dx, int dy);

    // Drawing order (src/map/drawingorder.cpp)
    void sortEntities();
    void moveUp();
    void moveDown();
    void moveToTop();
    void moveToBottom();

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

protected:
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

    // State. Lists hold non-owning pointers except `entities`, whose entries the
    // canvas owns (switch connectors excepted: their switch owns them).
    QLinkedList<Entity*> selection;
    int gridSize_ = 32;
    bool useGrid_ = true;
    bool snapBottom = true;
    bool snapRight = false;
    bool showGrid_ = true;
    bool hasWater = false;
    bool rubberBandActive = false;
    bool dragMoved = false;
    bool panning = false;
    QPoint panAnchor;
    bool linking = false;
    Entity* linkSource = nullptr;
    Entity* resizeTarget = nullptr;
    int waterLevel = 0;
    int resizeHandle = 8;
    QPoint* draggedPathPoint = nullptr;
    CommandMoveEntities* pendingMove = nullptr; // owned until pushed
    CommandScaleEntity* pendingScale = nullptr; // owned until pushed
    QPoint mousePos;
    QRect rubberBand;
    QPoint pathPointGrabOffset;
    QPoint pathPointStart; // where the dragged point was at the press
    QLinkedList<Entity*> movingEntities;
    QLinkedList<Entity*> entities;
    MainWindow* mainWindow = nullptr;
    QBrush backgroundBrush;
    QPen gridPen;
    // The size the canvas had before a map too large for it made it grow;
    // invalid while it has not grown.
    QSize sizeBeforeGrowth;
    // Off, every paint draws every entity whatever it exposes; tests compare the two.
    bool cullPainting = true;

private:
    void clearEntities();
    void clearSelectionFlags();

    // Index (canvasindex.cpp). Entities report their changes; the index is
    // brought up to date lazily, before painting or hit testing, and the areas
    // that changed are handed to update() once per turn of the event loop.
    void entityChanged(Entity* entity) override;
    void entityDestroyed(Entity* entity) override;
    void rebuildIndex();
    void reindexChanged();
    void adopt(Entity* entity);
    // What listed paints, into areas (emptied first).
    void indexedAreas(Entity* listed, PaintedBounds& areas);
    void collectListed(Entity* entity, QVector<int>& ids);
    // Calls visit(id) for every id the entity is listed under.
    template <typename Visit>
    void forIdsOf(Entity* entity, Visit&& visit) const;
    // Listed here, or a target standing in through a listed dummy.
    bool isPresent(Entity* entity) const;
    // orphanedTarget, with presence as the index knows it.
    Entity* orphanOf(Entity* listed) const;
    void updateEntityArea(Entity* entity);
    void forgetIndex();
    // Empties the drawing order as indexed, and what is kept with it.
    void unlist();
    void scheduleFlush();
    void flushUpdates();
    // Repaints the part of the widget over an area of the map.
    void updateMapArea(const QRect& area);
    // The map area, in map units, that painting a widget area may touch.
    static QRect mapAreaOf(const QRect& pixels);
    QVector<int> listedIn(const QRect& area);
    QPen penBefore(QPainter& painter, int id, int lastPainted, const QPen& startPen);
    void paintEntities(QPainter& painter, const QVector<QRect>& mapAreas);
    void paintArea(QPainter& painter, QSize pixelSize, bool withGrid, const QVector<QRect>& pixelAreas);
    void fillBeyondMap(QPainter& painter) const;
    // The rubber band or link line shown now, in map units; null when none.
    QRect overlayArea();
    void refreshOverlay();

    std::unique_ptr<SpatialIndex> index;
    QVector<Entity*> ordered; // `entities` as indexed; an id is a place in it
    // Ids beyond the first (Entity::listedId) of an entity listed more than once.
    QMultiHash<Entity*, int> repeatedIds;
    QMultiHash<Entity*, Entity*> dummiesOf; // target -> listed dummies standing for it
    QSet<Entity*> adopted; // entities whose watcher is this canvas
    QVector<Entity*> changedEntities; // may repeat; sorted out when indexed
    bool orderChanged = true;
    bool flushQueued = false;
    QVector<QRect> pendingUpdates; // widget pixels
    QRect overlayShown;

    // Input (canvasinput.cpp): one function per gesture.
    static QPoint mapPoint(QPointF localPos);
    void pressLeft(QPoint p, Qt::KeyboardModifiers modifiers);
    void addPathPoint(QPoint p);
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
    void markModified();
    void selectAll();

    static double scaleFactor;
};
