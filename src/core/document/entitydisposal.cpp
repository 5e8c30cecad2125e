#include "entitydisposal.h"

#include "entity.h"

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
    worker = std::thread([doomed = std::move(held)] { qDeleteAll(doomed); });
    held.clear();
}

void EntityDisposal::wait()
{
    if (worker.joinable())
        worker.join();
    qDeleteAll(held);
    held.clear();
}
