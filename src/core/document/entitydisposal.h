#pragma once

#include <QList>
#include <thread>

class Entity;

// Frees entities that nothing refers to any more on a thread of its own.
// Freeing the twenty thousand entities of a large map takes about a fifth of
// reading one, and nobody needs to wait for it: the map that Open replaces is
// out of the document, the view and the history by then. Small batches are
// freed at once, where a thread would cost more than it saves.
class EntityDisposal
{
public:
    EntityDisposal() = default;
    ~EntityDisposal() { wait(); }
    EntityDisposal(const EntityDisposal&) = delete;
    EntityDisposal& operator=(const EntityDisposal&) = delete;

    // Takes the entities over; they must be unwatched and out of every list.
    // They are freed by start(), or else by the next dispose() or wait().
    void dispose(QList<Entity*> entities);
    // Frees what was handed over on the thread.
    void start();
    // Returns once everything handed over is freed.
    void wait();

private:
    static constexpr int ThreadFrom = 1024;
    QList<Entity*> held;
    std::thread worker;
};
