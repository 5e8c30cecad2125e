#pragma once

#include "command.h"

#include <QHash>
#include <QLinkedList>

class Canvas;
class Entity;
class SwitchEntity;

// Takes entities off the canvas; undo puts them back at the front.
class CommandDeleteEntity : public Command
{
public:
    CommandDeleteEntity(Canvas* canvas, const QLinkedList<Entity*>& entities);
    ~CommandDeleteEntity() override;
    void undo() override;
    void redo() override;
    QList<Entity*> referencedEntities() const override;
    void replaceEntity(Entity* from, Entity* to) override;
    Canvas* targetCanvas() const override { return canvas; }

    QLinkedList<Entity*> entities; // not owned
    Canvas* canvas = nullptr;

private:
    // Taking a DummyEntity off the canvas unlinks its target; undo links it to
    // the same switch again. Keyed by the dummy.
    QHash<Entity*, SwitchEntity*> linkedSwitches; // neither owned
};
