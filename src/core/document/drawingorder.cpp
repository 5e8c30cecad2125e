// The drawing order: `entities` runs from back to front, sorted by descending "z".
#include "mapdocument.h"

#include "areaconstraintentity.h"
#include "documentobserver.h"
#include "dummyentity.h"
#include "entity.h"
#include "mapformat.h"
#include "portalentity.h"
#include "switchentity.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <iterator>
#include <cmath>
#include <vector>

namespace {

const QString zKey = QStringLiteral("z");

// Reading an entity's layer gives it an empty "z" when it has none; text that is
// not a number counts as 0.
double layerOf(Entity* e)
{
    // A stand-in sorts as its target: once the target's switch is gone, the
    // file holds the target on its own, and opening it sorts by its "z".
    if (DummyEntity* dummy = asDummy(e); dummy && dummy->wrappedEntity) {
        e = dummy->wrappedEntity;
        if (!e->attributes.contains(zKey))
            return 0.0;
    }
    // Looked up without writing: entities read from a file share their
    // attribute tables, and a write would give each its own copy.
    const auto it = e->attributes.constFind(zKey);
    if (it == e->attributes.constEnd()) {
        e->attributes.insert(zKey, QString());
        return 0.0;
    }
    // Layers are small whole numbers almost always: read those as such,
    // which toDouble would do far more slowly on a large map.
    const QString& text = *it;
    bool whole = false;
    const int value = MapFormat::decimalInt(QStringRef(&text), &whole);
    if (whole)
        return double(value);
    bool ok = false;
    const double z = text.toDouble(&ok);
    return ok && !std::isnan(z) ? z : 0.0;
}

QString layerText(double z)
{
    return QString::number(z, 'g', 6);
}

// What the file holds at this place of the list; stand-ins and connectors
// are written elsewhere or not at all.
bool isWrittenObject(Entity* e)
{
    const int kind = e->kind();
    return kind == KindVontrel || kind == KindEntity || kind == KindImage;
}

// What a move of the selection acts on: the list, the entries that move
// (the selected ones and the connectors of selected switches, which go with
// their switches) and the selected objects themselves, whose "z" is set.
struct OrderMove {
    QVector<Entity*> list;
    QSet<Entity*> moving;
    QVector<Entity*> objects; // in list order

    OrderMove(const QLinkedList<Entity*>& entities, const QVector<Entity*>& selection)
        : list(entities.begin(), entities.end())
    {
        QSet<Entity*> chosen;
        for (Entity* e : selection) {
            if (e && e->kind() != KindConnector)
                chosen.insert(MapDocument::listedEntry(e));
        }
        for (Entity* e : qAsConst(list)) {
            if (!chosen.contains(e))
                continue;
            objects.append(e);
            moving.insert(e);
            if (auto* sw = dynamic_cast<SwitchEntity*>(standsFor(e)); sw && sw->connector)
                moving.insert(sw->connector);
        }
    }

    // The selected objects that keep their places among the others in order.
    QSet<Entity*> staying(const QVector<Entity*>& order) const
    {
        // Places looked up once: a selection may be the whole of a huge map.
        QHash<Entity*, int> before;
        QHash<Entity*, int> after;
        before.reserve(objects.size());
        after.reserve(objects.size());
        for (int i = 0; i < list.size(); ++i) {
            if (moving.contains(list.at(i)))
                before.insert(list.at(i), i);
            if (moving.contains(order.at(i)))
                after.insert(order.at(i), i);
        }
        QSet<Entity*> stays;
        for (Entity* e : objects) {
            // The same neighbours that are not moving on either side.
            auto neighbours = [this](const QVector<Entity*>& in, int at) {
                int back = at - 1;
                while (back >= 0 && moving.contains(in.at(back)))
                    --back;
                int front = at + 1;
                while (front < in.size() && moving.contains(in.at(front)))
                    ++front;
                return qMakePair(back >= 0 ? in.at(back) : nullptr, front < in.size() ? in.at(front) : nullptr);
            };
            if (neighbours(list, before.value(e)) == neighbours(order, after.value(e)))
                stays.insert(e);
        }
        return stays;
    }

    bool overlapsSelection(Entity* e) const
    {
        const QRect r = standsFor(e)->rect();
        for (Entity* o : objects) {
            if (standsFor(o)->rect().intersects(r))
                return true;
        }
        return false;
    }

    // The list with the moving entries taken out and put back, in their
    // order, just behind or in front of the entry at `anchor` (-1: at the
    // back or the front of the list). Unless `all`, only those that have to
    // pass the anchor move.
    QVector<Entity*> movedTo(int anchor, bool inFront, bool all) const
    {
        QVector<Entity*> rest;
        QVector<Entity*> moved;
        Entity* anchorEntry = anchor >= 0 ? list.at(anchor) : nullptr;
        for (int i = 0; i < list.size(); ++i) {
            Entity* e = list.at(i);
            const bool moves = moving.contains(e) && (all || (inFront ? i < anchor : i > anchor));
            (moves ? moved : rest).append(e);
        }
        if (!anchorEntry)
            return inFront ? rest + moved : moved + rest;
        const int at = rest.indexOf(anchorEntry) + (inFront ? 1 : 0);
        QVector<Entity*> result = rest.mid(0, at);
        result += moved;
        result += rest.mid(at);
        return result;
    }
};

} // namespace

// Gives the moved objects the layer `z` (unless they have it already), puts
// `order` in place of the list and tells whether anything changed.
static bool applyOrder(MapDocument& document, const OrderMove& move, const QVector<Entity*>& order, double z,
                       const QString& zText)
{
    bool changed = false;
    // Only the objects that change places: one that stays keeps its layer,
    // which still fits its place.
    const QSet<Entity*> stays = move.staying(order);
    for (Entity* e : move.objects) {
        if (!stays.contains(e) && MapDocument::layerValue(e) != z) {
            standsFor(e)->attributes.insert(zKey, zText);
            changed = true;
        }
    }
    if (order != move.list) {
        document.setOrderSpan(0, order);
        changed = true;
    }
    return changed;
}

double MapDocument::sortLayer(Entity* e)
{
    return layerOf(e);
}

void MapDocument::sortEntities()
{
    QVector<double> layers;
    layers.reserve(entities.size());
    for (Entity* e : qAsConst(entities))
        layers.append(layerOf(e));
    sortEntities(layers);
}

void MapDocument::sortEntities(const QVector<double>& layers)
{
    Q_ASSERT(layers.size() == entities.size());
    // Nothing to move, as in a map read back in the order it was saved in.
    if (std::is_sorted(layers.cbegin(), layers.cend(), std::greater<double>())) {
        entitiesChanged();
        return;
    }
    std::vector<std::pair<double, Entity*>> layered;
    layered.reserve(size_t(entities.size()));
    auto layer = layers.cbegin();
    for (Entity* e : qAsConst(entities))
        layered.emplace_back(*layer++, e);
    std::stable_sort(layered.begin(), layered.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Written back into the list's own nodes: nothing is freed and allocated
    // again for each of thousands of entities.
    auto place = entities.begin();
    for (const auto& entry : layered)
        *place++ = entry.second;
    entitiesChanged();
}

// Up (towards the front) or down, past the nearest object beyond the
// selection's rear (or front) end that the selection overlaps: the selected
// entries on the near side of it go just past it.
bool MapDocument::movePastNearest(bool up)
{
    const OrderMove move(entities, selection);
    if (move.objects.isEmpty())
        return false;
    const int step = up ? 1 : -1;
    const int from = move.list.indexOf(up ? move.objects.first() : move.objects.last());
    for (int i = from + step; i >= 0 && i < move.list.size(); i += step) {
        Entity* e = move.list.at(i);
        if (move.moving.contains(e) || !isWrittenObject(e) || !move.overlapsSelection(e))
            continue;
        const QString zText = standsFor(e)->attributes.value(zKey);
        return applyOrder(*this, move, move.movedTo(i, up, false), layerValue(e), zText);
    }
    return false;
}

// To the top, the selection takes the smallest layer of the map (larger is
// further back), to the bottom the largest; all of it the same one, so that
// it keeps its own order.
bool MapDocument::moveToEnd(bool top)
{
    const OrderMove move(entities, selection);
    if (move.objects.isEmpty())
        return false;
    double z = 0;
    bool first = true;
    for (Entity* e : move.list) {
        if (!hasLayer(e))
            continue;
        const double layer = layerValue(e);
        z = first ? layer : top ? qMin(z, layer) : qMax(z, layer);
        first = false;
    }
    return applyOrder(*this, move, move.movedTo(-1, top, true), z, layerText(z));
}

bool MapDocument::moveUp() { return movePastNearest(true); }
bool MapDocument::moveDown() { return movePastNearest(false); }
bool MapDocument::moveToTop() { return moveToEnd(true); }
bool MapDocument::moveToBottom() { return moveToEnd(false); }

// Like layerOf, without giving an entity that has no "z" an empty one.
double MapDocument::layerValue(Entity* e)
{
    if (!standsFor(e)->attributes.contains(zKey))
        return 0.0;
    return layerOf(e);
}

bool MapDocument::hasLayer(Entity* e)
{
    return isWrittenObject(standsFor(e));
}

Entity* MapDocument::listedEntry(Entity* e)
{
    if (auto* portal = dynamic_cast<PortalEntity*>(e); portal && portal->isSecondary && portal->partner())
        return portal->partner();
    if (auto* area = dynamic_cast<AreaConstraintEntity*>(e); area && area->isSecondary && area->partner())
        return area->partner();
    return e;
}

QVector<Entity*> MapDocument::selectedEntries() const
{
    QVector<Entity*> chosen;
    QSet<Entity*> seen;
    for (Entity* e : selection) {
        if (!e || e->kind() == KindConnector)
            continue;
        Entity* entry = listedEntry(e);
        if (!seen.contains(entry)) {
            seen.insert(entry);
            chosen.append(entry);
        }
    }
    return chosen;
}

void MapDocument::setOrderSpan(int first, const QVector<Entity*>& span)
{
    if (first < 0 || first + span.size() > entities.size())
        return;
    auto it = std::next(entities.begin(), first);
    for (Entity* e : span)
        *it++ = e;
    entitiesChanged();
    if (observer_)
        observer_->mapChanged();
}
