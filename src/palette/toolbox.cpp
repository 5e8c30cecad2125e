/*
 * Fills a flow layout with one clickable item per catalog entry of a category and tracks which one
 * is chosen. A press on an item calls setCurrentItem(); createEntity() then builds from that
 * item's type name and the box's category. Filtering hides items in place, so the layout keeps
 * them all.
 */
#include "toolbox.h"

#include "entitycatalog.h"
#include "flowlayout.h"
#include "toolitem.h"

#include <QMouseEvent>

QList<ToolBox::Entry> ToolBox::entries(int category)
{
    return EntityCatalog::entries(category);
}

ToolBox::ToolBox(QWidget* parent, int category)
    : QFrame(nullptr)
    , category(category)
{
    // The dock that takes the box as its widget becomes its parent.
    Q_UNUSED(parent);
    layout = new FlowLayout(this, -1, -1, -1);
    for (const Entry& entry : entries(category))
        layout->addWidget(new ToolItem(this, category, QString::fromLatin1(entry.typeName), entry.resizable));
}

void ToolBox::setCurrentItem(ToolItem* item)
{
    // The old entry is cleared first, so choosing the same entry again leaves it selected.
    if (currentItem_) {
        currentItem_->selected = false;
        currentItem_->repaint();
    }
    currentItem_ = item;
    // Clearing with null is no choice and leaves pickSerial as it was.
    if (item) {
        static quint64 picks = 0;
        pickSerial = ++picks;
        item->selected = true;
        item->repaint();
    }
}

Entity* ToolBox::createEntity()
{
    if (!currentItem_)
        return nullptr;
    return EntityCatalog::create(currentItem_->typeName(), category, currentItem_->isResizable());
}

void ToolBox::filter(const QString& text)
{
    for (int i = 0; i < layout->count(); ++i) {
        auto* item = dynamic_cast<ToolItem*>(layout->itemAt(i)->widget());
        if (!item)
            continue;
        const bool shown = item->typeName().contains(text.trimmed(), Qt::CaseInsensitive);
        item->setVisible(shown);
        if (!shown && item == currentItem_)
            setCurrentItem(nullptr);
    }
    // Hidden entries take no room, so the height needed at this width may have changed and the
    // parent layout must ask again.
    layout->invalidate();
    updateGeometry();
}

QSize ToolBox::sizeHint() const
{
    // Asking must not arrange the entries: they stay where the box's own
    // width put them.
    return layout->sizeHint();
}

void ToolBox::mousePressEvent(QMouseEvent* event)
{
    // A press beside every icon selects nothing.
    if (currentItem_) {
        currentItem_->selected = false;
        currentItem_->repaint();
    }
    currentItem_ = nullptr;
    event->accept();
}
