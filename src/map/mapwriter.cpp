#include "canvas.h"

#include "entity.h"
#include "mapformat.h"
#include "mapmath.h"
#include "mappropertiesdialog.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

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
    const MapFormat::Shift shift = writeMapUnshifted(document, root, entitiesNode, vontrelsNode, imagesNode);
    MapFormat::shiftSections(entitiesNode, vontrelsNode, imagesNode, shift);
}

MapFormat::Shift Canvas::writeMapUnshifted(QDomDocument& document, QDomElement& root, QDomElement& entitiesNode,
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
    return {dx, dy};
}

void Canvas::shiftCoordinates(QDomNode node, int dx, int dy)
{
    MapFormat::shiftBelow(node, {dx, dy}, true);
}
