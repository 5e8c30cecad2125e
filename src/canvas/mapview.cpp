#include "mapview.h"

#include "canvas.h"

#include <QResizeEvent>

MapView::MapView(QWidget* parent)
    : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Zoomed out, a canvas smaller than the view sits in its middle.
    setAlignment(Qt::AlignCenter);
}

void MapView::setCanvas(Canvas* shown)
{
    canvas = shown;
    setWidget(shown);
    shownSize = viewport()->size();
}

void MapView::resizeEvent(QResizeEvent* event)
{
    // By now the viewport has its new size but the canvas is where it was:
    // the centre it showed is worked out from the size it had.
    QPointF centre;
    if (canvas) {
        const QSize grown = shownSize - viewport()->size();
        centre = canvas->viewCentre() + QPointF(grown.width(), grown.height()) / (2 * Canvas::scale());
    }
    QScrollArea::resizeEvent(event);
    if (canvas)
        canvas->centreOn(centre);
    shownSize = viewport()->size();
}
