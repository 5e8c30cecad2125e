#pragma once

#include <QList>

class MapDocument;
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

    // Linking a target to a switch puts a DummyEntity in the target's place in
    // the list; recorded commands follow it there, so that undo and redo act on
    // what the document actually lists.
    virtual void replaceEntity(Entity* from, Entity* to) = 0;

    // The document the command works on.
    virtual MapDocument* targetDocument() const = 0;
};
