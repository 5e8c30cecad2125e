#pragma once

// An undoable editing step. The history owns every command pushed to it.
class Command
{
public:
    virtual ~Command() = default;
    virtual void undo() = 0;
    virtual void redo() = 0;
};
