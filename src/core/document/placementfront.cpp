#include "placementfront.h"

#include "mapdocument.h"

PlacementFront::PlacementFront(List& list)
    : list(list)
    , firstLayered(list.end())
    , lookedAt(list.end())
{
}

PlacementFront::List::iterator PlacementFront::place(Entity* entry)
{
    const double layer = MapDocument::layerValue(entry);
    reachBack(layer);
    // The last entry at least as far back: the entry goes right in front of it.
    const auto fartherBack = placeBefore.lower_bound(layer);
    List::iterator& before = fartherBack != placeBefore.end() ? fartherBack->second : firstLayered;
    const List::iterator at = list.insert(before, entry);
    // An entry without a layer is passed by whatever comes after it, as
    // the connectors are.
    if (MapDocument::hasLayer(entry)) {
        const List::iterator next = before;
        before = at;
        // Where that entry has the same layer, this one takes its place in
        // the map: it is the last of that layer now.
        placeBefore[layer] = next;
    }
    return at;
}

void PlacementFront::reachBack(double layer)
{
    while (!lookedAtAll && !(metLayer && deepest >= layer)) {
        // Once at the beginning, entries placed go before what was first.
        if (lookedAt == list.begin()) {
            lookedAtAll = true;
            return;
        }
        --lookedAt;
        Entity* e = *lookedAt;
        if (!MapDocument::hasLayer(e))
            continue;
        const double eLayer = MapDocument::layerValue(e);
        if (!metLayer || eLayer > deepest) {
            placeBefore[eLayer] = firstLayered;
            deepest = eLayer;
            metLayer = true;
        }
        firstLayered = lookedAt;
    }
}
