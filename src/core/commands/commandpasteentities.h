#pragma once

#include "command.h"

#include <QVector>

class Entity;

// Puts list entries read from a fragment in front of everything, as they
// stand: switches with their connectors, linked targets behind their
// stand-ins, the links among them kept. They are selected. The command owns
// them until it is first done and whenever it is undone.
class CommandPasteEntities : public Command
{
public:
    CommandPasteEntities(MapDocument* document, const QVector<Entity*>& entries, const QString& verb);
    ~CommandPasteEntities() override;
    CommandPasteEntities(const CommandPasteEntities&) = delete;
    CommandPasteEntities& operator=(const CommandPasteEntities&) = delete;
    void undo() override;
    void redo() override;
    // The entries are its own and stay what they are.
    void replaceEntity(Entity*, Entity*) override {}
    MapDocument* targetDocument() const override { return document; }
    QString text() const override;

    // The objects among the entries: what is selected and named.
    QVector<Entity*> objects() const;

private:
    MapDocument* document = nullptr;
    QVector<Entity*> entries;
    QString verb;
    bool done = false;
};
