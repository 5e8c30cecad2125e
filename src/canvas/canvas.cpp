#include "canvas.h"

#include "areaconstraintentity.h"
#include "canvashost.h"
#include "commandmoveentities.h"
#include "commandscaleentity.h"
#include "dummyentity.h"
#include "entity.h"
#include "mapformat.h"
#include "mapmath.h"
#include "portalentity.h"
#include "spatialindex.h"
#include "switchentity.h"

#include <QDomElement>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <algorithm>
#include <cmath>

Canvas::Canvas(QWidget* parent, MapDocument* document)
    : QWidget(parent)
    , ownDocument(document ? nullptr : std::make_unique<MapDocument>())
    , document_(document ? document : ownDocument.get())
    , selection(document_->selection)
    , entities(document_->entities)
    , hasWater(document_->hasWater)
    , waterLevel(document_->waterLevel)
    , index(std::make_unique<SpatialIndex>())
{
    document_->setObserver(this);
    rubberBand = QRect();
    setAttribute(Qt::WA_MouseTracking);
    // Every pixel is painted here (fillBeyondMap covers the edges), so Qt
    // need not paint the viewport underneath first, and a scroll can move
    // the pixels already shown instead of repainting them.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::WheelFocus);
    updateExtent();
}

Canvas::~Canvas()
{
    // The document and its entities may outlive the view: none may point back.
    forgetIndex();
    documentCleared();
    document_->setObserver(nullptr);
}

QSize Canvas::sizeHint() const
{
    return size();
}

void Canvas::setShowGrid(bool on)
{
    showGrid_ = on;
    repaintAll();
}

void Canvas::setUseGrid(bool on) { useGrid_ = on; }
void Canvas::setSnapRight(bool on) { snapRight = on; }
void Canvas::setSnapBottom(bool on) { snapBottom = on; }

void Canvas::setGridSize(int size)
{
    // The grid size divides positions and steps the grid lines: never below 1.
    gridSize_ = size > 0 ? size : 32;
    repaintAll();
}

void Canvas::writeGridSettings(QDomElement& element)
{
    element.setAttribute(QStringLiteral("show_grid"), showGrid_ ? 1 : 0);
    element.setAttribute(QStringLiteral("use_grid"), useGrid_ ? 1 : 0);
    element.setAttribute(QStringLiteral("grid_size"), gridSize_);
}

void Canvas::documentCleared()
{
    movingEntities.clear();
    // The entities go unwatched (EntityDisposal), and a large map's are spread
    // over the heap: let go of them without visiting each.
    dropIndex();
    resizeTarget = nullptr;
    linkSource = nullptr;
    linking = false;
    draggedPathPoint = nullptr;
    delete pendingMove;
    pendingMove = nullptr;
    delete pendingScale;
    pendingScale = nullptr;
}

void Canvas::layoutSizeChanged()
{
    updateExtent();
}

void Canvas::readMap(const QDomDocument& document)
{
    document_->readMap(document);
}

void Canvas::entityReplaced(Entity* from, Entity* to)
{
    for (Entity*& e : movingEntities) {
        if (e == from)
            e = to;
    }
}

void Canvas::entitiesReleased(const std::function<bool(Entity*)>& isReleased)
{
    if (draggedPathPoint && !selection.isEmpty() && isReleased(selection.first()))
        draggedPathPoint = nullptr;
    if (linkSource && isReleased(linkSource))
        linkSource = nullptr;
}

void Canvas::selectInRubberBand()
{
    // Joining, the entries selected already come first and keep their marks.
    QVector<Entity*> inBand;
    QVector<int> markSlots;
    if (rubberBandAdds) {
        inBand = selection;
        markSlots.fill(-1, inBand.size());
    }
    const QSet<Entity*> already(inBand.begin(), inBand.end());
    document_->clearSelection();
    ensureIndexed();
    const QRect band = rubberBand.normalized();
    // A pass over the indexed rectangles costs less than asking the index for
    // a band that may span the map, and finds them in drawing order. The
    // lists have room for the whole map at once.
    inBand.reserve(inBand.size() + orderedRects.size());
    markSlots.reserve(markSlots.size() + orderedRects.size());
    for (int id = 0; id < orderedRects.size(); ++id) {
        if (band.contains(orderedRects.at(id)) && (already.isEmpty() || !already.contains(ordered.at(id)))) {
            inBand.append(ordered.at(id));
            markSlots.append(orderedSlots.at(id));
        }
    }
    document_->setSelection(std::move(inBand), markSlots);
}

Entity* Canvas::entityAt(QPoint p)
{
    const QVector<int> ids = listedIn(QRect(p, QSize(1, 1)));
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        Entity* e = ordered.at(*it);
        if (!e || !e->contains(p))
            continue;
        const QString name = e->typeName();
        if (name == QLatin1String("Portal")) {
            if (auto* portal = dynamic_cast<PortalEntity*>(e); portal && portal->partnerContains(p))
                return portal->partner();
        } else if (name == QLatin1String("AreaConstraint")) {
            if (auto* area = dynamic_cast<AreaConstraintEntity*>(e); area && area->partnerContains(p))
                return area->partner();
        }
        return e;
    }
    return nullptr;
}

void Canvas::paintEvent(QPaintEvent* event)
{
    ensureIndexed();
    flushUpdates();
    QPainter painter(this);
    const QRegion region = event->region();
    if (paintsFromTiles()) {
        tiles.paint(painter, region, {scale(), origin_, size(), showGrid_, gridSize_},
                    [this](QPainter& tile, const QRect& area) {
                        tile.save();
                        tile.setClipRect(area);
                        fillBeyondMap(tile);
                        tile.restore();
                        paintArea(tile, size(), showGrid_, {area});
                    });
        return;
    }
    // Memory is given back once the view no longer needs the tiles.
    if (scale() >= 1.0 && !tiles.isEmpty())
        tiles.clear();
    const QRect bounds = region.boundingRect();
    if (region.rectCount() <= 1) {
        fillBeyondMap(painter);
        paintArea(painter, size(), showGrid_, {bounds});
        return;
    }
    // Under a clip of several rectangles the raster engine blends the faint
    // thin pens of a small zoom with other rounding than under one rectangle:
    // paint the area around them off screen, as one rectangle, and copy it.
    const qreal ratio = devicePixelRatioF();
    QImage buffer((QSizeF(bounds.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    buffer.setDevicePixelRatio(ratio);
    {
        QPainter offscreen(&buffer);
        offscreen.translate(-bounds.topLeft());
        fillBeyondMap(offscreen);
        paintArea(offscreen, size(), showGrid_, {bounds});
    }
    painter.drawImage(bounds.topLeft(), buffer);
}

bool Canvas::paintsFromTiles() const
{
    // At zoom 1 and above a view holds few objects and paints in about a
    // blit; the rubber band and the link line are drawn under the water, so
    // with either of them shown the view is painted whole.
    return scale() < 1.0 && cullPainting && !rubberBandActive && !linking && devicePixelRatioF() == 1.0;
}

void Canvas::repaintAll()
{
    tiles.clear();
    update();
}

void Canvas::repaintPixels(const QRect& pixels)
{
    tiles.invalidate(pixels);
    update(pixels);
}

void Canvas::fillBeyondMap(QPainter& painter) const
{
    // The map's background stops at its last whole unit, which at a zoom
    // between units falls short of the widget's edge by part of a pixel.
    const double s = scale();
    const int coveredWidth = int(int(width() / s) * s);
    const int coveredHeight = int(int(height() / s) * s);
    if (coveredWidth < width())
        painter.fillRect(QRect(coveredWidth, 0, width() - coveredWidth, height()), MapRenderer::backgroundBrush());
    if (coveredHeight < height())
        painter.fillRect(QRect(0, coveredHeight, width(), height() - coveredHeight), MapRenderer::backgroundBrush());
}

void Canvas::paintMap(QPainter& painter, QSize pixelSize, bool withGrid)
{
    ensureIndexed();
    // What the painter can still reach, in the pixels of a widget of pixelSize.
    QRectF reach(QPointF(0, 0), QSizeF(pixelSize));
    if (QPaintDevice* device = painter.device()) {
        bool invertible = false;
        const QTransform toPixels = painter.transform().inverted(&invertible);
        if (invertible)
            reach = reach.intersected(toPixels.mapRect(QRectF(0, 0, device->width(), device->height())));
    }
    if (painter.hasClipping())
        reach = reach.intersected(painter.clipBoundingRect());
    paintArea(painter, pixelSize, withGrid, {reach.toAlignedRect()});
}

void Canvas::paintArea(QPainter& painter, QSize pixelSize, bool withGrid, const QVector<QRect>& pixelAreas)
{
    const double s = scale();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Nothing outside the areas is asked for. Qt's raster engine also draws
    // one-pixel lines many times faster under a clip of its own than under
    // the widget's exposed region alone, and zoomed out the links are many.
    QRect pixelBounds;
    for (const QRect& pixels : pixelAreas)
        pixelBounds = pixelBounds.united(pixels);
    if (!pixelBounds.isNull())
        painter.setClipRect(pixelBounds, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.scale(s, s);
    painter.translate(-origin_);
    const double mapWidth = pixelSize.width() / s;
    const double mapHeight = pixelSize.height() / s;
    // Whole units only: the map stops at its last one (fillBeyondMap paints past it).
    const QRect wholeUnits(origin_, QSize(int(mapWidth), int(mapHeight)));
    MapRenderer::fillBackground(painter, wholeUnits);

    QVector<QRect> mapAreas;
    QRect reach;
    for (const QRect& pixels : pixelAreas) {
        const QRect area = mapAreaOf(pixels);
        mapAreas.append(area);
        reach = reach.isNull() ? area : reach.united(area);
    }

    // Lines nowhere near the exposed part are left out; the others are drawn whole.
    if (withGrid && (!cullPainting || !reach.isNull()))
        MapRenderer::paintGrid(painter, QRectF(origin_, QSizeF(mapWidth, mapHeight)), gridSize_,
                               cullPainting ? reach : QRect());

    paintEntities(painter, mapAreas);

    if (rubberBandActive) {
        static const QBrush bandBrush(QColor(30, 50, 150, 100), Qt::SolidPattern);
        static const QPen bandPen(QBrush(QColor(0, 0, 150, 255)), 1);
        painter.setBrush(bandBrush);
        painter.setPen(bandPen);
        painter.drawRect(rubberBand);
        painter.setBrush(Qt::NoBrush);
    }

    MapRenderer::paintWater(painter, *document_, wholeUnits);

    if (linking) {
        if (auto* connector = dynamic_cast<ConnectorEntity*>(linkSource); connector && connector->switchEntity) {
            painter.setPen(Entity::linkPen());
            painter.drawLine(connector->switchEntity->connectorPoint(), mousePos);
        }
    }
}
