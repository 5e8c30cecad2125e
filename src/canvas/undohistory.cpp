/*
 * Keeps done and undone commands on two stacks, the latest at the end of each, and moves a command
 * across as it is undone or redone.
 */
#include "undohistory.h"

#include "command.h"

UndoHistory::~UndoHistory()
{
    clear();
}

void UndoHistory::push(Command* command)
{
    // A new step ends the redo branch, whose commands are deleted in their undone state before the
    // new one runs.
    qDeleteAll(redoStack);
    redoStack.clear();
    undoStack.append(command);
    command->redo();
}

void UndoHistory::undo()
{
    if (undoStack.isEmpty())
        return;
    Command* command = undoStack.takeLast();
    redoStack.append(command);
    command->undo();
}

void UndoHistory::redo()
{
    if (redoStack.isEmpty())
        return;
    Command* command = redoStack.takeLast();
    undoStack.append(command);
    command->redo();
}

bool UndoHistory::canUndo() const { return !undoStack.isEmpty(); }
bool UndoHistory::canRedo() const { return !redoStack.isEmpty(); }

void UndoHistory::clear()
{
    qDeleteAll(undoStack);
    undoStack.clear();
    qDeleteAll(redoStack);
    redoStack.clear();
}
