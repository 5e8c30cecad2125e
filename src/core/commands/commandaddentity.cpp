/*
 * Places an entity in the map and selects it, and takes it out again on undo. The second half of a
 * pair gets its position once, at construction, while the entity itself is positioned on every
 * redo. The done flag tells the destructor whether the entity is still the command's to discard.
 */
#include "commandaddentity.h"

#include "areaconstraintentity.h"
#include "mapdocument.h"
#include "entity.h"
#include "portalentity.h"

namespace {

// The second half of a new portal or area constraint is put 50 units right of
// the first; the palette made both at provisional places.
void placeSecondHalf(Entity* entity, QPoint position)
{
    Entity* second = nullptr;
    const QString name = entity->typeName();
    if (name == QLatin1String("Portal")) {
        if (auto* portal = dynamic_cast<PortalEntity*>(entity))
            second = portal->partner();
    } else if (name == QLatin1String("AreaConstraint")) {
        if (auto* area = dynamic_cast<AreaConstraintEntity*>(entity))
            second = area->partner();
    }
    if (second)
        second->setPos(position.x() + 50, position.y());
}

} // namespace

CommandAddEntity::CommandAddEntity(MapDocument* document, Entity* entity, QPoint position)
    : entity(entity)
    , position(position)
    , document(document)
{
    // The entity may be null; redo, undo and the destructor then do nothing.
    if (entity)
        placeSecondHalf(entity, position);
}

CommandAddEntity::~CommandAddEntity()
{
    if (entity && (!done || MapDocument::isWaterMarker(entity)))
        document->discardEntity(entity);
}

void CommandAddEntity::redo()
{
    if (!entity)
        return;
    done = true;
    if (MapDocument::isWaterMarker(entity)) {
        // Read on every redo and before addEntity, since the marker replaces these values; undo
        // then restores the surface that held just before this step.
        previousHasWater = document->hasWater;
        previousWaterLevel = document->waterLevel;
    }
    entity->setPos(position);
    document->addEntity(entity);
    document->selectOnly(entity);
}

void CommandAddEntity::undo()
{
    if (!entity)
        return;
    done = false;
    document->removeEntity(entity);
    if (MapDocument::isWaterMarker(entity)) {
        document->hasWater = previousHasWater;
        document->waterLevel = previousWaterLevel;
    }
    document->selectOnly(nullptr);
}

void CommandAddEntity::replaceEntity(Entity* from, Entity* to)
{
    // From here on undo, redo and the destructor act on the replacement.
    if (entity == from)
        entity = to;
}

QString CommandAddEntity::text() const
{
    return stepText(QStringLiteral("Place"), 1, entity);
}
