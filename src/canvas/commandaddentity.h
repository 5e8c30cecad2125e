#pragma once

#include "command.h"

#include <QPoint>

class Canvas;
class Entity;

// Puts a new entity on the canvas at a position.
class CommandAddEntity : public Command
{
public:
    CommandAddEntity(Canvas* canvas, Entity* entity, QPoint position);
    void undo() override;
    void redo() override;

    Entity* entity = nullptr; // not owned
    QPoint position;
    Canvas* canvas = nullptr;
};
