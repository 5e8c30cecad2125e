#include "movingenemy.h"

#include "mapmath.h"
#include "path.h"
#include "xmlelement.h"

MovingEnemy::MovingEnemy(const QString& typeName, QPoint position, int range)
    : Entity(typeName, KindEntity, position, false)
{
    const int w = size_.width();
    const int h = size_.height();
    // The walk starts at the enemy's centre and ends range units to its right.
    path = new Path;
    path->horizontal = true;
    path->setOrigin(position);
    path->addPoint(w / 2, h / 2);
    path->addPoint(MapMath::add(range, w / 2), h / 2);
}

MovingEnemy::MovingEnemy(const QString& typeName, QPoint position)
    : MovingEnemy(typeName, position, 0)
{
    // A new enemy from the palette walks as far as it is wide.
    const int w = size_.width();
    path->points.last().setX(MapMath::add(w, w / 2));
}

int MovingEnemy::range()
{
    if (!path || path->points.size() < 2)
        return 0;
    auto second = path->points.constBegin();
    ++second;
    return MapMath::sub(second->x(), path->points.first().x());
}

bool MovingEnemy::writeXml(XmlElement& element)
{
    // Free attributes first ("z" among them, which orders the map when it is
    // read again); position and range come from the enemy itself.
    element.setTagName(typeName_);
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        element.setAttribute(it.key(), it.value());
    element.setAttribute(QStringLiteral("x"), position.x());
    element.setAttribute(QStringLiteral("y"), position.y());
    element.setAttribute(QStringLiteral("range"), range());
    return true;
}
