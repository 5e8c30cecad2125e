#pragma once

#include "entity.h"

// A solid block drawn from a 100 by 100 tile sheet, resizable in steps of 32.
class BoxEntity : public Entity
{
public:
    BoxEntity(const QString& typeName, bool invisible);

    void paint(QPainter* painter) override;
    void addPaintedBounds(QVector<QRect>& areas) override;
    QDomElement* toXml(QDomDocument& doc) override;

    bool invisible = false;
};
