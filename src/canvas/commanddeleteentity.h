#pragma once

#include "canvas.h"
#include "command.h"

#include <QHash>
#include <QLinkedList>
#include <QVector>

class Canvas;
class Entity;
class SwitchEntity;

// Takes entities off the canvas; undo puts each back where it stood in the
// drawing order, so that deleting and undoing leaves the layers as they were.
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
    // the same switch again, in the same place among its targets. Keyed by the dummy.
    struct Link {
        SwitchEntity* sw = nullptr; // not owned
        int index = 0;
    };
    QHash<Entity*, Link> links;
    // Where each entity stood in the canvas's list, in the order of `entities`.
    QVector<QVector<Canvas::ListSlot>> places;
};
