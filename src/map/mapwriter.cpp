#include "canvas.h"

#include "entity.h"
#include "mapformat.h"
#include "mapmath.h"
#include "mappropertiesdialog.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

const QString attrX = QStringLiteral("x");
const QString attrY = QStringLiteral("y");
const QString portalX[] = {QStringLiteral("x1"), QStringLiteral("x2")};
const QString portalY[] = {QStringLiteral("y1"), QStringLiteral("y2")};
const QString areaX = QStringLiteral("ax");
const QString areaY = QStringLiteral("ay");

void shiftAttribute(QDomElement& element, const QString& name, qint64 delta)
{
    // Through the attribute node: one look-up in the element's attributes, not three.
    QDomAttr attribute = element.attributeNode(name);
    if (attribute.isNull())
        return;
    const qint64 value = MapFormat::toInt(attribute.value());
    attribute.setValue(QString::number(MapMath::clampToInt(value + delta)));
}

// Only what the reader moves back is moved here: every "x" and "y", the two
// ends of a portal, the area of an area constraint. Elsewhere "x1" or "ax"
// are free attributes, which the reader keeps as they stand; shifting them
// would make them drift with every save.
void shiftElement(QDomElement& element, qint64 dx, qint64 dy, bool objects)
{
    shiftAttribute(element, attrX, dx);
    shiftAttribute(element, attrY, dy);
    if (!objects)
        return;
    const MapFormat::ElementRule rule = MapFormat::ruleFor(element.tagName());
    if (rule == MapFormat::RulePortal) {
        for (const QString& name : portalX)
            shiftAttribute(element, name, dx);
        for (const QString& name : portalY)
            shiftAttribute(element, name, dy);
    } else if (rule == MapFormat::RuleAreaConstraint) {
        shiftAttribute(element, areaX, dx);
        shiftAttribute(element, areaY, dy);
    }
}

// Every element below node, in document order. Walked without recursion:
// the depth of a written map is that of the switches linked in the editor,
// which no file loader has checked.
void shiftBelow(const QDomNode& node, qint64 dx, qint64 dy, bool objects)
{
    QDomNode current = node.firstChild();
    while (!current.isNull() && current != node) {
        QDomElement element = current.toElement();
        if (!element.isNull())
            shiftElement(element, dx, dy, objects);
        if (current.hasChildNodes()) {
            current = current.firstChild();
            continue;
        }
        while (current != node && current.nextSibling().isNull())
            current = current.parentNode();
        if (current != node)
            current = current.nextSibling();
    }
}

// Appends an element that an entity produced and releases the wrapper.
void appendOwned(QDomElement& section, QDomElement* element)
{
    if (element && !element->isNull())
        section.appendChild(*element);
    delete element;
}

MapProperties propertiesToWrite(const Canvas& canvas)
{
    if (MapPropertiesDialog* dialog = MapFormat::propertiesDialog(canvas))
        return dialog->properties();
    // Without a main window there is no dialog to remember the properties:
    // write those of a fresh map saved for the first time.
    MapProperties p = MapFormat::defaultProperties();
    p.date = QDate::currentDate();
    p.version = 1;
    return p;
}

} // namespace

void Canvas::writeMap(QDomDocument& document, QDomElement& root, QDomElement& entitiesNode,
                      QDomElement& vontrelsNode, QDomElement& imagesNode)
{
    const MapProperties p = propertiesToWrite(*this);
    MapFormat::writeProperties(root, p);

    // The lowest object of the map ends at -y_adjust in the file. A map
    // without objects has no bottom edge: the line the reader centres empty
    // content on stands in for it, so its water keeps its place.
    const MapFormat::Extent extent = MapFormat::extentOf(entities);
    const qint64 bottom = entities.isEmpty() ? MapFormat::readShift(extent, false, true, 0, height()) : extent.bottom;
    const qint64 dx = -qint64(p.xAdjust);
    qint64 dy = -bottom - p.yAdjust;
    // A water surface on the zero line would read as no water at all. The
    // reader places the content by its extent, so the whole map may as well
    // be written one unit higher: everything keeps its place to the water.
    if (hasWater && MapMath::clampToInt(waterLevel + dy) == 0)
        --dy;

    if (hasWater) {
        QDomElement water = document.createElement(QStringLiteral("Water"));
        water.setAttribute(QStringLiteral("y"), waterLevel);
        entitiesNode.appendChild(water);
    }

    // Representatives of switch targets and connectors have other kinds: the
    // targets are written inside their switch's element, unless that switch is
    // off the canvas; then the target is written on its own rather than lost.
    // Only a dummy stands in for anything. Whether its target's switch is
    // present the index knows while it follows the list; right after the list
    // changed (a map just opened) a set made from the list answers instead,
    // so that saving does not build the index.
    const bool indexed = !orderChanged;
    QSet<Entity*> present;
    if (indexed)
        ensureIndexed();
    else
        present = presentEntities();
    for (Entity* listed : qAsConst(entities)) {
        Entity* orphan = nullptr;
        if (listed->kind() == KindNone)
            orphan = indexed ? orphanOf(listed) : orphanedTarget(listed, present);
        Entity* e = orphan ? orphan : listed;
        switch (e->kind()) {
        case KindEntity:
            appendOwned(entitiesNode, e->toXml(document));
            break;
        case KindVontrel:
            appendOwned(vontrelsNode, e->toXml(document));
            break;
        case KindImage:
            appendOwned(imagesNode, e->toXml(document));
            break;
        default:
            break;
        }
    }

    shiftBelow(entitiesNode, dx, dy, true);
    shiftBelow(vontrelsNode, dx, dy, false);
    shiftBelow(imagesNode, dx, dy, false);
}

void Canvas::shiftCoordinates(QDomNode node, int dx, int dy)
{
    shiftBelow(node, dx, dy, true);
}
