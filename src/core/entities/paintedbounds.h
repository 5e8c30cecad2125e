#pragma once

#include <QRect>
#include <QVector>

// Where an entity paints, in map units, for the canvas's index: rectangles,
// and lines. A line is kept as the reach of its pen around each end; the
// line lies within the hull of the two, however long it is, so one entry
// covers a link across the whole map.
struct PaintedBounds {
    struct Line {
        QRect from;
        QRect to;
    };
    QVector<QRect> areas;
    QVector<Line> lines;

    // Emptied, keeping the room for the next entity.
    void clear()
    {
        areas.resize(0);
        lines.resize(0);
    }
    // The rectangle around everything that is not empty, or a null one.
    QRect united() const;
};
