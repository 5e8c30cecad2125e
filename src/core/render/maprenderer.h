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
    static constexpr double maximumScale = 8.0;

    static const QBrush& backgroundBrush();
    static QPen gridPen();
    static QColor waterColor() { return QColor(50, 100, 255, 80); }

    // The map's background over area (map units).
    static void fillBackground(QPainter& painter, const QRect& area);
    // Grid lines on the multiples of gridSize across area (map units; its
    // right and bottom ends may fall between units). Where they would come
    // closer than MinimumGridSpacing pixels at the current zoom, only every
    // second, fourth, ... line is drawn. Lines outside reach are left out
    // unless reach is null.
    static void paintGrid(QPainter& painter, const QRectF& area, int gridSize, const QRect& reach);
    static constexpr double MinimumGridSpacing = 8.0;
    // The distance between the grid lines drawn at the current zoom.
    static qint64 shownGridStep(int gridSize);
    // A listed entry, and the switch target it stands in for when that
    // target's switch is out of the map (orphan, else null).
    static void paintListed(QPainter& painter, Entity* listed, Entity* orphan);
    // The water band from the surface down to the bottom of area (map units).
    static void paintWater(QPainter& painter, const MapDocument& map, const QRect& area);

    // The whole map within area (map units from the origin, drawn at the
    // painter's own transform): background, every entity back to front, water.
    static void paintMap(QPainter& painter, const MapDocument& map, QSize area);
};
