#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QRect>
#include <QSize>

class Entity;
class MapDocument;
class QPainter;

// How a map looks: the background, the grid, the entities in drawing order
// and the water. The editor's canvas paints through it, choosing which
// entities an exposed area needs, and the map tool renders whole maps through
// it, so a rendered picture and the canvas cannot drift apart.
class MapRenderer
{
public:
    // The zoom the editor shows maps at: painting and the size of handles
    // follow it. 1 is one pixel per map unit.
    static double scale();
    static void setScale(double factor);
    static constexpr double minimumScale = 0.1;

    static const QBrush& backgroundBrush();
    static QPen gridPen();
    static QColor waterColor() { return QColor(50, 100, 255, 80); }

    // The map's background over area (map units from the origin).
    static void fillBackground(QPainter& painter, QSize area);
    // Grid lines every gridSize units across area; lines outside reach are
    // left out unless reach is null.
    static void paintGrid(QPainter& painter, QSizeF area, int gridSize, const QRect& reach);
    // A listed entry, and the switch target it stands in for when that
    // target's switch is out of the map (orphan, else null).
    static void paintListed(QPainter& painter, Entity* listed, Entity* orphan);
    // The water band from the surface down to the bottom of area.
    static void paintWater(QPainter& painter, const MapDocument& map, QSize area);

    // The whole map within area (map units from the origin, drawn at the
    // painter's own transform): background, every entity back to front, water.
    static void paintMap(QPainter& painter, const MapDocument& map, QSize area);
};
