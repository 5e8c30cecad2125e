/*
 * Measures and places items in rows through one routine, arrange(), so the height reported for a
 * width and the rows later placed in that width follow the same rules. heightForWidth() runs it
 * without moving anything, setGeometry() runs it to position the items. The list owns its entries
 * until takeAt() hands one out. A negative gap falls back first to the parent's spacing and then,
 * inside arrange(), to the style's.
 */
#include "flowlayout.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , hSpacing(hSpacing)
    , vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing)
    : hSpacing(hSpacing)
    , vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop. Deleting a widget's item
    // leaves the widget itself to its parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items.append(item);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

QSize FlowLayout::minimumSize() const
{
    int width = -1;
    int height = -1;
    // Room for the largest single item, one per row: items of 40x30 and 60x20 with margins of 9
    // give 78x48.
    for (QLayoutItem* item : items) {
        const QSize minimum = item->minimumSize();
        width = std::max(width, minimum.width());
        height = std::max(height, minimum.height());
    }
    // The uniform margin, or -1 when the four margins differ.
    const QMargins m = contentsMargins();
    const bool uniform = m.left() == m.top() && m.top() == m.right() && m.right() == m.bottom();
    const int margin = uniform ? m.left() : -1;
    return QSize(width + 2 * margin, height + 2 * margin);
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

int FlowLayout::count() const
{
    return items.size();
}

bool FlowLayout::hasHeightForWidth() const
{
    // The number of rows depends on the width, so a parent layout has to ask heightForWidth().
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

int FlowLayout::horizontalSpacing() const
{
    return hSpacing >= 0 ? hSpacing : parentSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return vSpacing >= 0 ? vSpacing : parentSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayout::parentSpacing(QStyle::PixelMetric metric) const
{
    // A layout's parent is either the widget it is installed on or the layout it is nested in,
    // which is what the casts rely on. The result may be -1, which arrange() resolves.
    QObject* owner = parent();
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout*>(owner)->spacing();
}

int FlowLayout::arrange(const QRect& rect, bool place) const
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const int x0 = rect.x() + left;
    const int limit = rect.right() - right;
    int x = x0;
    int y = rect.y() + top;
    int lineHeight = 0;

    for (QLayoutItem* item : items) {
        // Entries a filter hides take no room.
        if (item->isEmpty())
            continue;
        // With no spacing of our own or from the parent, the style's gap between
        // two push buttons stands in, as for any Qt layout.
        int sx = horizontalSpacing();
        int sy = verticalSpacing();
        QWidget* widget = item->widget();
        QStyle* style = widget ? widget->style() : QApplication::style();
        if (sx == -1)
            sx = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
        if (sy == -1)
            sy = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);

        const QSize hint = item->sizeHint();
        // The trailing gap does not count towards the fit. With x0 0, limit 99, items 40 wide and
        // a gap of 10, the second ends at 90 and stays; the third would end at 140 and starts a
        // new row.
        int nextX = x + hint.width() + sx;
        // The first item of a row never wraps, however wide it is.
        if (nextX - sx > limit && lineHeight > 0) {
            x = x0;
            y = y + lineHeight + sy;
            nextX = x + hint.width() + sx;
            lineHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // y already holds the top margin. Two rows of 30 with a gap of 5 and margins of 9 give 44 + 30
    // + 9 = 83.
    return y + lineHeight - rect.y() + bottom;
}
