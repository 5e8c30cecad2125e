#include "entitydisposal.h"

#include "entity.h"

#include <system_error>

void EntityDisposal::dispose(QList<Entity*> entities)
{
    wait();
    held = std::move(entities);
    if (held.size() < ThreadFrom)
        wait();
}

void EntityDisposal::start()
{
    if (worker.joinable() || held.isEmpty())
        return;
    try {
        worker = std::thread([doomed = held] { qDeleteAll(doomed); });
    } catch (const std::system_error&) {
        // No thread to be had (a process limit): freed here instead.
        wait();
        return;
    }
    held.clear();
}

void EntityDisposal::wait()
{
    if (worker.joinable())
        worker.join();
    qDeleteAll(held);
    held.clear();
}
