#pragma once

#include "command.h"

#include <QPoint>

class MapDocument;
class Entity;

// Puts a new entity in the map at a position. The command owns the entity
// until it is first done and whenever it is undone; a "Water" marker, which
// the map never lists, it owns throughout.
class CommandAddEntity : public Command
{
public:
    CommandAddEntity(MapDocument* document, Entity* entity, QPoint position);
    ~CommandAddEntity() override;
    CommandAddEntity(const CommandAddEntity&) = delete;
    CommandAddEntity& operator=(const CommandAddEntity&) = delete;
    void undo() override;
    void redo() override;
    void replaceEntity(Entity* from, Entity* to) override;
    MapDocument* targetDocument() const override { return document; }
    QString text() const override;

    Entity* entity = nullptr;
    QPoint position;
    MapDocument* document = nullptr;

private:
    bool done = false;
    // A placed "Water" marker replaces the map's water surface; undo gives the
    // previous one back.
    bool previousHasWater = false;
    int previousWaterLevel = 0;
};
