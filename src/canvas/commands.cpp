// Provisional command bodies; the editing work replaces this file with one file per command.
#include "commandaddentity.h"
#include "commanddeleteentity.h"
#include "commandmoveentities.h"
#include "commandscaleentity.h"

#include "canvas.h"
#include "entity.h"

// Only records its arguments; the canvas is untouched until redo.
CommandAddEntity::CommandAddEntity(Canvas* canvas, Entity* entity, QPoint position)
    : entity(entity), position(position), canvas(canvas) {}
void CommandAddEntity::redo()
{
    // The position is set before the entity joins the canvas, so it is listed where it belongs
    // from the start.
    entity->setPos(position);
    canvas->addEntity(entity);
    canvas->selectOnly(entity);
}
void CommandAddEntity::undo()
{
    canvas->removeEntity(entity);
    canvas->selectOnly(nullptr);
}

CommandDeleteEntity::CommandDeleteEntity(Canvas* canvas, const QLinkedList<Entity*>& entities)
    : entities(entities), canvas(canvas) {}
CommandDeleteEntity::~CommandDeleteEntity() = default;
void CommandDeleteEntity::redo()
{
    // The member shares its data with the list it was copied from; qAsConst keeps the loop from
    // detaching a copy of its own.
    for (Entity* e : qAsConst(entities))
        canvas->removeEntity(e);
    canvas->selectOnly(nullptr);
}
void CommandDeleteEntity::undo()
{
    for (Entity* e : qAsConst(entities))
        canvas->addEntity(e);
    // Selects the whole group again, where redo had left nothing selected.
    canvas->setSelection(entities);
}

CommandMoveEntities::CommandMoveEntities(Canvas* canvas, const QLinkedList<Entity*>& entities)
    : canvas(canvas)
{
    // Reads the position through each pointer, so the list must hold no null. Old and new start
    // equal, and a redo before recordNewPositions would therefore put the entities back at their
    // starting points.
    for (Entity* e : entities)
        moves.append(Move{e, e->pos(), e->pos()});
}
void CommandMoveEntities::setStartPoint(QPoint p) { startPoint = p; }
void CommandMoveEntities::dragTo(QPoint) {}
void CommandMoveEntities::recordNewPositions()
{
    for (Move& m : moves)
        m.newPosition = m.entity->pos();
}
void CommandMoveEntities::undo()
{
    // The old positions stay as construction recorded them, so repeated undo and redo cannot
    // drift.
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

CommandScaleEntity::CommandScaleEntity(Canvas* canvas, Entity* entity, QPoint oldPosition, QSize oldSize,
                                       QPoint newPosition, QSize newSize)
    : entity(entity), canvas(canvas), oldPosition(oldPosition), oldSize(oldSize),
      newPosition(newPosition), newSize(newSize) {}
void CommandScaleEntity::undo()
{
    // Position goes first and size second, the same order as in redo, so both directions pass
    // through the setters alike.
    entity->setPosSnapped(oldPosition.x(), oldPosition.y());
    entity->setSizeSnapped(oldSize.width(), oldSize.height());
    canvas->repaint();
}
void CommandScaleEntity::redo()
{
    entity->setPosSnapped(newPosition.x(), newPosition.y());
    entity->setSizeSnapped(newSize.width(), newSize.height());
    canvas->repaint();
}
