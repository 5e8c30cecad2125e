#include "entitydisposal.h"

#include "entity.h"

#include <QVector>
#include <system_error>

void EntityDisposal::dispose(QLinkedList<Entity*> entries)
{
    wait();
    held.swap(entries);
    if (held.size() < ThreadFrom)
        wait();
}

void EntityDisposal::start()
{
    if (worker.joinable() || held.isEmpty())
        return;
    try {
        // A shared copy: should no thread start, held still has the entries.
        worker = std::thread([doomed = held]() mutable { destroy(doomed); });
    } catch (const std::system_error&) {
        // No thread to be had (a process limit): freed here instead.
        wait();
        return;
    }
    held = QLinkedList<Entity*>();
}

void EntityDisposal::wait()
{
    if (worker.joinable())
        worker.join();
    destroy(held);
}

void EntityDisposal::destroy(QLinkedList<Entity*>& entries)
{
    const Entity::UnwatchedDestruction unwatched;
    // Decided before anything goes: a switch or a stand-in takes objects of
    // its own with it, and no entry may be looked at after that.
    QVector<Entity*> owned;
    owned.reserve(entries.size());
    for (Entity* e : qAsConst(entries)) {
        if (e->kind() != KindConnector)
            owned.append(e);
    }
    qDeleteAll(owned);
    entries.clear();
}
