/*
 * Switches a map's properties between two records, both held by value, so the caller's records may
 * change or go once the command is made.
 */
#pragma once

#include "command.h"
#include "mapproperties.h"

// Map Properties Ok: the record from before and after.
class CommandMapProperties : public Command
{
public:
    CommandMapProperties(MapDocument* document, const MapProperties& before, const MapProperties& after)
        : document(document)
        , before(before)
        , after(after)
    {
    }
    void undo() override;
    void redo() override;
    void replaceEntity(Entity*, Entity*) override {}
    MapDocument* targetDocument() const override { return document; }
    QString text() const override { return QStringLiteral("Map Properties"); }

private:
    MapDocument* document = nullptr;
    MapProperties before;
    MapProperties after;
};
