#pragma once

#include "command.h"

#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class Entity;

// Attributes of entities and the drawing order, changed together: Object
// Properties Ok (a "z" typed there reorders the map) and the four drawing
// order commands. It is recorded around the change itself, so undo and redo
// set exactly the texts and the order from before and after.
class CommandChangeEntities : public Command
{
public:
    // Runs change and records what it did to the attributes `names` of
    // `entities` and to the order of the document's list; null when it
    // changed none of them.
    static CommandChangeEntities* record(MapDocument* document, const QString& text, const QVector<Entity*>& entities,
                                         const QStringList& names, const std::function<void()>& change);
    void undo() override;
    void redo() override;
    // It holds entities and list entries as they stand at its own place in
    // the history, where the history always is when it runs: a later link's
    // stand-in is gone again by then.
    void replaceEntity(Entity*, Entity*) override {}
    MapDocument* targetDocument() const override { return document; }
    QString text() const override { return text_; }

private:
    CommandChangeEntities(MapDocument* document, const QString& text);

    using Value = std::optional<QString>; // empty: the attribute is absent
    struct Change {
        Entity* entity = nullptr; // not owned
        QString name;
        Value before;
        Value after;
    };
    static Value valueOf(Entity* e, const QString& name);
    static void setValue(Entity* e, const QString& name, const Value& value);
    void apply(bool forward);

    MapDocument* document = nullptr;
    QString text_;
    QVector<Change> changes;
    // The part of the list that changed: from index `first`, these entries.
    int first = 0;
    QVector<Entity*> orderBefore;
    QVector<Entity*> orderAfter;
};
