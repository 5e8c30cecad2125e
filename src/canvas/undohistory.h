#pragma once

#include <QLinkedList>

class Command;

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
    // Forgets every command; used when the canvas's entities are replaced.
    void clear();

    QLinkedList<Command*> undoStack; // owned
    QLinkedList<Command*> redoStack; // owned
};
