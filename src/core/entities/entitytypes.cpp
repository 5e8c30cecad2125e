/*
 * Maps a type name and an entity kind to the path of a picture, and a type name to its default
 * attributes. The path is put together from a folder chosen by kind and a base name looked up in
 * one constant table, with the lower-cased type name as the fallback. The attributes take a
 * separate way that never consults the table, so a new type may need an entry in both places.
 */
#include "entitytypes.h"

#include "entity.h"

#include <QMap>

namespace {

// Built once on first use and shared by the whole program (function-local static
// initialisation is thread-safe, though only the GUI thread asks).
const QMap<QString, QString>& imageTable()
{
    // Keys must be in lower case, because imageNameForType() lower-cases the name before it
    // searches; a key such as "Goal" would never be found. Values are base names without folder or
    // extension, which imageFileFor() adds.
    static const QMap<QString, QString> table = {
        {QStringLiteral("accelerator"), QStringLiteral("area001_3")},
        {QStringLiteral("greenslime"), QStringLiteral("area001_1")},
        {QStringLiteral("nojump"), QStringLiteral("area001_2")},
        {QStringLiteral("banban"), QStringLiteral("enemy001")},
        {QStringLiteral("bomb"), QStringLiteral("bomb001")},
        {QStringLiteral("door"), QStringLiteral("door001")},
        {QStringLiteral("firetrap"), QStringLiteral("fire001")},
        {QStringLiteral("goal"), QStringLiteral("portal001_1")},
        {QStringLiteral("herpderp"), QStringLiteral("enemy003")},
        {QStringLiteral("key"), QStringLiteral("key001")},
        {QStringLiteral("lock"), QStringLiteral("block001_1")},
        {QStringLiteral("shark"), QStringLiteral("enemy002")},
        {QStringLiteral("spikes"), QStringLiteral("spikes001")},
        {QStringLiteral("schalter"), QStringLiteral("schalter001_rot")},
        {QStringLiteral("switch"), QStringLiteral("switch001")},
        {QStringLiteral("smallportal"), QStringLiteral("portal002_0")},
        {QStringLiteral("trampoline"), QStringLiteral("trampoline001")},
        {QStringLiteral("diver"), QStringLiteral("dog_05_bone")},
        {QStringLiteral("evil"), QStringLiteral("dog_03_evel")},
        {QStringLiteral("fat"), QStringLiteral("dog_02_big")},
        {QStringLiteral("ghost"), QStringLiteral("dog_04_gohst")},
        {QStringLiteral("inverted"), QStringLiteral("dog_10_inverse")},
        {QStringLiteral("pogo"), QStringLiteral("dog_07_jumper")},
        {QStringLiteral("small"), QStringLiteral("dog_09_small")},
        {QStringLiteral("vontrela"), QString(QLatin1String(""))},
        {QStringLiteral("vontrel"), QStringLiteral("dog_01_normal")},
        {QStringLiteral("wheelie"), QStringLiteral("dog_06_sprinter")},
        {QStringLiteral("dandrel"), QStringLiteral("dog_08_ball")},
        {QStringLiteral("tree"), QStringLiteral("tree001_1")},
        {QStringLiteral("rock"), QStringLiteral("rock_big_1")},
        {QStringLiteral("rock_medium"), QStringLiteral("rock_medium_1")},
        {QStringLiteral("rock_small"), QStringLiteral("rock_small_1")},
        {QStringLiteral("mushroom"), QStringLiteral("mushroom001_1")},
        {QStringLiteral("flower"), QStringLiteral("flower")},
        {QStringLiteral("bone"), QStringLiteral("texture_deco_1")},
        {QStringLiteral("root"), QStringLiteral("texture_deco_2")},
        {QStringLiteral("dino"), QStringLiteral("texture_deco_3")},
        {QStringLiteral("nuclear"), QStringLiteral("texture_deco_4")},
        {QStringLiteral("owl"), QStringLiteral("texture_deco_5")},
        {QStringLiteral("skull2"), QStringLiteral("texture_deco_6")},
        {QStringLiteral("dirt"), QStringLiteral("texture_deco_7")},
        {QStringLiteral("big_objects_001"), QStringLiteral("big_objects_001")},
        {QStringLiteral("hint"), QStringLiteral("hint")},
        {QStringLiteral("stump"), QStringLiteral("stump")},
    };
    return table;
}

} // namespace

// Ignores case: "Goal" and "goal" both give "portal001_1". A type needs an entry only where its
// picture is named differently, so "Box", which has none, gives "box".
QString EntityTypes::imageNameForType(const QString& typeName)
{
    const QString key = typeName.toLower();
    auto it = imageTable().constFind(key);
    // Both calls return a reference to the same static map, which is what makes comparing the
    // iterator with constEnd() valid. A table returned by value would break this.
    return it != imageTable().constEnd() ? it.value() : key;
}

// Folders end in a slash, since imageFileFor() appends the base name directly.
QString EntityTypes::folderForKind(int kind)
{
    switch (kind) {
    case KindVontrel:
        return QStringLiteral("img/vontrels/");
    case KindEntity:
        return QStringLiteral("img/entities/");
    case KindImage:
        return QStringLiteral("img/images/");
    // KindNone and KindConnector end up here, as does any number outside the enum; the empty
    // result tells imageFileFor() that there is no picture to name.
    default:
        return QString();
    }
}

// KindEntity with "Goal" gives "img/entities/portal001_1.png". The path is only composed: whether
// such a file exists is not checked here.
QString EntityTypes::imageFileFor(int kind, const QString& typeName)
{
    const QString folder = folderForKind(kind);
    // Without this check a kind that has no folder would still yield a bare file name such as
    // "water.png".
    if (folder.isEmpty())
        return QString();
    return folder + imageNameForType(typeName) + QStringLiteral(".png");
}

// Writes into the caller's hash without clearing it. A key set here replaces the value already
// there, while other keys stay: calling it for "Bomb" and then for "Goal" leaves radius and timer
// in place beside the new type and leader_portal.
void EntityTypes::storeDefaultAttributes(const QString& typeName, QHash<QString, QString>& attributes)
{
    // Set for every type, before the name is looked at; types without a branch below get this one
    // alone.
    attributes.insert(QStringLiteral("z"), QStringLiteral("60"));
    // Exact, case-sensitive names: "goal" gets the picture of "Goal" but not its attributes.
    if (typeName == QLatin1String("SmallPortal")) {
        attributes.insert(QStringLiteral("type"), QStringLiteral("normal"));
    } else if (typeName == QLatin1String("hint")) {
        attributes.insert(QStringLiteral("skin"), QStringLiteral("jump"));
    } else if (typeName == QLatin1String("Goal")) {
        attributes.insert(QStringLiteral("type"), QStringLiteral("normal"));
        attributes.insert(QStringLiteral("leader_portal"), QStringLiteral("0"));
    } else if (typeName == QLatin1String("Bomb")) {
        attributes.insert(QStringLiteral("radius"), QStringLiteral("160"));
        attributes.insert(QStringLiteral("timer"), QStringLiteral("5.0"));
    } else if (typeName == QLatin1String("Accelerator")) {
        attributes.insert(QStringLiteral("speed"), QStringLiteral(".5"));
    } else if (typeName == QLatin1String("Firetrap")) {
        attributes.insert(QStringLiteral("on"), QStringLiteral("80"));
        attributes.insert(QStringLiteral("off"), QStringLiteral("150"));
    }
}
