#pragma once

#include <QLinkedList>

class Command;
class Entity;

// The undo and redo stacks. The history owns every command on either stack,
// and each command owns what it holds out of the map, so dropping commands
// frees exactly what nobody can bring back.
//
// Contract with the owner: a dropped command may hand entities back to its
// document to be destroyed, so clear() (and the destructor, which calls it)
// must run while the document still exists. MapDocument::clearMap keeps that
// order.
class UndoHistory
{
public:
    UndoHistory() = default;
    virtual ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    void push(Command* command);
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    // Forgets every command, and with them what they held out of the map.
    void clear();
    // The document has put `to` in the place of `from` (a newly linked target's
    // DummyEntity); every recorded command follows it.
    void replaceEntity(Entity* from, Entity* to);

    // The clean mark: the point in the history that matches the file on disk.
    // Undoing or redoing back to it makes the map unmodified again; a new
    // command pushed while the mark lies among the undone ones makes it
    // unreachable until the next save.
    void setClean();
    // No point of the history matches the file (a map restored from a recovery copy).
    void setCleanUnreachable() { cleanIndex = -1; }
    bool isClean() const { return cleanIndex == undoStack.size(); }

    QLinkedList<Command*> undoStack; // owned
    QLinkedList<Command*> redoStack; // owned

private:
    int cleanIndex = 0; // undoStack's size at the clean point, -1 when unreachable
};
