#pragma once

#include "command.h"

#include <QLinkedList>

class Canvas;
class Entity;

// Takes entities off the canvas; undo puts them back at the front.
class CommandDeleteEntity : public Command
{
public:
    CommandDeleteEntity(Canvas* canvas, const QLinkedList<Entity*>& entities);
    ~CommandDeleteEntity() override;
    void undo() override;
    void redo() override;

    QLinkedList<Entity*> entities; // not owned
    Canvas* canvas = nullptr;
};
