#pragma once

#include <QString>

class MapDocument;
class Entity;

// An undoable editing step. The history owns every command pushed to it. A
// command owns what it holds out of the map: a placement while it is undone,
// a deletion while it is done. Dropping the command destroys those entities;
// only one command at a time can hold an entity out, so nothing is freed twice.
class Command
{
public:
    virtual ~Command() = default;
    virtual void undo() = 0;
    virtual void redo() = 0;

    // Linking a target to a switch puts a DummyEntity in the target's place in
    // the list; recorded commands follow it there, so that undo and redo act on
    // what the document actually lists.
    virtual void replaceEntity(Entity* from, Entity* to) = 0;

    // The document the command works on.
    virtual MapDocument* targetDocument() const = 0;

    // What the step is called in the Undo and Redo entries: "Move 3 objects".
    virtual QString text() const = 0;
};

// "Move Key" for one object, "Move 3 objects" for several.
QString stepText(const QString& verb, int count, Entity* only);
