#pragma once

#include "entity.h"

// A solid block drawn from a 100 by 100 tile sheet, resizable in steps of 32.
class BoxEntity : public Entity
{
public:
    // Whether the constructor draws the box's random seed, or leaves that to
    // the caller (drawSeed): the map reader draws the seeds of a file's boxes
    // only once the file has been read.
    enum class Seed { Drawn, Later };

    BoxEntity(const QString& typeName, bool invisible, Seed seed = Seed::Drawn);

    // Takes the next random seed, the one the box would have had from its
    // constructor; the box keeps it unless the file gave it one already.
    void drawSeed();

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
