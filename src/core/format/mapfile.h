#pragma once

#include <QDomDocument>
#include <QString>
#include <QtGlobal>
#include <functional>

class ElementWatcher;
class MapDocument;
class MapReader;
class QByteArray;
class QIODevice;

// Why a map file could not be read or written. line and column are 1-based
// places in the text, or 0 when the problem concerns the file as a whole.
struct MapFileError
{
    QString message;
    int line = 0;
    int column = 0;

    bool hasPosition() const { return line > 0; }
    // "line 3, column 7: message", or the message alone.
    QString describe() const;
};

// Map files at the file level: the guarded way from the bytes on disk to a map
// (or a DOM document) and back. The editor's Open and Save and the map tool
// share it, so both refuse the same files for the same reasons.
//
// Every file is read once with a streaming reader, against limits far below
// what the libraries survive and far above what any map needs: a hostile file
// could otherwise crash or stall the editor by its nesting, its entities or
// elements with very many attributes. A map is built from that one reading
// (MapReader); a DOM, for those who want one, only after it.
class MapFile
{
public:
    static constexpr qint64 DefaultMaxFileSize = 64 * 1024 * 1024;
    static constexpr int DefaultMaxDepth = 256;
    static constexpr int DefaultMaxElements = 200000;
    static constexpr int DefaultMaxAttributes = 256;
    static constexpr qint64 DefaultMaxTotalAttributes = 2000000;
    // The streaming reader decodes what it is given at once and keeps it:
    // handed a whole large map, it would hold a decoded copy twice the size
    // of the file while the map is built. It reads the same in pieces.
    static constexpr int ReadPieceSize = 64 * 1024;

    // Limits of what load() and parse() accept; public so that tests, the
    // fuzzer and the settings file can set their own.
    qint64 maxFileSize = DefaultMaxFileSize;
    int maxDepth = DefaultMaxDepth;
    int maxElements = DefaultMaxElements; // texts and comments count too
    int maxAttributes = DefaultMaxAttributes; // per element
    qint64 maxTotalAttributes = DefaultMaxTotalAttributes;
    // Bytes of UTF-8 handed to the streaming reader at a time, 0 for all at
    // once; the fuzzer sets a few to try the seams between the pieces.
    int readPieceSize = ReadPieceSize;

    // Text in the plain XML that maps are saved in goes to a reader of just
    // that (PlainXmlReader), which hands anything else on to the streaming
    // reader; the two make the same of every file. Tests and the fuzzer turn
    // it off to compare them.
    bool readsPlainXmlFirst = true;

    // Told of every element that reaches the map reader in load() and
    // parse(); null for none. Not owned.
    ElementWatcher* watcher = nullptr;

    // What the messages call the file ("map", "settings").
    QString kind = QStringLiteral("map");
    // A document in which the reader would find nothing (no "Map" element and
    // none of the three sections) is refused: opened as an empty map, the next
    // save would overwrite it with one.
    bool requireMapContent = true;

    // Writes one block of the file and returns how many bytes it took, as
    // QIODevice::write does. Tests put a full disk in its place.
    std::function<qint64(QIODevice& device, const char* data, qint64 size)> writeBlock;

    MapFile();

    // Reads fileName into map, as Open does: UTF-8, or UTF-16 with a byte
    // order mark, or the 8-bit encoding its XML declaration names. Only
    // regular files are read, also through symbolic links. On failure the map
    // is left as it was and error() says why.
    bool load(const QString& fileName, MapDocument& map);
    // The same for text already in memory.
    bool parse(const QByteArray& bytes, MapDocument& map);
    // Hands the elements of the text to reader; false, with error() set, when
    // the text is refused (the reader then holds part of it at most).
    bool parse(const QByteArray& bytes, MapReader& reader);
    // Reads fileName into document, with the same checks. On failure the
    // document is left empty.
    bool load(const QString& fileName, QDomDocument& document);
    bool parse(const QByteArray& bytes, QDomDocument& document);

    // Writes the document's text (see documentText) to fileName. The file is
    // replaced only when every byte reached the disk; a failed save leaves an
    // earlier file as it was. Text that load() would refuse (past one of the
    // limits above, say) is not written at all, and error() says why. A
    // symbolic link is followed and the file behind it written; anything at
    // the target that is not a regular file (device, pipe, socket, folder) is
    // refused and left untouched.
    bool save(const QString& fileName, const QDomDocument& document);
    // Writes the document's map (see mapText) to fileName, as save() does.
    bool save(const QString& fileName, const MapDocument& map);
    bool saveBytes(const QString& fileName, const QByteArray& bytes);

    const MapFileError& error() const { return lastError; }

    // The DOM of the map as Save writes it: the sections made here, filled
    // by the document's writer (which writes its properties stamped with
    // today's date and the next version), then put together.
    static void buildDocument(const MapDocument& map, QDomDocument& document);

    // The document as UTF-8 text with an indentation of one space, without
    // declaration. Attributes stand in a fixed order (attributeOrder in mapfile.cpp), so
    // the same map gives the same bytes in every run and on every machine.
    // False, with problem set, when the document holds a character that XML
    // cannot carry: such a file could not be read back.
    static bool documentText(const QDomDocument& document, QByteArray& text, QString* problem = nullptr);
    static QByteArray documentText(const QDomDocument& document);
    // The text of the document's map, the same as that of buildDocument's
    // DOM. Each element is written and let go as the document makes it:
    // a whole document of a large map would take several times the memory of
    // its text, and the time to build and free it.
    static bool mapText(const MapDocument& map, QByteArray& text, QString* problem = nullptr);

private:
    bool fail(const QString& message, int line = 0, int column = 0);
    // Whether load() would take the text, read back as it is about to be written.
    bool opensAgain(const QByteArray& bytes);
    bool readFile(const QString& fileName, QByteArray& bytes);
    // A file's text: its UTF-8 bytes as they are, which the streaming reader
    // decodes as it goes, or, from any other encoding, the decoded text.
    struct Text {
        QByteArray utf8;
        QString decoded;
        bool isUtf8 = false;
    };
    bool decodeChecked(const QByteArray& bytes, Text& text);
    bool checkTarget(const QString& fileName, QString& target);
    bool decode(const QByteArray& bytes, Text& text);
    // keepBytes: the streaming reader may take the bytes themselves.
    bool decodeUtf8(const QByteArray& bytes, Text& text, bool keepBytes);
    bool decodeDeclared(const QByteArray& bytes, const QByteArray& encoding, QString& text);
    // Checks the text against the limits, handing each element to reader
    // when there is one.
    // pieceSize > 0 hands UTF-8 text to the streaming reader that many bytes
    // at a time.
    bool scan(const Text& text, MapReader* reader, int pieceSize);
    // The text is read again from its start: the reader and the watcher forget it.
    void restart(MapReader* reader);
    // endedEarly is set (and false returned) where the root closes at the end
    // of a piece, before the rest of the text was read; only with pieceSize > 0.
    bool scanOnce(const Text& text, MapReader* reader, int pieceSize, bool* endedEarly = nullptr);
    enum class PlainScan { Read, Refused, NotPlain };
    // The same for plain text; NotPlain where the streaming reader must read
    // it (reader then holds part of it at most).
    PlainScan scanPlain(const QByteArray& utf8, MapReader* reader);

    MapFileError lastError;
};
