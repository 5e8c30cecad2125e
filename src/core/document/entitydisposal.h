#pragma once

#include <QLinkedList>
#include <thread>

class Entity;

// Frees a map's entries that nothing refers to any more on a thread of its
// own. Freeing the twenty thousand entities of a large map takes about a
// fifth of reading one, and nobody needs to wait for it: the map that Open
// replaces is out of the document, the view and the history by then. Small
// maps are freed at once, where a thread would cost more than it saves.
//
// The entities go without telling their watcher (Entity::UnwatchedDestruction):
// the view has let go of the whole map, and no entity is looked at on the
// editor's thread again, not even to unwatch it.
class EntityDisposal
{
public:
    EntityDisposal() = default;
    ~EntityDisposal() { wait(); }
    EntityDisposal(const EntityDisposal&) = delete;
    EntityDisposal& operator=(const EntityDisposal&) = delete;

    // Takes over a map's entries, which must be out of every other list;
    // connectors go with their switches. They are freed by start(), or else
    // by the next dispose() or wait().
    void dispose(QLinkedList<Entity*> entries);
    // Frees what was handed over on the thread.
    void start();
    // Returns once everything handed over is freed.
    void wait();

private:
    static constexpr int ThreadFrom = 1024;
    static void destroy(QLinkedList<Entity*>& entries);
    QLinkedList<Entity*> held;
    std::thread worker;
};
