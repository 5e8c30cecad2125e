/*
 * Paints a map through a QPainter: the background first, then the entities in list order, and the
 * water last, so that it lies over them. The grid is a call of its own that paintMap() does not
 * make. The scale is one value shared by all callers; here it only decides how far apart grid
 * lines are, and the painter is not scaled by it.
 */
#include "maprenderer.h"

#include "entity.h"
#include "mapdocument.h"

#include <QPainter>
#include <cmath>

namespace {
double scaleFactor = 1.0;
}

double MapRenderer::scale()
{
    return scaleFactor;
}

void MapRenderer::setScale(double factor)
{
    scaleFactor = qBound(minimumScale, factor, maximumScale);
}

const QBrush& MapRenderer::backgroundBrush()
{
    static const QBrush brush(Qt::white, Qt::SolidPattern);
    return brush;
}

QPen MapRenderer::gridPen()
{
    return QPen(QBrush(QColor(150, 150, 150, 255), Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap,
                Qt::BevelJoin);
}

void MapRenderer::fillBackground(QPainter& painter, const QRect& area)
{
    painter.fillRect(area, backgroundBrush());
}

qint64 MapRenderer::shownGridStep(int gridSize)
{
    // A size of 0 or less counts as 1, since doubling 0 would never end. Doubling keeps the lines
    // on multiples of the grid size: were the minimum 8, size 10 at scale 0.25 would go to 20,
    // then 40.
    qint64 step = qMax(1, gridSize);
    while (step * scale() < MinimumGridSpacing)
        step *= 2;
    return step;
}

void MapRenderer::paintGrid(QPainter& painter, const QRectF& area, int gridSize, const QRect& reach)
{
    painter.setPen(gridPen());
    // A null reach means no limit. Otherwise it picks which lines are drawn but does not shorten
    // them.
    const bool all = reach.isNull();
    const qint64 step = shownGridStep(gridSize);
    const qint64 left = qint64(std::floor(area.left()));
    const qint64 top = qint64(std::floor(area.top()));
    // Lines run over the whole units the area holds, as the background does.
    const qint64 right = left + qint64(area.width());
    const qint64 bottom = top + qint64(area.height());
    // The first multiple of the step at or after where the area starts.
    auto firstLine = [step](qint64 from) { return from >= 0 ? (from + step - 1) / step * step : -(-from / step * step); };
    // Division rounds towards zero, hence the two branches of firstLine: with step 10, 25 starts
    // at 30 and -25 at -20. A line exactly on the far edge is left out.
    for (qint64 x = firstLine(left); x < area.right(); x += step) {
        if (all || (x >= reach.left() && x <= reach.right()))
            painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    for (qint64 y = firstLine(top); y < area.bottom(); y += step) {
        if (all || (y >= reach.top() && y <= reach.bottom()))
            painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
}

// The orphan follows its listed entity directly, so it takes that one's place in the stacking
// order.
void MapRenderer::paintListed(QPainter& painter, Entity* listed, Entity* orphan)
{
    listed->paint(&painter);
    if (orphan)
        orphan->paint(&painter);
}

void MapRenderer::paintWater(QPainter& painter, const MapDocument& map, const QRect& area)
{
    if (map.hasWater && map.waterLevel <= area.bottom()) {
        // y grows downwards, so water fills from its level to the bottom, and a level above the
        // area is cut to its top. In rows 0 to 99, level 40 fills 40 to 99.
        const QRect band(QPoint(area.left(), qMax(area.top(), map.waterLevel)), area.bottomRight());
        painter.fillRect(band, waterColor());
    }
}

void MapRenderer::paintMap(QPainter& painter, const MapDocument& map, QSize area)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect whole(QPoint(0, 0), area);
    fillBackground(painter, whole);
    // Gathered once, as every orphan lookup in the loop needs the same list.
    const QVector<Entity*> present = map.presentEntities();
    for (Entity* e : map.entities)
        paintListed(painter, e, MapDocument::orphanedTarget(e, present));
    paintWater(painter, map, whole);
}
