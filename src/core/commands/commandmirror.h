#pragma once

#include "command.h"

#include <QString>
#include <QVector>
#include <optional>

class Entity;

// Mirrors the pictures of a selection, or flips them and the spikes upside
// down. Undo and redo set the exact state from before and after, attribute
// texts included, so a "mirrored_h" of "2" comes back as "2".
class CommandMirror : public Command
{
public:
    CommandMirror(MapDocument* document, const QVector<Entity*>& selection, bool vertically);
    // Whether mirroring the selection this way changes anything at all.
    static bool changesAny(const QVector<Entity*>& selection, bool vertically);
    void undo() override;
    void redo() override;
    // It holds the objects themselves, never the list entries that stand for them.
    void replaceEntity(Entity*, Entity*) override {}
    MapDocument* targetDocument() const override { return document; }
    QString text() const override { return QStringLiteral("Mirror"); }

private:
    struct State {
        bool horizontally = false;
        bool vertically = false;
        bool flipped = false;
        std::optional<QString> attributeH; // empty when the attribute is absent
        std::optional<QString> attributeV;
    };
    struct Mirrored {
        Entity* entity = nullptr; // the object, never its stand-in; not owned
        State before;
        State after;
    };
    static State stateOf(Entity* e);
    static void setState(Entity* e, const State& state);
    void apply(bool forward);

    MapDocument* document = nullptr;
    bool vertically = false;
    bool recorded = false;
    QVector<Mirrored> mirrored;
};
