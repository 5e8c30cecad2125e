// The reader of plain map text against the streaming reader: whatever the
// plain one reads, the map must come out as the streaming one makes it, and
// whatever it cannot read must still open (or be refused) exactly as before.
#include "elementwatcher.h"
#include "entity.h"
#include "mapdocument.h"
#include "mapfile.h"
#include "plainxmlreader.h"

#include <QDir>
#include <QtTest>
#include <cstdlib>

namespace {

// The plain reader's events as text ("<Box x=1 y=2>" and "</>"), and whether
// it read the text to its end.
bool readPlainly(const QByteArray& text, QStringList* events = nullptr, int maxAttributes = 256)
{
    PlainXmlReader reader(text.constData(), text.size(), maxAttributes);
    for (;;) {
        switch (reader.readNext()) {
        case PlainXmlReader::StartElement: {
            QString event = QLatin1Char('<') + reader.name().toString();
            for (const ElementAttributes::Attribute& attribute : reader.attributes())
                event += QLatin1Char(' ') + attribute.name.toString() + QLatin1Char('=') + attribute.value.toString();
            if (events)
                events->append(event + QLatin1Char('>'));
            break;
        }
        case PlainXmlReader::EndElement:
            if (events)
                events->append(QStringLiteral("</>"));
            break;
        case PlainXmlReader::EndDocument:
            return true;
        case PlainXmlReader::NotPlain:
            return false;
        }
    }
}

struct Outcome {
    bool loaded = false;
    QString error;
    QByteArray saved;
};

Outcome open(const QByteArray& text, bool plainFirst, const MapFile& limits = MapFile())
{
    MapFile file;
    file.maxDepth = limits.maxDepth;
    file.maxElements = limits.maxElements;
    file.maxAttributes = limits.maxAttributes;
    file.readsPlainXmlFirst = plainFirst;
    MapDocument map;
    // A box without a seed draws one: both reads draw the same.
    std::srand(1);
    Outcome outcome;
    outcome.loaded = file.parse(text, map);
    outcome.error = file.error().describe();
    if (outcome.loaded)
        MapFile::mapText(map, outcome.saved);
    return outcome;
}

void compareReaders(const QByteArray& text, const MapFile& limits = MapFile())
{
    const Outcome plain = open(text, true, limits);
    const Outcome streaming = open(text, false, limits);
    QCOMPARE(plain.loaded, streaming.loaded);
    QCOMPARE(plain.error, streaming.error);
    QCOMPARE(plain.saved, streaming.saved);
}

// Writes down each element it is told of, with its place.
class PlaceRecorder : public ElementWatcher
{
public:
    QStringList seen;

    void startElement(const QStringRef& name, const ElementAttributes&, const PlaceOf& place) override
    {
        const Place p = place();
        seen << QStringLiteral("%1 %2:%3").arg(name).arg(p.line).arg(p.column);
    }
    void endElement() override {}
    void restart() override { seen.clear(); }
};

} // namespace

class TestPlainXmlReader : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatTheStreamingReaderReads_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Whether the plain reader reads it, or leaves it to the streaming one.
        QTest::addColumn<bool>("plain");
        QTest::newRow("a saved map") << QByteArray("<Map name=\"a\" map_format=\"1\">\n <Vontrels>\n  <Vontrel type=\"Fat\" "
                                                   "x=\"1\" y=\"-2\" z=\"60\"/>\n </Vontrels>\n <Entities>\n  <Box "
                                                   "x=\"0\" y=\"0\" width=\"64\" height=\"64\" seed=\"7\"/>\n </Entities>\n"
                                                   " <Images/>\n</Map>\n")
                                     << true;
        QTest::newRow("every kind of space, both quotes")
            << QByteArray("\r\n\t<Map\tname = 'a \"b\" > c'\r\n><Entities ><Spikes-2.a x='5'\ny=\"6\" /></Entities\n></Map>  ")
            << true;
        QTest::newRow("an empty value") << QByteArray("<Map name=\"\"><Entities><Key x=\"\" y=\"3\"/></Entities></Map>")
                                        << true;
        QTest::newRow("a self-closing root") << QByteArray("<Entities/>") << true;
        QTest::newRow("no map content") << QByteArray("<Other x=\"1\"/>") << true;
        QTest::newRow("a span too wide")
            << QByteArray("<Entities><Box x=\"-2000000000\"/><Box x=\"2000000000\"/></Entities>") << true;
        // Read plainly up to the comment first: the boxes must still draw the
        // seeds that the streaming reader's boxes draw.
        QTest::newRow("seedless boxes, then a comment")
            << QByteArray("<Map><Entities><Box x=\"0\"/><Box x=\"64\" seed=\"5\"/><Box x=\"128\"/></Entities>"
                          "<!-- c --></Map>")
            << false;
        QTest::newRow("a declaration") << QByteArray("<?xml version=\"1.0\"?><Map/>") << false;
        QTest::newRow("a comment") << QByteArray("<Map><!-- c --><Entities/></Map>") << false;
        QTest::newRow("a document type") << QByteArray("<!DOCTYPE Map><Map/>") << false;
        QTest::newRow("character data") << QByteArray("<Map>text<Entities/></Map>") << false;
        QTest::newRow("CDATA") << QByteArray("<Map><![CDATA[x]]><Entities/></Map>") << false;
        QTest::newRow("a reference") << QByteArray("<Map name=\"a &amp; b\"><Entities/></Map>") << false;
        QTest::newRow("a character reference") << QByteArray("<Map name=\"a&#10;b\"><Entities/></Map>") << false;
        QTest::newRow("a line break in a value") << QByteArray("<Map name=\"a\nb\"><Entities/></Map>") << false;
        QTest::newRow("a tab in a value") << QByteArray("<Map name=\"a\tb\"><Entities/></Map>") << false;
        QTest::newRow("UTF-8 in a value") << QByteArray("<Map name=\"caf\xC3\xA9\"><Entities/></Map>") << false;
        QTest::newRow("UTF-8 in a name") << QByteArray("<Map><Entities><B\xC3\xA9 x=\"1\"/></Entities></Map>") << false;
        QTest::newRow("a namespace declaration") << QByteArray("<Map xmlns=\"urn:a\"><Entities/></Map>") << false;
        QTest::newRow("a prefixed element") << QByteArray("<Map><a:Box x=\"1\"/><Entities/></Map>") << false;
        QTest::newRow("a repeated attribute") << QByteArray("<Map><Entities><Box x=\"1\" x=\"2\"/></Entities></Map>")
                                              << false;
        QTest::newRow("attributes without space") << QByteArray("<Map><Entities><Box x=\"1\"y=\"2\"/></Entities></Map>")
                                                  << false;
        QTest::newRow("a value without quotes") << QByteArray("<Map><Entities><Box x=1/></Entities></Map>") << false;
        QTest::newRow("a crossed end tag") << QByteArray("<Map><Entities></Map></Entities>") << false;
        QTest::newRow("an unclosed root") << QByteArray("<Map><Entities/>") << false;
        QTest::newRow("two roots") << QByteArray("<Map/><Entities/>") << false;
        QTest::newRow("text after the root") << QByteArray("<Map><Entities/></Map>x") << false;
        QTest::newRow("an end tag alone") << QByteArray("</Map>") << false;
        QTest::newRow("nothing but space") << QByteArray(" \n ") << false;
        QTest::newRow("a cut-off tag") << QByteArray("<Map><Entities><Box x=\"1") << false;
        QTest::newRow("a slash inside a tag") << QByteArray("<Map/ >") << false;
    }

    void readsWhatTheStreamingReaderReads()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, plain);
        QCOMPARE(readPlainly(text), plain);
        compareReaders(text);
    }

    void handsOnEveryElementAndAttributeInOrder()
    {
        QStringList events;
        QVERIFY(readPlainly("<Map a='1' b=\"x y\"><Entities><Box x=\"-3\"/><Door/></Entities></Map>", &events));
        QCOMPARE(events, (QStringList{"<Map a=1 b=x y>", "<Entities>", "<Box x=-3>", "</>", "<Door>", "</>", "</>", "</>"}));
    }

    // Past a limit the streaming reader reads the file again, and its
    // refusal says where: the same message and place either way.
    void limitsRefuseAsBefore_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("maxDepth");
        QTest::addColumn<int>("maxElements");
        QTest::addColumn<int>("maxAttributes");
        const QByteArray map = "<Map>\n<Entities>\n<Box x=\"1\" y=\"2\" z=\"3\"/>\n<Box x=\"1\"/>\n</Entities>\n</Map>";
        QTest::newRow("deep") << map << 2 << 100 << 10;
        QTest::newRow("many elements") << map << 10 << 3 << 10;
        QTest::newRow("many attributes") << map << 10 << 100 << 2;
        QTest::newRow("within the limits") << map << 3 << 4 << 3;
    }

    void limitsRefuseAsBefore()
    {
        QFETCH(QByteArray, text);
        MapFile limits;
        QFETCH(int, maxDepth);
        QFETCH(int, maxElements);
        QFETCH(int, maxAttributes);
        limits.maxDepth = maxDepth;
        limits.maxElements = maxElements;
        limits.maxAttributes = maxAttributes;
        compareReaders(text, limits);
        QCOMPARE(readPlainly(text, nullptr, maxAttributes), maxAttributes >= 3);
    }

    // The streaming reader takes names of up to 4096 characters and refuses
    // longer ones. However the map text comes (plain, behind a declaration
    // or a comment, in UTF-16), a long name opens alike or is refused alike.
    void longNamesOpenAlikeHoweverTheTextComes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("opens");
        for (int length : {4096, 4097}) {
            const QByteArray name(length, 'n');
            QTest::addRow("an element name of %d characters", length)
                << "<Map><Entities><" + name + " x=\"1\"/></Entities></Map>" << (length <= 4096);
            QTest::addRow("an attribute name of %d characters", length)
                << "<Map><Entities><Box " + name + "=\"1\"/></Entities></Map>" << (length <= 4096);
        }
    }

    void longNamesOpenAlikeHoweverTheTextComes()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, opens);
        compareReaders(text);
        const QString decoded = QString::fromLatin1(text);
        const QByteArray utf16 = "\xFF\xFE"
                                 + QByteArray(reinterpret_cast<const char*>(decoded.utf16()), decoded.size() * 2);
        const QList<QByteArray> forms = {text, "<?xml version=\"1.0\"?>\n" + text, "<!-- a comment -->\n" + text, utf16};
        QString refusal;
        for (const QByteArray& form : forms) {
            MapFile file;
            MapDocument map;
            QCOMPARE(file.parse(form, map), opens);
            if (&form != &forms.first())
                QCOMPARE(file.error().message, refusal);
            refusal = file.error().message;
        }
    }

    // The map tool's warnings tell where an element's start tag ends; the
    // plain reader counts lines and columns as the streaming reader does.
    void placesAreCountedAlikeByBothReaders_data()
    {
        QTest::addColumn<QByteArray>("lineBreak");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("CR") << QByteArray("\r");
    }

    void placesAreCountedAlikeByBothReaders()
    {
        QFETCH(QByteArray, lineBreak);
        const QByteArray text = "<Map>" + lineBreak + " <Entities>" + lineBreak + "  <Box x=\"1\"" + lineBreak
                                + "   y=\"2\"/>" + lineBreak + "\t<Key/><Key/>" + lineBreak + " </Entities>" + lineBreak
                                + "</Map>";
        QVERIFY(readPlainly(text));
        for (bool plainFirst : {true, false}) {
            PlaceRecorder recorder;
            MapFile file;
            file.readsPlainXmlFirst = plainFirst;
            file.watcher = &recorder;
            MapDocument map;
            QVERIFY(file.parse(text, map));
            QCOMPARE(recorder.seen, (QStringList{"Map 1:5", "Entities 2:11", "Box 4:10", "Key 5:7", "Key 5:13"}));
        }
    }

    // Read plainly up to the comment, then again by the streaming reader:
    // each box still draws its seed once, in file order, and a refused text
    // draws as many as it had read boxes, as a single reading did.
    void eachBoxDrawsItsSeedOnce_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("loads");
        QTest::newRow("read again after the plain reader")
            << QByteArray("<Map><Entities><Box x=\"0\"/><Box x=\"64\"/></Entities><!-- c --></Map>") << true;
        QTest::newRow("refused") << QByteArray("<Map><Entities><Box x=\"0\"/><Box x=\"64\"/></Entities></Oops>") << false;
    }

    void eachBoxDrawsItsSeedOnce()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, loads);
        std::srand(1);
        const int first = std::rand() % 32768;
        const int second = std::rand() % 32768;
        const int third = std::rand();
        for (bool plainFirst : {true, false}) {
            MapFile file;
            file.readsPlainXmlFirst = plainFirst;
            MapDocument map;
            std::srand(1);
            QCOMPARE(file.parse(text, map), loads);
            QCOMPARE(std::rand(), third);
            if (!loads)
                continue;
            // Both on the same layer: still in file order.
            QStringList seeds;
            for (Entity* e : qAsConst(map.entities))
                seeds << e->attributes.value(QStringLiteral("seed"));
            QCOMPARE(seeds, (QStringList{QString::number(first), QString::number(second)}));
        }
    }

    // Every fixture reads alike both ways, and what the editor saves of it is
    // plain, so that Open takes the short way with every map it saved.
    void fixturesReadAlikeAndSaveAsPlainText()
    {
        const QDir maps(QStringLiteral(STAGECRAFTER_TESTDATA "/maps"));
        const QStringList names = maps.entryList({QStringLiteral("*.xml")}, QDir::Files);
        QVERIFY(!names.isEmpty());
        for (const QString& name : names) {
            QFile file(maps.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            compareReaders(text);
            const Outcome saved = open(text, false);
            QVERIFY2(saved.loaded, qPrintable(name));
            QVERIFY2(readPlainly(saved.saved), qPrintable(name));
        }
    }
};

QTEST_GUILESS_MAIN(TestPlainXmlReader)
#include "tst_plainxmlreader.moc"
