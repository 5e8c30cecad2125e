#include "mapfragment.h"

#include "dummyentity.h"
#include "entitycatalog.h"
#include "mapdocument.h"
#include "mapfile.h"
#include "mapreader.h"
#include "switchentity.h"
#include "xmlelement.h"

#include <QDomDocument>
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

// Bare elements, as copied out of a map file, each put into the section its
// name belongs to; null when text is not a run of bare elements.
QByteArray wrapBareElements(const QByteArray& text)
{
    QSet<QString> vontrels{QStringLiteral("Vontrel")};
    QSet<QString> images;
    for (const EntityCatalog::Entry& entry : EntityCatalog::entries(0))
        vontrels.insert(QString::fromLatin1(entry.typeName));
    for (const EntityCatalog::Entry& entry : EntityCatalog::entries(2))
        images.insert(QString::fromLatin1(entry.typeName));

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
        if (xml.hasError() || xml.isDTD() || xml.isEntityReference())
            return QByteArray();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 2) {
                const QString name = xml.name().toString();
                if (name == QLatin1String("Map") || name == QLatin1String("Vontrels")
                    || name == QLatin1String("Entities") || name == QLatin1String("Images"))
                    return QByteArray();
                current = writers[vontrels.contains(name) ? 0 : images.contains(name) ? 2 : 1];
            }
        }
        if (depth >= 2 && current)
            current->writeCurrentToken(xml);
        if (xml.isEndElement() && --depth == 1)
            current = nullptr;
    }
    if (xml.hasError())
        return QByteArray();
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
    MapFile file;
    if (text.size() > file.maxFileSize) {
        error = QStringLiteral("the text is too large for a map");
        return false;
    }
    QByteArray fragment = text;
    const QByteArray wrapped = wrapBareElements(text);
    if (!wrapped.isEmpty())
        fragment = wrapped;
    MapReader reader;
    if (!file.parse(fragment, reader)) {
        error = file.error().describe();
        return false;
    }
    const MapReader::Fragment read = reader.takeFragment();
    entries = QVector<Entity*>(read.entries.begin(), read.entries.end());
    if (entries.isEmpty()) {
        error = QStringLiteral("the text holds no objects");
        return false;
    }
    return true;
}
