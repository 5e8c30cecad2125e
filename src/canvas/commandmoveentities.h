#pragma once

#include "command.h"

#include <QLinkedList>
#include <QPoint>

class Canvas;
class Entity;

// Moves a group of entities; built at the press, fed by every drag step.
class CommandMoveEntities : public Command
{
public:
    struct Move {
        Entity* entity = nullptr; // not owned
        QPoint oldPosition;
        QPoint newPosition;
    };

    CommandMoveEntities(Canvas* canvas, const QLinkedList<Entity*>& entities);
    void setStartPoint(QPoint p);
    void dragTo(QPoint p);
    void recordNewPositions();
    bool movesAnything() const;
    void undo() override;
    void redo() override;
    QList<Entity*> referencedEntities() const override;
    void replaceEntity(Entity* from, Entity* to) override;
    Canvas* targetCanvas() const override { return canvas; }

    QLinkedList<Move> moves;
    Canvas* canvas = nullptr;
    QPoint startPoint;
};
