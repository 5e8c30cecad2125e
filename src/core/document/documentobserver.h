#pragma once

#include <QVector>
#include <functional>

class Entity;

// What a view of a MapDocument is told: everything it has to show again, and
// which entities a dropped command is about to destroy. A document
// has at most one observer; a document without one is edited all the same.
class DocumentObserver
{
public:
    // Entries were added, removed, replaced or reordered.
    virtual void entityListChanged() = 0;
    // Where the entity is painted must be shown again: it comes or goes.
    virtual void entityAreaChanged(Entity* entity) = 0;
    // Something drawn over the whole map changed (the water, the order).
    virtual void mapChanged() = 0;
    // Every entity of the document is about to be destroyed: let go of them.
    virtual void documentCleared() = 0;
    // The size the map is laid out in changed.
    virtual void layoutSizeChanged() = 0;
    // `to` took the place of `from` in the list (a newly linked target's stand-in).
    virtual void entityReplaced(Entity* from, Entity* to) = 0;
    // A command is about to destroy every entity for which isReleased is true,
    // none of them in the map: let go of them.
    virtual void entitiesReleased(const std::function<bool(Entity*)>& isReleased) = 0;
    // These entries were selected by their marks alone, without each telling
    // its watcher.
    virtual void selectionMarked(const QVector<Entity*>& entries) = 0;

protected:
    ~DocumentObserver() = default;
};
