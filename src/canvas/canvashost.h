#pragma once

#include <QPoint>

class Command;
class Entity;
class QKeyEvent;
class QString;

// What the canvas asks of the window around it. The main window is one; a
// canvas without a host edits its document all the same.
class CanvasHost
{
public:
    // Performs the step and records it in the document's history.
    virtual void pushCommand(Command* command) = 0;
    virtual void showStatus(const QString& text) = 0;
    // A new entity of the palette entry chosen last, or null.
    virtual Entity* createPaletteEntity() = 0;
    virtual void clearPaletteSelection() = 0;
    // Drops the chosen palette entry: false when none was chosen.
    virtual bool dropPaletteChoice() = 0;
    virtual void showEditMenu(QPoint globalPos) = 0;
    // A standard key that the window answers (Undo, Save, Quit, ...): true
    // when the window took it.
    virtual bool handleWindowKey(const QKeyEvent* event) = 0;

protected:
    ~CanvasHost() = default;
};
