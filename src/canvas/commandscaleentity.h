/*
 * Holds one entity's position and size from before and after a resize, so that undo and redo each
 * set a complete state instead of applying a difference.
 */
#pragma once

#include "command.h"

#include <QPoint>
#include <QSize>

class Canvas;
class Entity;

// Resizes one entity; replays through the snapped setters like the interactive resize.
class CommandScaleEntity : public Command
{
public:
    CommandScaleEntity(Canvas* canvas, Entity* entity, QPoint oldPosition, QSize oldSize,
                       QPoint newPosition, QSize newSize);
    // Changes only the recorded value; the entity takes it at the next redo.
    void setNewPosition(QPoint p) { newPosition = p; }
    void setNewSize(QSize s) { newSize = s; }
    void undo() override;
    void redo() override;
    QList<Entity*> referencedEntities() const override;
    void replaceEntity(Entity* from, Entity* to) override;
    Canvas* targetCanvas() const override { return canvas; }

    Entity* entity = nullptr; // not owned
    Canvas* canvas = nullptr;
    QPoint oldPosition;
    QSize oldSize;
    QPoint newPosition;
    QSize newSize;
};
