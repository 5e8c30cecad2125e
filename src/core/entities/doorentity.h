/*
 * Entity's painting, moving and hit testing serve doors unchanged; only construction differs.
 */
#pragma once

#include "entity.h"

class DoorEntity : public Entity
{
public:
    explicit DoorEntity(QPoint position);
};
