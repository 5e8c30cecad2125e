#include "canvas.h"

#include "canvashost.h"
#include "mapformat.h"
#include "mapmath.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <cmath>

namespace {

// Room left of and above objects that lie beyond the map's origin, to go on
// building there, as the layout grows by to the right and below.
constexpr qint64 ExtentMargin = 640;

// The zooms Zoom in and Zoom out step through.
constexpr double UsualZooms[] = {0.1, 0.125, 1.0 / 6, 0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 1.0,
                                 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};

int clampedPixels(double pixels)
{
    return int(qBound(1.0, std::ceil(pixels), double(QWIDGETSIZE_MAX)));
}

} // namespace

QPointF Canvas::pixelOf(QPointF mapPoint) const
{
    const double s = scale();
    return QPointF((mapPoint.x() - origin_.x()) * s, (mapPoint.y() - origin_.y()) * s);
}

QPoint Canvas::mapPoint(QPointF pixel) const
{
    // Rounded at the pixel first, so a point of a real event and the pixel it
    // lands on give the same map point.
    const double s = scale();
    const double x = std::floor(std::floor(pixel.x() + 0.5) / s + 0.5);
    const double y = std::floor(std::floor(pixel.y() + 0.5) / s + 0.5);
    return QPoint(MapMath::clampToInt(qint64(x) + origin_.x()), MapMath::clampToInt(qint64(y) + origin_.y()));
}

QAbstractScrollArea* Canvas::enclosingScrollArea() const
{
    QWidget* viewport = parentWidget();
    auto* area = viewport ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport ? area : nullptr;
}

void Canvas::scrollToPixel(QPointF pixel)
{
    const QPoint at(int(std::floor(pixel.x() + 0.5)), int(std::floor(pixel.y() + 0.5)));
    if (QAbstractScrollArea* area = enclosingScrollArea()) {
        area->horizontalScrollBar()->setValue(at.x());
        area->verticalScrollBar()->setValue(at.y());
    } else if (const QWidget* parent = parentWidget()) {
        // As a scroll bar would: never beyond the canvas's edges.
        move(-qBound(0, at.x(), qMax(0, width() - parent->width())), -qBound(0, at.y(), qMax(0, height() - parent->height())));
    } else {
        move(-at);
    }
}

QPointF Canvas::mapPointInParent(QPointF point) const
{
    const double s = scale();
    return QPointF(origin_.x() + (point.x() - x()) / s, origin_.y() + (point.y() - y()) / s);
}

QPointF Canvas::viewCentre() const
{
    return parentWidget() ? mapPointInParent(viewCentreInParent()) : QPointF(origin_);
}

void Canvas::centreOn(QPointF mapPoint)
{
    if (parentWidget())
        scrollToPixel(pixelOf(mapPoint) - viewCentreInParent());
}

std::optional<MapFormat::Extent> Canvas::contentExtent() const
{
    if (entities.isEmpty())
        return std::nullopt;
    return MapFormat::extentOf(entities);
}

void Canvas::updateExtent()
{
    updateExtent(contentExtent());
}

void Canvas::updateExtent(const std::optional<MapFormat::Extent>& content)
{
    QRect area(QPoint(0, 0), document_->layoutSize());
    if (content && content->left < 0)
        area.setLeft(MapMath::clampToInt(content->left - ExtentMargin));
    if (content && content->top < 0)
        area.setTop(MapMath::clampToInt(content->top - ExtentMargin));
    const QPointF topLeft = mapPointInParent(QPointF(0, 0));
    const bool moved = area.topLeft() != origin_;
    origin_ = area.topLeft();
    const double s = scale();
    // A new size shows the new part by itself; a new origin shifts everything.
    resize(clampedPixels(double(area.right() - qint64(area.left()) + 1) * s),
           clampedPixels(double(area.bottom() - qint64(area.top()) + 1) * s));
    if (moved) {
        scrollToPixel(pixelOf(topLeft));
        repaintAll();
    }
}

void Canvas::setZoom(double factor)
{
    setScale(factor);
    repaintAll();
    // Handles keep their size on screen, so what the selection paints
    // changes. Only what this canvas watches is indexed here: a selected
    // object that left the map (an undone placement) may go at any time.
    for (Entity* e : qAsConst(selection)) {
        if (e->watcher == static_cast<EntityWatcher*>(this))
            entityChanged(e);
    }
    if (host)
        host->showStatus(QStringLiteral("Zoom %1%").arg(qRound(scale() * 100)));
}

void Canvas::zoomTo(double factor, QPointF anchor)
{
    // The view scrolls by whole pixels: a run of zoom steps about the same
    // point holds the exact map point of the first, so that the rounding of
    // each step does not add up.
    const bool continued = lastZoom && lastZoom->anchor == anchor && lastZoom->canvasAt == pos();
    const QPointF held = continued ? lastZoom->mapPoint : mapPointInParent(anchor);
    setZoom(factor);
    updateExtent();
    scrollToPixel(pixelOf(held) - anchor);
    lastZoom = ZoomAnchor{anchor, held, pos()};
}

void Canvas::zoomIn()
{
    const double s = scale();
    for (double zoom : UsualZooms) {
        if (zoom > s * 1.001) {
            zoomTo(zoom, viewCentreInParent());
            return;
        }
    }
}

void Canvas::zoomOut()
{
    const double s = scale();
    for (auto it = std::rbegin(UsualZooms); it != std::rend(UsualZooms); ++it) {
        if (*it < s / 1.001) {
            zoomTo(*it, viewCentreInParent());
            return;
        }
    }
}

void Canvas::zoomToActualSize()
{
    zoomTo(1.0, viewCentreInParent());
}

void Canvas::fitMap()
{
    const QWidget* viewport = parentWidget();
    if (!viewport)
        return;
    const std::optional<MapFormat::Extent> extent = contentExtent();
    const QRectF content = extent ? QRectF(QPointF(extent->left, extent->top), QPointF(extent->right, extent->bottom))
                                  : QRectF(QPointF(0, 0), QSizeF(document_->layoutSize()));
    // A little room around it, so the outermost objects are not cut by the edge.
    const double fit = qMin(viewport->width() / qMax(1.0, content.width()), viewport->height() / qMax(1.0, content.height()));
    setZoom(fit * 0.95);
    updateExtent(extent);
    centreOn(content.center());
}

QPointF Canvas::viewCentreInParent() const
{
    const QWidget* viewport = parentWidget();
    return viewport ? QPointF(viewport->width(), viewport->height()) / 2 : QPointF();
}

void Canvas::showContent()
{
    const std::optional<MapFormat::Extent> content = contentExtent();
    updateExtent(content);
    if (!content) {
        scrollToPixel(pixelOf(QPointF(0, 0)));
        return;
    }
    const QWidget* viewport = parentWidget();
    if (!viewport)
        return;
    const MapFormat::Extent& extent = *content;
    const double s = scale();
    // Each direction on its own: centred when the content fits the view, else
    // from its top or left end.
    auto first = [s](qint64 from, qint64 to, int view, int origin) {
        const double start = (from - origin) * s;
        const double end = (to - origin) * s;
        return end - start <= view ? (start + end - view) / 2.0 : start;
    };
    scrollToPixel(QPointF(first(extent.left, extent.right, viewport->width(), origin_.x()),
                          first(extent.top, extent.bottom, viewport->height(), origin_.y())));
}
