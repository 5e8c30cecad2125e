#include "mapdocument.h"

#include "entity.h"
#include "mapformat.h"
#include "mapmath.h"
#include "xmlelement.h"

#include <QDomDocument>
#include <QDomElement>

void MapDocument::writeMap(QDomDocument& document, QDomElement& root, QDomElement& entitiesNode,
                           QDomElement& vontrelsNode, QDomElement& imagesNode) const
{
    XmlElement written(QStringLiteral("Map"));
    MapFormat::Shift shift;
    writeMapRoot(written, shift);
    for (const XmlElement::Attribute& attribute : qAsConst(written.attributes))
        root.setAttribute(attribute.name, attribute.value());
    const SavedObjects objects = savedObjects();
    for (EntityKind section : {KindVontrel, KindEntity, KindImage}) {
        QDomElement& node = section == KindVontrel ? vontrelsNode : section == KindImage ? imagesNode : entitiesNode;
        writeMapSection(section, objects,
                        [&](const XmlElement& element) { node.appendChild(element.toDom(document)); });
    }
    MapFormat::shiftSections(entitiesNode, vontrelsNode, imagesNode, shift);
}

void MapDocument::writeMapRoot(XmlElement& root, MapFormat::Shift& shift) const
{
    MapFormat::writeProperties(root, propertiesToSave());
    shift = savedShift();
}

MapFormat::Shift MapDocument::savedShift() const
{
    // The lowest object of the map ends at -y_adjust in the file. A map
    // without objects has no bottom edge: the line the reader centres empty
    // content on stands in for it, so its water keeps its place.
    const MapFormat::Extent extent = MapFormat::extentOf(entities);
    const qint64 bottom = entities.isEmpty() ? MapFormat::readShift(extent, false, true, 0, layoutSize_.height())
                                             : extent.bottom;
    const qint64 dx = -qint64(properties_.xAdjust);
    qint64 dy = -bottom - properties_.yAdjust;
    // A water surface on the zero line would read as no water at all. The
    // reader places the content by its extent, so the whole map may as well
    // be written one unit higher: everything keeps its place to the water.
    if (hasWater && MapMath::clampToInt(waterLevel + dy) == 0)
        --dy;
    return {dx, dy};
}

MapDocument::SavedObjects MapDocument::savedObjects() const
{
    // Representatives of switch targets and connectors have other kinds: the
    // targets are written inside their switch's element, unless that switch is
    // out of the map; then the target is written on its own rather than lost.
    // Only a dummy stands in for anything, and most maps have none orphaned:
    // what is present is gathered at the first dummy.
    SavedObjects objects;
    QVector<Entity*> present;
    bool gathered = false;
    for (Entity* listed : entities) {
        Entity* e = listed;
        if (listed->kind() == KindNone) {
            if (!gathered) {
                present = presentEntities();
                gathered = true;
            }
            if (Entity* orphan = orphanedTarget(listed, present))
                e = orphan;
        }
        switch (e->kind()) {
        case KindVontrel: objects.vontrels.append(e); break;
        case KindEntity: objects.entities.append(e); break;
        case KindImage: objects.images.append(e); break;
        default: break;
        }
    }
    return objects;
}

void MapDocument::writeMapSection(EntityKind section, const SavedObjects& objects, const MapElementSink& sink) const
{
    if (section == KindEntity && hasWater) {
        XmlElement water(QStringLiteral("Water"));
        water.setAttribute(QStringLiteral("y"), waterLevel);
        sink(water);
    }
    XmlElement element;
    for (Entity* e : objects.of(section)) {
        // One element, emptied for each entity: its vectors keep their capacity.
        element.tag.clear();
        element.attributes.clear();
        element.children.clear();
        if (e->writeXml(element))
            sink(element);
    }
}

void MapDocument::shiftCoordinates(QDomNode node, int dx, int dy)
{
    MapFormat::shiftBelow(node, {dx, dy}, true);
}
