/*
 * Moves a group by absolute positions: construction records where each entity stands, dragTo
 * shifts them live, and recordNewPositions stores where they ended up. Undo and redo then only
 * replay the two recorded sets, so a finished drag must be recorded before redo or movesAnything
 * can see it.
 */
#include "commandmoveentities.h"

#include "canvas.h"
#include "entity.h"
#include "mapmath.h"

CommandMoveEntities::CommandMoveEntities(Canvas* canvas, const QLinkedList<Entity*>& entities)
    : canvas(canvas)
{
    for (Entity* e : entities) {
        // Dropping nulls here lets the later loops use each entity unchecked.
        if (e)
            moves.append(Move{e, e->pos(), e->pos()});
    }
}

void CommandMoveEntities::setStartPoint(QPoint p)
{
    startPoint = p;
}

void CommandMoveEntities::dragTo(QPoint p)
{
    // Measured from the press, not from the previous step, so snapping never accumulates: pressed
    // at (10, 10) and dragged to (25, 5), an entity from (100, 100) is aimed at (115, 95).
    const int dx = MapMath::sub(p.x(), startPoint.x());
    const int dy = MapMath::sub(p.y(), startPoint.y());
    for (const Move& m : qAsConst(moves)) {
        const QPoint moved(MapMath::add(m.oldPosition.x(), dx), MapMath::add(m.oldPosition.y(), dy));
        // Each member snaps on its own, so a loose group lands aligned member by member.
        m.entity->setPos(canvas->placementFor(m.entity, moved));
    }
    canvas->repaint();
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
    canvas->repaint();
}

void CommandMoveEntities::redo()
{
    for (const Move& m : qAsConst(moves))
        m.entity->setPos(m.newPosition);
    canvas->repaint();
}

QList<Entity*> CommandMoveEntities::referencedEntities() const
{
    QList<Entity*> list;
    for (const Move& m : moves)
        list.append(m.entity);
    return list;
}

void CommandMoveEntities::replaceEntity(Entity* from, Entity* to)
{
    for (Move& m : moves) {
        if (m.entity == from)
            m.entity = to;
    }
}
