#pragma once

#include <QLinkedList>

class Command;
class Entity;
class MapDocument;

// The undo and redo stacks. The history owns every command on either stack.
//
// Commands never destroy entities, so an entity that is out of the map and
// known only to commands would be lost once those commands go. The history
// reclaims such entities whenever it discards commands: an entity is destroyed
// when no remaining command refers to it and neither the document nor another
// entity holds it (listed, a switch's connector, a portal's exit or a
// constraint's area, the target of a DummyEntity). Anything the document's
// view is still using for a gesture in progress is left alone as well.
//
// Contract with the owner: discarding commands looks at the document, so
// clear() (and the destructor, which calls it) must run while the document
// and its entities still exist. MapDocument::clearMap keeps that order.
class UndoHistory
{
public:
    // The document whose list and view say what is still in use; null for a
    // history whose commands never take anything out of a map.
    explicit UndoHistory(MapDocument* document = nullptr)
        : document(document)
    {
    }
    virtual ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    void push(Command* command);
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    // Forgets every command and reclaims the entities only they kept alive.
    void clear();
    // The document has put `to` in the place of `from` (a newly linked target's
    // DummyEntity); every recorded command follows it.
    void replaceEntity(Entity* from, Entity* to);

    // The clean mark: the point in the history that matches the file on disk.
    // Undoing or redoing back to it makes the map unmodified again; a new
    // command pushed while the mark lies among the undone ones makes it
    // unreachable until the next save.
    void setClean();
    bool isClean() const { return cleanIndex == undoStack.size(); }

    QLinkedList<Command*> undoStack; // owned
    QLinkedList<Command*> redoStack; // owned

private:
    void discard(QLinkedList<Command*> commands);

    MapDocument* document = nullptr;
    int cleanIndex = 0; // undoStack's size at the clean point, -1 when unreachable
};
