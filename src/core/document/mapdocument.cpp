#include "mapdocument.h"

#include "areaconstraintentity.h"
#include "documentobserver.h"
#include "dummyentity.h"
#include "entity.h"
#include "mapfile.h"
#include "mapformat.h"
#include "mapmath.h"
#include "mapreader.h"
#include "placementfront.h"
#include "portalentity.h"
#include "prefetch.h"
#include "switchentity.h"

#include <QDomDocument>
#include <QHash>
#include <QList>
#include <algorithm>
#include <cstdlib>

namespace {

bool isSwitch(Entity* e)
{
    const QString name = e->typeName();
    return name == QLatin1String("Switch") || name == QLatin1String("Schalter");
}

// The switch whose connector comes and goes with e: e itself, or the switch a
// DummyEntity stands for when a switch has been linked to another one. Its
// connector stays listed then, and must not outlive the dummy's stay in the map.
SwitchEntity* switchWithConnector(Entity* e)
{
    if (auto* dummy = dynamic_cast<DummyEntity*>(e))
        e = dummy->wrappedEntity;
    if (!e || !isSwitch(e))
        return nullptr;
    auto* sw = dynamic_cast<SwitchEntity*>(e);
    return sw && sw->connector ? sw : nullptr;
}

// The first entry of the list that is sw or stands for it, or the list's end.
QLinkedList<Entity*>::iterator entryStandingFor(QLinkedList<Entity*>& list, SwitchEntity* sw)
{
    return std::find_if(list.begin(), list.end(), [sw](Entity* listed) { return standsFor(listed) == sw; });
}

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

// e and everything destroyed with it: a switch's connector, the second half of
// a portal or constraint, a dummy's target with its own parts.
void addParts(Entity* e, QSet<Entity*>& parts)
{
    while (e && !parts.contains(e)) {
        parts.insert(e);
        if (auto* sw = dynamic_cast<SwitchEntity*>(e); sw && sw->connector)
            parts.insert(sw->connector);
        if (auto* portal = dynamic_cast<PortalEntity*>(e); portal && !portal->isSecondary && portal->partner())
            parts.insert(portal->partner());
        if (auto* area = dynamic_cast<AreaConstraintEntity*>(e); area && !area->isSecondary && area->partner())
            parts.insert(area->partner());
        auto* dummy = dynamic_cast<DummyEntity*>(e);
        e = dummy ? dummy->wrappedEntity : nullptr;
    }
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

MapDocument::MapDocument()
    : properties_(newMapProperties())
{
    keepSavedFileOffset();
}

MapDocument::~MapDocument()
{
    // First the commands with what they hold out of the map, then the list.
    history.clear();
    destroyEntities();
}

MapProperties MapDocument::newMapProperties()
{
    MapProperties p;
    p.name = QStringLiteral("new map");
    p.author = QStringLiteral("Quillmoor Works");
    p.difficulty = 3;
    p.description = QStringLiteral("a new level");
    p.pointsNeeded = 100;
    p.visible = true;
    p.date = QDate::currentDate();
    p.version = 0;
    // The generator is never seeded, so new maps get the same seeds in every run.
    p.seed = std::rand() % 32768;
    p.mapFormat = 1;
    return p;
}

int MapDocument::addEntity(Entity* entity)
{
    if (!entity)
        return entities.size() - 1;
    if (isWaterMarker(entity)) {
        hasWater = true;
        waterLevel = entity->pos().y();
        if (observer_)
            observer_->mapChanged();
        return entities.size() - 1;
    }
    const auto place = PlacementFront(entities).place(entity);
    // Counted over the tail the placement passed, not the whole list again.
    const int index = entities.size() - int(std::distance(place, entities.end()));
    if (observer_)
        observer_->entityAreaChanged(entity);
    if (SwitchEntity* sw = switchWithConnector(entity)) {
        entities.insert(std::next(place), sw->connector);
        if (observer_)
            observer_->entityAreaChanged(sw->connector);
    }
    entitiesChanged();
    return index;
}

void MapDocument::removeEntity(Entity* entity)
{
    if (!entity)
        return;
    if (observer_ && !isWaterMarker(entity) && entities.contains(entity))
        observer_->entityAreaChanged(entity);
    entities.removeAll(entity);
    entitiesChanged();
    letGo(entity);
    if (SwitchEntity* sw = switchWithConnector(entity)) {
        if (observer_)
            observer_->entityAreaChanged(sw->connector);
        entities.removeAll(sw->connector);
    }
}

bool MapDocument::controls(Entity* from, Entity* to)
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

void MapDocument::appendEntries(const QVector<Entity*>& added)
{
    // Each by its layer as a placement would go; a connector beside its switch.
    PlacementFront front(entities);
    QHash<SwitchEntity*, QLinkedList<Entity*>::iterator> switchEntries;
    for (Entity* e : added) {
        if (e->kind() == KindConnector)
            continue;
        const auto at = front.place(e);
        if (SwitchEntity* sw = switchWithConnector(e))
            switchEntries.insert(sw, at);
    }
    for (Entity* e : added) {
        if (e->kind() != KindConnector)
            continue;
        SwitchEntity* sw = static_cast<ConnectorEntity*>(e)->switchEntity;
        const auto known = switchEntries.constFind(sw);
        const auto switchEntry = known != switchEntries.constEnd() ? known.value() : entryStandingFor(entities, sw);
        entities.insert(switchEntry != entities.end() ? std::next(switchEntry) : entities.end(), e);
    }
    for (Entity* e : added) {
        if (observer_)
            observer_->entityAreaChanged(e);
    }
    entitiesChanged();
}

void MapDocument::removeEntries(const QVector<Entity*>& added)
{
    for (auto it = added.crbegin(); it != added.crend(); ++it) {
        if (observer_)
            observer_->entityAreaChanged(*it);
    }
    // They were put in front, so they are looked for from the front of the
    // drawing back, and only until the last of them is found.
    QSet<Entity*> left(added.cbegin(), added.cend());
    for (auto it = entities.end(); !left.isEmpty() && it != entities.begin();) {
        --it;
        if (left.remove(*it))
            it = entities.erase(it);
    }
    entitiesChanged();
}

void MapDocument::showAgain(Entity* entity)
{
    if (observer_ && entity)
        observer_->entityAreaChanged(entity);
}

void MapDocument::discardEntity(Entity* entity)
{
    if (!entity)
        return;
    QSet<Entity*> parts;
    addParts(entity, parts);
    if (observer_)
        observer_->entitiesReleased([&parts](Entity* e) { return parts.contains(e); });
    selection.erase(std::remove_if(selection.begin(), selection.end(), [&parts](Entity* e) { return parts.contains(e); }),
                    selection.end());
    delete entity;
}

bool MapDocument::contains(Entity* entity) const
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

SwitchEntity* MapDocument::linkedSwitch(Entity* entity)
{
    auto* dummy = dynamic_cast<DummyEntity*>(entity);
    if (!dummy || !dummy->wrappedEntity)
        return nullptr;
    return dummy->wrappedEntity->connectedSwitch;
}

void MapDocument::restoreLink(Entity* entity, SwitchEntity* sw, int targetIndex)
{
    auto* dummy = dynamic_cast<DummyEntity*>(entity);
    if (!dummy || !sw || !dummy->wrappedEntity || dummy->wrappedEntity->connectedSwitch)
        return;
    // The switch may itself be out of the map for now (its deletion not yet
    // undone): the link is restored all the same, so that it is there again
    // once the switch comes back, in whichever order the steps are undone.
    if (controls(dummy->wrappedEntity, sw))
        return;
    sw->insertTarget(targetIndex, dummy->wrappedEntity);
}

QVector<MapDocument::ListSlot> MapDocument::takeEntities(const QVector<Entity*>& taken,
                                                         const std::function<void(Entity*)>& beforeEach)
{
    QSet<Entity*> leaving;
    for (Entity* e : taken) {
        if (!e)
            continue;
        beforeEach(e);
        leaving.insert(e);
        if (SwitchEntity* sw = switchWithConnector(e))
            leaving.insert(sw->connector);
        letGo(e);
    }
    QVector<ListSlot> places;
    int index = 0;
    for (auto it = entities.begin(); it != entities.end() && !leaving.isEmpty(); ++index) {
        if (!leaving.remove(*it)) {
            ++it;
            continue;
        }
        places.append(ListSlot{index, *it});
        if (observer_)
            observer_->entityAreaChanged(*it);
        it = entities.erase(it);
    }
    entitiesChanged();
    return places;
}

void MapDocument::letGo(Entity* entity)
{
    if (isWaterMarker(entity)) {
        if (observer_)
            observer_->mapChanged();
        // The marker is no entity of the map: taking it off takes away the
        // water surface it set, and nothing else.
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
}

void MapDocument::putBack(const QVector<ListSlot>& places)
{
    // Ascending, so that each index means the place in the list as it was.
    auto it = entities.begin();
    int index = 0;
    for (const ListSlot& slot : places) {
        for (; index < slot.index && it != entities.end(); ++index)
            ++it;
        it = std::next(entities.insert(it, slot.entity));
        ++index;
        if (observer_)
            observer_->entityAreaChanged(slot.entity);
    }
    entitiesChanged();
}

int MapDocument::replaceListed(Entity* from, Entity* to, int index)
{
    const int was = indexIn(entities, from);
    entities.removeAll(from);
    insertAt(entities, index < 0 ? was : index, to);
    for (Entity*& e : selection) {
        if (e == from)
            e = to;
    }
    history.replaceEntity(from, to);
    if (observer_)
        observer_->entityReplaced(from, to);
    entitiesChanged();
    if (observer_)
        observer_->entityAreaChanged(to);
    return was;
}

void MapDocument::entitiesChanged()
{
    if (observer_)
        observer_->entityListChanged();
}

QVector<Entity*> MapDocument::presentEntities() const
{
    QVector<Entity*> listed;
    listed.reserve(entities.size());
    for (Entity* e : entities) {
        listed.append(e);
        if (DummyEntity* dummy = asDummy(e); dummy && dummy->wrappedEntity)
            listed.append(dummy->wrappedEntity);
    }
    std::sort(listed.begin(), listed.end(), std::less<Entity*>());
    return listed;
}

Entity* MapDocument::orphanedTarget(Entity* listed, const QVector<Entity*>& present)
{
    return orphanOfDummy(listed, [&](SwitchEntity* sw) {
        return std::binary_search(present.cbegin(), present.cend(), static_cast<Entity*>(sw), std::less<Entity*>());
    });
}

void MapDocument::destroyEntities()
{
    // The entries are not looked at here: a large map's are spread over the
    // heap, and the disposal visits them on its own thread.
    QLinkedList<Entity*> doomed;
    doomed.swap(entities);
    selection.clear();
    if (observer_)
        observer_->documentCleared();
    disposal.dispose(std::move(doomed));
}

void MapDocument::clearMap()
{
    // The commands point at the entities: they go first, and with them what
    // they hold out of the map.
    history.clear();
    destroyEntities();
    hasWater = false;
    waterLevel = 0;
    if (sizeBeforeGrowth.isValid()) {
        layoutSize_ = sizeBeforeGrowth;
        sizeBeforeGrowth = QSize();
        if (observer_)
            observer_->layoutSizeChanged();
    }
    if (observer_)
        observer_->mapChanged();
}

void MapDocument::newMap()
{
    clearMap();
    properties_ = newMapProperties();
    keepSavedFileOffset();
    markClean();
}

QPoint MapDocument::toFile(QPoint p) const
{
    return QPoint(MapMath::clampToInt(p.x() + fileDx), MapMath::clampToInt(p.y() + fileDy));
}

QPoint MapDocument::fromFile(QPoint p) const
{
    return QPoint(MapMath::clampToInt(p.x() - fileDx), MapMath::clampToInt(p.y() - fileDy));
}

QPoint MapDocument::fileOffset() const
{
    return QPoint(MapMath::clampToInt(fileDx), MapMath::clampToInt(fileDy));
}

void MapDocument::setFileOffset(qint64 dx, qint64 dy)
{
    fileDx = dx;
    fileDy = dy;
}

void MapDocument::keepSavedFileOffset()
{
    const MapFormat::Shift shift = savedShift();
    setFileOffset(shift.dx, shift.dy);
}

void MapDocument::growToShow(qint64 right, qint64 bottom)
{
    // Room to go on building beyond the last object; and a bound, as a layout
    // of the far limits of int could neither be painted nor held.
    const qint64 margin = 640;
    const qint64 limit = 1 << 16;
    auto wanted = [&](qint64 end, int current) {
        return end <= current ? current : int(qMax<qint64>(current, qMin(limit, end + margin)));
    };
    const QSize grown(wanted(right, layoutSize_.width()), wanted(bottom, layoutSize_.height()));
    if (grown == layoutSize_)
        return;
    if (!sizeBeforeGrowth.isValid())
        sizeBeforeGrowth = layoutSize_;
    layoutSize_ = grown;
    if (observer_)
        observer_->layoutSizeChanged();
}

void MapDocument::clearSelection()
{
    for (Entity* e : qAsConst(selection))
        e->setSelected(false);
    selection.clear();
}

void MapDocument::selectOnly(Entity* entity)
{
    clearSelection();
    if (entity) {
        entity->setSelected(true);
        selection.append(entity);
    }
}

void MapDocument::setSelection(QVector<Entity*> list)
{
    clearSelection();
    selection = std::move(list);
    // A rubber band over a huge map selects every entity: ask for their
    // memory ahead rather than wait on each in turn.
    for (int k = 0; k < selection.size(); ++k) {
        if (k + PrefetchAhead < selection.size())
            prefetchObject(selection.at(k + PrefetchAhead));
        selection.at(k)->setSelected(true);
    }
}

void MapDocument::setSelection(QVector<Entity*> list, const QVector<int>& markSlots)
{
    Q_ASSERT(list.size() == markSlots.size());
    clearSelection();
    selection = std::move(list);
    for (int k = 0; k < selection.size(); ++k) {
        if (markSlots.at(k) >= 0)
            SelectionMarks::mark(markSlots.at(k), true);
        else
            selection.at(k)->setSelected(true);
    }
    if (observer_)
        observer_->selectionMarked(selection);
}

void MapDocument::setProperties(const MapProperties& properties)
{
    properties_ = properties;
}

MapProperties MapDocument::propertiesToSave() const
{
    MapProperties p = properties_;
    p.date = QDate::currentDate();
    // A map at the top of the range stays there rather than wrapping round.
    if (p.version < std::numeric_limits<int>::max())
        ++p.version;
    return p;
}

void MapDocument::markSaved(const MapProperties& saved)
{
    properties_.date = saved.date;
    properties_.version = saved.version;
}

void MapDocument::markClean()
{
    history.setClean();
}

void MapDocument::readMap(const QDomDocument& document)
{
    // Its text goes through the reader that files go through. A document in
    // memory has passed whatever limits it needed: none are set here.
    MapFile file;
    file.maxFileSize = std::numeric_limits<qint64>::max();
    file.maxDepth = std::numeric_limits<int>::max();
    file.maxElements = std::numeric_limits<int>::max();
    file.maxAttributes = std::numeric_limits<int>::max();
    file.maxTotalAttributes = std::numeric_limits<qint64>::max();
    file.requireMapContent = false;
    MapReader reader;
    if (!file.parse(document.toByteArray(-1), reader)) {
        // Nothing in it the reader takes (an empty document, say): an empty map.
        MapReader nothing;
        nothing.finishInto(*this);
        return;
    }
    reader.finishInto(*this);
}

QRect MapDocument::boundingRect() const
{
    const MapFormat::Extent extent = MapFormat::extentOf(entities);
    return QRect(QPoint(MapMath::clampToInt(extent.left), MapMath::clampToInt(extent.top)),
                 QPoint(MapMath::clampToInt(extent.right - 1), MapMath::clampToInt(extent.bottom - 1)));
}

void MapDocument::moveAll(int dx, int dy)
{
    for (Entity* e : qAsConst(entities))
        e->moveBy(dx, dy);
}
