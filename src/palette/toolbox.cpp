#include "toolbox.h"

#include <QMouseEvent>

// Placeholder until the palettes are built: an empty box that creates nothing.
ToolBox::ToolBox(QWidget* parent, int category)
    : QFrame(nullptr)
    , category(category)
{
    Q_UNUSED(parent);
}

void ToolBox::setCurrentItem(ToolItem* item) { currentItem_ = item; }
Entity* ToolBox::createEntity() { return nullptr; }
QSize ToolBox::sizeHint() const { return QFrame::sizeHint(); }
void ToolBox::mousePressEvent(QMouseEvent* event) { event->accept(); }
