#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <functional>

class QPainter;

// What a zoomed-out canvas painted, kept in tiles of its pixels. Zoomed out a
// view holds thousands of pictures and hundreds of long link lines, so
// painting it anew costs tens of blits; a tile is painted again, whole, only
// when the canvas said something in it changed, and otherwise copied. Tiles that have not been
// shown for longest go first once there are more than MaxTiles.
class TileCache
{
public:
    static constexpr int TileSide = 256;
    static constexpr int MaxTiles = 48;

    // Everything a painted pixel depends on besides the map itself: when one
    // of them differs from the last paint's, every tile goes.
    struct Setting {
        double scale = 0;
        QPoint origin;
        QSize size;
        bool grid = false;
        int gridSize = 0;
        bool operator==(const Setting& other) const
        {
            return scale == other.scale && origin == other.origin && size == other.size && grid == other.grid
                   && gridSize == other.gridSize;
        }
    };

    // Paints area (canvas pixels, one rectangle) onto a painter whose
    // coordinates are the canvas's pixels.
    using Render = std::function<void(QPainter& painter, const QRect& area)>;

    void clear();
    bool isEmpty() const { return tiles.isEmpty(); }
    // The pixels changed: what the tiles hold of them is painted again when next shown.
    void invalidate(const QRect& pixels);
    // Paints region onto painter from the tiles, rendering first what they
    // lack or hold stale.
    void paint(QPainter& painter, const QRegion& region, const Setting& setting, const Render& render);

private:
    struct Tile {
        QImage image;
        QPoint origin; // its top-left canvas pixel
        bool stale = true; // painted again, whole, before it is next shown
        quint64 shown = 0;
    };

    static quint64 keyOf(int column, int row) { return (quint64(quint32(column)) << 32) | quint32(row); }
    void dropLeastShown();

    QHash<quint64, Tile> tiles; // by keyOf(column, row)
    Setting painted;
    quint64 clock = 0;
};
