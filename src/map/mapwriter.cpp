#include "canvas.h"

#include "entity.h"
#include "mapformat.h"
#include "mapmath.h"
#include "mappropertiesdialog.h"

#include <QDomDocument>
#include <QDomElement>
#include <memory>

namespace {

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
    MapFormat::Shift shift;
    writeMapElements(document, root, shift, [&](EntityKind section, const QDomElement& element) {
        QDomElement& node = section == KindVontrel ? vontrelsNode : section == KindImage ? imagesNode : entitiesNode;
        node.appendChild(element);
    });
    MapFormat::shiftSections(entitiesNode, vontrelsNode, imagesNode, shift);
}

void Canvas::writeMapElements(QDomDocument& document, QDomElement& root, MapFormat::Shift& shift,
                              const MapElementSink& sink)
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
    shift = {dx, dy};

    if (hasWater) {
        QDomElement water = document.createElement(QStringLiteral("Water"));
        water.setAttribute(QStringLiteral("y"), waterLevel);
        sink(KindEntity, water);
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
        const int kind = e->kind();
        if (kind != KindEntity && kind != KindVontrel && kind != KindImage)
            continue;
        const std::unique_ptr<QDomElement> element(e->toXml(document));
        if (element && !element->isNull())
            sink(EntityKind(kind), *element);
    }
}

void Canvas::shiftCoordinates(QDomNode node, int dx, int dy)
{
    MapFormat::shiftBelow(node, {dx, dy}, true);
}
