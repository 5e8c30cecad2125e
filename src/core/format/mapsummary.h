#pragma once

#include <QString>

class QDomDocument;
class QDomElement;

// What our stand-in for the game reports about the map it is given: the map's
// name, author and version, and how many creatures, objects and decorations it
// holds, counted the way the editor reads them back. One line of it is enough
// to see that a test run wrote the map the designer was looking at.
class MapSummary
{
public:
    // Reads the map file; false when it cannot be opened, is not well-formed
    // XML or holds no "Map" element, with the reason as one line in error.
    bool readFile(const QString& fileName, QString* error);
    // The same for a parsed document; the sections are found anywhere in it
    // and every occurrence counts, as the editor's reader does.
    bool readDocument(const QDomDocument& document, QString* error);

    // "Vontrel stand-in: map "NAME" by AUTHOR, version V: C creatures,
    // E entities, I images", followed by ", water" when the map has water.
    QString line() const;

    QString name;
    QString author;
    int version = 0;
    int creatures = 0;
    int entities = 0; // connected objects inside switches included, the water marker not
    int images = 0;
    bool water = false;

private:
    void countEntities(const QDomElement& parent);
};
