#pragma once

#include <QWidget>

class QLineEdit;
class ToolBox;

// What a palette's dock shows: a filter field above the palette's entries.
class PalettePanel : public QWidget
{
public:
    PalettePanel(QWidget* parent, ToolBox* box);

    QLineEdit* filterField() const { return filter; }
    ToolBox* toolBox() const { return box; }

private:
    QLineEdit* filter = nullptr; // child
    ToolBox* box = nullptr;      // child
};
