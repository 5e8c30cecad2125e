#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class Entity;
class MapDocument;

// A part of a map as the clipboard carries it: a "Map" element whose sections
// hold objects as the map file writes them, at the coordinates of the map's
// file (MapDocument::toFile).
// Whatever is read back goes through the checks and limits of Open.
class MapFragment
{
public:
    // The MIME type under which the editor puts a fragment on the clipboard,
    // beside the same text as plain text.
    static const QString MimeType;

    struct Written {
        QByteArray text;
        int objects = 0;
        // Links between a copied object and one outside the copy: left out.
        int linksLeftOut = 0;
    };
    // The selected objects of map, in drawing order. The water is the map's
    // and a switch's connector its switch's: neither is an object to copy.
    static Written write(const MapDocument& map);

    // The list entries that text describes (switches with their connectors,
    // linked targets behind their stand-ins), owned by the caller and at the
    // coordinates the text gives, which are a file's; false, with error set, for text that is no
    // fragment, fails a check or holds no object. Elements copied out of a
    // map file without their section are read by their names.
    static bool read(const QByteArray& text, QVector<Entity*>& entries, QString& error);
};
