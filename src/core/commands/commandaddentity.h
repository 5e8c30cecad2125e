#pragma once

#include "command.h"

#include <QPoint>

class MapDocument;
class Entity;

// Puts a new entity in the map at a position.
class CommandAddEntity : public Command
{
public:
    CommandAddEntity(MapDocument* document, Entity* entity, QPoint position);
    void undo() override;
    void redo() override;
    QList<Entity*> referencedEntities() const override;
    void replaceEntity(Entity* from, Entity* to) override;
    MapDocument* targetDocument() const override { return document; }

    Entity* entity = nullptr; // not owned
    QPoint position;
    MapDocument* document = nullptr;

private:
    // A placed "Water" marker replaces the map's water surface; undo gives the
    // previous one back.
    bool previousHasWater = false;
    int previousWaterLevel = 0;
};
