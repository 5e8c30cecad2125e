#pragma once

#include "entity.h"

// A solid block drawn from a 100 by 100 tile sheet, resizable in steps of 32.
class BoxEntity : public Entity
{
public:
    // Draws its random seed.
    BoxEntity(const QString& typeName, bool invisible);
    // Takes seed as if drawn: the map reader draws the seeds itself, so that
    // reading a file again after a first try draws each box's seed once.
    BoxEntity(const QString& typeName, bool invisible, int seed);

    void paint(QPainter* painter) override;
    void addPaintedBounds(PaintedBounds& painted) override;
    bool writeXml(XmlElement& element) override;

    bool invisible = false;

private:
    // The sheet's pieces for a box whose top left corner is at (x, y).
    void paintPieces(QPainter* painter, qint64 x, qint64 y, const QRectF& visible);
    // Zoomed far out a box's pieces shrink to a pixel or two each: drawn as
    // one picture composed once per size and zoom. False when it does not apply.
    bool paintReduced(QPainter* painter);
};
