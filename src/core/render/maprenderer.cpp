#include "maprenderer.h"

#include "entity.h"
#include "mapdocument.h"

#include <QPainter>

namespace {
double scaleFactor = 1.0;
}

double MapRenderer::scale()
{
    return scaleFactor;
}

void MapRenderer::setScale(double factor)
{
    scaleFactor = qBound(minimumScale, factor, 1.0);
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

void MapRenderer::fillBackground(QPainter& painter, QSize area)
{
    painter.fillRect(QRect(QPoint(0, 0), area), backgroundBrush());
}

void MapRenderer::paintGrid(QPainter& painter, QSizeF area, int gridSize, const QRect& reach)
{
    painter.setPen(gridPen());
    const bool all = reach.isNull();
    const int width = int(area.width());
    const int height = int(area.height());
    for (qint64 x = 0; x < area.width(); x += gridSize) {
        if (all || (x >= reach.left() && x <= reach.right()))
            painter.drawLine(QPointF(x, 0), QPointF(x, height));
    }
    for (qint64 y = 0; y < area.height(); y += gridSize) {
        if (all || (y >= reach.top() && y <= reach.bottom()))
            painter.drawLine(QPointF(0, y), QPointF(width, y));
    }
}

void MapRenderer::paintListed(QPainter& painter, Entity* listed, Entity* orphan)
{
    listed->paint(&painter);
    if (orphan)
        orphan->paint(&painter);
}

void MapRenderer::paintWater(QPainter& painter, const MapDocument& map, QSize area)
{
    if (map.hasWater && map.waterLevel < area.height()) {
        const QRect band(QPoint(0, map.waterLevel), QPoint(area.width() - 1, area.height() - 1));
        painter.fillRect(band, waterColor());
    }
}

void MapRenderer::paintMap(QPainter& painter, const MapDocument& map, QSize area)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    fillBackground(painter, area);
    const QSet<Entity*> present = map.presentEntities();
    for (Entity* e : map.entities)
        paintListed(painter, e, MapDocument::orphanedTarget(e, present));
    paintWater(painter, map, area);
}
