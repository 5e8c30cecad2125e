#pragma once

#include "command.h"

class MapDocument;
class DummyEntity;
class Entity;
class SwitchEntity;

// Links a target to a switch: the switch lists it and a DummyEntity takes its
// place in the document's list. Undo gives the target its place in the list back
// and unlinks it, so a link made in the editor can be taken back like any
// other step and comes back in whatever order the steps around it are redone.
class CommandLinkEntity : public Command
{
public:
    CommandLinkEntity(MapDocument* document, SwitchEntity* sw, Entity* target);
    ~CommandLinkEntity() override;
    CommandLinkEntity(const CommandLinkEntity&) = delete;
    CommandLinkEntity& operator=(const CommandLinkEntity&) = delete;
    void undo() override;
    void redo() override;
    // The link names the switch and the target themselves, never what stands
    // in for them later.
    void replaceEntity(Entity*, Entity*) override {}
    MapDocument* targetDocument() const override { return document; }
    QString text() const override { return stepText(QStringLiteral("Link"), 1, target); }

    MapDocument* document = nullptr;
    SwitchEntity* sw = nullptr; // not owned
    Entity* target = nullptr; // not owned
    // Made here, and owned here while the link is not done; done, it is the
    // map's (or a deletion's). It owns the target only while the link stands.
    DummyEntity* dummy = nullptr;

private:
    bool done = false;
    int listIndex = -1; // where the target stood in the document's list
};
