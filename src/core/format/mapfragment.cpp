#include "mapfragment.h"

#include "dummyentity.h"
#include "entitycatalog.h"
#include "entitytypes.h"
#include "mapdocument.h"
#include "mapfile.h"
#include "mapformat.h"
#include "mapreader.h"
#include "switchentity.h"
#include "xmlelement.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

const QString MapFragment::MimeType = QStringLiteral("application/x-stagecrafter-map");

namespace {

const char* sectionTag(int kind)
{
    switch (kind) {
    case KindVontrel:
        return "Vontrels";
    case KindImage:
        return "Images";
    default:
        return "Entities";
    }
}

class FragmentWriter
{
public:
    explicit FragmentWriter(const QSet<Entity*>& objects)
        : objects(objects)
    {
    }

    // Writes e, and below a switch only the targets that are copied too.
    void write(Entity* e, XmlElement& element)
    {
        visited.insert(e);
        e->writeXml(element);
        auto* sw = dynamic_cast<SwitchEntity*>(e);
        if (!sw)
            return;
        element.children.clear();
        for (Entity* target : qAsConst(sw->targets)) {
            if (!objects.contains(target)) {
                ++linksLeftOut;
                continue;
            }
            if (visited.contains(target))
                continue;
            XmlElement child;
            write(target, child);
            element.appendChild(std::move(child));
        }
    }

    const QSet<Entity*>& objects;
    QSet<Entity*> visited;
    int linksLeftOut = 0;
};

// The section (0 creatures, 1 objects, 2 pictures) that a bare element of
// this name belongs to, or -1 for a name the editor knows nothing of: text
// that merely looks like markup must not paste as invisible objects.
int sectionOfBareElement(const QString& name)
{
    if (name == QLatin1String("Vontrel"))
        return 0;
    for (const EntityCatalog::Entry& entry : EntityCatalog::entries(KindEntity)) {
        if (name == QLatin1String(entry.typeName))
            return 1;
    }
    for (const EntityCatalog::Entry& entry : EntityCatalog::entries(KindImage)) {
        if (name == QLatin1String(entry.typeName))
            return 2;
    }
    // A type of another game version, known by its picture.
    if (QFileInfo::exists(EntityTypes::imageFileFor(KindEntity, name)))
        return 1;
    if (QFileInfo::exists(EntityTypes::imageFileFor(KindImage, name)))
        return 2;
    return -1;
}

// What clipboard text holds, looked at before any of it is read as a map.
enum class TextShape { NoMap, Map, BareElements };

// A whole document whose root is "Map", as Copy writes it (a declaration may
// come first).
bool isMapDocument(const QByteArray& text)
{
    QXmlStreamReader xml(text);
    int depth = 0;
    bool map = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isDTD() || xml.isEntityReference())
            return false;
        if (xml.isStartElement() && depth++ == 0)
            map = xml.name() == QLatin1String("Map");
        if (xml.isEndElement())
            --depth;
    }
    return map && !xml.hasError();
}

// A run of elements each of which names a kind the editor knows.
bool isBareElements(const QByteArray& text)
{
    QXmlStreamReader xml(QByteArray("<r>") + text + QByteArray("</r>"));
    int depth = 0;
    int elements = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isDTD() || xml.isEntityReference())
            return false;
        if (xml.isStartElement() && ++depth == 2) {
            ++elements;
            if (sectionOfBareElement(xml.name().toString()) < 0)
                return false;
        }
        if (xml.isEndElement())
            --depth;
    }
    return elements > 0 && !xml.hasError();
}

TextShape shapeOf(const QByteArray& text)
{
    if (isMapDocument(text))
        return TextShape::Map;
    return isBareElements(text) ? TextShape::BareElements : TextShape::NoMap;
}

// Bare elements, as copied out of a map file, each put into the section its
// name belongs to; shapeOf has found every one of them known.
QByteArray wrapBareElements(const QByteArray& text)
{
    QString sections[3];
    QXmlStreamWriter vontrelWriter(&sections[0]);
    QXmlStreamWriter objectWriter(&sections[1]);
    QXmlStreamWriter imageWriter(&sections[2]);
    QXmlStreamWriter* writers[3] = {&vontrelWriter, &objectWriter, &imageWriter};
    QXmlStreamReader xml(QByteArray("<r>") + text + QByteArray("</r>"));
    QXmlStreamWriter* current = nullptr;
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && ++depth == 2)
            current = writers[qMax(0, sectionOfBareElement(xml.name().toString()))];
        if (depth >= 2 && current)
            current->writeCurrentToken(xml);
        if (xml.isEndElement() && --depth == 1)
            current = nullptr;
    }
    QByteArray wrapped("<Map>");
    const char* tags[] = {"Vontrels", "Entities", "Images"};
    for (int i = 0; i < 3; ++i) {
        if (!sections[i].isEmpty())
            wrapped += QByteArray("<") + tags[i] + ">" + sections[i].toUtf8() + "</" + tags[i] + ">";
    }
    return wrapped + "</Map>";
}

} // namespace

MapFragment::Written MapFragment::write(const MapDocument& map)
{
    // A portal's exit or a constraint's area stands for its first half.
    QSet<Entity*> selected;
    for (Entity* e : map.selection)
        selected.insert(e);
    for (Entity* e : map.selectedEntries())
        selected.insert(e);
    // The objects themselves, in drawing order: a linked target stands behind
    // its dummy.
    QVector<Entity*> ordered;
    QSet<Entity*> objects;
    for (Entity* listed : map.entities) {
        Entity* object = standsFor(listed);
        const int kind = object->kind();
        if (kind != KindVontrel && kind != KindEntity && kind != KindImage)
            continue;
        const bool chosen = selected.contains(listed) || selected.contains(object);
        if (chosen && !objects.contains(object)) {
            objects.insert(object);
            ordered.append(object);
        }
    }

    FragmentWriter writer(objects);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Map"));
    document.appendChild(root);
    QDomElement sections[3];
    const int kinds[3] = {KindVontrel, KindEntity, KindImage};
    for (int i = 0; i < 3; ++i)
        sections[i] = document.createElement(QString::fromLatin1(sectionTag(kinds[i])));
    Written written;
    for (Entity* object : qAsConst(ordered)) {
        // A target goes inside its switch when that is copied too.
        SwitchEntity* sw = object->connectedSwitch;
        if (sw && objects.contains(sw))
            continue;
        if (sw)
            ++writer.linksLeftOut;
        XmlElement element;
        writer.write(object, element);
        const int kind = object->kind();
        sections[kind == KindVontrel ? 0 : kind == KindImage ? 2 : 1].appendChild(element.toDom(document));
    }
    written.objects = objects.size();
    // At the numbers the map's file has them, so that the text means the same
    // in a text editor as in the map.
    const QPoint offset = map.fileOffset();
    MapFormat::shiftSections(sections[1], sections[0], sections[2], {offset.x(), offset.y()});
    for (const QDomElement& section : sections) {
        if (section.hasChildNodes())
            root.appendChild(section);
    }
    written.text = MapFile::documentText(document);
    written.linksLeftOut = writer.linksLeftOut;
    return written;
}

bool MapFragment::read(const QByteArray& text, QVector<Entity*>& entries, QString& error)
{
    const QString noObjects = QStringLiteral("the clipboard holds no map objects");
    MapFile file;
    if (text.size() > file.maxFileSize) {
        error = QStringLiteral("the text is too large for a map");
        return false;
    }
    const TextShape shape = shapeOf(text);
    if (shape == TextShape::NoMap) {
        error = noObjects;
        return false;
    }
    MapReader reader;
    if (!file.parse(shape == TextShape::BareElements ? wrapBareElements(text) : text, reader)) {
        // Where in the text it failed means nothing to a designer pasting it.
        error = QStringLiteral("the clipboard's map objects cannot be placed: %1").arg(file.error().message);
        return false;
    }
    const MapReader::Fragment read = reader.takeFragment();
    entries = QVector<Entity*>(read.entries.begin(), read.entries.end());
    if (entries.isEmpty()) {
        error = noObjects;
        return false;
    }
    return true;
}
