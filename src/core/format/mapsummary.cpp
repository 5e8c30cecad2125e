/*
 * Boils a map file down to the few values that one line of text reports. readFile() parses the
 * file and passes the document to readDocument(), which lets MapFormat find the root and the
 * sections, then fills the fields; line() only formats what they hold. A read that fails returns
 * before any field is set, so an object used before keeps its earlier summary and the result has
 * to be checked before line() is called.
 */
#include "mapsummary.h"

#include "mapformat.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

namespace {

QString counted(int count, const QString& one, const QString& many)
{
    // Only exactly 1 takes the singular: 0 gives "0 creatures", 1 gives "1 creature".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

} // namespace

bool MapSummary::readFile(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // Both texts go into one arg() call, which fills the places in a single pass: a "%2"
        // within the file name stays as it is.
        if (error)
            *error = QStringLiteral("cannot open map \"%1\": %2").arg(fileName, file.errorString());
        return false;
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(&file, &message, &line, &column)) {
        if (error) {
            *error = QStringLiteral("map \"%1\" is not well-formed XML: %2 at line %3, column %4")
                         .arg(fileName, message)
                         .arg(line)
                         .arg(column);
        }
        return false;
    }
    if (!readDocument(document, error)) {
        // readDocument() leaves only the end of a sentence in error, which is wrapped here with
        // the file name: map "a.xml" holds no Map element.
        if (error)
            *error = QStringLiteral("map \"%1\" %2").arg(fileName, *error);
        return false;
    }
    return true;
}

bool MapSummary::readDocument(const QDomDocument& document, QString* error)
{
    const MapFormat::MapElements found = MapFormat::mapElementsOf(document);
    const QDomElement& map = found.root;
    if (map.isNull()) {
        // The editor would open such a file as an empty map; the game has nothing to play.
        if (error)
            *error = QStringLiteral("holds no Map element");
        return false;
    }
    // The fallbacks apply only where the attribute is missing; one that is present but empty stays
    // empty. A version that is missing or not a number becomes 0.
    name = map.attribute(QStringLiteral("name"), QStringLiteral("new map"));
    author = map.attribute(QStringLiteral("author"), QStringLiteral("Quillmoor Works"));
    version = map.attribute(QStringLiteral("version")).toInt();
    // The counters are only added to below, so they start from zero for each document; otherwise a
    // second read would add to the first.
    creatures = 0;
    entities = 0;
    images = 0;
    water = false;

    for (const QDomElement& section : found.vontrels) {
        for (QDomElement e = section.firstChildElement(QStringLiteral("Vontrel")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("Vontrel")))
            ++creatures;
    }
    for (const QDomElement& section : found.entities)
        countEntities(section);
    // Any child element counts as an image whatever its tag, while the creature sections above
    // count only their Vontrel children.
    for (const QDomElement& section : found.images) {
        for (QDomElement e = section.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            ++images;
    }
    return true;
}

// Adds to the running totals, so it can be called for several sections and for itself. A section
// with a Water at y 5, a plain object and a switch holding two objects gives 4 entities and sets
// water.
void MapSummary::countEntities(const QDomElement& parent)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        if (tag == QLatin1String("Water")) {
            // A surface at 0 means no water at all.
            if (e.attribute(QStringLiteral("y")).toInt() != 0)
                water = true;
            continue;
        }
        ++entities;
        // Objects connected to a switch are written inside it; other children
        // (the path points of a moving box) are not objects.
        if (MapFormat::ruleFor(tag) == MapFormat::RuleSwitch)
            countEntities(e);
    }
}

QString MapSummary::line() const
{
    QString text = QStringLiteral("Vontrel stand-in: map \"%1\" by %2, version %3: %4, %5, %6")
                       .arg(name, author)
                       .arg(version)
                       .arg(counted(creatures, QStringLiteral("creature"), QStringLiteral("creatures")),
                            counted(entities, QStringLiteral("entity"), QStringLiteral("entities")),
                            counted(images, QStringLiteral("image"), QStringLiteral("images")));
    if (water)
        text += QStringLiteral(", water");
    return text;
}
