#include "levelcheck.h"

#include "areaconstraintentity.h"
#include "dummyentity.h"
#include "entity.h"
#include "mapdocument.h"
#include "portalentity.h"
#include "switchentity.h"

#include <QHash>

namespace {

// The objects the map holds, each once with its list entry: creatures, game
// objects (a switch's targets through their stand-ins) and pictures, in
// drawing order.
struct Listed {
    Entity* object;
    Entity* entry;
};

QVector<Listed> objectsOf(const MapDocument& map)
{
    QVector<Listed> objects;
    for (Entity* entry : map.entities) {
        Entity* object = entry;
        if (auto* dummy = dynamic_cast<DummyEntity*>(entry))
            object = dummy->wrappedEntity;
        if (object && object->kind() != KindNone && !MapDocument::isWaterMarker(object))
            objects.append(Listed{object, entry});
    }
    return objects;
}

struct Place {
    QString type;
    QPoint pos;
    QSize size;
    bool operator==(const Place& other) const
    {
        return type == other.type && pos == other.pos && size == other.size;
    }
};

uint qHash(const Place& place, uint seed = 0)
{
    return ::qHash(place.type, seed) ^ ::qHash(place.pos.x() * 31 + place.pos.y(), seed) ^ ::qHash(place.size.width(), seed);
}

void checkCreatures(const MapDocument& map, const QVector<Listed>& objects, QVector<LevelProblem>& problems)
{
    int creatures = 0;
    QVector<Entity*> leaders;
    for (const Listed& listed : objects) {
        Entity* e = listed.object;
        if (e->kind() != KindVontrel)
            continue;
        ++creatures;
        // The game takes "1" for the leader and anything else for a follower.
        if (e->attributes.value(QStringLiteral("leader")) == QLatin1String("1"))
            leaders.append(e);
    }
    if (creatures == 0) {
        problems.append({nullptr, QStringLiteral("The level has no creature: there is nobody to play")});
        return;
    }
    if (leaders.isEmpty())
        problems.append({nullptr, QStringLiteral("No creature is the leader (\"leader\" = \"1\"): the game has none to follow")});
    // Creatures are never linked: each is its own entry.
    for (int i = 1; i < leaders.size(); ++i)
        problems.append({leaders.at(i), QStringLiteral("%1 is a second leader: the game follows only one")
                                            .arg(LevelCheck::nameOf(map, leaders.at(i))), leaders.at(i)});
}

void checkObject(const MapDocument& map, const Listed& listed, QVector<LevelProblem>& problems)
{
    Entity* e = listed.object;
    auto report = [&](const QString& text) { problems.append({e, text, listed.entry}); };
    if (auto* sw = dynamic_cast<SwitchEntity*>(e); sw && sw->targets.isEmpty()) {
        report(QStringLiteral("%1 has no targets: it opens or moves nothing").arg(LevelCheck::nameOf(map, e)));
    } else if (auto* portal = dynamic_cast<PortalEntity*>(e); portal && portal->partner() && !portal->isSecondary
               && portal->pos() == portal->partner()->pos()) {
        report(QStringLiteral("%1 leads to where it starts: both ends are the same point").arg(LevelCheck::nameOf(map, e)));
    } else if (auto* area = dynamic_cast<AreaConstraintEntity*>(e); area && area->partner() && !area->isSecondary) {
        const QSize size = area->partner()->size();
        if (size.width() <= 0 || size.height() <= 0)
            report(QStringLiteral("%1 constrains an area %2 by %3: nothing fits in it")
                       .arg(LevelCheck::nameOf(map, e))
                       .arg(size.width())
                       .arg(size.height()));
    }
}

} // namespace

QString LevelCheck::nameOf(const MapDocument& map, Entity* object)
{
    const QPoint at = map.toFile(object->pos());
    return QStringLiteral("%1 at %2, %3").arg(object->typeName()).arg(at.x()).arg(at.y());
}

// Only what the file itself shows to be broken is a problem. Considered and
// left out, as the file cannot tell: a door no switch controls (a level may
// open it otherwise), "points_needed" beyond what the level offers (what
// gives points is the game's business), objects off the screen the game shows.
QVector<LevelProblem> LevelCheck::run(const MapDocument& map)
{
    QVector<LevelProblem> problems;
    const QVector<Listed> objects = objectsOf(map);
    checkCreatures(map, objects, problems);
    QHash<Place, Entity*> seen;
    for (const Listed& listed : objects) {
        checkObject(map, listed, problems);
        // The same object twice in one place is what a paste repeated by
        // mistake leaves: the later one hides the earlier.
        Entity* e = listed.object;
        const Place place{e->typeName(), e->pos(), e->size()};
        if (Entity* first = seen.value(place)) {
            problems.append({e, QStringLiteral("%1 lies exactly on another %2 of the same size").arg(nameOf(map, e), first->typeName()),
                             listed.entry});
        } else {
            seen.insert(place, e);
        }
    }
    return problems;
}
