#pragma once

#include "command.h"

#include <QPoint>

class Entity;

// Moves one point of a moving box's route, or adds one at its end.
class CommandPathPoint : public Command
{
public:
    // A point dragged from `from` to `to`.
    CommandPathPoint(MapDocument* document, Entity* entity, int index, QPoint from, QPoint to);
    // A point added at the end of the route.
    CommandPathPoint(MapDocument* document, Entity* entity, QPoint added);
    void undo() override;
    void redo() override;
    void replaceEntity(Entity* from, Entity* to) override;
    MapDocument* targetDocument() const override { return document; }
    QString text() const override;

private:
    void setPoint(QPoint p);

    MapDocument* document = nullptr;
    Entity* entity = nullptr; // not owned; its route is the one changed
    int index = 0;
    QPoint from;
    QPoint to;
    bool adds = false;
};
