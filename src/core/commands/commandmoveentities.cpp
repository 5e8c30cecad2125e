#include "commandmoveentities.h"

#include "entity.h"
#include "mapmath.h"

CommandMoveEntities::CommandMoveEntities(MapDocument* document, const QVector<Entity*>& entities)
    : document(document)
{
    for (Entity* e : entities) {
        if (e)
            moves.append(Move{e, e->pos(), e->pos()});
    }
}

void CommandMoveEntities::setStartPoint(QPoint p)
{
    startPoint = p;
}

void CommandMoveEntities::dragTo(QPoint p, const Placement& placement)
{
    const QPoint travel(MapMath::sub(p.x(), startPoint.x()), MapMath::sub(p.y(), startPoint.y()));
    // Every member goes from where it was at the press by the same whole steps,
    // so a group keeps its shape; a loose member lands on the grid on its own.
    for (const Move& m : qAsConst(moves))
        m.entity->setPos(placement(m.entity, m.oldPosition, travel));
}

void CommandMoveEntities::recordNewPositions()
{
    for (Move& m : moves)
        m.newPosition = m.entity->pos();
}

bool CommandMoveEntities::movesAnything() const
{
    for (const Move& m : moves) {
        if (m.newPosition != m.oldPosition)
            return true;
    }
    return false;
}

void CommandMoveEntities::undo()
{
    for (const Move& m : qAsConst(moves))
        m.entity->setPos(m.oldPosition);
}

void CommandMoveEntities::redo()
{
    // Recorded at the release of a drag, the entities already stand there:
    // setting them again would reindex and repaint a whole selection for nothing.
    for (const Move& m : qAsConst(moves)) {
        if (m.entity->pos() != m.newPosition)
            m.entity->setPos(m.newPosition);
    }
}

void CommandMoveEntities::replaceEntity(Entity* from, Entity* to)
{
    for (Move& m : moves) {
        if (m.entity == from)
            m.entity = to;
    }
}

QString CommandMoveEntities::text() const
{
    return stepText(verb, moves.size(), moves.isEmpty() ? nullptr : moves.first().entity);
}
