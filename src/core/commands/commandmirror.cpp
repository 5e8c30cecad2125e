/*
 * Mirrors the pictures and spikes of a selection. The constructor picks the entities that can
 * mirror and records their state; the first redo lets them toggle themselves and records the
 * result. From then on undo and redo write one of the two recorded states back whole, so repeating
 * them cannot drift.
 */
#include "commandmirror.h"

#include "dummyentity.h"
#include "imageentity.h"

namespace {

bool isSpikes(Entity* e)
{
    return e->typeName() == QLatin1String("Spikes");
}

// Pictures mirror either way; spikes only flip upside down.
bool mirrors(Entity* e, bool vertically)
{
    if (!e)
        return false;
    // Judged by the entity that standsFor gives, which is also the one the constructor records and
    // redo changes.
    e = standsFor(e);
    if (e->kind() == KindImage && dynamic_cast<ImageEntity*>(e))
        return true;
    return vertically && isSpikes(e);
}

const QString attributeH = QStringLiteral("mirrored_h");
const QString attributeV = QStringLiteral("mirrored_v");

} // namespace

CommandMirror::CommandMirror(MapDocument* document, const QVector<Entity*>& selection, bool vertically)
    : document(document)
    , vertically(vertically)
{
    for (Entity* e : selection) {
        // The state before is taken here and not in redo, so the command has to be done before
        // anything else changes the mirroring of these entities.
        if (mirrors(e, vertically))
            mirrored.append(Mirrored{standsFor(e), stateOf(standsFor(e)), State()});
    }
}

// Applies the constructor's own test, so true means that a command made from the same selection
// would have at least one entity to mirror.
bool CommandMirror::changesAny(const QVector<Entity*>& selection, bool vertically)
{
    for (Entity* e : selection) {
        if (mirrors(e, vertically))
            return true;
    }
    return false;
}

// Takes the flags and the attribute texts alike, because setState writes both. An absent attribute
// leaves its optional empty, which makes setState remove it instead of storing an empty text.
CommandMirror::State CommandMirror::stateOf(Entity* e)
{
    State state;
    state.flipped = e->flippedVertically;
    if (auto* image = dynamic_cast<ImageEntity*>(e)) {
        state.horizontally = image->mirroredHorizontally;
        state.vertically = image->mirroredVertically;
    }
    if (const auto it = e->attributes.constFind(attributeH); it != e->attributes.constEnd())
        state.attributeH = *it;
    if (const auto it = e->attributes.constFind(attributeV); it != e->attributes.constEnd())
        state.attributeV = *it;
    return state;
}

void CommandMirror::setState(Entity* e, const State& state)
{
    e->flippedVertically = state.flipped;
    if (auto* image = dynamic_cast<ImageEntity*>(e)) {
        image->mirroredHorizontally = state.horizontally;
        image->mirroredVertically = state.vertically;
    }
    auto setAttribute = [e](const QString& name, const std::optional<QString>& value) {
        if (value)
            e->attributes.insert(name, *value);
        else
            e->attributes.remove(name);
    };
    setAttribute(attributeH, state.attributeH);
    setAttribute(attributeV, state.attributeV);
    // Comes last, when the flags and both attributes already hold their final values.
    e->changed();
}

void CommandMirror::redo()
{
    if (recorded) {
        apply(true);
        return;
    }
    // The first time, the entities mirror themselves; what they become is
    // what every later redo sets.
    for (Mirrored& m : mirrored) {
        Entity* e = m.entity;
        // These are the tests mirrors made, so a recorded entity lands in one of the two branches.
        if (auto* image = e->kind() == KindImage ? dynamic_cast<ImageEntity*>(e) : nullptr) {
            if (vertically)
                image->toggleMirroredVertically();
            else
                image->toggleMirroredHorizontally();
        } else if (vertically && isSpikes(e)) {
            e->setFlippedVertically(!e->flippedVertically);
        }
        // Read back from the entity after the toggle, so that whatever toggling did to the
        // attribute texts is recorded too.
        m.after = stateOf(e);
    }
    recorded = true;
}

void CommandMirror::undo()
{
    apply(false);
}

void CommandMirror::apply(bool forward)
{
    for (const Mirrored& m : qAsConst(mirrored))
        setState(m.entity, forward ? m.after : m.before);
}

