/*
 * Copies the requested part of a canvas out of a grid of cached images, rendering an image first
 * when it is new or marked stale. A different setting empties the cache, while a changed pixel
 * rectangle only marks the tiles it meets, so their rendering waits until they are next shown.
 * Each copied tile takes the next clock value, by which the surplus is dropped at the end of a
 * paint.
 */
#include "tilecache.h"

#include <QPainter>
#include <QVector>
#include <algorithm>

void TileCache::clear()
{
    tiles.clear();
}

void TileCache::invalidate(const QRect& pixels)
{
    if (pixels.isEmpty())
        return;
    for (auto it = tiles.begin(); it != tiles.end(); ++it) {
        if (pixels.intersects(it->image.rect().translated(it->origin)))
            it->stale = true;
    }
}

void TileCache::paint(QPainter& painter, const QRegion& region, const Setting& setting, const Render& render)
{
    if (!(setting == painted)) {
        clear();
        painted = setting;
    }
    const QRect canvas(QPoint(0, 0), setting.size);
    // Clipping to the canvas keeps the coordinates at zero or above, where integer division finds
    // the tile: pixels 250 to 600 lie in columns 0 to 2.
    const QRect bounds = region.boundingRect() & canvas;
    if (bounds.isEmpty())
        return;
    for (int row = bounds.top() / TileSide; row <= bounds.bottom() / TileSide; ++row) {
        for (int column = bounds.left() / TileSide; column <= bounds.right() / TileSide; ++column) {
            // The last tiles of a row or column end with the canvas.
            const QRect place = QRect(column * TileSide, row * TileSide, TileSide, TileSide) & canvas;
            const QRegion shown = region & place;
            if (shown.isEmpty())
                continue;
            auto it = tiles.find(keyOf(column, row));
            if (it == tiles.end()) {
                it = tiles.insert(keyOf(column, row), Tile());
                it->origin = place.topLeft();
                // A new QImage has uninitialised pixels and a stale one its old picture, so render
                // has to cover every pixel of place.
                it->image = QImage(place.size(), QImage::Format_ARGB32_Premultiplied);
                it->stale = true;
            }
            if (it->stale) {
                // Always the whole tile: Qt's raster engine starts a clipped
                // line where the clip cuts it, so a line painted again under a
                // smaller clip could shift by a pixel against its other part.
                QPainter tilePainter(&it->image);
                tilePainter.translate(-it->origin);
                render(tilePainter, place);
                it->stale = false;
            }
            it->shown = ++clock;
            for (const QRect& part : shown)
                painter.drawImage(part.topLeft(), it->image, part.translated(-it->origin));
        }
    }
    // Only after the loop, so a single paint may show more than MaxTiles tiles without losing one
    // it still needs.
    dropLeastShown();
}

void TileCache::dropLeastShown()
{
    if (tiles.size() <= MaxTiles)
        return;
    QVector<quint64> times;
    times.reserve(tiles.size());
    for (const Tile& tile : qAsConst(tiles))
        times.append(tile.shown);
    // With 50 tiles and a limit of 48, index 2 gets the third smallest time and the two tiles
    // below it go. Every time is a different clock value, so exactly MaxTiles tiles stay.
    std::nth_element(times.begin(), times.begin() + (tiles.size() - MaxTiles), times.end());
    const quint64 keepFrom = times.at(tiles.size() - MaxTiles);
    for (auto it = tiles.begin(); it != tiles.end();) {
        if (it->shown < keepFrom)
            it = tiles.erase(it);
        else
            ++it;
    }
}
