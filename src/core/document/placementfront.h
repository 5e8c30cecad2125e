#pragma once

#include <QLinkedList>
#include <map>

class Entity;

// Where new entries go in the drawing order: in front of everything, unless
// that would put one before an entry further forward by its "z". That is the
// place a stable sort gives it, so the order shown is the order the file
// opens with. Connectors have no layer: one is passed only on the way to an
// object that must stay in front, so a switch keeps its connector beside it.
//
// A paste places thousands of entries, each among the list and those placed
// before it. None of them walks the list on its own: the list is looked at
// once, from its end (the front of the drawing) back only as far as the
// furthest-back of them needs.
class PlacementFront
{
public:
    using List = QLinkedList<Entity*>;

    explicit PlacementFront(List& list);
    // Puts entry where its layer places it; returns where it went.
    List::iterator place(Entity* entry);

private:
    // Looks further back until an entry of at least this layer has been met,
    // or the whole list.
    void reachBack(double layer);

    List& list; // not owned
    // Each entry further back by its layer than every layered entry after it,
    // by that layer: the last entry that an entry of a layer up to it must
    // stay in front of. Given with the layered entry right after it (or the
    // list's end), before which such an entry goes.
    std::map<double, List::iterator> placeBefore;
    // Before which an entry goes that lies further back than everything
    // looked at: the first layered entry looked at, or the list's end.
    List::iterator firstLayered;
    // How far back the list has been looked at, and the largest layer met.
    List::iterator lookedAt;
    double deepest = 0;
    bool metLayer = false;
    bool lookedAtAll = false;
};
