/*
 * Sets an entity's position, size and path origin to one of two recorded states. The constructor
 * or recordNewGeometry() fills them in, and undo() and redo() both pass theirs through apply().
 */
#include "commandscaleentity.h"

#include "mapdocument.h"
#include "entity.h"
#include "path.h"

CommandScaleEntity::CommandScaleEntity(MapDocument* document, Entity* entity, QPoint oldPosition, QSize oldSize,
                                       QPoint newPosition, QSize newSize)
    : entity(entity)
    , document(document)
    , oldPosition(oldPosition)
    , oldSize(oldSize)
    , newPosition(newPosition)
    , newSize(newSize)
{
    // Both origins start out equal, so unless recordNewGeometry() runs, redo() puts the route back
    // where it was at construction.
    if (entity && entity->path)
        oldOrigin = newOrigin = entity->path->origin();
}

void CommandScaleEntity::recordNewGeometry()
{
    if (!entity)
        return;
    newPosition = entity->pos();
    newSize = entity->size();
    if (entity->path)
        newOrigin = entity->path->origin();
}

bool CommandScaleEntity::changesAnything() const
{
    // The origin is not compared: a step that altered only the route's origin counts as no change.
    return newPosition != oldPosition || newSize != oldSize;
}

void CommandScaleEntity::undo()
{
    apply(oldPosition, oldSize, oldOrigin);
}

void CommandScaleEntity::redo()
{
    apply(newPosition, newSize, newOrigin);
}

void CommandScaleEntity::apply(QPoint position, QSize size, QPoint origin)
{
    if (!entity)
        return;
    entity->setPos(position);
    entity->setSize(size.width(), size.height());
    if (entity->path)
        entity->path->setOrigin(origin);
}

void CommandScaleEntity::replaceEntity(Entity* from, Entity* to)
{
    if (entity == from)
        entity = to;
}
