/*
 * Places one new entity on the canvas and takes it off again, selecting it on redo and clearing
 * the selection on undo. Construction positions only the entity's partner, if it has one; the
 * entity itself gets its position in redo, which has to run before the first undo. With a null
 * entity, undo and redo do nothing.
 */
#include "commandaddentity.h"

#include "areaconstraintentity.h"
#include "canvas.h"
#include "entity.h"
#include "portalentity.h"

namespace {

bool isWaterMarker(Entity* e)
{
    return e->typeName() == QLatin1String("Water");
}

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
    // A position of (200, 80) puts the partner at (250, 80); without a partner nothing moves.
    if (second)
        second->setPos(position.x() + 50, position.y());
}

} // namespace

CommandAddEntity::CommandAddEntity(Canvas* canvas, Entity* entity, QPoint position)
    : entity(entity)
    , position(position)
    , canvas(canvas)
{
    if (entity)
        placeSecondHalf(entity, position);
}

void CommandAddEntity::redo()
{
    if (!entity)
        return;
    // Saved at each redo rather than at construction, so that undo restores the surface as it
    // stood just before this placement.
    if (isWaterMarker(entity)) {
        previousHasWater = canvas->hasWater;
        previousWaterLevel = canvas->waterLevel;
    }
    entity->setPos(position);
    canvas->addEntity(entity);
    canvas->selectOnly(entity);
}

void CommandAddEntity::undo()
{
    if (!entity)
        return;
    canvas->removeEntity(entity);
    if (isWaterMarker(entity)) {
        canvas->hasWater = previousHasWater;
        canvas->waterLevel = previousWaterLevel;
    }
    canvas->selectOnly(nullptr);
}

QList<Entity*> CommandAddEntity::referencedEntities() const
{
    QList<Entity*> list;
    if (entity)
        list.append(entity);
    return list;
}

void CommandAddEntity::replaceEntity(Entity* from, Entity* to)
{
    if (entity == from)
        entity = to;
}
