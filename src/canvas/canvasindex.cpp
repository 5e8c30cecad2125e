// The canvas's index of its listed entities: what painting an area and hit
// testing a point have to look at, and which parts of the widget a change
// has to repaint.
#include "canvas.h"

#include "areaconstraintentity.h"
#include "dummyentity.h"
#include "entity.h"
#include "mapmath.h"
#include "portalentity.h"
#include "prefetch.h"
#include "spatialindex.h"
#include "switchentity.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace {

// Widget pixels added around every area: pens reach past the rectangles, and
// drawing at a fractional zoom rounds outward.
constexpr int PixelMargin = 3;
// Beyond this many separate areas to repaint, one rectangle around them all is cheaper.
constexpr int MaxPendingUpdates = 48;
// The last Entity::walkMark handed out, by any canvas: 64 bits do not run out.
quint64 lastWalk = 0;

// The target a listed dummy stands for, or null.
Entity* targetOfDummy(Entity* listed)
{
    DummyEntity* dummy = asDummy(listed);
    return dummy ? dummy->wrappedEntity : nullptr;
}

// name == text, the lengths compared first, in line: the index asks this of
// every entity it reindexes, and few names share a length with the ones asked.
bool isName(const QString& name, QLatin1String text)
{
    return name.size() == text.size() && name == text;
}

bool isSwitchName(const QString& name)
{
    return isName(name, QLatin1String("Switch")) || isName(name, QLatin1String("Schalter"));
}

// The only entity that draws with the pen the painter already holds: it
// outlines itself with whatever the entity painted before it left there.
bool readsIncomingPen(Entity* e)
{
    if (!e || !isName(e->typeName_, QLatin1String("AreaConstraint")))
        return false;
    auto* area = dynamic_cast<AreaConstraintEntity*>(e);
    return area && !area->isSecondary;
}

// A listed stand-in whose target its switch paints draws nothing, and the
// entry after it gets the pen the one before it left; every other entry that
// paints sets a pen of its own.
bool passesPenOn(Entity* listed, Entity* orphan)
{
    return !orphan && asDummy(listed);
}

// The half that owns e when e is a portal's exit or a constraint's area.
Entity* ownerOfHalf(Entity* e)
{
    if (isName(e->typeName_, QLatin1String("Portal"))) {
        auto* portal = dynamic_cast<PortalEntity*>(e);
        return portal && portal->isSecondary ? portal->partner() : nullptr;
    }
    if (isName(e->typeName_, QLatin1String("AreaConstraint"))) {
        auto* area = dynamic_cast<AreaConstraintEntity*>(e);
        return area && area->isSecondary ? area->partner() : nullptr;
    }
    return nullptr;
}

} // namespace

void Canvas::entitiesChanged()
{
    entityListChanged();
}

void Canvas::entityListChanged()
{
    orderChanged = true;
    scheduleFlush();
}

void Canvas::entityChanged(Entity* entity)
{
    // Cheap on purpose: selecting the whole map reports every entity.
    changedEntities.append(entity);
    scheduleFlush();
}

void Canvas::selectionMarked(const QVector<Entity*>& entries)
{
    changedEntities.append(entries);
    scheduleFlush();
}

template <typename Visit>
void Canvas::forIdsOf(Entity* entity, Visit&& visit) const
{
    const int first = entity->listedId;
    if (first < 0 || first >= ordered.size() || ordered.at(first) != entity)
        return;
    visit(first);
    for (auto it = repeatedIds.constFind(entity); it != repeatedIds.constEnd() && it.key() == entity; ++it)
        visit(it.value());
}

bool Canvas::isPresent(Entity* entity) const
{
    bool listed = false;
    forIdsOf(entity, [&](int) { listed = true; });
    return listed || dummiesOf.contains(entity);
}

Entity* Canvas::orphanOf(Entity* listed) const
{
    return orphanOfDummy(listed, [this](SwitchEntity* sw) { return isPresent(sw); });
}

void Canvas::entityDestroyed(Entity* entity)
{
    unwatch(entity);
    changedEntities.removeAll(entity);
    forIdsOf(entity, [&](int id) {
        updateMapArea(index->bounds(id));
        index->remove(id);
        ordered[id] = nullptr;
        orderedRects[id] = QRect();
        orderedSlots[id] = -1;
        orderChanged = true;
    });
    repeatedIds.remove(entity);
    dummiesOf.remove(entity);
    // Its address may come back as another entity's.
    penSourceOf.remove(entity);
    for (auto it = penSourceOf.begin(); it != penSourceOf.end(); ++it) {
        if (it.value() == entity)
            it.value() = nullptr;
    }
    // A dummy that let go of its target before it went is still listed as standing for it.
    if (entity->kind() == KindNone) {
        for (auto it = dummiesOf.begin(); it != dummiesOf.end();) {
            if (it.value() == entity)
                it = dummiesOf.erase(it);
            else
                ++it;
        }
    }
}

void Canvas::adopt(Entity* entity)
{
    // Everything a listed entry paints reports its changes here: the entry,
    // the targets of a switch, the other half of a pair, a dummy's target.
    struct Walk {
        Canvas* canvas;
        int depth = 0;
        void operator()(Entity* e)
        {
            if (!e || depth > 64)
                return;
            const bool fresh = e->watcher != canvas;
            if (fresh) {
                e->watcher = canvas;
                e->watchedAt = canvas->adopted.size();
                canvas->adopted.append(e);
            }
            ++depth;
            if (auto* dummy = asDummy(e)) {
                (*this)(dummy->wrappedEntity);
            } else if (isSwitchName(e->typeName_)) {
                // Targets come and go while the switch stays.
                if (auto* sw = dynamic_cast<SwitchEntity*>(e)) {
                    for (Entity* target : qAsConst(sw->targets))
                        (*this)(target);
                    (*this)(sw->connector);
                }
            } else if (fresh) {
                if (auto* portal = dynamic_cast<PortalEntity*>(e))
                    (*this)(portal->partner());
                else if (auto* area = dynamic_cast<AreaConstraintEntity*>(e))
                    (*this)(area->partner());
            }
            --depth;
        }
    };
    Walk{this}(entity);
}

void Canvas::indexedAreas(Entity* listed, PaintedBounds& areas)
{
    adopt(listed);
    areas.clear();
    // A dummy paints its target when the target's switch is gone, and answers
    // hit tests for it always.
    Entity* target = targetOfDummy(listed);
    Entity* shown = target ? target : listed;
    shown->addPaintedBounds(areas);
    areas.areas.append(shown->rect());
}

void Canvas::forgetIndex()
{
    for (Entity* e : qAsConst(adopted)) {
        e->watcher = nullptr;
        e->watchedAt = -1;
    }
    unlist();
    dropIndex();
}

void Canvas::dropIndex()
{
    adopted.clear();
    index->clear();
    // Emptied without unlisting each entry, which unlist() would visit.
    ordered.clear();
    unlist();
    changedEntities.clear();
    penSourceOf.clear();
    orderChanged = true;
}

void Canvas::unwatch(Entity* entity)
{
    // The last one takes its place: the order means nothing.
    const int at = entity->watchedAt;
    if (at < 0 || at >= adopted.size() || adopted.at(at) != entity)
        return;
    Entity* last = adopted.takeLast();
    if (last != entity) {
        adopted[at] = last;
        last->watchedAt = at;
    }
    entity->watchedAt = -1;
}

void Canvas::unlist()
{
    for (Entity* e : qAsConst(ordered)) {
        if (e)
            e->listedId = -1;
    }
    ordered.clear();
    orderedRects.clear();
    orderedSlots.clear();
    readsPenAt.clear();
    repeatedIds.clear();
    dummiesOf.clear();
}

void Canvas::ensureIndexed()
{
    // The list may have been changed without a word (tests do): then
    // everything is looked at again and repainted.
    if (!orderChanged
        && (ordered.size() != entities.size()
            || (!entities.isEmpty() && (ordered.first() != entities.first() || ordered.last() != entities.last())))) {
        orderChanged = true;
        repaintAll();
    }
    if (!orderChanged) {
        if (!changedEntities.isEmpty())
            reindexChanged();
        return;
    }
    // An entity may change between being added and this look (a pasted
    // object is then selected): what it covered when added was repainted
    // then, and what it covers now is repainted once it is listed.
    const QVector<Entity*> changed = changedEntities;
    if (!changed.isEmpty())
        reindexChanged();
    rebuildIndex();
    repaintListed(changed);
}

void Canvas::repaintListed(const QVector<Entity*>& changed)
{
    QVector<int> ids;
    ++lastWalk;
    for (Entity* e : changed)
        collectListed(e, ids);
    for (int id : qAsConst(ids))
        updateMapArea(index->bounds(id));
}

void Canvas::rebuildIndex()
{
    index->clear();
    unlist();
    ordered.reserve(entities.size());
    for (Entity* e : qAsConst(entities)) {
        // Whatever another list left in it means nothing here.
        e->listedId = -1;
        ordered.append(e);
    }
    for (int id = 0; id < ordered.size(); ++id) {
        Entity* e = ordered.at(id);
        if (e->listedId < 0)
            e->listedId = id;
        else
            repeatedIds.insert(e, id);
        if (Entity* target = targetOfDummy(e))
            dummiesOf.insert(target, e);
    }
    index->reserve(ordered.size());
    orderedRects.resize(ordered.size());
    orderedSlots.resize(ordered.size());
    PaintedBounds areas;
    for (int id = 0; id < ordered.size(); ++id) {
        if (id + PrefetchAhead < ordered.size())
            prefetchObject(ordered.at(id + PrefetchAhead));
        indexedAreas(ordered.at(id), areas);
        index->insert(id, areas);
        setIndexedRect(id, ordered.at(id)->rect());
        orderedSlots[id] = ordered.at(id)->selectionSlot();
    }
    changedEntities.clear();
    orderChanged = false;
    repaintPenReadersWithNewSources();
}

void Canvas::repaintPenReaderAfter(int id)
{
    for (int next = id + 1; next < ordered.size() && next < readsPenAt.size(); ++next) {
        Entity* e = ordered.at(next);
        if (!e)
            continue;
        Entity* orphan = e->kind() == KindNone ? orphanOf(e) : nullptr;
        if (readsPenAt.at(next)) {
            updateMapArea((orphan ? orphan : e)->rect().adjusted(-2, -2, 2, 2));
            return;
        }
        if (!passesPenOn(e, orphan))
            return;
    }
}

void Canvas::repaintPenReadersWithNewSources()
{
    QHash<Entity*, Entity*> sources;
    readsPenAt.fill(false, ordered.size());
    Entity* before = nullptr;
    for (int id = 0; id < ordered.size(); ++id) {
        Entity* e = ordered.at(id);
        if (!e)
            continue;
        Entity* orphan = e->kind() == KindNone ? orphanOf(e) : nullptr;
        Entity* shown = orphan ? orphan : e;
        if (readsIncomingPen(shown)) {
            readsPenAt[id] = true;
            sources.insert(e, before);
            const auto known = penSourceOf.constFind(e);
            if (known == penSourceOf.constEnd() || known.value() != before)
                updateMapArea(shown->rect().adjusted(-2, -2, 2, 2));
        }
        if (!passesPenOn(e, orphan))
            before = e;
    }
    penSourceOf.swap(sources);
}

void Canvas::collectListed(Entity* entity, QVector<int>& ids)
{
    if (!entity || entity->walkMark == lastWalk)
        return;
    entity->walkMark = lastWalk;
    forIdsOf(entity, [&](int id) { ids.append(id); });
    for (auto it = dummiesOf.constFind(entity); it != dummiesOf.constEnd() && it.key() == entity; ++it)
        collectListed(it.value(), ids);
    // Whoever paints this entity paints it anew.
    collectListed(entity->connectedSwitch, ids);
    collectListed(ownerOfHalf(entity), ids);
    // A stand-in marked selected by the rubber band marks its target, which
    // its switch paints.
    collectListed(targetOfDummy(entity), ids);
}

void Canvas::reindexChanged()
{
    QVector<int> ids;
    ++lastWalk;
    for (Entity* e : qAsConst(changedEntities))
        collectListed(e, ids);
    changedEntities.clear();
    // Each entity is walked once and its ids are its own: no id comes twice,
    // and the order of reindexing means nothing.
    PaintedBounds areas;
    for (int id : qAsConst(ids)) {
        Entity* e = ordered.value(id);
        if (!e)
            continue;
        updateMapArea(index->bounds(id));
        indexedAreas(e, areas);
        index->insert(id, areas);
        setIndexedRect(id, e->rect());
        orderedSlots[id] = e->selectionSlot();
        updateMapArea(index->bounds(id));
        repaintPenReaderAfter(id);
    }
}

void Canvas::updateEntityArea(Entity* entity)
{
    if (!entity)
        return;
    PaintedBounds areas;
    indexedAreas(entity, areas);
    updateMapArea(areas.united());
}

void Canvas::setIndexedRect(int id, const QRect& rect)
{
    orderedRects[id] = rect;
    if (rect.left() < origin_.x() || rect.top() < origin_.y())
        beyondOrigin = true;
}

void Canvas::scheduleFlush()
{
    if (flushQueued)
        return;
    flushQueued = true;
    // Once per turn of the event loop, however many entities changed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            ensureIndexed();
            // An object went left of or above what the canvas spans (a typed
            // position, a paste): the canvas grows to keep it in reach.
            if (beyondOrigin) {
                beyondOrigin = false;
                updateExtent();
            }
            flushUpdates();
            flushQueued = false;
        },
        Qt::QueuedConnection);
}

void Canvas::flushUpdates()
{
    const QVector<QRect> areas = pendingUpdates;
    pendingUpdates.clear();
    for (const QRect& area : areas)
        repaintPixels(area);
}

void Canvas::updateMapArea(const QRect& area)
{
    if (area.isNull())
        return;
    const QRect r = area.normalized();
    const double s = scale();
    const qint64 x0 = origin_.x(), y0 = origin_.y();
    const qint64 left = MapMath::floorOf((r.left() - x0) * s) - PixelMargin;
    const qint64 top = MapMath::floorOf((r.top() - y0) * s) - PixelMargin;
    const qint64 right = MapMath::ceilOf((qint64(r.right()) + 1 - x0) * s) + PixelMargin;
    const qint64 bottom = MapMath::ceilOf((qint64(r.bottom()) + 1 - y0) * s) + PixelMargin;
    const QRect widgetArea(0, 0, width(), height());
    if (right < 0 || bottom < 0 || left > widgetArea.right() || top > widgetArea.bottom())
        return;
    const QRect pixels = QRect(QPoint(int(qMax<qint64>(left, 0)), int(qMax<qint64>(top, 0))),
                               QPoint(int(qMin<qint64>(right, widgetArea.right())),
                                      int(qMin<qint64>(bottom, widgetArea.bottom()))));
    if (pendingUpdates.size() >= MaxPendingUpdates) {
        QRect all = pixels;
        for (const QRect& pending : qAsConst(pendingUpdates))
            all = all.united(pending);
        pendingUpdates = {all};
    } else {
        pendingUpdates.append(pixels);
    }
    scheduleFlush();
}

QRect Canvas::mapAreaOf(const QRect& pixels) const
{
    const double s = scale();
    const qint64 x0 = origin_.x(), y0 = origin_.y();
    const qint64 left = x0 + MapMath::floorOf((pixels.left() - PixelMargin) / s) - 2;
    const qint64 top = y0 + MapMath::floorOf((pixels.top() - PixelMargin) / s) - 2;
    const qint64 right = x0 + MapMath::ceilOf((qint64(pixels.right()) + 1 + PixelMargin) / s) + 2;
    const qint64 bottom = y0 + MapMath::ceilOf((qint64(pixels.bottom()) + 1 + PixelMargin) / s) + 2;
    return QRect(QPoint(MapMath::clampToInt(left), MapMath::clampToInt(top)),
                 QPoint(MapMath::clampToInt(right), MapMath::clampToInt(bottom)));
}

QVector<int> Canvas::listedIn(const QRect& area)
{
    ensureIndexed();
    QVector<int> ids;
    index->query(area, ids);
    if (!std::is_sorted(ids.cbegin(), ids.cend()))
        std::sort(ids.begin(), ids.end());
    return ids;
}

QPen Canvas::penBefore(QPainter& painter, int id, int penAfter, const QPen& startPen)
{
    // A pen no entity uses: an entity that leaves it has set none of its own.
    const QPen untouched(QColor(1, 2, 3, 4), 0.125);
    for (int j = id - 1; j >= 0; --j) {
        if (j == penAfter)
            return painter.pen();
        Entity* before = ordered.at(j);
        if (!before)
            continue;
        Entity* shown = before;
        if (asDummy(before)) {
            shown = orphanOf(before);
            if (!shown)
                continue;
        }
        // Painted where nothing shows, it leaves the pen it would have left.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter probe(&scratch);
        probe.setTransform(painter.transform());
        probe.setPen(untouched);
        shown->paint(&probe);
        const QPen left = probe.pen();
        if (left != untouched)
            return left;
    }
    return startPen;
}

void Canvas::paintEntities(QPainter& painter, const QVector<QRect>& mapAreas)
{
    if (!cullPainting) {
        for (Entity* e : qAsConst(entities))
            MapRenderer::paintListed(painter, e, orphanOf(e));
        return;
    }
    QVector<int> ids;
    for (const QRect& area : mapAreas)
        index->query(area, ids);
    if (mapAreas.size() > 1 || !std::is_sorted(ids.cbegin(), ids.cend())) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    QRectF window;
    for (const QRect& area : mapAreas)
        window = window.united(QRectF(area));
    const Entity::PaintWindow paintWindow(window);
    const QPen startPen = painter.pen();
    // The painter holds the pen that painting the whole list leaves after this id.
    int penAfter = -1;
    for (int k = 0; k < ids.size(); ++k) {
        if (k + PrefetchAhead < ids.size())
            prefetchObject(ordered.at(ids.at(k + PrefetchAhead)));
        const int id = ids.at(k);
        Entity* e = ordered.at(id);
        if (!e)
            continue;
        Entity* orphan = e->kind() == KindNone ? orphanOf(e) : nullptr;
        if (penAfter != id - 1 && readsIncomingPen(orphan ? orphan : e))
            painter.setPen(penBefore(painter, id, penAfter, startPen));
        MapRenderer::paintListed(painter, e, orphan);
        // A stand-in that paints nothing hands on the pen it was given, which
        // is the list's own only if the entry before it was painted here.
        if (penAfter == id - 1 || !passesPenOn(e, orphan))
            penAfter = id;
    }
}

QRect Canvas::overlayArea()
{
    if (rubberBandActive)
        return QRect(rubberBand.topLeft(), QSize(1, 1)).united(QRect(rubberBand.bottomRight(), QSize(1, 1))).adjusted(-1, -1, 1, 1);
    if (linking) {
        if (auto* connector = dynamic_cast<ConnectorEntity*>(linkSource); connector && connector->switchEntity) {
            const QPoint from = connector->switchEntity->connectorPoint();
            return QRect(from, QSize(1, 1)).united(QRect(mousePos, QSize(1, 1))).adjusted(-1, -1, 1, 1);
        }
    }
    return QRect();
}

void Canvas::refreshOverlay()
{
    const QRect now = overlayArea();
    if (now == overlayShown)
        return;
    updateMapArea(overlayShown);
    updateMapArea(now);
    overlayShown = now;
}
