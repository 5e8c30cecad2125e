#pragma once

#include "elementwatcher.h"

#include <QStringList>
#include <QVector>

// What check warns of in a map file that opens: element names that no rule
// and no palette entry knows, attributes the reader takes as integers that
// are none, and "z" values that are not finite numbers. Gathered from the
// elements as the one reading of the file meets them (see MapFile::watcher),
// and given in the order of the sections they stand in: the map's own
// attributes, then every creature section, every object section and every
// picture section, each in file order.
class MapWarnings : public ElementWatcher
{
public:
    void startElement(const QStringRef& name, const ElementAttributes& attributes, const PlaceOf& place) override;
    void endElement() override;
    void restart() override;

    QStringList warnings() const;

private:
    enum Section { Creatures, Objects, Pictures, NoSection };
    // An open element: what its children are to the reader.
    struct Open {
        int section = -1; // the section it starts, an index into sections
        int objectsOf = -1; // the section whose object it is, if any
        bool isSwitch = false; // its children are objects too
        bool isMovingBox = false; // its "Pos" children are points of its route
    };
    // The warnings of one element, which tells where it stands only if asked.
    class Finding;

    void checkChild(const Open& parent, Open& child, Finding& finding);
    // Also tells object what its children are.
    void checkObject(Finding& finding, int section, Open& object);

    QVector<Open> open;
    QStringList mapWarnings;
    bool mapSeen = false;
    struct SectionWarnings {
        Section kind;
        QStringList warnings;
    };
    QVector<SectionWarnings> sections; // in file order
};
