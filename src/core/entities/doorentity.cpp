/*
 * Builds a non-resizable entity whose is_open of 0 replaces any type default.
 */
#include "doorentity.h"

DoorEntity::DoorEntity(QPoint position)
    : Entity(QStringLiteral("Door"), KindEntity, position, false)
{
    attributes.insert(QStringLiteral("is_open"), QStringLiteral("0"));
}
