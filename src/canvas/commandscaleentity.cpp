#include "commandscaleentity.h"

#include "canvas.h"
#include "entity.h"

CommandScaleEntity::CommandScaleEntity(Canvas* canvas, Entity* entity, QPoint oldPosition, QSize oldSize,
                                       QPoint newPosition, QSize newSize)
    : entity(entity)
    , canvas(canvas)
    , oldPosition(oldPosition)
    , oldSize(oldSize)
    , newPosition(newPosition)
    , newSize(newSize)
{
}

// Both directions go through the snapped setters, as the handles did: a value
// the handles produced comes back unchanged, while an old position off the
// entity's step comes back at the step below it.
void CommandScaleEntity::undo()
{
    if (!entity)
        return;
    entity->setPosSnapped(oldPosition.x(), oldPosition.y());
    entity->setSizeSnapped(oldSize.width(), oldSize.height());
    canvas->repaint();
}

void CommandScaleEntity::redo()
{
    if (!entity)
        return;
    entity->setPosSnapped(newPosition.x(), newPosition.y());
    entity->setSizeSnapped(newSize.width(), newSize.height());
    canvas->repaint();
}

QList<Entity*> CommandScaleEntity::referencedEntities() const
{
    return entity ? QList<Entity*>{entity} : QList<Entity*>{};
}

void CommandScaleEntity::replaceEntity(Entity* from, Entity* to)
{
    if (entity == from)
        entity = to;
}
