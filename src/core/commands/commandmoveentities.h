#pragma once

#include "command.h"

#include <QLinkedList>
#include <QPoint>
#include <functional>

class MapDocument;
class Entity;

// Moves a group of entities; built at the press, fed by every drag step.
class CommandMoveEntities : public Command
{
public:
    struct Move {
        Entity* entity = nullptr; // not owned
        QPoint oldPosition;
        QPoint newPosition;
    };

    CommandMoveEntities(MapDocument* document, const QVector<Entity*>& entities);
    void setStartPoint(QPoint p);
    // Where an entity that was at start goes when the pointer has travelled
    // by travel: the view's grid decides.
    using Placement = std::function<QPoint(Entity* entity, QPoint start, QPoint travel)>;
    void dragTo(QPoint p, const Placement& placement);
    void recordNewPositions();
    bool movesAnything() const;
    void undo() override;
    void redo() override;
    void replaceEntity(Entity* from, Entity* to) override;
    MapDocument* targetDocument() const override { return document; }
    QString text() const override;

    // "Move" for a drag, "Nudge" for the arrow keys.
    QString verb = QStringLiteral("Move");

    QLinkedList<Move> moves;
    MapDocument* document = nullptr;
    QPoint startPoint;
};
