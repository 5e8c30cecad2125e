#pragma once

#include "paintedbounds.h"

#include <QHash>
#include <QRect>
#include <QVector>

// A uniform grid of square cells over the map. Each item (a small integer id)
// is listed in every cell one of its areas or lines touches, so asking about
// an area visits only the cells under it, however many items the map holds.
class SpatialIndex
{
public:
    // Map units per cell side: a screenful of objects per cell at the usual
    // zoom, so that a long link line, listed in every cell it crosses, costs
    // few cells when its switch or target moves.
    static constexpr int CellSize = 1024;

    void clear();
    // Room for ids below count, so that listing a whole map grows nothing.
    void reserve(int count);
    // Lists id with the given areas and lines, replacing whatever it had before.
    void insert(int id, const PaintedBounds& painted);
    void remove(int id);
    bool contains(int id) const;
    // The rectangle around all areas of id; null when id is not listed.
    QRect bounds(int id) const;
    // Appends, each once and in no particular order, every id with an area that
    // intersects rect; an id listed through several areas may come along when
    // only its bounds do.
    void query(const QRect& rect, QVector<int>& ids) const;

private:
    struct Item {
        QRect bounds;
        // The cells of an item listed through several areas or a line (a
        // switch and its links). One area's cells follow from the bounds; an
        // item's areas are not kept: within a cell its bounds decide, which
        // may report an item whose lines pass beside the rectangle asked
        // about, never miss one.
        QVector<quint64> keys;
        // A fingerprint of the cells each area and each end of a line spans, in
        // order: while it holds, so does the listing, and a moved item only
        // takes its new bounds.
        quint64 cellsPrint = 0;
        bool listed = false;
        bool large = false;
    };

    static qint64 cellOf(int coordinate);
    static quint64 key(qint64 column, qint64 row);
    static qint64 cellCount(const QRect& area);
    static bool sameCells(const QRect& a, const QRect& b);
    // A line whose listing would take too many cells: listed among the large items.
    static bool isLargeLine(const QRect& a, const QRect& b);
    static constexpr quint64 FingerprintStart = 14695981039346656037ull;
    // The fingerprint so far, with two keys added.
    static quint64 fingerprint(quint64 print, quint64 from, quint64 to);
    static QRect normal(const QRect& r);
    // The fingerprint so far, with the cells of r's corners added.
    static quint64 withCells(quint64 print, const QRect& r);
    // bounds grown to take in the normal, non-empty r.
    static void grow(QRect& bounds, const QRect& r);
    // Calls visit(key) for every cell r touches.
    template <typename Visit>
    static void forCellsOf(const QRect& r, Visit&& visit);
    // Appends the cells area touches (none for a large area).
    static void addKeys(const QRect& area, QVector<quint64>& keys);
    // Appends the cells the hull of the cells under from and to touches.
    static void addLineKeys(const QRect& from, const QRect& to, QVector<quint64>& keys);
    // Calls visit(key) for every cell the item is listed in.
    template <typename Visit>
    static void forEachCell(const Item& item, Visit&& visit);
    // Fills cells with the item's cells in ascending order.
    static void sortedCells(const Item& item, QVector<quint64>& cells);
    // Merges the ordered run of keys from start on into those before it.
    static void mergeLastRun(QVector<quint64>& keys, int start);
    // Moves a listed, not large item to fresh's cells.
    void relist(int id, Item&& fresh);
    void dropFromCell(quint64 cell, int id);
    static void takeOut(QVector<int>& list, int id);

    QHash<quint64, QVector<int>> cells;
    // Items too big to list cell by cell (a box read from a file may be
    // billions of units long): every query looks at them.
    QVector<int> large;
    QVector<Item> items; // indexed by id
    // Per-query marks that keep an item spanning several cells from being reported twice.
    mutable QVector<quint32> seen;
    mutable quint32 queryMark = 0;
    // Working space of insert, kept to spare an allocation per item.
    QVector<quint64> freshKeys, oldCells, newCells;
};
