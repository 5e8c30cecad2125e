// Every map that opens saves to a file that opens and holds the same map; the
// next save of it is the same text, byte for byte, in any run on any machine.
#include "canvas.h"
#include "entity.h"
#include "mainwindow.h"
#include "mapfile.h"
#include "mappropertiesdialog.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

using TestSupport::readFile;
using TestSupport::writeFile;

// A text that does not parse yields a null element, whose attributes all read as empty; callers
// that need to tell the two apart parse the text themselves first. The element returned holds its
// own node, so its children stay readable after the local document is gone.
QDomElement entitiesOf(const QByteArray& text)
{
    QDomDocument document;
    document.setContent(text);
    return document.documentElement().firstChildElement(QStringLiteral("Entities"));
}

// A save stamps the current date into the map, so an expected text has to build this part at run
// time, in the form the file uses.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Each case runs in a window and a scratch folder of its own. The tests drive the editor through
// openMap and saveToFile, then judge the files written; two go round the window, one loading
// through MapFile and one running the resave tool in separate processes.
class TestReadsBack : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    std::unique_ptr<MainWindow> window;
    // Filled by the handler that init() installs. Empty means no file error was reported since the
    // last clear, and the tests read it as their success signal.
    QStringList messages;

    // Opens name and saves it to saved; the text written, empty on failure.
    QByteArray openAndSave(const QString& name, const QString& saved)
    {
        // The outcome of opening is read from two places, a reported message or a currentFile that
        // is not name. A message left from an earlier step would also count as failure here.
        window->openMap(name);
        if (!messages.isEmpty() || window->currentFile != name)
            return QByteArray();
        if (!window->saveToFile(saved, true))
            return QByteArray();
        return readFile(saved);
    }

private slots:
    // QtTest calls this before every test function and every data row, so no map, message or file
    // carries over from one row to the next. The folder is entered before the window exists.
    void init()
    {
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
        messages.clear();
        // Collects the error text in place of the window's own way of showing it, so a test can go
        // on and inspect it.
        window->showFileError = [this](const QString&, const QString& text) { messages << text; };
    }

    void cleanup()
    {
        // The reverse of init(): the window goes while the folder it worked in still exists.
        window.reset();
        scratch.reset();
    }

    // A row fills one of two columns. An empty fixture makes the test use content; otherwise the
    // named file is read and content stays empty.
    void secondSaveIsTheFirst_data()
    {
        QTest::addColumn<QString>("fixture"); // a file under tests/data
        QTest::addColumn<QByteArray>("content"); // or this text

        // The box's bottom edge is -74 + 64 = -10, the same as the water's y. A save that moved
        // the lowest edge to 0 would put the water at 0 too, and a y of 0 reads as no water.
        QTest::newRow("water on the lowest object's bottom edge")
            << QString()
            << QByteArray("<Map map_format=\"1\"><Entities><Water y=\"-10\"/>"
                          "<Box x=\"0\" y=\"-74\" width=\"64\" height=\"64\" seed=\"1\"/></Entities></Map>");
        // The same two names stand on a Goal, a Vontrel and a tree, and on an AreaConstraint
        // beside aw and ah. Code that shifted them by name alone would alter plain data such as
        // the Goal's 100 and 7.
        QTest::newRow("ax and ay as free attributes")
            << QString()
            << QByteArray("<Map map_format=\"1\"><Entities><Goal x=\"0\" y=\"-64\" ax=\"100\" ay=\"7\"/>"
                          "<AreaConstraint x=\"50\" y=\"-80\" ax=\"10\" ay=\"-300\" aw=\"40\" ah=\"40\"/></Entities>"
                          "<Vontrels><Vontrel type=\"Vontrel\" x=\"5\" y=\"-60\" ax=\"3\" ay=\"4\"/></Vontrels>"
                          "<Images><tree x=\"1\" y=\"-100\" ax=\"9\" ay=\"9\" x1=\"2\"/></Images></Map>");
        // Saving raises the version by one, which would overflow a 32-bit int here.
        QTest::newRow("version at the int maximum")
            << QString() << QByteArray("<Map version=\"2147483647\"><Entities><Box x=\"0\" y=\"-64\"/></Entities></Map>");
        QTest::newRow("water without objects")
            << QString() << QByteArray("<Map map_format=\"1\" y_adjust=\"40\"><Entities><Water y=\"-20\"/></Entities></Map>");
        // The limit is 2^29 = 536870912. From -536870912 to 536870912 the heights span 2^30, which
        // still fits a 32-bit int; the box's bottom edge comes to exactly 0.
        QTest::newRow("coordinates at the limits the editor keeps exact")
            << QString()
            << QByteArray("<Map map_format=\"1\" x_adjust=\"536870912\" y_adjust=\"-536870912\"><Entities>"
                          "<Water y=\"-536870912\"/>"
                          "<Box x=\"500000000\" y=\"-536870912\" width=\"64\" height=\"536870912\"/>"
                          "<Portal x1=\"-500000000\" y1=\"0\" x2=\"1000\" y2=\"-536870912\"/>"
                          "<AreaConstraint x=\"-500000000\" y=\"536870912\" ax=\"500000000\" ay=\"-536870912\"/>"
                          "<MovingBox x=\"1000\" y=\"0\"><Pos x=\"-1000\" y=\"536870912\"/></MovingBox>"
                          "</Entities></Map>");
        // Line feed, tab and carriage return must be written as character references: an XML
        // reader turns the bare characters in an attribute into spaces, and the second save would
        // differ.
        QTest::newRow("values that need escaping")
            << QString()
            << QByteArray("<Map name=\"a &amp; b &lt;c&gt; &quot;d&quot; 'e'\" description=\"two&#xa;lines&#x9;tab&#xd;\">"
                          "<Entities><Goal x=\"0\" y=\"-64\" note=\" spaced  out \"/></Entities></Map>");
        const QStringList fixtures = QDir(TestSupport::testDataPath(QStringLiteral("maps"))).entryList({"*.xml"});
        for (const QString& name : fixtures)
            QTest::addRow("maps/%s", qPrintable(name)) << QStringLiteral("maps/") + name << QByteArray();
        // Inputs the fuzzer found that once broke the round trip.
        const QStringList findings = QDir(TestSupport::testDataPath(QStringLiteral("fuzz"))).entryList({"*.xml"});
        for (const QString& name : findings)
            QTest::addRow("fuzz/%s", qPrintable(name)) << QStringLiteral("fuzz/") + name << QByteArray();
    }

    void secondSaveIsTheFirst()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, content);
        const QString source = scratch->filePath(QStringLiteral("source.xml"));
        writeFile(source, fixture.isEmpty() ? content : readFile(TestSupport::testDataPath(fixture)));
        window->openMap(source);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        // Taken before the first save, as the reference for what the reopened map must hold.
        const int entries = window->canvas->entities.size();
        const bool water = window->canvas->hasWater;
        // Has to be read before saving, because the save itself raises it.
        const int version = window->document.properties().version;

        const QString first = scratch->filePath(QStringLiteral("first.xml"));
        QVERIFY(window->saveToFile(first, true));
        // Clears the window, so that what is compared next can only come from first.xml.
        window->newMap();
        window->openMap(first);
        QVERIFY2(messages.isEmpty(), qPrintable("the saved map does not open: " + messages.join('\n')));
        QCOMPARE(window->canvas->entities.size(), entries);
        QCOMPARE(window->canvas->hasWater, water);

        // Raised from the same version, the second save must be the first.
        MapProperties same = window->document.properties();
        // With version 1 in the source, first.xml holds 2 and reopening gives 2; another save
        // would write 3. Set back to 1, the second save writes 2 again and the texts can match.
        same.version = version;
        window->document.setProperties(same);
        const QString second = scratch->filePath(QStringLiteral("second.xml"));
        QVERIFY(window->saveToFile(second, true));
        const QByteArray firstText = readFile(first);
        const QByteArray secondText = readFile(second);
        QVERIFY2(firstText == secondText, qPrintable("first:\n" + firstText + "\nsecond:\n" + secondText));
    }

    void findingsBeyondWhatStaysExactAreRefused_data()
    {
        // Inputs the fuzzer found whose saved text could not be read back:
        // they are refused when opened, with the reason.
        QTest::addColumn<QString>("fixture");
        const QStringList names = QDir(TestSupport::testDataPath(QStringLiteral("fuzz/refused"))).entryList({"*.xml"});
        for (const QString& name : names)
            QTest::addRow("%s", qPrintable(name)) << QStringLiteral("fuzz/refused/") + name;
    }

    // Goes straight to MapFile, so the reason is read from error() and not from messages.
    void findingsBeyondWhatStaysExactAreRefused()
    {
        QFETCH(QString, fixture);
        MapFile file;
        QDomDocument document;
        QVERIFY(!file.load(TestSupport::testDataPath(fixture), document));
        // Pins the reason as well: a file refused merely for broken XML would not pass.
        QVERIFY2(file.error().message.contains(QStringLiteral("the map spans more than")),
                 qPrintable(file.error().message));
    }

    void whatWasSavedComesBack()
    {
        // The particular values, beyond a stable second save.
        const QString source = scratch->filePath(QStringLiteral("source.xml"));
        writeFile(source, "<Map version=\"2147483647\" map_format=\"1\"><Entities><Water y=\"-10\"/>"
                          "<Box x=\"0\" y=\"-74\" width=\"64\" height=\"64\" seed=\"1\"/>"
                          "<Goal x=\"0\" y=\"-64\" ax=\"100\" ay=\"7\"/></Entities></Map>");
        const QByteArray text = openAndSave(source, scratch->filePath(QStringLiteral("saved.xml")));
        QVERIFY2(!text.isEmpty(), qPrintable(messages.join('\n')));
        QDomDocument document;
        // Checked here because entitiesOf() ignores a failed parse.
        QVERIFY(document.setContent(text));
        // At the maximum the version stays put instead of wrapping to a negative number.
        QCOMPARE(document.documentElement().attribute(QStringLiteral("version")), QStringLiteral("2147483647"));
        const QDomElement entities = entitiesOf(text);
        const QDomElement waterElement = entities.firstChildElement(QStringLiteral("Water"));
        const QDomElement box = entities.firstChildElement(QStringLiteral("Box"));
        const QDomElement goal = entities.firstChildElement(QStringLiteral("Goal"));
        // toInt() also gives 0 when the element or its attribute is absent, so this catches lost
        // water as well.
        QVERIFY2(waterElement.attribute(QStringLiteral("y")).toInt() != 0, "the water would read as none");
        // The water stays level with the box's bottom edge.
        QCOMPARE(waterElement.attribute(QStringLiteral("y")).toInt(),
                 box.attribute(QStringLiteral("y")).toInt() + box.attribute(QStringLiteral("height")).toInt());
        QCOMPARE(goal.attribute(QStringLiteral("ax")), QStringLiteral("100"));
        QCOMPARE(goal.attribute(QStringLiteral("ay")), QStringLiteral("7"));

        window->openMap(scratch->filePath(QStringLiteral("saved.xml")));
        QVERIFY(window->canvas->hasWater);
    }

    void attributesStandInAFixedOrder()
    {
        // Positions first, then every other name in code-point order; the map
        // properties are all "other" names.
        const QString source = scratch->filePath(QStringLiteral("source.xml"));
        writeFile(source, "<Map seed=\"5\" version=\"1\" points_needed=\"2\"><Entities>"
                          "<Goal z=\"60\" leader_portal=\"0\" type=\"normal\" y=\"-64\" x=\"3\" Zeta=\"1\" alpha=\"2\"/>"
                          "</Entities></Map>");
        const QByteArray text = openAndSave(source, scratch->filePath(QStringLiteral("saved.xml")));
        QVERIFY2(!text.isEmpty(), qPrintable(messages.join('\n')));
        // Type, x and y lead. Zeta comes before alpha since 'Z' is 0x5A and 'a' 0x61, and z is
        // sorted as an ordinary name. Properties the source leaves out appear with their defaults,
        // the version goes from 1 to 2, and empty sections are still written.
        const QByteArray expected =
            "<Map author=\"Quillmoor Works\" bgm=\"\" completed=\"0\" date=\"" + today().toUtf8()
            + "\" description=\"a new level\" difficulty=\"3\" map_format=\"1\" name=\"new map\" points_needed=\"2\" "
              "seed=\"5\" unlocked=\"0\" version=\"2\" visible=\"1\" x_adjust=\"0\" y_adjust=\"0\">\n"
              " <Vontrels/>\n"
              " <Entities>\n"
              "  <Goal type=\"normal\" x=\"3\" y=\"-64\" Zeta=\"1\" alpha=\"2\" leader_portal=\"0\" z=\"60\"/>\n"
              " </Entities>\n"
              " <Images/>\n"
              "</Map>\n";
        QCOMPARE(text, expected);
    }

    void theSameMapGivesTheSameBytesInEveryRun()
    {
        // Qt seeds its hashes per process; QT_HASH_SEED stands for two runs.
        const QString source = scratch->filePath(QStringLiteral("source.xml"));
        writeFile(source, readFile(TestSupport::testDataPath(QStringLiteral("maps/everyrule.xml"))));
        QByteArray previous;
        // Every run is compared with the one before it, so after the last all three are known to
        // be equal.
        for (const char* seed : {"1", "2", "77"}) {
            const QString saved = scratch->filePath(QStringLiteral("run%1.xml").arg(QLatin1String(seed)));
            QProcess process;
            // Starts from the inherited environment because setProcessEnvironment() replaces the
            // whole set.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_HASH_SEED"), QString::fromLatin1(seed));
            process.setProcessEnvironment(env);
            process.setWorkingDirectory(scratch->path());
            // A separate process per seed is needed: Qt picks the hash seed once, at first use,
            // and keeps it.
            process.start(QStringLiteral(STAGECRAFTER_BINDIR "/tools/stagecrafter-map"),
                          {QStringLiteral("resave"), source, saved});
            // Waits without a time limit; a tool that cannot be started gives false here.
            QVERIFY(process.waitForFinished(-1));
            QCOMPARE(process.exitCode(), 0);
            const QByteArray text = readFile(saved);
            // An empty text would also leave previous empty and so skip the next comparison.
            QVERIFY(!text.isEmpty());
            if (!previous.isEmpty())
                QVERIFY2(text == previous, qPrintable("run with seed " + QByteArray(seed) + " wrote other bytes"));
            previous = text;
        }
    }

    void aFailedSaveKeepsTheVersion()
    {
        const QString source = scratch->filePath(QStringLiteral("source.xml"));
        writeFile(source, "<Map version=\"7\"><Entities><Box x=\"0\" y=\"-64\"/></Entities></Map>");
        window->openMap(source);
        const QDate date = window->document.properties().date;
        // The folder does not exist, so the file cannot be created.
        QVERIFY(!window->saveToFile(scratch->filePath(QStringLiteral("no-such-folder/map.xml")), true));
        QCOMPARE(messages.size(), 1);
        // Had the failed attempt kept its raise to 8, the good save below would write 9. The date
        // must likewise stay as it was opened.
        QCOMPARE(window->document.properties().version, 7);
        QCOMPARE(window->document.properties().date, date);
        messages.clear();
        const QString saved = scratch->filePath(QStringLiteral("saved.xml"));
        QVERIFY(window->saveToFile(saved, true));
        QDomDocument document;
        QVERIFY(document.setContent(readFile(saved)));
        QCOMPARE(document.documentElement().attribute(QStringLiteral("version")), QStringLiteral("8"));
    }

    void aCharacterXmlCannotCarryIsRefusedOnSave()
    {
        auto* entity = new Entity(QStringLiteral("Goal"), KindEntity, QPoint(0, 0), false);
        // Set directly on the entity, since no well-formed XML 1.0 file can bring U+0007 in, not
        // even as a character reference.
        entity->attributes.insert(QStringLiteral("note"), QStringLiteral("bell\u0007"));
        window->canvas->addEntity(entity);
        const QString saved = scratch->filePath(QStringLiteral("saved.xml"));
        // Gives the target earlier contents, so a save that emptied or replaced the file before
        // refusing would show in the last check.
        writeFile(saved, "earlier");
        QVERIFY(!window->saveToFile(saved, true));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("\"note\" holds the character U+0007")),
                 qPrintable(messages.first()));
        QCOMPARE(readFile(saved), QByteArray("earlier"));
    }
};

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestReadsBack)
#include "tst_readsback.moc"
