// The drawing order: `entities` runs from back to front, sorted by descending "z".
#include "mapdocument.h"

#include "documentobserver.h"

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
    // Layers are small whole numbers almost always: read those directly,
    // which toDouble would do far more slowly on a large map.
    const QString& text = *it;
    const int size = text.size();
    const bool negative = size > 0 && text.at(0) == QLatin1Char('-');
    if (size > (negative ? 1 : 0) && size <= 9) {
        int value = 0;
        int i = negative ? 1 : 0;
        for (; i < size; ++i) {
            const ushort c = text.at(i).unicode();
            if (c < '0' || c > '9')
                break;
            value = value * 10 + (c - '0');
        }
        if (i == size)
            return negative ? -double(value) : double(value);
    }
    bool ok = false;
    const double z = text.toDouble(&ok);
    return ok && !std::isnan(z) ? z : 0.0;
}

QString layerText(double z)
{
    return QString::number(z, 'g', 6);
}

Entity* firstSelected(const QVector<Entity*>& selection)
{
    return selection.isEmpty() ? nullptr : selection.first();
}

} // namespace

void MapDocument::sortEntities()
{
    std::vector<std::pair<double, Entity*>> layered;
    layered.reserve(size_t(entities.size()));
    for (Entity* e : qAsConst(entities))
        layered.emplace_back(layerOf(e), e);
    std::stable_sort(layered.begin(), layered.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Written back into the list's own nodes: nothing is freed and allocated
    // again for each of thousands of entities.
    auto place = entities.begin();
    for (const auto& entry : layered)
        *place++ = entry.second;
    entitiesChanged();
}

void MapDocument::moveUp()
{
    if (Entity* e = firstSelected(selection)) {
        e->attributes[zKey] = layerText(layerOf(e) - 1);
        sortEntities();
        if (observer_)
            observer_->mapChanged();
    }
    sortEntities();
}

void MapDocument::moveDown()
{
    if (Entity* e = firstSelected(selection)) {
        e->attributes[zKey] = layerText(layerOf(e) + 1);
        sortEntities();
        if (observer_)
            observer_->mapChanged();
    }
}

// The top and bottom moves copy the other entity's "z" rather than going past
// it: the stable sort then puts the moved entity at the near end of that group.
void MapDocument::moveToTop()
{
    if (Entity* e = firstSelected(selection)) {
        if (!entities.isEmpty())
            e->attributes[zKey] = entities.first()->attributes.value(zKey);
        sortEntities();
        if (observer_)
            observer_->mapChanged();
    }
    sortEntities();
}

void MapDocument::moveToBottom()
{
    if (Entity* e = firstSelected(selection)) {
        if (!entities.isEmpty())
            e->attributes[zKey] = entities.last()->attributes.value(zKey);
        sortEntities();
        if (observer_)
            observer_->mapChanged();
    }
}
