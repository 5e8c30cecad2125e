#pragma once

#include <QHash>
#include <QRect>
#include <QVector>

// A uniform grid of square cells over the map. Each item (a small integer id)
// is listed in every cell one of its areas touches, so asking about an area
// visits only the cells under it, however many items the map holds.
class SpatialIndex
{
public:
    // Map units per cell side: a screenful of objects per cell at the usual
    // zoom, so that a long link line, listed in every cell it crosses, costs
    // few cells when its switch or target moves.
    static constexpr int CellSize = 1024;

    void clear();
    // Lists id with the given areas, replacing whatever it had before.
    void insert(int id, const QVector<QRect>& areas);
    void remove(int id);
    bool contains(int id) const;
    // The rectangle around all areas of id; null when id is not listed.
    QRect bounds(int id) const;
    // Appends every id with an area that intersects rect, each once, in no particular order.
    void query(const QRect& rect, QVector<int>& ids) const;

private:
    struct Item {
        QRect bounds;
        // The areas when there is more than one; a single area is the bounds.
        QVector<QRect> areas;
        // The cells it is listed in, so that taking it out computes nothing.
        QVector<quint64> keys;
        bool listed = false;
        bool large = false;
    };

    static qint64 cellOf(int coordinate);
    static quint64 key(qint64 column, qint64 row);
    static bool isLarge(const QRect& area);
    // Lists id in every cell the item's areas touch, each once, and keeps them in its keys.
    void listCells(Item& item, int id);
    static void takeOut(QVector<int>& list, int id);
    bool intersects(const Item& item, const QRect& rect) const;

    QHash<quint64, QVector<int>> cells;
    // Items too big to list cell by cell (a box read from a file may be
    // billions of units long): every query looks at them.
    QVector<int> large;
    QVector<Item> items; // indexed by id
    // Per-query marks that keep an item spanning several cells from being reported twice.
    mutable QVector<quint32> seen;
    mutable quint32 queryMark = 0;
};
