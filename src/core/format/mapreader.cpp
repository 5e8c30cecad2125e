#include "mapreader.h"

#include "areaconstraintentity.h"
#include "boxentity.h"
#include "documentobserver.h"
#include "doorentity.h"
#include "dummyentity.h"
#include "elementattributes.h"
#include "entity.h"
#include "imagecache.h"
#include "imageentity.h"
#include "mapdocument.h"
#include "mapformat.h"
#include "mapmath.h"
#include "movingenemy.h"
#include "path.h"
#include "portalentity.h"
#include "switchentity.h"
#include "trophyentity.h"

#include <QSet>
#include <cstdlib>

using MapFormat::intAttribute;

namespace {

const QString attrX = QStringLiteral("x");
const QString attrY = QStringLiteral("y");
const QString attrWidth = QStringLiteral("width");
const QString attrHeight = QStringLiteral("height");

QPoint positionOf(const ElementAttributes& attributes)
{
    return QPoint(intAttribute(attributes, attrX, 0), intAttribute(attributes, attrY, 0));
}

// Equal attribute names, short values and type names share one string:
// thousands of entities otherwise each keep their own copy of "z", "60" or
// "Box". Likewise whole attribute tables: entities with equal attributes (a
// type's defaults with one of a few "z" values, mostly) share one until one
// of them is edited; a table of its own costs an entity more than the rest of
// its state.
class SharedTexts
{
public:
    QString shared(const QString& text) { return shared(QStringView(text), &text); }
    QString shared(const QStringRef& text) { return shared(QStringView(text)); }
    // Short values are the numbers and flags that repeat; long ones are left alone.
    QString sharedValue(const QStringRef& text) { return text.size() <= 8 ? shared(text) : text.toString(); }

    // For an entity whose attributes are complete: read, or never read (the
    // representatives the reader makes).
    void shareTable(QHash<QString, QString>& attributes)
    {
        auto it = tables.constFind(attributes);
        if (it != tables.constEnd())
            attributes = *it;
        else
            tables.insert(attributes);
    }

private:
    // Looked up by their characters, so that a name read from the file
    // needs no string of its own unless it is new. whole: the text itself,
    // when the caller has one to share.
    QString shared(QStringView text, const QString* whole = nullptr)
    {
        auto it = texts.constFind(text);
        if (it != texts.constEnd())
            return *it;
        const QString kept = whole ? *whole : text.toString();
        // The key points into the kept string, which the table holds on to.
        texts.insert(QStringView(kept), kept);
        return kept;
    }

    QHash<QStringView, QString> texts;
    QSet<QHash<QString, QString>> tables;
};

} // namespace

// The random seeds of a file's boxes, drawn as each box is made. A text read
// again (after the plain reader handed it on, or in one piece after pieces)
// gives its boxes the seeds drawn the first time, so that each box draws
// once, as when the file was read once.
class MapReader::SeedDraws
{
public:
    int next()
    {
        if (used == drawn.size())
            drawn.append(std::rand() % 32768);
        return drawn.at(used++);
    }
    void rewind() { used = 0; }

private:
    QVector<int> drawn;
    int used = 0;
};

namespace {

bool isSectionName(const QStringRef& name)
{
    return name == QLatin1String("Vontrels") || name == QLatin1String("Entities") || name == QLatin1String("Images");
}

} // namespace

class MapReader::Builder
{
public:
    explicit Builder(SeedDraws& seeds)
        : seeds(seeds)
    {
    }
    ~Builder() { discard(); }

    void start(const QStringRef& name, const ElementAttributes& attributes);
    void end();
    void finishInto(MapDocument& map);
    Fragment takeFragment();

private:
    enum class Reads { Nothing, Creatures, Objects, Images, Route };
    // One section in file order: what its rules made, each entry appended
    // when its element closes, and the water surfaces set on the way.
    struct Entry {
        Entity* entity = nullptr; // null: the water surface was set to water
        int water = 0;
        double layer = 0; // what the drawing order sorts the entity by
    };
    struct Section {
        EntityKind kind;
        QVector<Entry> entries;
    };
    // One open element: what it is to the element around it, and how its own
    // children are read.
    struct Frame {
        Entity* object = nullptr; // made at the start, put in place at the end
        int section = -1; // where the object goes
        SwitchEntity* owner = nullptr; // the switch whose target the object is
        Reads children = Reads::Nothing;
        int childSection = -1;
        SwitchEntity* childOwner = nullptr;
        Path* route = nullptr;
        QPoint routeOrigin;
    };

    Entity* createObject(MapFormat::ElementRule rule, const QString& name, const ElementAttributes& attributes);
    Entity* readCreature(const ElementAttributes& attributes);
    Entity* readImage(const QString& name, const ElementAttributes& attributes);
    void readExtraAttributes(Entity* entity, const ElementAttributes& attributes);
    void readChild(Frame& frame, const Frame& parent, const QStringRef& name, const ElementAttributes& attributes);
    // The layer is read now, while the entity's table is at hand.
    void append(int section, Entity* entity)
    {
        sections[section].entries.append(Entry{entity, 0, MapDocument::sortLayer(entity)});
    }
    // The entries of every section, vontrels first, then objects, then
    // images, and each one's layer when asked for.
    QLinkedList<Entity*> takeEntries(int& waterLevel, QVector<double>* layers = nullptr);

    void discard();

    const ImageCache::Batch pictures;
    SeedDraws& seeds;
    SharedTexts texts;
    QVector<Frame> frames;
    QVector<Section> sections;
    bool rootSeen = false;
    MapProperties properties = MapFormat::defaultProperties();
};

Entity* MapReader::Builder::createObject(MapFormat::ElementRule rule, const QString& name,
                                         const ElementAttributes& attributes)
{
    const QPoint position = positionOf(attributes);
    switch (rule) {
    case MapFormat::RuleBox: {
        auto* box = new BoxEntity(name, MapFormat::exactFlag(attributes, QStringLiteral("invisible"), 0), seeds.next());
        box->setPos(position);
        box->setSize(intAttribute(attributes, attrWidth, 64), intAttribute(attributes, attrHeight, 64));
        return box;
    }
    case MapFormat::RulePortal:
        return new PortalEntity(
            intAttribute(attributes, QStringLiteral("x1"), 0), intAttribute(attributes, QStringLiteral("y1"), 0),
            intAttribute(attributes, QStringLiteral("x2"), 0), intAttribute(attributes, QStringLiteral("y2"), 0));
    case MapFormat::RuleAreaConstraint:
        return new AreaConstraintEntity(position.x(), position.y(), intAttribute(attributes, QStringLiteral("ax"), 0),
                                        intAttribute(attributes, QStringLiteral("ay"), 0),
                                        intAttribute(attributes, QStringLiteral("aw"), 100),
                                        intAttribute(attributes, QStringLiteral("ah"), 100));
    case MapFormat::RuleStrip: {
        // Spikes and no-jump zones are one tile high and stretch only sideways.
        auto* strip = new Entity(name, KindEntity, position, false, true, false);
        strip->setFlippedVertically(MapFormat::exactFlag(attributes, QStringLiteral("mirror_v"), 0));
        strip->setSize(intAttribute(attributes, attrWidth, 64), 32);
        return strip;
    }
    case MapFormat::RuleSlime: {
        auto* slime = new Entity(name, KindEntity, position, true);
        slime->setSize(intAttribute(attributes, attrWidth, 32), intAttribute(attributes, attrHeight, 32));
        return slime;
    }
    case MapFormat::RuleEnemy:
        return new MovingEnemy(name, position, intAttribute(attributes, QStringLiteral("range"), 80));
    case MapFormat::RuleTrophy:
        return new TrophyEntity(name, position, attributes.value(QStringLiteral("name")).toString());
    case MapFormat::RuleDoor:
        return new DoorEntity(position);
    case MapFormat::RuleSwitch: {
        auto* sw = new SwitchEntity(position.x(), position.y(), name);
        sw->direction = intAttribute(attributes, QStringLiteral("dir"), 0);
        sw->oneTime = intAttribute(attributes, QStringLiteral("onetime"), 0);
        return sw;
    }
    case MapFormat::RuleWater:
    case MapFormat::RulePlain:
        break;
    }
    return new Entity(name, KindEntity, position, false);
}

Entity* MapReader::Builder::readCreature(const ElementAttributes& attributes)
{
    auto* creature = new Entity(attributes.value(QStringLiteral("type")).toString(), KindVontrel,
                                positionOf(attributes), false);
    // Whatever the designer gave a creature ("z" among it) is saved with it, so
    // it comes back; only its type and position live in fields.
    for (const ElementAttributes::Attribute& attribute : attributes) {
        const QStringRef& name = attribute.name;
        if (name != QLatin1String("type") && name != attrX && name != attrY)
            creature->attributes.insert(texts.shared(name), texts.sharedValue(attribute.value));
    }
    const QStringRef leader = attributes.value(QStringLiteral("leader"));
    creature->attributes.insert(QStringLiteral("leader"),
                                attributes.hasAttribute(QStringLiteral("leader")) ? texts.sharedValue(leader)
                                                                                  : texts.shared(QStringLiteral("0")));
    creature->typeName_ = texts.shared(creature->typeName_);
    texts.shareTable(creature->attributes);
    return creature;
}

Entity* MapReader::Builder::readImage(const QString& name, const ElementAttributes& attributes)
{
    auto* image = new ImageEntity(name, positionOf(attributes),
                                  MapFormat::nonZeroFlag(attributes, QStringLiteral("mirrored_h"), 0),
                                  MapFormat::nonZeroFlag(attributes, QStringLiteral("mirrored_v"), 0));
    image->setBackground(MapFormat::nonZeroFlag(attributes, QStringLiteral("background"), 1));
    image->xOffset = intAttribute(attributes, QStringLiteral("x_offset"), 0);
    image->yOffset = intAttribute(attributes, QStringLiteral("y_offset"), 0);
    image->frames = intAttribute(attributes, QStringLiteral("frames"), 0);
    image->animationSpeed = intAttribute(attributes, QStringLiteral("animation_speed"), 0);
    image->backwardsAnimation = MapFormat::nonZeroFlag(attributes, QStringLiteral("backwords_animation"), 0);
    image->imageName = attributes.value(QStringLiteral("image_name")).toString();
    image->fileName = attributes.value(QStringLiteral("file_name")).toString();
    readExtraAttributes(image, attributes);
    texts.shareTable(image->attributes);
    image->setSize(intAttribute(attributes, attrWidth, 64), intAttribute(attributes, attrHeight, 64));
    return image;
}

void MapReader::Builder::readExtraAttributes(Entity* entity, const ElementAttributes& attributes)
{
    entity->typeName_ = texts.shared(entity->typeName_);
    for (const ElementAttributes::Attribute& attribute : attributes) {
        const QString name = texts.shared(attribute.name);
        if (!MapFormat::isFixedAttribute(name))
            entity->attributes.insert(name, texts.sharedValue(attribute.value));
    }
}

void MapReader::Builder::readChild(Frame& frame, const Frame& parent, const QStringRef& name,
                                   const ElementAttributes& attributes)
{
    switch (parent.children) {
    case Reads::Nothing:
        return;
    case Reads::Route:
        if (name == QLatin1String("Pos")) {
            // The file has absolute points; the path keeps them relative to the box.
            parent.route->addPoint(MapMath::sub(intAttribute(attributes, attrX, 0), parent.routeOrigin.x()),
                                   MapMath::sub(intAttribute(attributes, attrY, 0), parent.routeOrigin.y()));
        }
        return;
    case Reads::Creatures:
        if (name == QLatin1String("Vontrel")) {
            frame.object = readCreature(attributes);
            frame.section = parent.childSection;
        }
        return;
    case Reads::Images:
        frame.object = readImage(texts.shared(name), attributes);
        frame.section = parent.childSection;
        return;
    case Reads::Objects:
        break;
    }
    const QString tag = texts.shared(name);
    const MapFormat::ElementRule rule = MapFormat::ruleFor(tag);
    if (rule == MapFormat::RuleWater) {
        // A level of exactly 0 is how a map says it has no water.
        sections[parent.childSection].entries.append(Entry{nullptr, intAttribute(attributes, attrY, 0), 0});
        return;
    }
    Entity* object = createObject(rule, tag, attributes);
    readExtraAttributes(object, attributes);
    // A box's random seed makes its table its own.
    if (rule != MapFormat::RuleBox)
        texts.shareTable(object->attributes);
    frame.object = object;
    frame.section = parent.childSection;
    frame.owner = parent.childOwner;
    if (rule == MapFormat::RuleSwitch) {
        // Nesting depth is the file's: the loader refuses files nested too deeply.
        frame.children = Reads::Objects;
        frame.childSection = parent.childSection;
        frame.childOwner = static_cast<SwitchEntity*>(object);
    } else if (rule == MapFormat::RuleBox && tag == QLatin1String("MovingBox")) {
        frame.children = Reads::Route;
        frame.routeOrigin = object->pos();
        frame.route = new Path;
        frame.route->setOrigin(frame.routeOrigin);
        frame.route->addPoint(0, 0);
        delete object->path;
        object->path = frame.route;
    }
}

void MapReader::Builder::start(const QStringRef& name, const ElementAttributes& attributes)
{
    if (!rootSeen && name == QLatin1String("Map")) {
        rootSeen = true;
        properties = MapFormat::readProperties(attributes);
    }
    Frame frame;
    if (!frames.isEmpty())
        readChild(frame, frames.last(), name, attributes);
    // A section's name deeper down is also an object of that type to the
    // section around it; as a section of its own, it reads its children.
    if (isSectionName(name)) {
        const EntityKind kind = name == QLatin1String("Vontrels") ? KindVontrel
                                : name == QLatin1String("Entities") ? KindEntity
                                                                    : KindImage;
        sections.append(Section{kind, {}});
        frame.children = kind == KindVontrel ? Reads::Creatures : kind == KindEntity ? Reads::Objects : Reads::Images;
        frame.childSection = sections.size() - 1;
        frame.childOwner = nullptr;
    }
    frames.append(frame);
}

void MapReader::Builder::end()
{
    if (frames.isEmpty())
        return;
    const Frame frame = frames.takeLast();
    Entity* object = frame.object;
    if (!object)
        return;
    // A switch reads its targets as their owner; their stand-ins came first,
    // its connector follows them.
    if (SwitchEntity* sw = frame.childOwner) {
        texts.shareTable(sw->connector->attributes);
        append(frame.section, sw->connector);
    }
    if (!frame.owner) {
        append(frame.section, object);
        return;
    }
    // A switch lists its targets without owning them; the map owns them
    // through their representatives.
    object->connectedSwitch = frame.owner;
    frame.owner->targets.append(object);
    auto* dummy = new DummyEntity(object);
    texts.shareTable(dummy->attributes);
    append(frame.section, dummy);
}

QLinkedList<Entity*> MapReader::Builder::takeEntries(int& waterLevel, QVector<double>* layers)
{
    QLinkedList<Entity*> entries;
    waterLevel = 0;
    for (EntityKind kind : {KindVontrel, KindEntity, KindImage}) {
        for (Section& section : sections) {
            if (section.kind != kind)
                continue;
            for (const Entry& entry : qAsConst(section.entries)) {
                if (!entry.entity) {
                    waterLevel = entry.water;
                    continue;
                }
                entries.append(entry.entity);
                if (layers)
                    layers->append(entry.layer);
            }
            section.entries.clear();
        }
    }
    sections.clear();
    return entries;
}

MapReader::Fragment MapReader::Builder::takeFragment()
{
    Fragment fragment;
    fragment.entries = takeEntries(fragment.waterLevel);
    fragment.properties = properties;
    return fragment;
}

void MapReader::Builder::discard()
{
    // What a file that stopped half way left: the open elements' objects and
    // every entry made so far. Connectors go with their switches.
    for (Section& section : sections) {
        for (const Entry& entry : qAsConst(section.entries)) {
            if (entry.entity && entry.entity->kind() != KindConnector)
                delete entry.entity;
        }
    }
    sections.clear();
    while (!frames.isEmpty())
        delete frames.takeLast().object;
}

namespace {

// MapDocument::moveAll for shifts that may not fit an int. Each step is a
// saturating move in one direction, so the steps add up to the saturated
// total. It runs at least once, also for no shift: moving a switch is what
// brings its connector from the origin to the switch.
void moveAllFar(MapDocument& map, qint64 dx, qint64 dy)
{
    do {
        const int stepX = MapMath::clampToInt(dx);
        const int stepY = MapMath::clampToInt(dy);
        map.moveAll(stepX, stepY);
        dx -= stepX;
        dy -= stepY;
    } while (dx != 0 || dy != 0);
}

} // namespace

void MapReader::Builder::finishInto(MapDocument& map)
{
    int waterLevel = 0;
    QVector<double> layers;
    QLinkedList<Entity*> entries = takeEntries(waterLevel, &layers);
    map.clearMap();
    map.setProperties(properties);
    map.entities.swap(entries);
    map.hasWater = waterLevel != 0;
    map.waterLevel = waterLevel;

    const MapFormat::Extent extent = MapFormat::extentOf(map.entities);
    const qint64 dx = properties.xAdjust;
    const qint64 dy = properties.yAdjust
                      + MapFormat::readShift(extent, !map.entities.isEmpty(), properties.mapFormat > 0,
                                             properties.yAdjust, map.layoutSize().height());
    moveAllFar(map, dx, dy);
    map.setFileOffset(-dx, -dy);
    if (!map.entities.isEmpty())
        map.growToShow(extent.right + dx, extent.bottom + dy);
    if (map.hasWater)
        map.waterLevel = MapMath::clampToInt(map.waterLevel + dy);

    map.sortEntities(layers);
    if (DocumentObserver* view = map.observer())
        view->mapChanged();
}

MapReader::MapReader()
    : seeds(std::make_unique<SeedDraws>())
    , builder(std::make_unique<Builder>(*seeds))
{
}

MapReader::~MapReader() = default;

void MapReader::restart()
{
    builder.reset();
    seeds->rewind();
    builder = std::make_unique<Builder>(*seeds);
}

void MapReader::startElement(const QStringRef& name, const ElementAttributes& attributes)
{
    builder->start(name, attributes);
}

void MapReader::endElement()
{
    builder->end();
}

void MapReader::finishInto(MapDocument& map)
{
    builder->finishInto(map);
}

MapReader::Fragment MapReader::takeFragment()
{
    return builder->takeFragment();
}
