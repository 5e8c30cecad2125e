#pragma once

#include <QLinkedList>
#include <QPoint>
#include <QRect>
#include <QVector>

class QPainter;
struct PaintedBounds;

// The route of a moving box or enemy: points relative to an origin that follows
// the entity. QLinkedList keeps every point at a fixed address, which the canvas
// relies on while a point is dragged.
class Path
{
public:
    Path();
    virtual ~Path();

    void setOrigin(QPoint origin);
    QPoint origin() const;
    void addPoint(QPoint p);
    void addPoint(int x, int y);
    // The first point whose handle-sized square contains p, or null.
    QPoint* pointAt(QPoint p);
    void paint(QPainter* painter);
    // What paint() draws, in map units, at any zoom.
    void addPaintedBounds(PaintedBounds& painted) const;

    QLinkedList<QPoint> points;
    bool horizontal = false;
    QPoint origin_;
};
