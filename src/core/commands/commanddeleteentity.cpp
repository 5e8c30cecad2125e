#include "commanddeleteentity.h"

#include "mapdocument.h"
#include "dummyentity.h"
#include "entity.h"
#include "switchentity.h"

#include <QSet>

CommandDeleteEntity::CommandDeleteEntity(MapDocument* document, const QVector<Entity*>& selection)
    : document(document)
{
    QSet<Entity*> chosen;
    for (Entity* e : selection) {
        // A connector is its switch's handle: it leaves the map and comes back
        // with its switch only. Listed here as well, undo would list it twice.
        if (!e || e->kind() == KindConnector)
            continue;
        // A portal's exit or a constraint's area goes with its first half.
        Entity* listed = MapDocument::listedEntry(e);
        // addEntity does not look for duplicates: an entity listed twice would be
        // put in the list twice by undo and destroyed twice with the map.
        if (!chosen.contains(listed)) {
            chosen.insert(listed);
            entities.append(listed);
        }
    }
}

CommandDeleteEntity::~CommandDeleteEntity()
{
    // Chosen before anything goes: a switch takes its connector with it.
    QVector<Entity*> owned;
    for (const MapDocument::ListSlot& slot : qAsConst(places)) {
        if (slot.entity->kind() != KindConnector)
            owned.append(slot.entity);
    }
    for (Entity* e : qAsConst(owned))
        document->discardEntity(e);
}

void CommandDeleteEntity::redo()
{
    links.clear();
    places = document->takeEntities(QVector<Entity*>(entities.begin(), entities.end()), [this](Entity* e) {
        if (SwitchEntity* sw = MapDocument::linkedSwitch(e))
            links.insert(e, Link{sw, sw->indexOfTarget(static_cast<DummyEntity*>(e)->wrappedEntity)});
    });
    document->selectOnly(nullptr);
}

void CommandDeleteEntity::undo()
{
    document->putBack(places);
    QSet<Entity*> listed;
    for (const MapDocument::ListSlot& slot : qAsConst(places))
        listed.insert(slot.entity);
    // Backwards, so that the water surface is the one the first marker set,
    // and each target regains its own place in its switch's list; after
    // every entity is back, so that a switch deleted together with the
    // dummies of its targets is in the map again when they are linked to it.
    for (auto it = entities.end(); it != entities.begin();) {
        --it;
        if (MapDocument::isWaterMarker(*it))
            document->addEntity(*it);
        if (links.contains(*it) && listed.contains(*it)) {
            const Link link = links.value(*it);
            document->restoreLink(*it, link.sw, link.index);
        }
    }
    places.clear();
    document->setSelection(QVector<Entity*>(entities.begin(), entities.end()));
}

void CommandDeleteEntity::replaceEntity(Entity* from, Entity* to)
{
    for (Entity*& e : entities) {
        if (e == from)
            e = to;
    }
    for (MapDocument::ListSlot& slot : places) {
        if (slot.entity == from)
            slot.entity = to;
    }
    if (links.contains(from))
        links.insert(to, links.take(from));
}
