#pragma once

#include "command.h"

#include <QPoint>
#include <QSize>

class MapDocument;
class Entity;

// Resizes one entity. Undo and redo give back exactly the rectangle from before
// and after the resize: replaying through the snapped setters would round an
// off-step rectangle from a file down to the step, or refuse a small one.
class CommandScaleEntity : public Command
{
public:
    CommandScaleEntity(MapDocument* document, Entity* entity, QPoint oldPosition, QSize oldSize,
                       QPoint newPosition, QSize newSize);
    void setNewPosition(QPoint p) { newPosition = p; }
    void setNewSize(QSize s) { newSize = s; }
    // Takes the entity's geometry now as the result of the step.
    void recordNewGeometry();
    bool changesAnything() const;
    void undo() override;
    void redo() override;
    void replaceEntity(Entity* from, Entity* to) override;
    MapDocument* targetDocument() const override { return document; }
    QString text() const override { return stepText(QStringLiteral("Resize"), 1, entity); }

    Entity* entity = nullptr; // not owned
    MapDocument* document = nullptr;
    QPoint oldPosition;
    QSize oldSize;
    QPoint newPosition;
    QSize newSize;

private:
    void apply(QPoint position, QSize size, QPoint origin);
    // A moving box's route stays where it was while its box is resized.
    QPoint oldOrigin;
    QPoint newOrigin;
};
