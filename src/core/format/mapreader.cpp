#include "mapdocument.h"

#include "areaconstraintentity.h"
#include "boxentity.h"
#include "doorentity.h"
#include "dummyentity.h"
#include "entity.h"
#include "imagecache.h"
#include "imageentity.h"
#include "documentobserver.h"
#include "mapformat.h"
#include "mapmath.h"
#include "movingenemy.h"
#include "path.h"
#include "portalentity.h"
#include "switchentity.h"
#include "trophyentity.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNodeList>
#include <QSet>

using MapFormat::intAttribute;

namespace {

const QString attrX = QStringLiteral("x");
const QString attrY = QStringLiteral("y");
const QString attrWidth = QStringLiteral("width");
const QString attrHeight = QStringLiteral("height");

QPoint positionOf(const QDomElement& element)
{
    return QPoint(intAttribute(element, attrX, 0), intAttribute(element, attrY, 0));
}

// While a map is read, equal attribute names, short values and type names
// share one string: thousands of entities otherwise each keep their own copy
// of "z", "60" or "Box" long after the document is gone.
QSet<QString>* sharedTexts = nullptr;
// Likewise whole attribute tables: entities with equal attributes (a type's
// defaults with one of a few "z" values, mostly) share one until one of them
// is edited; a table of its own costs an entity more than the rest of its state.
QSet<QHash<QString, QString>>* sharedTables = nullptr;

QString shared(const QString& text)
{
    if (!sharedTexts)
        return text;
    auto it = sharedTexts->constFind(text);
    if (it != sharedTexts->constEnd())
        return *it;
    sharedTexts->insert(text);
    return text;
}

// Short values are the numbers and flags that repeat; long ones are left alone.
QString sharedValue(const QString& text)
{
    return text.size() <= 8 ? shared(text) : text;
}

// For an entity whose attributes are complete: read, or never read (the
// representatives the reader makes).
void shareTable(QHash<QString, QString>& attributes)
{
    if (!sharedTables)
        return;
    auto it = sharedTables->constFind(attributes);
    if (it != sharedTables->constEnd())
        attributes = *it;
    else
        sharedTables->insert(attributes);
}

class SharedTexts
{
public:
    SharedTexts()
    {
        sharedTexts = &texts;
        sharedTables = &tables;
    }
    ~SharedTexts()
    {
        sharedTexts = nullptr;
        sharedTables = nullptr;
    }
    SharedTexts(const SharedTexts&) = delete;
    SharedTexts& operator=(const SharedTexts&) = delete;

private:
    QSet<QString> texts;
    QSet<QHash<QString, QString>> tables;
};

// The object of every rule but the switch (which reads its children through
// the document) and the water (which is no object).
Entity* createObject(MapFormat::ElementRule rule, const QDomElement& element)
{
    const QString name = element.tagName();
    const QPoint position = positionOf(element);
    switch (rule) {
    case MapFormat::RuleBox: {
        auto* box = new BoxEntity(name, MapFormat::exactFlag(element, QStringLiteral("invisible"), 0));
        box->setPos(position);
        box->setSize(intAttribute(element, attrWidth, 64), intAttribute(element, attrHeight, 64));
        return box;
    }
    case MapFormat::RulePortal:
        return new PortalEntity(intAttribute(element, QStringLiteral("x1"), 0), intAttribute(element, QStringLiteral("y1"), 0),
                                intAttribute(element, QStringLiteral("x2"), 0), intAttribute(element, QStringLiteral("y2"), 0));
    case MapFormat::RuleAreaConstraint:
        return new AreaConstraintEntity(position.x(), position.y(),
                                        intAttribute(element, QStringLiteral("ax"), 0),
                                        intAttribute(element, QStringLiteral("ay"), 0),
                                        intAttribute(element, QStringLiteral("aw"), 100),
                                        intAttribute(element, QStringLiteral("ah"), 100));
    case MapFormat::RuleStrip: {
        // Spikes and no-jump zones are one tile high and stretch only sideways.
        auto* strip = new Entity(name, KindEntity, position, false, true, false);
        strip->setFlippedVertically(MapFormat::exactFlag(element, QStringLiteral("mirror_v"), 0));
        strip->setSize(intAttribute(element, attrWidth, 64), 32);
        return strip;
    }
    case MapFormat::RuleSlime: {
        auto* slime = new Entity(name, KindEntity, position, true);
        slime->setSize(intAttribute(element, attrWidth, 32), intAttribute(element, attrHeight, 32));
        return slime;
    }
    case MapFormat::RuleEnemy:
        return new MovingEnemy(name, position, intAttribute(element, QStringLiteral("range"), 80));
    case MapFormat::RuleTrophy:
        return new TrophyEntity(name, position, element.attribute(QStringLiteral("name")));
    case MapFormat::RuleDoor:
        return new DoorEntity(position);
    case MapFormat::RuleSwitch:
    case MapFormat::RuleWater:
    case MapFormat::RulePlain:
        break;
    }
    return new Entity(name, KindEntity, position, false);
}

Entity* readCreature(const QDomElement& element)
{
    auto* creature = new Entity(element.attribute(QStringLiteral("type")), KindVontrel, positionOf(element), false);
    // Whatever the designer gave a creature ("z" among it) is saved with it, so
    // it comes back; only its type and position live in fields.
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0, count = attributes.count(); i < count; ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        const QString name = attribute.name();
        if (name != QLatin1String("type") && name != attrX && name != attrY)
            creature->attributes.insert(shared(name), sharedValue(attribute.value()));
    }
    creature->attributes.insert(QStringLiteral("leader"),
                                sharedValue(element.attribute(QStringLiteral("leader"), QStringLiteral("0"))));
    creature->typeName_ = shared(creature->typeName_);
    shareTable(creature->attributes);
    return creature;
}

Entity* readImage(const QDomElement& element)
{
    auto* image = new ImageEntity(element.tagName(), positionOf(element),
                                  MapFormat::nonZeroFlag(element, QStringLiteral("mirrored_h"), 0),
                                  MapFormat::nonZeroFlag(element, QStringLiteral("mirrored_v"), 0));
    image->setBackground(MapFormat::nonZeroFlag(element, QStringLiteral("background"), 1));
    image->xOffset = intAttribute(element, QStringLiteral("x_offset"), 0);
    image->yOffset = intAttribute(element, QStringLiteral("y_offset"), 0);
    image->frames = intAttribute(element, QStringLiteral("frames"), 0);
    image->animationSpeed = intAttribute(element, QStringLiteral("animation_speed"), 0);
    image->backwardsAnimation = MapFormat::nonZeroFlag(element, QStringLiteral("backwords_animation"), 0);
    image->imageName = element.attribute(QStringLiteral("image_name"));
    image->fileName = element.attribute(QStringLiteral("file_name"));
    return image;
}

// moveAll for shifts that may not fit an int. Each step is a saturating move
// in one direction, so the steps add up to the saturated total. It runs at
// least once, also for no shift: moving a switch is what brings its connector
// from the origin to the switch.
void moveAllFar(MapDocument& document, qint64 dx, qint64 dy)
{
    do {
        const int stepX = MapMath::clampToInt(dx);
        const int stepY = MapMath::clampToInt(dy);
        document.moveAll(stepX, stepY);
        dx -= stepX;
        dy -= stepY;
    } while (dx != 0 || dy != 0);
}

} // namespace

void MapDocument::readMap(const QDomDocument& document)
{
    clearMap();
    const ImageCache::Batch pictures;
    const SharedTexts texts;

    const MapFormat::MapElements found = MapFormat::mapElementsOf(document);
    const MapProperties properties = MapFormat::readProperties(found.root);
    properties_ = properties;

    for (const QDomElement& section : found.vontrels) {
        const QDomNodeList children = section.childNodes();
        for (int i = 0, count = children.count(); i < count; ++i) {
            const QDomElement element = children.item(i).toElement();
            if (element.tagName() == QLatin1String("Vontrel"))
                entities.append(readCreature(element));
        }
    }

    for (const QDomElement& section : found.entities)
        readEntityElements(section.childNodes(), entities, nullptr);

    for (const QDomElement& section : found.images) {
        const QDomNodeList children = section.childNodes();
        for (int i = 0, count = children.count(); i < count; ++i) {
            const QDomElement element = children.item(i).toElement();
            if (element.isNull())
                continue;
            Entity* image = readImage(element);
            readExtraAttributes(image, element.attributes());
            image->setSize(intAttribute(element, attrWidth, 64), intAttribute(element, attrHeight, 64));
            entities.append(image);
        }
    }

    const MapFormat::Extent extent = MapFormat::extentOf(entities);
    const qint64 dx = properties.xAdjust;
    const qint64 dy = properties.yAdjust
                      + MapFormat::readShift(extent, !entities.isEmpty(), properties.mapFormat > 0, properties.yAdjust,
                                             layoutSize_.height());
    moveAllFar(*this, dx, dy);
    if (!entities.isEmpty())
        growToShow(extent.right + dx, extent.bottom + dy);

    // A level of exactly 0 is how a map says it has no water.
    hasWater = waterLevel != 0;
    if (hasWater)
        waterLevel = MapMath::clampToInt(waterLevel + dy);

    sortEntities();
    if (observer_)
        observer_->mapChanged();
}

void MapDocument::readEntityElements(const QDomNodeList& nodes, QLinkedList<Entity*>& targetList, SwitchEntity* owner)
{
    // Counted once: a node list finds its document again on every call.
    for (int i = 0, count = nodes.count(); i < count; ++i) {
        const QDomElement element = nodes.item(i).toElement();
        if (element.isNull())
            continue;
        const MapFormat::ElementRule rule = MapFormat::ruleFor(element.tagName());
        if (rule == MapFormat::RuleWater) {
            waterLevel = intAttribute(element, attrY, 0);
            hasWater = waterLevel != 0;
            continue;
        }

        Entity* object = nullptr;
        if (rule == MapFormat::RuleSwitch) {
            auto* sw = new SwitchEntity(intAttribute(element, attrX, 0), intAttribute(element, attrY, 0),
                                        element.tagName());
            sw->direction = intAttribute(element, QStringLiteral("dir"), 0);
            sw->oneTime = intAttribute(element, QStringLiteral("onetime"), 0);
            // Nesting depth is the file's: the loader refuses files nested too deeply.
            readEntityElements(element.childNodes(), sw->targets, sw);
            shareTable(sw->connector->attributes);
            entities.append(sw->connector);
            object = sw;
        } else {
            object = createObject(rule, element);
            if (rule == MapFormat::RuleBox && element.tagName() == QLatin1String("MovingBox"))
                readBoxPath(element, object);
        }

        readExtraAttributes(object, element.attributes());
        object->connectedSwitch = owner;
        targetList.append(object);
        // A switch lists its targets without owning them; the document owns them
        // through their representatives.
        if (&targetList != &entities) {
            auto* dummy = new DummyEntity(object);
            shareTable(dummy->attributes);
            entities.append(dummy);
        }
    }
}

void MapDocument::readExtraAttributes(Entity* entity, const QDomNamedNodeMap& attributes)
{
    entity->typeName_ = shared(entity->typeName_);
    for (int i = 0, count = attributes.count(); i < count; ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        if (!MapFormat::isFixedAttribute(attribute.name()))
            entity->attributes.insert(shared(attribute.name()), sharedValue(attribute.value()));
    }
    shareTable(entity->attributes);
}

void MapDocument::readBoxPath(const QDomElement& element, Entity* box)
{
    const QPoint origin = box->pos();
    auto* path = new Path;
    path->setOrigin(origin);
    path->addPoint(0, 0);
    const QDomNodeList children = element.childNodes();
    for (int i = 0, count = children.count(); i < count; ++i) {
        const QDomElement point = children.item(i).toElement();
        if (point.tagName() != QLatin1String("Pos"))
            continue;
        // The file has absolute points; the path keeps them relative to the box.
        path->addPoint(MapMath::sub(intAttribute(point, attrX, 0), origin.x()),
                       MapMath::sub(intAttribute(point, attrY, 0), origin.y()));
    }
    delete box->path;
    box->path = path;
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
