#include "commanddeleteentity.h"

#include "mapdocument.h"
#include "dummyentity.h"
#include "entity.h"
#include "switchentity.h"

CommandDeleteEntity::CommandDeleteEntity(MapDocument* document, const QVector<Entity*>& selection)
    : document(document)
{
    for (Entity* e : selection) {
        // A connector is its switch's handle: it leaves the map and comes back
        // with its switch only. Listed here as well, undo would list it twice.
        if (!e || e->kind() == KindConnector)
            continue;
        // A portal's exit or a constraint's area goes with its first half.
        Entity* listed = MapDocument::listedEntry(e);
        // addEntity does not look for duplicates: an entity listed twice would be
        // put in the list twice by undo and destroyed twice with the map.
        if (!entities.contains(listed))
            entities.append(listed);
    }
}

CommandDeleteEntity::~CommandDeleteEntity()
{
    // Chosen before anything goes: a switch takes its connector with it.
    QVector<Entity*> owned;
    for (const QVector<MapDocument::ListSlot>& entitySlots : qAsConst(places)) {
        for (const MapDocument::ListSlot& slot : entitySlots) {
            if (slot.entity->kind() != KindConnector)
                owned.append(slot.entity);
        }
    }
    for (Entity* e : qAsConst(owned))
        document->discardEntity(e);
}

void CommandDeleteEntity::redo()
{
    places.clear();
    links.clear();
    for (Entity* e : qAsConst(entities)) {
        if (SwitchEntity* sw = MapDocument::linkedSwitch(e))
            links.insert(e, Link{sw, sw->indexOfTarget(static_cast<DummyEntity*>(e)->wrappedEntity)});
        places.append(document->takeEntity(e));
    }
    document->selectOnly(nullptr);
}

void CommandDeleteEntity::undo()
{
    // Backwards, so that every entry finds the list as it was when it was taken.
    int i = places.size();
    for (auto it = entities.end(); it != entities.begin() && i > 0;) {
        --it;
        --i;
        document->putBack(*it, places.at(i));
    }
    // After every entity is back, so that a switch deleted together with the
    // dummies of its targets is in the map again when they are linked to it;
    // backwards too, so that each target regains its own place in its switch's list.
    for (auto it = entities.end(); it != entities.begin();) {
        --it;
        if (links.contains(*it)) {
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
    for (QVector<MapDocument::ListSlot>& entitySlots : places) {
        for (MapDocument::ListSlot& slot : entitySlots) {
            if (slot.entity == from)
                slot.entity = to;
        }
    }
    if (links.contains(from))
        links.insert(to, links.take(from));
}
