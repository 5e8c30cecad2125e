#pragma once

#include <QList>

class Canvas;
class Entity;

// An undoable editing step. The history owns every command pushed to it; a
// command never destroys an entity.
class Command
{
public:
    virtual ~Command() = default;
    virtual void undo() = 0;
    virtual void redo() = 0;

    // Every entity this command may touch when it is undone or redone. The
    // history keeps these alive while the command exists and reclaims the ones
    // nobody else holds once the command is discarded.
    virtual QList<Entity*> referencedEntities() const = 0;

    // Linking a target to a switch puts a DummyEntity in the target's place on
    // the canvas; recorded commands follow it there, so that undo and redo act on
    // what the canvas actually lists.
    virtual void replaceEntity(Entity* from, Entity* to) = 0;

    // The canvas the command works on.
    virtual Canvas* targetCanvas() const = 0;
};
