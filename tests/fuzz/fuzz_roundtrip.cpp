// libFuzzer target: any input the map loader accepts is read into a map
// document, as Open does, saved, read again and saved again; read in pieces
// of a few bytes it must give what it gives in one piece, and the reader of
// plain text must make of it what the streaming reader makes. The saved text
// must load, the second save must be the first byte for byte, each must be
// the text of the DOM with its coordinates shifted in place, and a map read
// from the loader's DOM must save as the one read straight from the bytes.
// The same input pasted as clipboard text must copy and paste again alike.
// Run by scripts/fuzz; findings become fixtures in tests/data/fuzz.
#include "commandpasteentities.h"
#include "entity.h"
#include "mapdocument.h"
#include "mapfile.h"
#include "mapfragment.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDomDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

MapFile* file = nullptr;
// The same loader handing the text to the streaming reader in one piece.
MapFile* wholeFile = nullptr;
// The loader as Open uses it: plain text goes to the plain reader.
MapFile* plainFile = nullptr;

[[noreturn]] void finding(const char* what, const QByteArray& first, const QByteArray& second)
{
    std::fprintf(stderr, "%s\n--- first save ---\n%s\n--- second ---\n%s\n", what, first.constData(), second.constData());
    std::abort();
}

QByteArray save(const MapDocument& map)
{
    // As Save writes it, the coordinates shifted while the text is written.
    QByteArray text;
    QString problem;
    // Whatever the loader let in can be written.
    if (!MapFile::mapText(map, text, &problem))
        finding(qPrintable(QStringLiteral("a map that opened could not be saved: ") + problem), QByteArray(), QByteArray());
    QDomDocument document;
    MapFile::buildDocument(map, document);
    const QByteArray shifted = MapFile::documentText(document);
    if (shifted != text)
        finding("the text shifted while written differs from the document shifted in place", text, shifted);
    return text;
}

bool hasBreaksInAttributes(QDomElement element)
{
    for (; !element.isNull(); element = element.nextSiblingElement()) {
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QString value = attributes.item(i).toAttr().value();
            if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\t')))
                return true;
        }
        if (hasBreaksInAttributes(element.firstChildElement()))
            return true;
    }
    return false;
}

// Pasted into a new map and copied from it: the text of the copy.
QByteArray pasteAndCopy(const QVector<Entity*>& entries)
{
    MapDocument pasted;
    // The text holds a file's numbers, which the map's file offset turns
    // into its own, as Paste does; the copy turns them back.
    const QPoint offset = pasted.fileOffset();
    for (Entity* e : entries)
        e->moveBy(-offset.x(), -offset.y());
    pasted.history.push(new CommandPasteEntities(&pasted, entries, QStringLiteral("Paste")));
    return MapFragment::write(pasted).text;
}

void checkPaste(const QByteArray& input)
{
    QVector<Entity*> entries;
    QString error;
    if (!MapFragment::read(input, entries, error))
        return;
    const QByteArray copied = pasteAndCopy(entries);
    QVector<Entity*> again;
    if (!MapFragment::read(copied, again, error))
        finding(qPrintable(QStringLiteral("a copy does not paste: ") + error), copied, QByteArray());
    const QByteArray copiedAgain = pasteAndCopy(again);
    if (copiedAgain != copied)
        finding("a copy pasted and copied again differs", copied, copiedAgain);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Lives as long as the process: libFuzzer never returns from its loop.
    static QCoreApplication app(*argc, *argv);
    file = new MapFile;
    // The inputs are small; the loader need not allow for 64 MiB.
    file->maxFileSize = 1024 * 1024;
    // Pieces of a few bytes put seams everywhere: the map read must not notice them.
    file->readPieceSize = 7;
    file->readsPlainXmlFirst = false;
    wholeFile = new MapFile;
    wholeFile->maxFileSize = file->maxFileSize;
    wholeFile->readPieceSize = 0;
    wholeFile->readsPlainXmlFirst = false;
    plainFile = new MapFile;
    plainFile->maxFileSize = file->maxFileSize;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    checkPaste(input);
    MapDocument map;
    // A box the file gives no seed gets a random one: both reads draw the same.
    std::srand(1);
    const bool loaded = file->parse(input, map);
    MapDocument inOnePiece;
    std::srand(1);
    if (wholeFile->parse(input, inOnePiece) != loaded
        || wholeFile->error().describe() != file->error().describe())
        finding(qPrintable(QStringLiteral("read in pieces: %1; in one piece: %2")
                               .arg(file->error().describe(), wholeFile->error().describe())),
                QByteArray(), QByteArray());
    MapDocument plainly;
    std::srand(1);
    if (plainFile->parse(input, plainly) != loaded || plainFile->error().describe() != file->error().describe())
        finding(qPrintable(QStringLiteral("read by the streaming reader: %1; plain text first: %2")
                               .arg(file->error().describe(), plainFile->error().describe())),
                QByteArray(), QByteArray());
    if (!loaded)
        return 0;
    const QByteArray first = save(map);
    if (save(inOnePiece) != first)
        finding("the map read in pieces saves otherwise than the one read in one piece", first, save(inOnePiece));
    if (save(plainly) != first)
        finding("the map read as plain text saves otherwise than the one the streaming reader read", first,
                save(plainly));

    QDomDocument dom;
    if (!file->parse(input, dom))
        finding(qPrintable(QStringLiteral("the map loads, its DOM does not: ") + file->error().describe()), first,
                QByteArray());
    MapDocument fromDom;
    std::srand(1);
    fromDom.readMap(dom);
    // The DOM parser keeps line breaks and tabs written as such in attribute
    // values, which XML reads, as Open does, as spaces; in the DOM they look
    // like those written as character references, which both keep.
    if (!hasBreaksInAttributes(dom.documentElement()) && save(fromDom) != first)
        finding("the map read from the DOM saves otherwise than the one read from the bytes", first, save(fromDom));

    MapDocument reread;
    if (!file->parse(first, reread))
        finding(qPrintable(QStringLiteral("the saved map does not load: ") + file->error().describe()), first, QByteArray());
    // Raised from the same version, the second save must be the first.
    MapProperties properties = reread.properties();
    properties.version = map.properties().version;
    reread.setProperties(properties);
    const QByteArray second = save(reread);
    if (second != first)
        finding("the second save differs from the first", first, second);
    return 0;
}
