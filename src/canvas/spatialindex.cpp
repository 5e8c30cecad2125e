#include "spatialindex.h"

#include <algorithm>

namespace {
// An item covering more cells than this is kept among the large ones.
constexpr qint64 MaxCellsPerArea = 4096;
// A line whose ends lie farther apart than this many cells, counted over the
// rectangle around it, is kept among the large items.
constexpr qint64 MaxLineCells = 16 * MaxCellsPerArea;
// Items of several areas whose bounds lie in this many cells or fewer are
// listed by their bounds.
constexpr qint64 SmallSpan = 4;
// Marks a line's ends in a fingerprint, apart from two areas with their cells.
constexpr quint64 LineMark = 0x6c696e65ull;

qint64 floorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return -floorDiv(-a, b);
}

// The values of t in [0, 1] that meet some linear conditions, with exact
// fractions: the ends of a line come in whole cells.
class Span
{
public:
    // Keeps the t with v + t * dv < limit.
    void below(qint64 v, qint64 dv, qint64 limit)
    {
        if (dv == 0)
            empty = empty || v >= limit;
        else if (dv > 0)
            endBefore(limit - v, dv);
        else
            startAfter(v - limit, -dv);
    }
    // Keeps the t with v + t * dv > limit.
    void above(qint64 v, qint64 dv, qint64 limit) { below(-v, -dv, -limit); }
    bool isEmpty() const
    {
        const qint64 l = lo.n * hi.d, h = hi.n * lo.d;
        return empty || l > h || (l == h && (loOpen || hiOpen));
    }
    // The floor and the ceiling of v + t * dv over the span's ends.
    qint64 floorOver(qint64 v, qint64 dv) const
    {
        return qMin(floorDiv(v * lo.d + lo.n * dv, lo.d), floorDiv(v * hi.d + hi.n * dv, hi.d));
    }
    qint64 ceilOver(qint64 v, qint64 dv) const
    {
        return qMax(ceilDiv(v * lo.d + lo.n * dv, lo.d), ceilDiv(v * hi.d + hi.n * dv, hi.d));
    }

private:
    struct Fraction {
        qint64 n;
        qint64 d; // > 0
    };
    // Keeps the t < n / d, and the t > n / d, for d > 0.
    void endBefore(qint64 n, qint64 d)
    {
        if (n * hi.d <= hi.n * d) {
            hi = {n, d};
            hiOpen = true;
        }
    }
    void startAfter(qint64 n, qint64 d)
    {
        if (n * lo.d >= lo.n * d) {
            lo = {n, d};
            loOpen = true;
        }
    }
    Fraction lo{0, 1}, hi{1, 1};
    bool loOpen = false, hiOpen = false, empty = false;
};

} // namespace

qint64 SpatialIndex::cellOf(int coordinate)
{
    // Floor division, as the arithmetic shift gives it: -1 lies in cell -1,
    // not in cell 0 with 0.
    static_assert(CellSize == 1 << 10, "cells are 2^10 units wide");
    return qint64(coordinate) >> 10;
}

quint64 SpatialIndex::key(qint64 column, qint64 row)
{
    // Sign bits flipped, so that keys sort as their (column, row) pairs do:
    // a rectangle's or a line's cells come out in order, column by column.
    constexpr quint32 Sign = 0x80000000u;
    return (quint64(quint32(qint32(column)) ^ Sign) << 32) | (quint32(qint32(row)) ^ Sign);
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

quint64 SpatialIndex::fingerprint(quint64 print, quint64 from, quint64 to)
{
    // FNV-1a, 64 bits at a time.
    print ^= from;
    print *= 1099511628211ull;
    print ^= to;
    print *= 1099511628211ull;
    return print;
}

quint64 SpatialIndex::withCells(quint64 print, const QRect& r)
{
    return fingerprint(print, key(cellOf(r.left()), cellOf(r.top())), key(cellOf(r.right()), cellOf(r.bottom())));
}

void SpatialIndex::grow(QRect& bounds, const QRect& r)
{
    // What QRect::united gives for the normal rectangles here, written out.
    if (bounds.isNull())
        bounds = r;
    else
        bounds.setCoords(qMin(bounds.left(), r.left()), qMin(bounds.top(), r.top()), qMax(bounds.right(), r.right()),
                         qMax(bounds.bottom(), r.bottom()));
}

QRect SpatialIndex::normal(const QRect& r)
{
    // What QRect::normalized gives, without the call for the usual rectangle
    // that needs nothing.
    const bool swapped = qint64(r.right()) < qint64(r.left()) - 1 || qint64(r.bottom()) < qint64(r.top()) - 1;
    return swapped ? r.normalized() : r;
}

qint64 SpatialIndex::cellCount(const QRect& r)
{
    return (cellOf(r.right()) - cellOf(r.left()) + 1) * (cellOf(r.bottom()) - cellOf(r.top()) + 1);
}

bool SpatialIndex::isLargeLine(const QRect& a, const QRect& b)
{
    const qint64 columns = qMax(cellOf(a.right()), cellOf(b.right())) - qMin(cellOf(a.left()), cellOf(b.left())) + 1;
    const qint64 rows = qMax(cellOf(a.bottom()), cellOf(b.bottom())) - qMin(cellOf(a.top()), cellOf(b.top())) + 1;
    return cellCount(a) > MaxCellsPerArea || cellCount(b) > MaxCellsPerArea || columns * rows > MaxLineCells;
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
    if (cellCount(r) > MaxCellsPerArea)
        return;
    forCellsOf(r, [&](quint64 cell) { keys.append(cell); });
}

void SpatialIndex::sortedCells(const Item& item, QVector<quint64>& cells)
{
    cells.resize(0);
    forEachCell(item, [&](quint64 cell) { cells.append(cell); });
    Q_ASSERT(std::is_sorted(cells.cbegin(), cells.cend()));
}

void SpatialIndex::mergeLastRun(QVector<quint64>& keys, int start)
{
    // Each area and each line adds its cells in order: merging the runs as
    // they come costs far less than sorting them all at the end, which a
    // line across a large map made a good part of moving its switch.
    Q_ASSERT(std::is_sorted(keys.cbegin() + start, keys.cend()));
    if (start > 0 && start < keys.size() && keys.at(start) < keys.at(start - 1))
        std::inplace_merge(keys.begin(), keys.begin() + start, keys.end());
}

void SpatialIndex::addLineKeys(const QRect& from, const QRect& to, QVector<quint64>& keys)
{
    // In cell units, each end is the half-open box [x0, x1) x [y0, y1) of the
    // cells under it, and the hull of the two is the union, for t from 0 to
    // 1, of the boxes in between: x0 + t * (bx0 - ax0) and so on. A column of
    // cells meets the boxes of one span of t, whose ends bound its rows.
    // Whole cells make the listing depend only on the cells of the two ends.
    const qint64 ax0 = cellOf(from.left()), ax1 = cellOf(from.right()) + 1;
    const qint64 ay0 = cellOf(from.top()), ay1 = cellOf(from.bottom()) + 1;
    const qint64 bx0 = cellOf(to.left()), bx1 = cellOf(to.right()) + 1;
    const qint64 by0 = cellOf(to.top()), by1 = cellOf(to.bottom()) + 1;
    const qint64 last = qMax(ax1, bx1);
    for (qint64 c = qMin(ax0, bx0); c < last; ++c) {
        Span t;
        t.below(ax0, bx0 - ax0, c + 1);
        t.above(ax1, bx1 - ax1, c);
        if (t.isEmpty())
            continue;
        const qint64 rowEnd = t.ceilOver(ay1, by1 - ay1);
        for (qint64 row = t.floorOver(ay0, by0 - ay0); row < rowEnd; ++row)
            keys.append(key(c, row));
    }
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

void SpatialIndex::insert(int id, const PaintedBounds& painted)
{
    const QVector<QRect>& areas = painted.areas;
    if (id < 0)
        return;
    Item fresh;
    fresh.listed = true;
    fresh.cellsPrint = FingerprintStart;
    QRect first;
    bool several = false;
    // One pass, with the rectangle arithmetic written out: a drag step brings
    // the areas of every entity it moves here.
    for (const QRect& area : areas) {
        const QRect r = normal(area);
        if (r.isEmpty())
            continue;
        if (first.isNull())
            first = r;
        else
            several = several || r.left() < first.left() || r.right() > first.right() || r.top() < first.top()
                      || r.bottom() > first.bottom();
        grow(fresh.bounds, r);
        fresh.cellsPrint = withCells(fresh.cellsPrint, r);
        fresh.large = fresh.large || cellCount(r) > MaxCellsPerArea;
    }
    // A line costs its two ends here, however long it is: only when an end
    // moves to other cells does its listing change.
    for (const PaintedBounds::Line& line : painted.lines) {
        const QRect a = normal(line.from), b = normal(line.to);
        if (a.isEmpty() || b.isEmpty())
            continue;
        grow(fresh.bounds, a);
        grow(fresh.bounds, b);
        several = true;
        fresh.cellsPrint = fingerprint(fresh.cellsPrint, LineMark, LineMark);
        fresh.cellsPrint = withCells(withCells(fresh.cellsPrint, a), b);
        fresh.large = fresh.large || isLargeLine(a, b);
    }
    const bool known = id < items.size() && items.at(id).listed;
    // Every area spans the cells it spanned (a drag step, mostly, or nothing
    // changed at all): so do the areas together, and the listing holds.
    if (known && items.at(id).cellsPrint == fresh.cellsPrint) {
        items[id].bounds = fresh.bounds;
        return;
    }
    // Areas within a few cells are listed by their bounds: cheaper to keep,
    // and the few cells too many cost a query nothing worth counting.
    if (several && !fresh.large && cellCount(fresh.bounds) <= SmallSpan)
        several = false;
    if (several) {
        // Only cells the areas and lines touch, not every cell under their
        // bounds: a long diagonal link line would otherwise claim a whole region.
        QVector<quint64>& keys = freshKeys;
        keys.resize(0);
        for (const QRect& area : areas) {
            const QRect r = normal(area);
            if (r.isEmpty())
                continue;
            const int start = keys.size();
            addKeys(r, keys);
            mergeLastRun(keys, start);
        }
        for (const PaintedBounds::Line& line : painted.lines) {
            const QRect a = normal(line.from), b = normal(line.to);
            if (a.isEmpty() || b.isEmpty() || isLargeLine(a, b))
                continue;
            const int start = keys.size();
            addLineKeys(a, b, keys);
            mergeLastRun(keys, start);
        }
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
    if (known) {
        // Listed in the same cells as before (moved a little, as in a drag
        // step): the item stays where it is listed and takes its new bounds.
        Item& old = items[id];
        const bool sameListing = several ? old.keys == freshKeys
                                         : old.keys.isEmpty() && (fresh.large || sameCells(old.bounds, fresh.bounds));
        if (old.large == fresh.large && sameListing) {
            old.bounds = fresh.bounds;
            old.cellsPrint = fresh.cellsPrint;
            return;
        }
    }
    if (several)
        fresh.keys = QVector<quint64>(freshKeys.cbegin(), freshKeys.cend());
    if (known) {
        const Item& old = items.at(id);
        if (!old.large && !fresh.large) {
            relist(id, std::move(fresh));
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

void SpatialIndex::relist(int id, Item&& fresh)
{
    // Only the cells gained or lost change hands: a long link line whose far
    // end moved keeps almost all of its cells.
    sortedCells(items.at(id), oldCells);
    sortedCells(fresh, newCells);
    auto before = oldCells.cbegin();
    auto after = newCells.cbegin();
    while (before != oldCells.cend() || after != newCells.cend()) {
        if (after == newCells.cend() || (before != oldCells.cend() && *before < *after)) {
            dropFromCell(*before++, id);
        } else if (before == oldCells.cend() || *after < *before) {
            cells[*after++].append(id);
        } else {
            ++before;
            ++after;
        }
    }
    items[id] = std::move(fresh);
}

void SpatialIndex::dropFromCell(quint64 cell, int id)
{
    auto it = cells.find(cell);
    if (it == cells.end())
        return;
    takeOut(*it, id);
    if (it->isEmpty())
        cells.erase(it);
}

void SpatialIndex::remove(int id)
{
    if (id < 0 || id >= items.size() || !items.at(id).listed)
        return;
    Item& item = items[id];
    forEachCell(item, [&](quint64 cell) { dropFromCell(cell, id); });
    if (item.large)
        takeOut(large, id);
    item = Item();
}

void SpatialIndex::takeOut(QVector<int>& list, int id)
{
    // Order within a cell means nothing (queries sort what they find), so the
    // last entry fills the gap instead of everything after it moving up.
    // Searched from the end: what moved lately was appended lately.
    const int at = list.lastIndexOf(id);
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
