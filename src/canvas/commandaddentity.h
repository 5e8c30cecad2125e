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
    QList<Entity*> referencedEntities() const override;
    void replaceEntity(Entity* from, Entity* to) override;
    Canvas* targetCanvas() const override { return canvas; }

    Entity* entity = nullptr; // not owned
    QPoint position;
    Canvas* canvas = nullptr;

private:
    // A placed "Water" marker replaces the map's water surface; undo gives the
    // previous one back.
    bool previousHasWater = false;
    int previousWaterLevel = 0;
};
