#include "spatialindex.h"

#include <algorithm>

namespace {
// An item covering more cells than this is kept among the large ones.
constexpr qint64 MaxCellsPerArea = 4096;
// Items of several areas whose bounds lie in this many cells or fewer are
// listed by their bounds.
constexpr qint64 SmallSpan = 4;
}

qint64 SpatialIndex::cellOf(int coordinate)
{
    // Floor division: -1 lies in cell -1, not in cell 0 with 0.
    return coordinate >= 0 ? coordinate / CellSize : -((qint64(-qint64(coordinate)) + CellSize - 1) / CellSize);
}

quint64 SpatialIndex::key(qint64 column, qint64 row)
{
    return (quint64(quint32(qint32(column))) << 32) | quint32(qint32(row));
}

void SpatialIndex::clear()
{
    cells.clear();
    large.clear();
    items.clear();
    seen.clear();
    queryMark = 0;
}

void SpatialIndex::reserve(int count)
{
    items.reserve(count);
    seen.reserve(count);
}

bool SpatialIndex::isLarge(const QRect& r)
{
    return cellCount(r) > MaxCellsPerArea;
}

quint64 SpatialIndex::fingerprint(const QVector<QRect>& areas)
{
    // FNV-1a over the corners, 64 bits wide.
    quint64 print = 14695981039346656037ull;
    auto mix = [&](int value) {
        print ^= quint32(value);
        print *= 1099511628211ull;
    };
    for (const QRect& r : areas) {
        mix(r.left());
        mix(r.top());
        mix(r.right());
        mix(r.bottom());
    }
    return print;
}

qint64 SpatialIndex::cellCount(const QRect& r)
{
    return (cellOf(r.right()) - cellOf(r.left()) + 1) * (cellOf(r.bottom()) - cellOf(r.top()) + 1);
}

bool SpatialIndex::sameCells(const QRect& a, const QRect& b)
{
    return cellOf(a.left()) == cellOf(b.left()) && cellOf(a.right()) == cellOf(b.right())
           && cellOf(a.top()) == cellOf(b.top()) && cellOf(a.bottom()) == cellOf(b.bottom());
}

template <typename Visit>
void SpatialIndex::forCellsOf(const QRect& r, Visit&& visit)
{
    for (qint64 c = cellOf(r.left()); c <= cellOf(r.right()); ++c) {
        for (qint64 row = cellOf(r.top()); row <= cellOf(r.bottom()); ++row)
            visit(key(c, row));
    }
}

void SpatialIndex::addKeys(const QRect& r, QVector<quint64>& keys)
{
    if (!isLarge(r))
        forCellsOf(r, [&](quint64 cell) { keys.append(cell); });
}

template <typename Visit>
void SpatialIndex::forEachCell(const Item& item, Visit&& visit)
{
    if (!item.keys.isEmpty()) {
        for (quint64 cell : item.keys)
            visit(cell);
        return;
    }
    if (!item.large && !item.bounds.isNull())
        forCellsOf(item.bounds, visit);
}

void SpatialIndex::insert(int id, const QVector<QRect>& areas)
{
    if (id < 0)
        return;
    Item fresh;
    fresh.listed = true;
    fresh.areasPrint = fingerprint(areas);
    QRect first;
    bool several = false;
    for (const QRect& area : areas) {
        const QRect r = area.normalized();
        if (r.isEmpty())
            continue;
        if (first.isNull())
            first = r;
        else
            several = several || !first.contains(r);
        fresh.bounds = fresh.bounds.isNull() ? r : fresh.bounds.united(r);
        fresh.large = fresh.large || isLarge(r);
    }
    if (id < items.size()) {
        // Unchanged areas (a switch whose target changed its look, a selection
        // flag set again) keep their cells.
        const Item& old = items.at(id);
        if (old.listed && old.areasPrint == fresh.areasPrint && old.bounds == fresh.bounds)
            return;
    }
    // Areas within a few cells are listed by their bounds: cheaper to keep,
    // and the few cells too many cost a query nothing worth counting.
    if (several && !fresh.large && cellCount(fresh.bounds) <= SmallSpan)
        several = false;
    if (several) {
        // Only cells the areas touch, not every cell under their bounds: a
        // long diagonal link line would otherwise claim a whole region.
        for (const QRect& area : areas) {
            const QRect r = area.normalized();
            if (!r.isEmpty())
                addKeys(r, fresh.keys);
        }
        std::sort(fresh.keys.begin(), fresh.keys.end());
        fresh.keys.erase(std::unique(fresh.keys.begin(), fresh.keys.end()), fresh.keys.end());
        fresh.keys.squeeze();
    }
    if (id < items.size()) {
        // Listed in the same cells as before (moved a little, as in a drag
        // step): the item stays where it is listed and takes its new bounds.
        Item& old = items[id];
        const bool sameListing = old.keys == fresh.keys
                                 && (!fresh.keys.isEmpty() || fresh.large || sameCells(old.bounds, fresh.bounds));
        if (old.listed && old.large == fresh.large && sameListing) {
            old.bounds = fresh.bounds;
            old.areasPrint = fresh.areasPrint;
            return;
        }
    }
    remove(id);
    if (id >= items.size())
        items.resize(id + 1);
    Item& item = items[id];
    item = std::move(fresh);
    forEachCell(item, [&](quint64 cell) { cells[cell].append(id); });
    if (item.large)
        large.append(id);
}

void SpatialIndex::remove(int id)
{
    if (id < 0 || id >= items.size() || !items.at(id).listed)
        return;
    Item& item = items[id];
    forEachCell(item, [&](quint64 cell) {
        auto it = cells.find(cell);
        if (it == cells.end())
            return;
        takeOut(*it, id);
        if (it->isEmpty())
            cells.erase(it);
    });
    if (item.large)
        takeOut(large, id);
    item = Item();
}

void SpatialIndex::takeOut(QVector<int>& list, int id)
{
    // Order within a cell means nothing (queries sort what they find), so the
    // last entry fills the gap instead of everything after it moving up.
    const int at = list.indexOf(id);
    if (at < 0)
        return;
    list[at] = list.last();
    list.removeLast();
}

bool SpatialIndex::contains(int id) const
{
    return id >= 0 && id < items.size() && items.at(id).listed;
}

QRect SpatialIndex::bounds(int id) const
{
    return contains(id) ? items.at(id).bounds : QRect();
}

void SpatialIndex::query(const QRect& area, QVector<int>& ids) const
{
    const QRect rect = area.normalized();
    if (rect.isEmpty() || items.isEmpty())
        return;
    const qint64 c0 = cellOf(rect.left()), c1 = cellOf(rect.right());
    const qint64 r0 = cellOf(rect.top()), r1 = cellOf(rect.bottom());
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > qint64(cells.size())) {
        // Asked about more cells than hold anything (a band around the whole
        // map): one pass over the items is cheaper, and finds them in order.
        for (int id = 0; id < items.size(); ++id) {
            const Item& item = items.at(id);
            if (item.listed && item.bounds.intersects(rect))
                ids.append(id);
        }
        return;
    }
    if (seen.size() < items.size())
        seen.resize(items.size());
    if (++queryMark == 0) {
        seen.fill(0);
        queryMark = 1;
    }
    auto take = [&](int id) {
        if (seen.at(id) == queryMark)
            return;
        seen[id] = queryMark;
        if (items.at(id).bounds.intersects(rect))
            ids.append(id);
    };
    for (int id : large)
        take(id);
    for (qint64 c = c0; c <= c1; ++c) {
        for (qint64 row = r0; row <= r1; ++row) {
            auto it = cells.constFind(key(c, row));
            if (it == cells.constEnd())
                continue;
            for (int id : it.value())
                take(id);
        }
    }
}
