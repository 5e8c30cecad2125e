#pragma once

#include "mapdocument.h"
#include "command.h"

#include <QHash>
#include <QLinkedList>
#include <QVector>

class MapDocument;
class Entity;
class SwitchEntity;

// Takes entities out of the map; undo puts each back where it stood in the
// drawing order, so that deleting and undoing leaves the layers as they were.
// While done, the command owns every entity it took out of the list.
class CommandDeleteEntity : public Command
{
public:
    CommandDeleteEntity(MapDocument* document, const QVector<Entity*>& entities);
    ~CommandDeleteEntity() override;
    CommandDeleteEntity(const CommandDeleteEntity&) = delete;
    CommandDeleteEntity& operator=(const CommandDeleteEntity&) = delete;
    void undo() override;
    void redo() override;
    void replaceEntity(Entity* from, Entity* to) override;
    MapDocument* targetDocument() const override { return document; }
    QString text() const override { return stepText(verb, entities.size(), entities.isEmpty() ? nullptr : entities.first()); }

    // "Delete", or "Cut" when the step was a cut.
    QString verb = QStringLiteral("Delete");

    QLinkedList<Entity*> entities;
    MapDocument* document = nullptr;

private:
    // Taking a DummyEntity out of the list unlinks its target; undo links it to
    // the same switch again, in the same place among its targets. Keyed by the dummy.
    struct Link {
        SwitchEntity* sw = nullptr; // not owned
        int index = 0;
    };
    QHash<Entity*, Link> links;
    // Where the entities' entries stood in the document's list, in list
    // order; empty while the command is not done. An entity that was not
    // listed (a "Water" marker) has none.
    QVector<MapDocument::ListSlot> places;
};
