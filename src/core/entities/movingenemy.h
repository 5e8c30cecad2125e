#pragma once

#include "entity.h"

// An enemy that walks a horizontal two-point path; its range is the distance between the points.
class MovingEnemy : public Entity
{
public:
    MovingEnemy(const QString& typeName, QPoint position, int range);
    MovingEnemy(const QString& typeName, QPoint position);

    int range();
    bool writeXml(XmlElement& element) override;
};
