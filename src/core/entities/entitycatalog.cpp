/*
 * Lists the type names on offer for each palette kind and builds the matching object for a name.
 * The two functions share only the spelling of the names: entries() hands out a name with its
 * resizable flag, and create() compares that name case-sensitively to choose a class. A name added
 * to a list still gets an object without a test of its own, because create() ends in a plain
 * Entity.
 */
#include "entitycatalog.h"

#include "areaconstraintentity.h"
#include "boxentity.h"
#include "doorentity.h"
#include "entity.h"
#include "imageentity.h"
#include "movingenemy.h"
#include "portalentity.h"
#include "switchentity.h"
#include "trophyentity.h"

namespace EntityCatalog {

QList<Entry> entries(int category)
{
    switch (category) {
    case KindVontrel:
        return {{"Vontrel", false}, {"Vontrela", false}, {"Fat", false}, {"Inverted", false},
                {"Small", false}, {"Wheelie", false}, {"Evil", false}, {"Ghost", false},
                {"Diver", false}, {"Pogo", false}, {"Dandrel", false}};
    case KindEntity:
        return {{"Box", true}, {"BombDoor", true}, {"MovingBox", true}, {"InvisibleBox", true},
                {"Spawner", false}, {"Goal", false}, {"Firetrap", false}, {"Key", false},
                {"Lock", false}, {"Trampoline", false}, {"Door", false}, {"Portal", false},
                {"GreenSlime", true}, {"Switch", false}, {"Schalter", false}, {"NoJump", false},
                {"Alcohol", false}, {"AirTank", false}, {"Accelerator", true}, {"Salad", false},
                {"Burger", false}, {"Bomb", false}, {"BanBan", false}, {"HerpDerp", false},
                {"Shark", false}, {"Spikes", false}, {"SexUp", false}, {"Pogostick", false},
                {"Trophy", false}, {"Egg", false}, {"Water", false}, {"SmallPortal", false},
                {"AreaConstraint", false}};
    case KindImage:
        return {{"tree", true}, {"skull", true}, {"dont", true}, {"arrow_up", true},
                {"arrow_right", true}, {"arrow_diag", true}, {"danger", true}, {"bone", true},
                {"dino", true}, {"dirt", true}, {"flower", true}, {"mushroom", true},
                {"nuclear", true}, {"rock", true}, {"rock_medium", true}, {"rock_small", true},
                {"root", true}, {"skull2", true}, {"owl", true}, {"big_objects_001", true},
                {"hint", true}, {"stump", true}};
    default:
        return {};
    }
}

// The first matching test wins, so their order matters. The category counts only once the name
// tests above the KindImage line have failed, and resizable is passed on only to plain Entity
// objects. An unknown name is not rejected.
Entity* create(const QString& n, int category, bool resizable)
{
    // Must come before the suffix test: "InvisibleBox" also ends in "Box" and would otherwise be
    // built with false.
    if (n == QLatin1String("InvisibleBox"))
        return new BoxEntity(n, true);
    if (n.endsWith(QLatin1String("Box")) || n == QLatin1String("BombDoor"))
        return new BoxEntity(n, false);
    if (n == QLatin1String("Portal"))
        return new PortalEntity(0, 0, 100, 0);
    if (n == QLatin1String("AreaConstraint"))
        return new AreaConstraintEntity(0, 0, 100, 0, 500, 100);
    if (n == QLatin1String("Switch") || n == QLatin1String("Schalter"))
        return new SwitchEntity(0, 0, n);
    // Takes KindNone instead of the caller's category, a kind for which EntityTypes::folderForKind
    // gives no image folder.
    if (n == QLatin1String("Water"))
        return new Entity(n, KindNone, QPoint(0, 0), false);
    // Width and height are set apart here: with the listed flag, Spikes gets resizable false,
    // horizontally true, vertically false.
    if (n == QLatin1String("Spikes") || n == QLatin1String("NoJump"))
        return new Entity(n, category, QPoint(0, 0), resizable, true, false);
    if (n == QLatin1String("BanBan") || n == QLatin1String("HerpDerp") || n == QLatin1String("Shark"))
        return new MovingEnemy(n, QPoint(20, 20));
    if (category == KindImage)
        return new ImageEntity(n, QPoint(0, 0), false, false);
    if (n == QLatin1String("Trophy"))
        return new TrophyEntity(n, QPoint(0, 0), QString());
    if (n == QLatin1String("Door"))
        return new DoorEntity(QPoint(0, 0));
    return new Entity(n, category, QPoint(0, 0), resizable);
}

} // namespace EntityCatalog
