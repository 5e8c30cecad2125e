#pragma once

#include "mapproperties.h"

#include <QLinkedList>
#include <QStringRef>
#include <QVector>
#include <memory>

class Entity;
class MapDocument;
class ElementAttributes;

// Builds a map from the elements of a map file as a streaming parser meets
// them (MapFile drives it), with no document tree in between. What it makes
// of a file is what the rules of the format say of every element wherever it
// stands: the first "Map" element gives the properties; every "Vontrels",
// "Entities" and "Images" element, at any depth, is a section whose children
// are read by that section's rules, the sections of each kind in file order;
// a switch reads its children as its targets, a moving box its "Pos" children
// as its route. Everything else is left alone.
class MapReader
{
public:
    MapReader();
    ~MapReader();
    MapReader(const MapReader&) = delete;
    MapReader& operator=(const MapReader&) = delete;

    void startElement(const QStringRef& name, const ElementAttributes& attributes);
    void endElement();
    // Forgets everything read so far, as if new, but for the random seeds its
    // boxes drew: the boxes read next take those first, in the same order.
    void restart();

    // Gives map what was read, in place of its content, placed as Open places
    // it: moved by the adjustments, centred in the map's layout, sorted by layer.
    void finishInto(MapDocument& map);

    // What was read, in file order and where the file has it: the entries of
    // the list, the water (0 for none) and the properties. The caller owns the
    // entries (connectors excepted: their switches own them).
    struct Fragment {
        QLinkedList<Entity*> entries;
        int waterLevel = 0;
        MapProperties properties;
    };
    Fragment takeFragment();

private:
    class Builder;
    class SeedDraws;
    std::unique_ptr<SeedDraws> seeds;
    std::unique_ptr<Builder> builder;
};
