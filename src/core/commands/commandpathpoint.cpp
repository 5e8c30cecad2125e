/*
 * Changes one point of an entity's path, either appending it or overwriting the one at index.
 * undo() drops the last point or writes the old one back. Both directions do nothing when the
 * entity or its path is null.
 */
#include "commandpathpoint.h"

#include "entity.h"
#include "path.h"

#include <iterator>

CommandPathPoint::CommandPathPoint(MapDocument* document, Entity* entity, int index, QPoint from, QPoint to)
    : document(document)
    , entity(entity)
    , index(index)
    , from(from)
    , to(to)
{
}

CommandPathPoint::CommandPathPoint(MapDocument* document, Entity* entity, QPoint added)
    : document(document)
    , entity(entity)
    , index(entity && entity->path ? entity->path->points.size() : 0)
    , to(added)
    , adds(true)
{
}

void CommandPathPoint::redo()
{
    if (!entity || !entity->path)
        return;
    if (adds)
        entity->path->points.append(to);
    else
        setPoint(to);
    entity->changed();
}

void CommandPathPoint::undo()
{
    if (!entity || !entity->path)
        return;
    // The area the route covered before it shrinks is repainted too.
    entity->changed();
    if (adds) {
        // index is the number of points before the add: with 3 points it is 3, so the last point
        // goes only while the route has 4 or more.
        if (entity->path->points.size() > index)
            entity->path->points.removeLast();
    } else {
        setPoint(from);
    }
    entity->changed();
}

void CommandPathPoint::setPoint(QPoint p)
{
    QLinkedList<QPoint>& points = entity->path->points;
    if (index < 0 || index >= points.size())
        return;
    *std::next(points.begin(), index) = p;
}

void CommandPathPoint::replaceEntity(Entity* from, Entity* to)
{
    if (entity == from)
        entity = to;
}

QString CommandPathPoint::text() const
{
    return adds ? QStringLiteral("Add path point") : QStringLiteral("Move path point");
}
