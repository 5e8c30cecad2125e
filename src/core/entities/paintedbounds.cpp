/*
 * Grows one rectangle around areas and line ends, starting from null, which the first non-empty
 * rectangle replaces.
 */
#include "paintedbounds.h"

namespace {

// Empty areas paint nothing and add nothing.
void extend(QRect& all, const QRect& r)
{
    const QRect n = r.normalized();
    if (!n.isEmpty())
        all = all.isNull() ? n : all.united(n);
}

} // namespace

QRect PaintedBounds::united() const
{
    QRect all;
    for (const QRect& area : areas)
        extend(all, area);
    for (const Line& line : lines) {
        // One empty end drops the whole line, so its other end adds nothing.
        if (line.from.normalized().isEmpty() || line.to.normalized().isEmpty())
            continue;
        extend(all, line.from);
        extend(all, line.to);
    }
    return all;
}
