#include "toolitem.h"

#include "entitytypes.h"
#include "toolbox.h"

#include <QMouseEvent>
#include <QPainter>

ToolItem::ToolItem(QWidget* box, int category, const QString& typeName, bool resizable)
    : QWidget(box)
    , resizable(resizable)
    , category_(category)
    , typeName_(typeName)
{
    setToolTip(typeName);
    const QString file = EntityTypes::imageFileFor(category, typeName);
    const QImage full = file.isEmpty() ? QImage() : QImage(file);
    // Scaled once here; painting draws the stored icon as it is.
    if (!full.isNull())
        icon = full.scaled(full.width() / 2, full.height() / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // No size hint of our own: the layout gives the item its minimum size, which
    // is 0 by 0 (invisible, unclickable) when the picture is missing.
    resize(icon.size());
    setMinimumSize(icon.size());
}

void ToolItem::mousePressEvent(QMouseEvent* event)
{
    // Accepted here, or the box underneath would take the press as a click on
    // its background and select nothing.
    event->accept();
    if (auto* box = dynamic_cast<ToolBox*>(parentWidget()))
        box->setCurrentItem(this);
}

void ToolItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor highlight(0, 0, 100, 150);
    painter.setBrush(QBrush(highlight, Qt::SolidPattern));
    painter.setPen(highlight);
    if (selected)
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawImage(0, 0, icon);
    if (selected) {
        // An opaque icon hides the highlight under it: a frame over its edge
        // shows the chosen entry whatever the picture.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 150), FrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(QRectF(rect()).adjusted(FrameWidth / 2.0, FrameWidth / 2.0, -FrameWidth / 2.0, -FrameWidth / 2.0));
    }
}
