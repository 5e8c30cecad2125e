// Files built to crash, stall or exhaust a reader: each is refused with a
// message that says why (and where, when the problem is at a place in the
// text), or read without harm. Nothing here may take the editor down.
#include "canvas.h"
#include "entity.h"
#include "mainwindow.h"
#include "mapdocument.h"
#include "mapfile.h"
#include "mappropertiesdialog.h"
#include "testsupport.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTest>
#include <QTextCodec>
#include <cstdlib>

namespace {

using TestSupport::readFile;
using TestSupport::writeFile;

// Reserving the final size up front means the loop appends without reallocating, which matters for
// inputs such as the 8 MiB attribute value. The product must fit an int; the largest here is 1 *
// 8388608.
QByteArray repeated(const QByteArray& piece, int count)
{
    QByteArray text;
    text.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// The Map element is a level of its own, so the text is depth + 1 levels deep: nested("a", 9)
// gives 10.
QByteArray nested(const QByteArray& name, int depth)
{
    return "<Map>" + repeated("<" + name + ">", depth) + repeated("</" + name + ">", depth) + "</Map>";
}

QByteArray billionLaughs()
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE Map [\n <!ENTITY lol \"lol\">\n";
    QByteArray previous = "lol";
    for (int i = 1; i <= 9; ++i) {
        const QByteArray name = "lol" + QByteArray::number(i);
        text += " <!ENTITY " + name + " \"" + repeated("&" + previous + ";", 10) + "\">\n";
        previous = name;
    }
    return text + "]>\n<Map name=\"&lol9;\"/>\n";
}

// The names a0, a1, a2 and so on are all different, because a repeated attribute name is an XML
// error in itself and would hide the limit under test.
QByteArray manyAttributes(int count)
{
    QByteArray text = "<Map";
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"1\"";
    return text + "/>";
}

QByteArray garbage(int size)
{
    // Deterministic noise with the byte values of a compressed or binary file.
    QByteArray bytes(size, '\0');
    quint32 state = 12345;
    for (int i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps at 2^32 by definition, so the sequence is the same on every
        // platform. The first state is 3554416254.
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods. The first state gives 0xD3.
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// content read with the reader handed piece bytes at a time (0: all at
// once), then saved; or why it was refused, and where.
QByteArray readInPieces(const QByteArray& content, int piece)
{
    MapFile mapFile;
    mapFile.readPieceSize = piece;
    MapDocument map;
    // A box the file gives no seed gets a random one: every read draws the same.
    std::srand(1);
    // A refusal is returned as text too, so callers can compare two readings with one QCOMPARE
    // whether they gave a map or an error. The prefix lets them tell the two apart.
    if (!mapFile.parse(content, map))
        return QByteArray("refused: ") + mapFile.error().describe().toUtf8();
    QByteArray text;
    MapFile::mapText(map, text);
    return text;
}

} // namespace

// Qt Test runs each private slot as a test, once for every row that the slot of the same name with
// _data supplies. init and cleanup run around each row, not once for the class.
class TestHostileFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;

private slots:
    // Every row starts in a fresh directory, so rows can reuse names such as hostile.xml without
    // seeing what an earlier row wrote.
    void init() { scratch = TestSupport::enterScratchWorkdir(); }
    void cleanup() { scratch.reset(); }

    // Two tests read this table, so a row added here must hold for MapFile alone and for the
    // editor window. The reason is a part of the message, not the whole of it.
    void refusedWithAReason_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // Where the reader stopped: just after the offending piece. A line of 0
        // means the file as a whole; a column of -1 any column the XML
        // library names for its own parse errors.
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");

        // Map is level 1, so the 256th <a> opens level 257. That is 5 characters for <Map> and 256
        // * 3 for the tags; columns count from 1, so the place just after them is 774.
        QTest::newRow("100000 nested elements")
            << nested("a", 100000) << QStringLiteral("nested more than 256 levels deep") << 1 << 5 + 256 * 3 + 1;
        QTest::newRow("billion laughs") << billionLaughs() << QStringLiteral("document type declaration") << 13 << 3;
        // The declaration alone is enough for a refusal, even without any entity in it. It is 14
        // characters long, hence column 15.
        QTest::newRow("plain document type") << QByteArray("<!DOCTYPE Map>\n<Map/>\n")
                                             << QStringLiteral("document type declaration") << 1 << 15;
        QTest::newRow("external entity")
            << QByteArray("<!DOCTYPE Map [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n<Map name=\"&x;\"/>\n")
            << QStringLiteral("document type declaration") << 1 << 57;
        // No document type is involved here; the reader gets as far as the reference, which ends
        // at character 22 of the second line.
        QTest::newRow("undeclared entity") << QByteArray("<Map>\n <Entities name=\"&lol;\"/>\n</Map>\n")
                                           << QStringLiteral("lol") << 2 << 23;
        // Found by the fuzzer: the DOM parser turned it down, the streaming one let it in.
        QTest::newRow("processing instruction with a reserved name")
            << QByteArray("<?xmlpoints_neede@dd?><Map>\n <Entities><Box x=\"0\" y=\"0\"/></Entities>\n</Map>\n")
            << QStringLiteral("reserved for XML") << 1 << -1;
        QTest::newRow("empty file") << QByteArray("") << QStringLiteral("the file is empty") << 0 << 0;
        QTest::newRow("only white space") << QByteArray(" \n\t\n") << QStringLiteral("the file is empty") << 0 << 0;
        QTest::newRow("binary garbage") << garbage(20000) << QStringLiteral("NUL bytes") << 1 << -1;
        // The length has to be given, since a QByteArray built from a plain literal would end at
        // the NUL. Eleven characters precede it on its line, so column 12 is the NUL itself, not
        // the place after it.
        QTest::newRow("NUL in text") << QByteArray("<Map>\n <Entities>\0</Entities>\n</Map>\n", 36)
                                     << QStringLiteral("NUL bytes") << 2 << 12;
        // Six characters of two bytes each make 12. The text is full of NULs, yet the more helpful
        // message about its encoding has to win over the one about NUL bytes.
        QTest::newRow("UTF-16 without byte order mark, little end first")
            << QByteArray("<\0M\0a\0p\0/\0>\0", 12) << QStringLiteral("UTF-16 without a byte order mark") << 0 << 0;
        QTest::newRow("UTF-16 without byte order mark, big end first")
            << QByteArray("\0<\0M\0a\0p\0/\0>", 12) << QStringLiteral("UTF-16 without a byte order mark") << 0 << 0;
        QTest::newRow("declared encoding nobody knows")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-martian\"?>\n<Map/>\n")
            << QStringLiteral("\"x-martian\", an encoding the editor does not know") << 0 << 0;
        // This is well-formed XML, so the refusal rests on the root element and concerns the file
        // as a whole.
        QTest::newRow("XML without a map") << QByteArray("<Notes>\n <Note text=\"hello\"/>\n</Notes>\n")
                                           << QStringLiteral("not a map file") << 0 << 0;
        // The position is the end of the tag that carries the attribute: 17 characters for Map, 10
        // for Entities and 15 for Goal put it at column 43.
        QTest::newRow("namespace prefix on an attribute")
            << QByteArray("<Map xmlns:a=\"u\"><Entities><Goal a:b=\"1\"/></Entities></Map>")
            << QStringLiteral("the attribute \"a:b\" has a namespace prefix") << 1 << 43;
        // Without its prefix a:x would be a second x on the same element, so dropping prefixes
        // could silently replace the value 1 by 2.
        QTest::newRow("namespace prefix shadowing a fixed attribute")
            << QByteArray("<Map xmlns:a=\"u\">\n<Entities><Goal x=\"1\" a:x=\"2\"/></Entities></Map>")
            << QStringLiteral("the attribute \"a:x\" has a namespace prefix") << 2 << 32;
        QTest::newRow("namespace prefix on an element")
            << QByteArray("<Map xmlns:a=\"u\"><Entities><a:Box/></Entities></Map>")
            << QStringLiteral("the element \"a:Box\" has a namespace prefix") << 1 << 36;
        // The streaming reader refuses such an element name, but lets it
        // through in an attribute name, which a strict parser refuses.
        QTest::newRow("an attribute name with @")
            << QByteArray("<Map>\n<Entities><Box s@eed=\"1\"/></Entities></Map>")
            << QStringLiteral("\"s@eed\" is no valid attribute name") << 2 << -1;
        // The three bytes are also the UTF-8 byte order mark, which is acceptable at the start of
        // a file but not inside a name. The expected reason leaves out the name, as the character
        // in it is invisible.
        QTest::newRow("a zero-width space in an attribute name")
            << QByteArray("<Map>\n<Entities><Box heig\xef\xbb\xbfht=\"64\"/></Entities></Map>")
            << QStringLiteral("is no valid attribute name") << 2 << -1;
        // This wording comes from Qt's own stream reader, unlike that of the two rows above.
        QTest::newRow("an element name with @")
            << QByteArray("<Map>\n<Entities><B@x/></Entities></Map>") << QStringLiteral("Invalid XML name") << 2 << -1;
        // 0xEB starts a three-byte sequence in UTF-8, but a quote follows it. Nineteen characters
        // come before it on the line, so column 20 is the bad byte itself.
        QTest::newRow("Latin-1 text") << QByteArray("<Map>\n <Entities name=\"Zo\xeb\"/>\n</Map>\n")
                                      << QStringLiteral("not valid UTF-8") << 2 << 20;
        // The expected place is the start of the tag, not its end as in the rows about prefixes.
        QTest::newRow("100000 attributes") << manyAttributes(100000)
                                           << QStringLiteral("more than 256 attributes") << 1 << 1;
        // Map counts as the first element, so the 200000th <a/> is number 200001. Five characters
        // for <Map> and 4 for each <a/> put the place after it at column 800006.
        QTest::newRow("250000 elements") << "<Map>" + repeated("<a/>", 250000) + "</Map>"
                                         << QStringLiteral("more than 200000 elements") << 1 << 5 + 200000 * 4 + 1;
        // The distance is 4294967295, which does not fit an int: computed in 32 bits it would wrap
        // to -1 and pass as a small map.
        QTest::newRow("coordinates at the limits of int")
            << QByteArray("<Map><Entities><Box x=\"0\" y=\"-2147483648\"/>\n<Box x=\"0\" y=\"2147483647\"/></Entities></Map>")
            << QStringLiteral("the map spans more than 1073741824 units") << 0 << 0;
        QTest::newRow("a box taller than the limit")
            << QByteArray("<Map><Entities><Box x=\"0\" y=\"0\" height=\"2147483647\"/></Entities></Map>")
            << QStringLiteral("the map spans more than 1073741824 units") << 0 << 0;
        // The limit is 2^29, half of the 2^30 allowed for the span. The value given is the lowest
        // int, whose negation does not fit an int either.
        QTest::newRow("an adjustment beyond the limit")
            << QByteArray("<Map y_adjust=\"-2147483648\"><Entities/></Map>")
            << QStringLiteral("\"y_adjust\" must lie within 536870912 of 0") << 0 << 0;
        // The adjustment is exactly at its limit and so allowed by itself. Only the sum,
        // 2536870912, goes beyond the largest int, 2147483647.
        QTest::newRow("moved past the right end of int")
            << QByteArray("<Map x_adjust=\"536870912\"><Entities><Box x=\"2000000000\" y=\"0\"/></Entities></Map>")
            << QStringLiteral("too far left or right") << 0 << 0;
        // A null reason is contained in any message, so for this row and the next only the line
        // counts, besides there being some message and a column above 0.
        QTest::newRow("unterminated comment") << QByteArray("<Map>\n<!-- no end\n") << QString() << 2 << -1;
        QTest::newRow("two root elements") << QByteArray("<Map/>\n<Map/>\n") << QString() << 2 << -1;
        QTest::newRow("a processing instruction after the root")
            << QByteArray("<Map/>\n<!-- fine -->\n<?xml-stylesheet href=\"x\"?>\n") << QStringLiteral("reserved for XML") << 3
            << -1;
    }

    void refusedWithAReason()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QFETCH(int, line);
        QFETCH(int, column);
        const QString file = scratch->filePath(QStringLiteral("hostile.xml"));
        writeFile(file, content);

        MapFile mapFile;
        // Read as Open reads it, into a map that keeps what it had.
        MapDocument map;
        // With one entity already in the map, the count of 1 after the load shows that a refused
        // file neither emptied the map nor left half of its own content in it.
        map.addEntity(new Entity(QStringLiteral("Key"), KindEntity, QPoint(0, 0), false));
        QVERIFY2(!mapFile.load(file, map), "a hostile file was accepted");
        QCOMPARE(map.entities.size(), 1);
        // This is a copy because mapFile loads again further down, which replaces its error.
        const MapFileError direct = mapFile.error();
        // Handed to the streaming reader three bytes at a time, the text has
        // seams everywhere: the same reason at the same place.
        MapFile inPieces;
        inPieces.readPieceSize = 3;
        QVERIFY2(!inPieces.load(file, map), "a hostile file was accepted in pieces");
        QCOMPARE(inPieces.error().message, direct.message);
        QCOMPARE(inPieces.error().line, direct.line);
        QCOMPARE(inPieces.error().column, direct.column);
        QDomDocument document;
        // Reading into a DOM document must agree with reading into a map, so callers of either
        // overload get the same verdict, message and position for a file.
        QVERIFY2(!mapFile.load(file, document), "a hostile file was accepted as a DOM");
        // No partly built tree may remain after a refusal.
        QVERIFY(document.documentElement().isNull());
        const MapFileError error = mapFile.error();
        QCOMPARE(direct.message, error.message);
        QCOMPARE(direct.line, error.line);
        QCOMPARE(direct.column, error.column);
        QVERIFY2(error.message.contains(reason), qPrintable(error.message));
        QVERIFY(!error.message.isEmpty());
        QCOMPARE(error.line, line);
        if (column >= 0)
            QCOMPARE(error.column, column);
        else
            QVERIFY(error.column > 0);
    }

    void editorKeepsItsMapOnAHostileFile_data() { refusedWithAReason_data(); }

    void editorKeepsItsMapOnAHostileFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        auto window = TestSupport::showMainWindow();
        QStringList messages;
        // The handler is replaced by one that collects the texts, so that errors can be counted
        // and compared.
        window->showFileError = [&](const QString&, const QString& text) { messages << text; };
        const QString good = scratch->filePath(QStringLiteral("good.xml"));
        writeFile(good, "<Map name=\"good\"><Entities><Box x=\"0\" y=\"0\"/></Entities></Map>");
        window->openMap(good);
        // This confirms the starting point; without it the checks after the refusal could pass on
        // a map that was never loaded.
        QCOMPARE(window->canvas->entities.size(), 1);

        const QString file = scratch->filePath(QStringLiteral("hostile.xml"));
        writeFile(file, content);
        window->openMap(file);

        // Exactly one message is expected: neither silence nor a second error following from the
        // first.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(file) && messages.first().contains(reason), qPrintable(messages.first()));
        QCOMPARE(window->canvas->entities.size(), 1);
        QCOMPARE(window->document.properties().name, QStringLiteral("good"));
        // The current file has to stay with the map that is still open, or the window would tie
        // the good map to the name of the refused file.
        QCOMPARE(window->currentFile, good);
    }

    // Rows come mostly in pairs, one exactly at a limit and one just past it, so an off-by-one in
    // either direction fails a row. Each row has to stay within the other limits.
    void limitsAreInclusive_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");

        // Limits lowered below: 10 levels, 4 attributes per element, 8 attributes
        // and 12 elements in all, 400 bytes.
        QTest::newRow("10 levels") << nested("a", 9) << true;
        QTest::newRow("11 levels") << nested("a", 10) << false;
        QTest::newRow("4 attributes") << manyAttributes(4) << true;
        QTest::newRow("5 attributes") << manyAttributes(5) << false;
        // There are four attributes but ten equals signs, so counting the signs would exceed both
        // attribute limits. The single quote inside d must not be taken for the start or end of a
        // value.
        QTest::newRow("equals inside values do not count")
            << QByteArray("<Map a=\"==\" b='==' c=\"=\" d=\"'=\"/>") << true;
        // 2 + 3 + 3 makes 8, with no element above its own limit of 4, so only the total is
        // tested. The next row has 3 + 3 + 3.
        QTest::newRow("8 attributes in all")
            << QByteArray("<Map a=\"1\" b=\"1\"><E a=\"1\" b=\"1\" c=\"1\"/><E a=\"1\" b=\"1\" c=\"1\"/></Map>") << true;
        QTest::newRow("9 attributes in all")
            << QByteArray("<Map a=\"1\" b=\"1\" c=\"1\"><E a=\"1\" b=\"1\" c=\"1\"/><E a=\"1\" b=\"1\" c=\"1\"/></Map>")
            << false;
        // Map is one of the twelve, which leaves room for 11 children.
        QTest::newRow("12 elements") << "<Map>" + repeated("<a/>", 11) + "</Map>" << true;
        QTest::newRow("13 elements") << "<Map>" + repeated("<a/>", 12) + "</Map>" << false;
        // Twelve comments and Map make 13 nodes, one too many, although there is only one element.
        QTest::newRow("comments count as nodes") << "<Map>" + repeated("<!--c-->", 12) + "</Map>" << false;
        // The markup around the value takes 14 bytes, 11 before it and 3 after, so 386 times x
        // makes 400.
        QTest::newRow("400 bytes") << "<Map name=\"" + repeated("x", 400 - 14) + "\"/>" << true;
        QTest::newRow("401 bytes") << "<Map name=\"" + repeated("x", 401 - 14) + "\"/>" << false;
    }

    void limitsAreInclusive()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        const QString file = scratch->filePath(QStringLiteral("limits.xml"));
        writeFile(file, content);
        MapFile mapFile;
        mapFile.maxDepth = 10;
        mapFile.maxAttributes = 4;
        mapFile.maxTotalAttributes = 8;
        mapFile.maxElements = 12;
        mapFile.maxFileSize = 400;
        MapDocument map;
        // The same MapFile is used for every load, so this also shows that a refusal leaves
        // nothing behind that changes the next result.
        for (int piece : {3, 0}) {
            mapFile.readPieceSize = piece;
            QCOMPARE(mapFile.load(file, map), accepted);
        }
        QDomDocument document;
        QCOMPARE(mapFile.load(file, document), accepted);
        // A refusal has to name a limit; otherwise a row could pass because its text was turned
        // down for some unrelated error.
        if (accepted)
            QCOMPARE(document.documentElement().tagName(), QStringLiteral("Map"));
        else
            QVERIFY2(mapFile.error().message.contains(QStringLiteral("more than"))
                         || mapFile.error().message.contains(QStringLiteral("too large")),
                     qPrintable(mapFile.error().message));
    }

    void oversizedFileIsRefusedUnread()
    {
        // A sparse file: large on paper, nothing on disk, nothing read.
        const QString file = scratch->filePath(QStringLiteral("huge.xml"));
        QFile huge(file);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // 70 MiB is above the default limit, which this test leaves as it is, unlike
        // limitsAreInclusive.
        QVERIFY(huge.resize(70 * 1024 * 1024));
        huge.close();
        MapFile mapFile;
        QDomDocument document;
        QVERIFY(!mapFile.load(file, document));
        QCOMPARE(mapFile.error().message,
                 QStringLiteral("the file is too large for a map file (70 MiB; the limit is 64 MiB)"));
        QVERIFY(!mapFile.error().hasPosition());
    }

    void notARegularFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        // The first two names are relative and depend on the working directory entered in init,
        // which must hold an img folder and no nothing.xml.
        QTest::newRow("missing") << QStringLiteral("nothing.xml") << QStringLiteral("the file does not exist");
        QTest::newRow("folder") << QStringLiteral("img") << QStringLiteral("this is a folder, not a map file");
        // Reading this device never reaches an end, so the kind of file has to be checked before
        // any attempt to read it whole.
        QTest::newRow("device") << QStringLiteral("/dev/zero") << QStringLiteral("this is not a regular file");
    }

    void notARegularFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        MapFile mapFile;
        QDomDocument document;
        QVERIFY(!mapFile.load(file, document));
        QCOMPARE(mapFile.error().message, reason);
    }

    void textIsReadInItsEncoding_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The name mixes characters that take two bytes in UTF-8 with ones that take three, so a
        // wrong guess at the encoding cannot give the expected text by luck.
        const QString name = QStringLiteral("Zo\u00eb \u65e5\u672c");
        const QByteArray map = "<Map name=\"" + name.toUtf8() + "\"/>\n";
        auto utf16 = [&](QTextCodec* codec) {
            QTextCodec::ConverterState withMark(QTextCodec::DefaultConversion);
            return codec->fromUnicode(QString::fromUtf8(map).constData(), QString::fromUtf8(map).size(), &withMark);
        };
        QTest::newRow("no declaration") << map;
        QTest::newRow("byte order mark") << "\xef\xbb\xbf" + map;
        QTest::newRow("declared UTF-8") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + map;
        // An 8-bit file can only name UTF-16 by mistake.
        QTest::newRow("UTF-16 declared in 8-bit text") << "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + map;
        QTest::newRow("UTF-16, little end first, with byte order mark") << utf16(QTextCodec::codecForName("UTF-16LE"))
                                                                       .prepend("\xff\xfe");
        QTest::newRow("UTF-16, big end first, with byte order mark") << utf16(QTextCodec::codecForName("UTF-16BE"))
                                                                    .prepend("\xfe\xff");
    }

    void textIsReadInItsEncoding()
    {
        QFETCH(QByteArray, content);
        const QString file = scratch->filePath(QStringLiteral("text.xml"));
        writeFile(file, content);
        MapFile mapFile;
        QDomDocument document;
        QVERIFY2(mapFile.load(file, document), qPrintable(mapFile.error().describe()));
        QCOMPARE(document.documentElement().attribute(QStringLiteral("name")), QStringLiteral("Zo\u00eb \u65e5\u672c"));
    }

    void declaredEightBitEncodingIsReadAsDeclaredAndSavedAsUtf8_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("name"); // in that encoding
        QTest::addColumn<QString>("expected");
        // The literal is split before the last e because a hex escape takes in every hex digit
        // that follows: \xe9e would be one value too large for a char.
        QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1") << QByteArray("Zo\xeb & Ren\xe9" "e") << QStringLiteral("Zo\u00eb & Ren\u00e9e");
        // The bytes 0x80 to 0x9F tell the two encodings apart: here they are the euro sign, a dash
        // and quotes, in ISO-8859-1 they are control characters.
        QTest::newRow("windows-1252") << QByteArray("windows-1252") << QByteArray("\x80 5 \x96 \x93quoted\x94")
                                      << QStringLiteral("\u20ac 5 \u2013 \u201cquoted\u201d");
        QTest::newRow("lower case, single quotes") << QByteArray("iso-8859-1") << QByteArray("gar\xe7on")
                                                   << QStringLiteral("gar\u00e7on");
    }

    void declaredEightBitEncodingIsReadAsDeclaredAndSavedAsUtf8()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, name);
        QFETCH(QString, expected);
        // Only the upper case ISO-8859-1 gets double quotes. Both windows-1252 and iso-8859-1
        // equal their lower case form and are declared in single quotes.
        const QByteArray quote = encoding == encoding.toLower() ? "'" : "\"";
        // The ampersand has to be escaped for the text to be well-formed. replace works in place,
        // so it is applied to a copy of the constant name.
        const QByteArray escapedName = QByteArray(name).replace("&", "&amp;");
        const QString file = scratch->filePath(QStringLiteral("old.xml"));
        writeFile(file, "<?xml version=\"1.0\" encoding=" + quote + encoding + quote + "?>\n<Map name=\"" + escapedName
                            + "\"><Entities><Goal x=\"0\" y=\"-64\" note=\"" + escapedName + "\"/></Entities></Map>\n");
        auto window = TestSupport::showMainWindow();
        QStringList messages;
        window->showFileError = [&](const QString&, const QString& text) { messages << text; };
        window->openMap(file);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(window->document.properties().name, expected);

        const QString saved = scratch->filePath(QStringLiteral("saved.xml"));
        QVERIFY(window->saveToFile(saved, true));
        const QByteArray bytes = readFile(saved);
        // XML without a declaration or a byte order mark is UTF-8, so a declaration carried over
        // from the old file would make the saved text misread.
        QVERIFY2(!bytes.startsWith("<?xml"), "a saved map carries no declaration");
        // The raw bytes are checked too, as a reading alone would not show how they were written:
        // the ampersand must appear as &amp; and each accented letter as two bytes.
        QVERIFY(bytes.contains("name=\"" + expected.toHtmlEscaped().toUtf8().replace("&quot;", "\"") + "\""));
        QDomDocument document;
        MapFile mapFile;
        QVERIFY2(mapFile.load(saved, document), qPrintable(mapFile.error().describe()));
        QCOMPARE(document.documentElement().attribute(QStringLiteral("name")), expected);
        // The attribute of the Goal must survive as the name of the map does, so the conversion is
        // shown to reach elements inside the map.
        QCOMPARE(document.documentElement().firstChildElement(QStringLiteral("Entities")).firstChildElement()
                     .attribute(QStringLiteral("note")),
                 expected);
    }

    // The reader takes large maps in pieces; where the pieces meet, even
    // within a name, a character or after the root, nothing changes.
    void mapReadInPiecesIsTheSame()
    {
        // The comment after the root holds a two-byte character, so small pieces split a character
        // there as well.
        const QByteArray content = TestSupport::readFile(TestSupport::testDataPath(QStringLiteral("maps/everyrule.xml")))
                                   + "\n<!-- \xc3\xa9 after the map -->\n";
        QVERIFY(content.size() > 1000);
        const QByteArray whole = readInPieces(content, 0);
        // Two identical refusals would compare as equal, so the fixture must first be shown to be
        // readable.
        QVERIFY2(!whole.startsWith("refused"), whole.constData());
        // Pieces of 1 byte split every multi-byte character; content.size() - 1 leaves a last
        // piece of a single byte, the final newline.
        for (int piece : {1, 2, 7, 64, content.size() - 1})
            QCOMPARE(readInPieces(content, piece), whole);
    }

    // Every map and fuzz finding among the fixtures, read in pieces of a few
    // bytes, gives what it gives in one piece: the same map, or the same
    // reason at the same place (the fuzzer found a refusal placed elsewhere).
    void fixturesReadAlikeInPieces_data()
    {
        QTest::addColumn<QString>("fixture");
        for (const QString& folder : {QStringLiteral("maps"), QStringLiteral("fuzz"), QStringLiteral("fuzz/refused"),
                                      QStringLiteral("fuzz/pieces")}) {
            // The listing does not go into subfolders, which is why those of fuzz are named
            // separately. A fixture added to one of the folders becomes a row without any change
            // here.
            const QStringList names = QDir(TestSupport::testDataPath(folder)).entryList({"*.xml"});
            for (const QString& name : names)
                QTest::addRow("%s/%s", qPrintable(folder), qPrintable(name)) << folder + QLatin1Char('/') + name;
        }
    }

    void fixturesReadAlikeInPieces()
    {
        QFETCH(QString, fixture);
        const QByteArray content = TestSupport::readFile(TestSupport::testDataPath(fixture));
        // Unlike in mapReadInPiecesIsTheSame, a refusal is a valid result here; it only has to be
        // the same for each piece size.
        const QByteArray whole = readInPieces(content, 0);
        for (int piece : {1, 3, 7})
            QCOMPARE(readInPieces(content, piece), whole);
    }

    void extremeContentIsReadAndSaved_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("objects"); // entries of the drawing order after reading

        // The map reaches from y -536870912 to 536870912, a span of 1073741824. That is exactly
        // the limit, and a refusal needs more than that.
        QTest::newRow("coordinates up to the limits the editor keeps exact")
            << QByteArray("<Map map_format=\"1\" x_adjust=\"536870912\" y_adjust=\"-536870912\"><Entities>"
                          "<Water y=\"-536870912\"/>"
                          "<Box x=\"500000000\" y=\"-536870912\" width=\"64\" height=\"536870912\"/>"
                          "<Portal x1=\"-500000000\" y1=\"0\" x2=\"1000\" y2=\"-536870912\"/>"
                          "<MovingBox x=\"1000\" y=\"0\"><Pos x=\"-1000\" y=\"536870912\"/></MovingBox>"
                          "</Entities></Map>")
            << 3;
        // Its right edge counts from its own x, not from 0, or it would span the limit.
        QTest::newRow("a wide box far left of 0")
            << QByteArray("<Map><Entities><Box x=\"-1073741000\" y=\"0\" width=\"2000\" height=\"64\"/></Entities></Map>")
            << 1;
        QTest::newRow("negative sizes") << QByteArray("<Map><Entities><Box x=\"0\" y=\"0\" width=\"-500\" height=\"-9\"/>"
                                                      "<GreenSlime width=\"-1\" height=\"-1\"/></Entities>"
                                                      "<Images><tree width=\"-64\" height=\"-64\"/></Images></Map>")
                                        << 3;
        // The values are malformed, not finite or too large for their type. What they turn into is
        // left open; the count of 3 shows that the Box and both Lamps are kept.
        QTest::newRow("numbers that are no numbers")
            << QByteArray("<Map version=\"x\" difficulty=\"99999999999\"><Entities>"
                          "<Box x=\"1e9\" y=\"0x10\" z=\"nan\"/><Lamp z=\"inf\"/><Lamp z=\"-1e400\"/>"
                          "</Entities></Map>")
            << 3;
        // The expected 401 is two entries for each Switch and one for the Door. With Map and
        // Entities the Door is at level 203, within the 256 allowed.
        QTest::newRow("switches nested 200 deep")
            << "<Map><Entities>" + repeated("<Switch x=\"1\" y=\"1\">", 200) + "<Door/>"
                   + repeated("</Switch>", 200) + "</Entities></Map>"
            << 200 + 200 + 1;
        // The value is 8388608 bytes long, large for an attribute but well below the file limit of
        // 64 MiB.
        QTest::newRow("an attribute of 8 MiB") << "<Map name=\"" + repeated("n", 8 << 20) + "\"/>" << 0;
        // The boxes are identical and lie on the same spot, so the count also shows that
        // duplicates are not merged.
        QTest::newRow("3000 boxes") << "<Map><Entities>" + repeated("<Box x=\"5\" y=\"5\"/>", 3000) + "</Entities></Map>"
                                    << 3000;
    }

    void extremeContentIsReadAndSaved()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, objects);
        auto window = TestSupport::showMainWindow();
        QStringList messages;
        window->showFileError = [&](const QString&, const QString& text) { messages << text; };
        const QString file = scratch->filePath(QStringLiteral("extreme.xml"));
        writeFile(file, content);

        window->openMap(file);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(window->canvas->entities.size(), objects);
        // Grabbing makes the canvas paint, so the drawing code runs with these coordinates and
        // sizes as well.
        QVERIFY(!window->canvas->grab(QRect(0, 0, 400, 400)).isNull());

        const QString saved = scratch->filePath(QStringLiteral("saved.xml"));
        QVERIFY(window->saveToFile(saved, true));
        // The map is cleared between saving and reopening. Otherwise a failed reopening would
        // leave the old entities in place and the count below could still match.
        window->newMap();
        window->openMap(saved);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(window->canvas->entities.size(), objects);
        QVERIFY(!readFile(saved).isEmpty());
    }
};

// The macro supplies main and the application object that the windows need. The moc output is
// included after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
