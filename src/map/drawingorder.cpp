// The drawing order: `entities` runs from back to front, sorted by descending "z".
#include "canvas.h"

#include "entity.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString zKey = QStringLiteral("z");

// Reading an entity's layer gives it an empty "z" when it has none; text that is
// not a number counts as 0.
double layerOf(Entity* e)
{
    // Looked up without writing: entities read from a file share their
    // attribute tables, and a write would give each its own copy.
    const auto it = e->attributes.constFind(zKey);
    if (it == e->attributes.constEnd()) {
        e->attributes.insert(zKey, QString());
        return 0.0;
    }
    bool ok = false;
    const double z = it->toDouble(&ok);
    return ok && !std::isnan(z) ? z : 0.0;
}

QString layerText(double z)
{
    return QString::number(z, 'g', 6);
}

Entity* firstSelected(const QLinkedList<Entity*>& selection)
{
    return selection.isEmpty() ? nullptr : selection.first();
}

} // namespace

void Canvas::sortEntities()
{
    std::vector<std::pair<double, Entity*>> layered;
    layered.reserve(size_t(entities.size()));
    for (Entity* e : qAsConst(entities))
        layered.emplace_back(layerOf(e), e);
    std::stable_sort(layered.begin(), layered.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    entities.clear();
    for (const auto& entry : layered)
        entities.append(entry.second);
    entitiesChanged();
}

void Canvas::moveUp()
{
    if (Entity* e = firstSelected(selection)) {
        e->attributes[zKey] = layerText(layerOf(e) - 1);
        sortEntities();
        update();
    }
    sortEntities();
}

void Canvas::moveDown()
{
    if (Entity* e = firstSelected(selection)) {
        e->attributes[zKey] = layerText(layerOf(e) + 1);
        sortEntities();
        update();
    }
}

// The top and bottom moves copy the other entity's "z" rather than going past
// it: the stable sort then puts the moved entity at the near end of that group.
void Canvas::moveToTop()
{
    if (Entity* e = firstSelected(selection)) {
        if (!entities.isEmpty())
            e->attributes[zKey] = entities.first()->attributes.value(zKey);
        sortEntities();
        update();
    }
    sortEntities();
}

void Canvas::moveToBottom()
{
    if (Entity* e = firstSelected(selection)) {
        if (!entities.isEmpty())
            e->attributes[zKey] = entities.last()->attributes.value(zKey);
        sortEntities();
        update();
    }
}
