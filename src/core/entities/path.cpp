#include "path.h"

#include "entity.h"
#include "mapmath.h"

#include <QPainter>

namespace {

// The square a point is grabbed by: one handle wide, centred on the point.
QRect pointSquare(QPoint origin, QPoint point)
{
    const int s = Entity::handleSize();
    const qint64 left = qint64(origin.x()) + point.x() - s / 2;
    const qint64 top = qint64(origin.y()) + point.y() - s / 2;
    return QRect(MapMath::clampToInt(left), MapMath::clampToInt(top), s, s);
}

QPointF absolute(QPoint origin, QPoint point)
{
    // In floating point: an origin near the limits of int plus a point must not wrap.
    return QPointF(qreal(origin.x()) + point.x(), qreal(origin.y()) + point.y());
}

} // namespace

Path::Path() = default;

Path::~Path() = default;

void Path::setOrigin(QPoint origin) { origin_ = origin; }

QPoint Path::origin() const { return origin_; }

void Path::addPoint(QPoint p) { points.append(p); }

void Path::addPoint(int x, int y) { points.append(QPoint(x, y)); }

QPoint* Path::pointAt(QPoint p)
{
    for (QPoint& q : points) {
        if (pointSquare(origin_, q).contains(p))
            return &q;
    }
    return nullptr;
}

void Path::addPaintedBounds(PaintedBounds& painted) const
{
    if (points.isEmpty())
        return;
    // As paint() will draw them: a horizontal walk keeps every point on the first one's line.
    const int lineY = points.first().y();
    const int s = Entity::largestHandleSize();
    QPointF previous;
    bool first = true;
    for (QPoint q : points) {
        if (horizontal)
            q.setY(lineY);
        const QPointF at = absolute(origin_, q);
        painted.areas.append(
            QRect(MapMath::clampToInt(qint64(at.x()) - s), MapMath::clampToInt(qint64(at.y()) - s), 2 * s, 2 * s));
        if (!first)
            Entity::addLineBounds(painted, previous, at);
        else
            Entity::addLineBounds(painted, at,
                                  absolute(origin_, horizontal ? QPoint(points.last().x(), lineY) : points.last()));
        previous = at;
        first = false;
    }
}

void Path::paint(QPainter* painter)
{
    if (points.isEmpty())
        return;
    const QColor green(0, 100, 0, 255);
    static const QPen pathPen(QBrush(green), 1);
    painter->setPen(pathPen);
    const int lineY = points.first().y();
    QPoint* previous = nullptr;
    for (QPoint& q : points) {
        // A point dragged off the line of an enemy's walk drops back onto it here.
        if (horizontal)
            q.setY(lineY);
        painter->fillRect(pointSquare(origin_, q), green);
        if (previous)
            painter->drawLine(absolute(origin_, q), absolute(origin_, *previous));
        previous = &q;
    }
    painter->drawLine(absolute(origin_, points.last()), absolute(origin_, points.first()));
}
