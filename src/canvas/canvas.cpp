#include "canvas.h"

#include "areaconstraintentity.h"
#include "commandmoveentities.h"
#include "commandscaleentity.h"
#include "dummyentity.h"
#include "entity.h"
#include "mainwindow.h"
#include "mapformat.h"
#include "mapmath.h"
#include "portalentity.h"
#include "prefetch.h"
#include "spatialindex.h"
#include "switchentity.h"

#include <QDomElement>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <algorithm>
#include <cmath>

double Canvas::scaleFactor = 1.0;

namespace {
bool isSwitch(Entity* e)
{
    const QString name = e->typeName();
    return name == QLatin1String("Switch") || name == QLatin1String("Schalter");
}

bool isWaterMarker(Entity* e)
{
    return e->typeName() == QLatin1String("Water");
}

// The switch whose connector comes and goes with e: e itself, or the switch a
// DummyEntity stands for when a switch has been linked to another one. Its
// connector stays listed then, and must not outlive the dummy's stay on the canvas.
SwitchEntity* switchWithConnector(Entity* e)
{
    if (auto* dummy = dynamic_cast<DummyEntity*>(e))
        e = dummy->wrappedEntity;
    if (!e || !isSwitch(e))
        return nullptr;
    auto* sw = dynamic_cast<SwitchEntity*>(e);
    return sw && sw->connector ? sw : nullptr;
}
} // namespace

Canvas::Canvas(QWidget* parent)
    : QWidget(parent)
    , backgroundBrush(Qt::white, Qt::SolidPattern)
    , gridPen(QBrush(QColor(150, 150, 150, 255), Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)
    , index(std::make_unique<SpatialIndex>())
{
    // The scroll area later re-parents the canvas to its viewport; the window is
    // the scroll area's parent at this moment.
    mainWindow = parent ? qobject_cast<MainWindow*>(parent->parentWidget()) : nullptr;
    rubberBand = QRect();
    setAttribute(Qt::WA_MouseTracking);
    // Every pixel is painted here (fillBeyondMap covers the edges), so Qt
    // need not paint the viewport underneath first, and a scroll can move
    // the pixels already shown instead of repainting them.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::WheelFocus);
}

Canvas::~Canvas()
{
    // Also lets go of the entities that only the undo history still holds.
    clearEntities();
}

QSize Canvas::sizeHint() const
{
    return QSize(7000, 7000);
}

double Canvas::scale()
{
    return scaleFactor;
}

void Canvas::setScale(double factor)
{
    scaleFactor = qBound(minimumScale, factor, 1.0);
}

void Canvas::setShowGrid(bool on)
{
    showGrid_ = on;
    update();
}

void Canvas::setUseGrid(bool on) { useGrid_ = on; }
void Canvas::setSnapRight(bool on) { snapRight = on; }
void Canvas::setSnapBottom(bool on) { snapBottom = on; }

void Canvas::setGridSize(int size)
{
    // The grid size divides positions and steps the grid lines: never below 1.
    gridSize_ = size > 0 ? size : 32;
    update();
}

void Canvas::writeGridSettings(QDomElement& element)
{
    element.setAttribute(QStringLiteral("show_grid"), showGrid_ ? 1 : 0);
    element.setAttribute(QStringLiteral("use_grid"), useGrid_ ? 1 : 0);
    element.setAttribute(QStringLiteral("grid_size"), gridSize_);
}

int Canvas::addEntity(Entity* entity)
{
    if (!entity)
        return entities.size() - 1;
    if (isWaterMarker(entity)) {
        hasWater = true;
        waterLevel = entity->pos().y();
        update();
        return entities.size() - 1;
    }
    entities.append(entity);
    updateEntityArea(entity);
    if (SwitchEntity* sw = switchWithConnector(entity)) {
        entities.append(sw->connector);
        updateEntityArea(sw->connector);
    }
    entitiesChanged();
    return entities.size() - 1;
}

void Canvas::removeEntity(Entity* entity)
{
    if (!entity)
        return;
    if (isWaterMarker(entity))
        update();
    else if (entities.contains(entity))
        updateEntityArea(entity);
    entities.removeAll(entity);
    entitiesChanged();
    if (isWaterMarker(entity)) {
        // The marker is no entity of the map: taking it off takes away the water
        // surface it set, and nothing else.
        if (hasWater && waterLevel == entity->pos().y()) {
            hasWater = false;
            waterLevel = 0;
        }
        return;
    }
    if (auto* dummy = dynamic_cast<DummyEntity*>(entity)) {
        Entity* target = dummy->wrappedEntity;
        if (target && target->connectedSwitch)
            target->connectedSwitch->disconnect(target);
    }
    if (SwitchEntity* sw = switchWithConnector(entity)) {
        updateEntityArea(sw->connector);
        entities.removeAll(sw->connector);
    }
}

bool Canvas::controls(Entity* from, Entity* to)
{
    QSet<Entity*> seen;
    QList<Entity*> pending{from};
    while (!pending.isEmpty()) {
        Entity* e = pending.takeLast();
        if (e == to)
            return true;
        if (!e || seen.contains(e))
            continue;
        seen.insert(e);
        if (auto* sw = dynamic_cast<SwitchEntity*>(e)) {
            for (Entity* target : qAsConst(sw->targets))
                pending.append(target);
        }
    }
    return false;
}

bool Canvas::isOnCanvas(Entity* entity) const
{
    if (!entity)
        return false;
    for (Entity* e : entities) {
        if (e == entity)
            return true;
        if (auto* dummy = dynamic_cast<DummyEntity*>(e); dummy && dummy->wrappedEntity == entity)
            return true;
    }
    return false;
}

SwitchEntity* Canvas::linkedSwitch(Entity* entity)
{
    auto* dummy = dynamic_cast<DummyEntity*>(entity);
    if (!dummy || !dummy->wrappedEntity)
        return nullptr;
    return dummy->wrappedEntity->connectedSwitch;
}

void Canvas::restoreLink(Entity* entity, SwitchEntity* sw, int targetIndex)
{
    auto* dummy = dynamic_cast<DummyEntity*>(entity);
    if (!dummy || !sw || !dummy->wrappedEntity || dummy->wrappedEntity->connectedSwitch)
        return;
    // The switch may itself be off the canvas for now (its deletion not yet
    // undone): the link is restored all the same, so that it is there again
    // once the switch comes back, in whichever order the steps are undone.
    if (!entities.contains(dummy) || controls(dummy->wrappedEntity, sw))
        return;
    sw->insertTarget(targetIndex, dummy->wrappedEntity);
}

namespace {
int indexIn(const QLinkedList<Entity*>& list, Entity* e)
{
    int index = 0;
    for (Entity* listed : list) {
        if (listed == e)
            return index;
        ++index;
    }
    return -1;
}

void insertAt(QLinkedList<Entity*>& list, int index, Entity* e)
{
    if (index < 0 || index >= list.size()) {
        list.append(e);
        return;
    }
    auto it = list.begin();
    std::advance(it, index);
    list.insert(it, e);
}
} // namespace

QVector<Canvas::ListSlot> Canvas::takeEntity(Entity* entity)
{
    QVector<ListSlot> places;
    if (!entity)
        return places;
    const int index = indexIn(entities, entity);
    if (index >= 0)
        places.append(ListSlot{index, entity});
    if (SwitchEntity* sw = switchWithConnector(entity)) {
        const int connectorIndex = indexIn(entities, sw->connector);
        if (connectorIndex >= 0)
            places.append(ListSlot{connectorIndex, sw->connector});
    }
    std::sort(places.begin(), places.end(), [](const ListSlot& a, const ListSlot& b) { return a.index < b.index; });
    removeEntity(entity);
    return places;
}

void Canvas::putBack(Entity* entity, const QVector<ListSlot>& places)
{
    if (!entity)
        return;
    // The water marker is no listed entry; putting it back sets the water again.
    if (places.isEmpty()) {
        if (isWaterMarker(entity))
            addEntity(entity);
        return;
    }
    // Ascending, so that each index means what it meant when it was taken.
    for (const ListSlot& slot : places) {
        insertAt(entities, slot.index, slot.entity);
        updateEntityArea(slot.entity);
    }
    entitiesChanged();
}

int Canvas::replaceListed(Entity* from, Entity* to, int index)
{
    const int was = indexIn(entities, from);
    entities.removeAll(from);
    insertAt(entities, index, to);
    for (QLinkedList<Entity*>* list : {&selection, &movingEntities}) {
        for (Entity*& e : *list) {
            if (e == from)
                e = to;
        }
    }
    if (mainWindow)
        mainWindow->history.replaceEntity(from, to);
    entitiesChanged();
    updateEntityArea(to);
    return was;
}

void Canvas::clearEntities()
{
    // Connectors belong to their switches. Everything else on the list is ours:
    // decide what to destroy before destroying anything, so that no entry is
    // looked at after a switch or dummy has taken objects of its own with it.
    QList<Entity*> owned;
    owned.reserve(entities.size());
    for (Entity* e : qAsConst(entities)) {
        if (e->kind() != KindConnector)
            owned.append(e);
    }
    selection.clear();
    movingEntities.clear();
    entities.clear();
    // Nothing below may report to the index while it goes.
    forgetIndex();
    resizeTarget = nullptr;
    linkSource = nullptr;
    linking = false;
    draggedPathPoint = nullptr;
    delete pendingMove;
    pendingMove = nullptr;
    delete pendingScale;
    pendingScale = nullptr;
    qDeleteAll(owned);
}

void Canvas::clearMap()
{
    clearEntities();
    hasWater = false;
    waterLevel = 0;
    if (sizeBeforeGrowth.isValid()) {
        resize(sizeBeforeGrowth);
        sizeBeforeGrowth = QSize();
    }
    update();
}

void Canvas::growToShow(qint64 right, qint64 bottom)
{
    // Room to go on building beyond the last object; and a bound, as a canvas
    // of the far limits of int could neither be painted nor held.
    const qint64 margin = 640;
    const qint64 limit = 1 << 16;
    auto wanted = [&](qint64 end, int current) {
        return end <= current ? current : int(qMax<qint64>(current, qMin(limit, end + margin)));
    };
    const QSize grown(wanted(right, width()), wanted(bottom, height()));
    if (grown == size())
        return;
    if (!sizeBeforeGrowth.isValid())
        sizeBeforeGrowth = size();
    resize(grown);
}

void Canvas::showContent()
{
    const QWidget* viewport = parentWidget();
    if (!viewport)
        return;
    if (entities.isEmpty()) {
        move(0, 0);
        return;
    }
    const MapFormat::Extent extent = MapFormat::extentOf(entities);
    const double s = scale();
    // Each direction on its own: centred when the content fits the viewport,
    // else from its top or left end. The view never leaves the canvas, as
    // nothing beyond its edges can be shown or reached.
    auto offset = [s](qint64 first, qint64 end, int view, int canvasLength) {
        const double from = first * s;
        const double to = end * s;
        double at = to - from <= view ? (view - from - to) / 2.0 : -from;
        at = qMin(0.0, qMax(at, double(view - canvasLength)));
        return MapMath::clampToInt(qint64(std::floor(at + 0.5)));
    };
    move(offset(extent.left, extent.right, viewport->width(), width()),
         offset(extent.top, extent.bottom, viewport->height(), height()));
}

void Canvas::clearSelectionFlags()
{
    for (Entity* e : qAsConst(selection))
        e->setSelected(false);
    selection.clear();
}

void Canvas::selectOnly(Entity* entity)
{
    clearSelectionFlags();
    if (entity) {
        entity->setSelected(true);
        selection.append(entity);
    }
}

void Canvas::setSelection(const QLinkedList<Entity*>& list)
{
    clearSelectionFlags();
    for (Entity* e : list) {
        e->setSelected(true);
        selection.append(e);
    }
}

QLinkedList<Entity*> Canvas::selectedEntities() const
{
    return selection;
}

void Canvas::selectInRubberBand()
{
    clearSelectionFlags();
    const QRect band = rubberBand.normalized();
    // Only entities the band touches can lie inside it; the index hands them
    // over in drawing order.
    const QVector<int> ids = listedIn(band);
    for (int k = 0; k < ids.size(); ++k) {
        if (k + PrefetchAhead < ids.size())
            prefetchObject(ordered.at(ids.at(k + PrefetchAhead)));
        Entity* e = ordered.at(ids.at(k));
        if (e && band.contains(e->rect())) {
            e->setSelected(true);
            selection.append(e);
        }
    }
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

void Canvas::fillBeyondMap(QPainter& painter) const
{
    // The map's background stops at its last whole unit, which at a zoom
    // between units falls short of the widget's edge by part of a pixel.
    const double s = scale();
    const int coveredWidth = int(int(width() / s) * s);
    const int coveredHeight = int(int(height() / s) * s);
    if (coveredWidth < width())
        painter.fillRect(QRect(coveredWidth, 0, width() - coveredWidth, height()), backgroundBrush);
    if (coveredHeight < height())
        painter.fillRect(QRect(0, coveredHeight, width(), height() - coveredHeight), backgroundBrush);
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
    painter.scale(s, s);
    const double mapWidth = pixelSize.width() / s;
    const double mapHeight = pixelSize.height() / s;
    const int areaWidth = int(mapWidth);
    const int areaHeight = int(mapHeight);
    painter.fillRect(QRect(0, 0, areaWidth, areaHeight), backgroundBrush);

    QVector<QRect> mapAreas;
    QRect reach;
    for (const QRect& pixels : pixelAreas) {
        const QRect area = mapAreaOf(pixels);
        mapAreas.append(area);
        reach = reach.isNull() ? area : reach.united(area);
    }

    if (withGrid) {
        painter.setPen(gridPen);
        // Lines nowhere near the exposed part are left out; the others are drawn whole.
        const bool all = !cullPainting;
        for (qint64 x = 0; x < mapWidth; x += gridSize_) {
            if (all || (x >= reach.left() && x <= reach.right()))
                painter.drawLine(QPointF(x, 0), QPointF(x, areaHeight));
        }
        for (qint64 y = 0; y < mapHeight; y += gridSize_) {
            if (all || (y >= reach.top() && y <= reach.bottom()))
                painter.drawLine(QPointF(0, y), QPointF(areaWidth, y));
        }
    }

    paintEntities(painter, mapAreas);

    if (rubberBandActive) {
        static const QBrush bandBrush(QColor(30, 50, 150, 100), Qt::SolidPattern);
        static const QPen bandPen(QBrush(QColor(0, 0, 150, 255)), 1);
        painter.setBrush(bandBrush);
        painter.setPen(bandPen);
        painter.drawRect(rubberBand);
        painter.setBrush(Qt::NoBrush);
    }

    if (hasWater && waterLevel < areaHeight) {
        const QRect band(QPoint(0, waterLevel), QPoint(areaWidth - 1, areaHeight - 1));
        painter.fillRect(band, QColor(50, 100, 255, 80));
    }

    if (linking) {
        if (auto* connector = dynamic_cast<ConnectorEntity*>(linkSource); connector && connector->switchEntity) {
            painter.setPen(Entity::linkPen());
            painter.drawLine(connector->switchEntity->connectorPoint(), mousePos);
        }
    }
}
