/*
 * Moves commands between two stacks, with the latest at the end of each. push() runs the command
 * itself, so callers hand it over without calling redo() first.
 */
#include "undohistory.h"

#include "command.h"

UndoHistory::~UndoHistory()
{
    clear();
}

void UndoHistory::push(Command* command)
{
    QLinkedList<Command*> dropped;
    dropped.swap(redoStack);
    // Tested before the append: with the mark at 4 and 3 commands left, the new command would
    // bring the size to 4 and pass for the clean state.
    if (cleanIndex > undoStack.size())
        cleanIndex = -1;
    qDeleteAll(dropped);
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
    QLinkedList<Command*> all;
    all.swap(undoStack);
    all += redoStack;
    redoStack.clear();
    cleanIndex = 0;
    // Deleted only after both stacks are empty, so neither holds a dangling pointer meanwhile.
    qDeleteAll(all);
}

void UndoHistory::setClean()
{
    cleanIndex = undoStack.size();
}

void UndoHistory::replaceEntity(Entity* from, Entity* to)
{
    for (Command* command : qAsConst(undoStack))
        command->replaceEntity(from, to);
    for (Command* command : qAsConst(redoStack))
        command->replaceEntity(from, to);
}
