// The stagecrafter-map command line, run as a separate process on fixture maps
// in a scratch working folder that sees the generated artwork.
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

namespace {

// The defaults are what a caller sees when the process could not be started or waited for:
// finished stays false and exitCode stays -1, a value no test expects. The other fields mean
// something only once finished is true, so tests check that first.
struct ToolRun
{
    bool finished = false; // ran to its end, without crashing
    int exitCode = -1;
    QString out;
    QString err;
};

QString toolPath()
{
    // STAGECRAFTER_BINDIR has to be a macro holding a string literal, since the compiler joins it
    // to the rest of the path.
    return QStringLiteral(STAGECRAFTER_BINDIR "/tools/stagecrafter-map");
}

QProcessEnvironment toolEnvironment()
{
    // The tool inherits the sanitizer settings of the test run; its report of
    // the leaks it was told to ignore is no output of the tool.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
    // LSAN_OPTIONS is a colon-separated list, so an existing value is extended, not replaced:
    // "a=1" becomes "a=1:print_suppressions=0". Replacing it would drop the suppressions the test
    // run relies on.
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               lsan.isEmpty() ? QStringLiteral("print_suppressions=0") : lsan + QStringLiteral(":print_suppressions=0"));
    return env;
}

// Splits output into lines without counting the final newline as an extra one. "a\n" splits into
// "a" and "", and the empty tail is dropped. Just one tail goes, so a blank line at the end of the
// output ("a\n\n") still shows up and fails a comparison. Empty text gives an empty list.
QStringList lines(const QString& text)
{
    QStringList result = text.split(QLatin1Char('\n'));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// The tool repeats a file argument as the prefix of its messages, so tests build both the argument
// and the expected text from this one path.
QString fixture(const QString& name)
{
    return TestSupport::testDataPath(name);
}

// If the file cannot be opened or parsed, the result is a null element. Its tag name and
// attributes read as empty strings, so the caller's comparisons fail without a crash.
QDomElement rootOf(const QString& file)
{
    QFile in(file);
    QDomDocument document;
    if (in.open(QIODevice::ReadOnly))
        document.setContent(&in);
    return document.documentElement();
}

} // namespace

// Each test passes arguments to run(), which starts the tool as a fresh process in the scratch
// folder, and then compares exit code, output streams and written files. The exit codes expected
// are 0 for success, 1 for a file that cannot be read or written, a refused picture or warnings
// under --strict, 2 for wrong usage, and 3 for level problems. Findings of check go to standard
// output, while failures of resave and render and usage errors go to standard error.
class TestMapTool : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;

    // Runs the tool to its end and collects the result. It needs scratch to be set, so it works
    // only between init() and cleanup(). The default environment is built anew on each call.
    ToolRun run(const QStringList& arguments, const QProcessEnvironment& env = toolEnvironment())
    {
        QProcess process;
        process.setProgram(toolPath());
        process.setArguments(arguments);
        // Relative file arguments resolve against the scratch folder, so "out.xml" given to the
        // tool is scratch->filePath("out.xml") for the test.
        process.setWorkingDirectory(scratch->path());
        process.setProcessEnvironment(env);
        process.start();
        ToolRun result;
        // -1 switches off the time limit, so a slow sanitizer build is not cut short. QProcess
        // buffers both streams while it waits, which lets them be read afterwards.
        if (!process.waitForStarted(-1) || !process.waitForFinished(-1))
            return result;
        // After a crash the exit code carries no meaning, so the way the process ended is recorded
        // separately.
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        // Qt's own chatter about the runtime folder is no message of the tool.
        QStringList errLines = lines(result.err);
        // remove_if only moves the lines to keep to the front; the erase cuts off what is left
        // behind them.
        errLines.erase(std::remove_if(errLines.begin(), errLines.end(),
                                      [](const QString& line) { return line.startsWith(QLatin1String("QStandardPaths:")); }),
                       errLines.end());
        // Joining leaves no newline at the end, so a stream that held nothing but filtered lines
        // becomes an empty string and equals QString() in the tests.
        result.err = errLines.join(QLatin1Char('\n'));
        return result;
    }

private slots:
    // When this check fails, Qt Test runs none of the test functions, so a tool that was not built
    // gives one clear failure naming the path.
    void initTestCase() { QVERIFY2(QFile::exists(toolPath()), qPrintable(toolPath())); }
    // Qt Test calls this before every data row, not just every function, so rows may reuse file
    // names such as map.png without finding an earlier row's file.
    void init() { scratch = TestSupport::enterScratchWorkdir(); }
    // This also runs after a failed test. The reset matters for the order: the assignment in
    // init() creates the new folder object before it destroys an old one, so without it two would
    // exist at once.
    void cleanup() { scratch.reset(); }

    // Each row lists the complete standard output, line by line and in order, so an additional
    // message fails the row just as a missing one does.
    void check_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<int>("exitCode");

        const QString map = fixture(QStringLiteral("tool_map.xml"));
        const QString warned = fixture(QStringLiteral("tool_warnings.xml"));
        const QString broken = fixture(QStringLiteral("tool_broken.xml"));
        // The ok line comes first and the warnings follow. Warnings from reading the XML carry
        // line:column, while those about images have no position. The same list serves with and
        // without --strict, which changes the exit code from 0 to 1 and nothing in the text.
        const QStringList warnedLines = {
            warned + QStringLiteral(": ok: 1 creatures, 2 entities, 0 images"),
            warned + QStringLiteral(": warning: 1:18: attribute \"version\" of \"Map\" is not an integer: \"x1\" (read as 0)"),
            warned + QStringLiteral(": warning: 6:31: unknown element \"Lamp\", read as a plain object"),
            warned + QStringLiteral(": warning: 6:31: attribute \"y\" of \"Lamp\" is not an integer: \"abc\" (read as 0)"),
            warned + QStringLiteral(": warning: 7:29: \"z\" of \"Box\" is not a number: \"high\" (sorted as 0)"),
            warned + QStringLiteral(": warning: missing or unreadable image img/vontrels/dragon.png (for \"Dragon\")"),
            warned + QStringLiteral(": warning: missing or unreadable image img/entities/lamp.png (for \"Lamp\")"),
        };

        QTest::newRow("a good map") << QStringList({QStringLiteral("check"), map})
                                    << QStringList({map + QStringLiteral(": ok: 2 creatures, 5 entities, 1 images, water")})
                                    << 0;
        QTest::newRow("warnings do not fail") << QStringList({QStringLiteral("check"), warned}) << warnedLines << 0;
        QTest::newRow("strict fails on warnings")
            << QStringList({QStringLiteral("check"), QStringLiteral("--strict"), warned}) << warnedLines << 1;
        QTest::newRow("strict passes a clean map")
            << QStringList({QStringLiteral("check"), QStringLiteral("--strict"), map})
            << QStringList({map + QStringLiteral(": ok: 2 creatures, 5 entities, 1 images, water")}) << 0;
        QTest::newRow("a broken map") << QStringList({QStringLiteral("check"), broken})
                                      << QStringList({broken + QStringLiteral(": error: 4:13: Opening and ending tag mismatch.")})
                                      << 1;
        // --level: what makes a level unplayable, where the editor shows the objects.
        const QString unplayable = fixture(QStringLiteral("tool_level.xml"));
        // Under --level a file with problems prints only those, without an ok line.
        const QStringList unplayableLines = {
            unplayable + QStringLiteral(": problem: No creature is the leader (\"leader\" = \"1\"): the game has none to follow"),
            unplayable + QStringLiteral(": problem: Box at 400, -96 lies exactly on another Box of the same size"),
            unplayable + QStringLiteral(": problem: Switch at 200, -96 has no targets: it opens or moves nothing"),
        };
        QTest::newRow("level: a playable level")
            << QStringList({QStringLiteral("check"), QStringLiteral("--level"), map})
            << QStringList({map + QStringLiteral(": level ok")}) << 0;
        // The second file is fine, yet the exit code stays 3: the code speaks for the whole run,
        // not for the last file.
        QTest::newRow("level: problems exit with 3")
            << QStringList({QStringLiteral("check"), QStringLiteral("--level"), unplayable, map})
            << unplayableLines + QStringList({map + QStringLiteral(": level ok")}) << 3;
        // Both kinds of failure occur here, and 1 wins over 3. The problems of the first file are
        // still printed.
        QTest::newRow("level: an unreadable file outweighs problems")
            << QStringList({QStringLiteral("check"), QStringLiteral("--level"), unplayable, broken})
            << unplayableLines + QStringList({broken + QStringLiteral(": error: 4:13: Opening and ending tag mismatch.")})
            << 1;
        // A broken file does not end the run: the tool goes on to missing.xml, a relative name
        // that does not exist in the scratch folder, and reports it too.
        QTest::newRow("one broken among several")
            << QStringList({QStringLiteral("check"), map, broken, QStringLiteral("missing.xml")})
            << QStringList({map + QStringLiteral(": ok: 2 creatures, 5 entities, 1 images, water"),
                            broken + QStringLiteral(": error: 4:13: Opening and ending tag mismatch."),
                            QStringLiteral("missing.xml: error: the file does not exist")})
            << 1;
    }

    void check()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, output);
        QFETCH(int, exitCode);
        const ToolRun result = run(arguments);
        QVERIFY2(result.finished, "the tool crashed");
        QCOMPARE(lines(result.out), output);
        // Even a broken or missing file is reported on standard output by check, so standard error
        // has to be empty in every row.
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, exitCode);
    }

    // Output is one "key: value" pair per line. The line break inside the description therefore
    // has to be printed as a backslash and an n, or it would split the pair. The version is the
    // one stored in the file, 3, whereas resave writes 4.
    void info()
    {
        const ToolRun result = run({QStringLiteral("info"), fixture(QStringLiteral("tool_map.xml"))});
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(lines(result.out), QStringList({
                                        QStringLiteral("points_needed: 12"),
                                        QStringLiteral("seed: 4242"),
                                        QStringLiteral("version: 3"),
                                        QStringLiteral("visible: 1"),
                                        QStringLiteral("unlocked: 1"),
                                        QStringLiteral("completed: 0"),
                                        QStringLiteral("name: Tool test"),
                                        QStringLiteral("author: Test Author"),
                                        QStringLiteral("difficulty: 5"),
                                        QStringLiteral("description: first line\\nsecond line"),
                                        QStringLiteral("date: 2023-04-05"),
                                        QStringLiteral("bgm: forest"),
                                        QStringLiteral("map_format: 1"),
                                        QStringLiteral("x_adjust: 0"),
                                        QStringLiteral("y_adjust: 0"),
                                        QStringLiteral("creatures: 2"),
                                        QStringLiteral("entities: 5"),
                                        QStringLiteral("images: 1"),
                                        QStringLiteral("water: yes"),
                                    }));
    }

    void list()
    {
        const ToolRun result = run({QStringLiteral("list"), fixture(QStringLiteral("tool_map.xml"))});
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 0);
        const QStringList rows = lines(result.out);
        // Two creatures, a box, the switch with its connector and the stand-ins
        // of its door and box, the portal, the tree.
        QCOMPARE(rows.size(), 9);
        // This check also guards the loop below, which takes field 1 of each row without testing
        // that it exists.
        for (const QString& row : rows)
            QCOMPARE(row.split(QLatin1Char('\t')).size(), 7);
        // At the file's numbers, wherever the reader placed the content.
        QCOMPARE(rows.first(), QStringLiteral("tree\t2\t100\t-300\t64\t128\t70")); // greatest z at the back
        QVERIFY2(rows.contains(QStringLiteral("Box\t1\t0\t-32\t512\t32\t60")), qPrintable(result.out));
        // The start and the end of the row are compared separately, which leaves the switch's
        // width and height open.
        QVERIFY2(rows.last().startsWith(QStringLiteral("Switch\t1\t200\t-96\t")), qPrintable(rows.last()));
        QVERIFY2(rows.last().endsWith(QStringLiteral("\t50")), qPrintable(rows.last()));
        int standIns = 0;
        for (const QString& row : rows)
            standIns += row.split(QLatin1Char('\t')).at(1) == QLatin1String("-1") ? 1 : 0;
        QCOMPARE(standIns, 2);
    }

    // Saves the fixture again and looks into the XML itself, then has the tool read its own
    // result. Version and date are renewed on saving (3 becomes 4, 2023-04-05 becomes today),
    // while name, description and positions must come through unchanged.
    void resaveWritesWhatSaveWrites()
    {
        const QString out = scratch->filePath(QStringLiteral("resaved.xml"));
        const ToolRun result = run({QStringLiteral("resave"), fixture(QStringLiteral("tool_map.xml")), out});
        QVERIFY(result.finished);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);

        const QDomElement root = rootOf(out);
        QCOMPARE(root.tagName(), QStringLiteral("Map"));
        QCOMPARE(root.attribute(QStringLiteral("version")), QStringLiteral("4"));
        QCOMPARE(root.attribute(QStringLiteral("date")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(root.attribute(QStringLiteral("name")), QStringLiteral("Tool test"));
        // In the file the description holds a real line break, not the two characters that info
        // prints.
        QCOMPARE(root.attribute(QStringLiteral("description")), QStringLiteral("first line\nsecond line"));
        const QDomElement entities = root.firstChildElement(QStringLiteral("Entities"));
        QCOMPARE(entities.firstChildElement().tagName(), QStringLiteral("Water"));
        QCOMPARE(entities.firstChildElement().attribute(QStringLiteral("y")), QStringLiteral("-16"));
        const QDomElement sw = entities.firstChildElement(QStringLiteral("Switch"));
        QCOMPARE(sw.attribute(QStringLiteral("x")), QStringLiteral("200"));
        QCOMPARE(sw.attribute(QStringLiteral("y")), QStringLiteral("-96"));
        // The door and the box the switch acts on are saved as its children. Its connector is not
        // written as a child, or the count would be above 2.
        QCOMPARE(sw.childNodes().count(), 2);
        QCOMPARE(sw.firstChildElement().tagName(), QStringLiteral("Door"));
        QCOMPARE(root.elementsByTagName(QStringLiteral("Box")).count(), 2);
        QCOMPARE(root.elementsByTagName(QStringLiteral("Vontrel")).count(), 2);
        QCOMPARE(root.elementsByTagName(QStringLiteral("tree")).count(), 1);

        // The tool is no editor session: the editor's settings stay untouched.
        QVERIFY(!QFile::exists(scratch->filePath(QStringLiteral("vsc.conf"))));

        // The file the tool wrote reads back as the same map.
        const ToolRun again = run({QStringLiteral("check"), out});
        QCOMPARE(lines(again.out), QStringList({out + QStringLiteral(": ok: 2 creatures, 5 entities, 1 images, water")}));
    }

    // The third column is only the beginning of the expected message. The row for the missing
    // folder stops after "error: " because the reason that follows is left open. The message names
    // the file at fault: the input in the first row, the output in the second.
    void resaveFailures_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("error");
        QTest::newRow("unreadable input") << fixture(QStringLiteral("tool_broken.xml")) << QStringLiteral("out.xml")
                                          << fixture(QStringLiteral("tool_broken.xml"))
                + QStringLiteral(": error: 4:13: Opening and ending tag mismatch.");
        QTest::newRow("output folder missing") << fixture(QStringLiteral("tool_map.xml"))
                                               << QStringLiteral("nowhere/out.xml")
                                               << QStringLiteral("nowhere/out.xml: error: ");
    }

    void resaveFailures()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QString, error);
        const ToolRun result = run({QStringLiteral("resave"), in, out});
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.startsWith(error), qPrintable(result.err));
        // One line exactly: the failure is reported once, with no follow-up messages.
        QCOMPARE(lines(result.err).size(), 1);
        // A failed resave must leave no output file behind. The relative name is looked up in the
        // scratch folder, where the tool ran.
        QVERIFY(!QFile::exists(scratch->filePath(out)));
    }

    void renderPaintsTheMap_data()
    {
        QTest::addColumn<QString>("zoom"); // empty: the default
        QTest::addColumn<double>("factor");
        QTest::newRow("default zoom") << QString() << 1.0;
        QTest::newRow("half size") << QStringLiteral("0.5") << 0.5;
    }

    // Renders the fixture and samples single pixels whose colour follows from the layout. Canvas y
    // is file y plus 3650, so the tree at -300 starts at 3350 and the water at -16 starts at 3634.
    // With the margin of 32, the picture's top left corner is canvas point (-32, 3318).
    void renderPaintsTheMap()
    {
        QFETCH(QString, zoom);
        QFETCH(double, factor);
        const QString out = scratch->filePath(QStringLiteral("map.png"));
        QStringList arguments = {QStringLiteral("render"), fixture(QStringLiteral("tool_map.xml")), out};
        // Without the option the tool uses its own default, and the factor of 1.0 in that row then
        // checks that the default is full size.
        if (!zoom.isEmpty())
            arguments << QStringLiteral("--zoom") << zoom;
        const ToolRun result = run(arguments);
        QVERIFY(result.finished);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);

        const QImage picture(out);
        QVERIFY(!picture.isNull());
        // Content spans x 0..514 (the portal's exit ends there) and y
        // 3350..3650 on the canvas (water from 3634), plus 32 units all round.
        QCOMPARE(picture.size(), QSize(qRound(578 * factor), qRound(364 * factor)));
        // Takes picture coordinates at full size and scales them to the row's zoom: at(540, 164)
        // reads pixel (270, 82) at 0.5.
        auto at = [&](int x, int y) { return picture.pixelColor(qRound(x * factor), qRound(y * factor)); };
        QCOMPARE(at(2, 2), QColor(Qt::white)); // the margin, above everything
        QCOMPARE(at(570, 10), QColor(Qt::white));
        // Below the water surface white shows through the translucent blue band.
        const QColor water = at(2, 360);
        QVERIFY2(qAbs(water.red() - 191) <= 2 && qAbs(water.green() - 206) <= 2 && water.blue() == 255,
                 qPrintable(water.name()));
        // The portal's exit, file x 450 to 514 and y -200 on, shows whole,
        // up to its right edge.
        const QColor exit = at(32 + 450 + 58, 132 + 32);
        QVERIFY2(exit != QColor(Qt::white), qPrintable(exit.name()));
        // The long box at canvas y 3618 to 3650, above the water line.
        const QColor box = at(288, 3618 - 3318 + 8);
        QVERIFY2(box != QColor(Qt::white), qPrintable(box.name()));
    }

    // The two boxes lie 1,000,000,000 units apart, far over the limit of 16384 named in the
    // message. The tool has to report this as an ordinary failure and leave no picture file.
    void renderRefusesAPictureTooLarge()
    {
        const QString map = scratch->filePath(QStringLiteral("wide.xml"));
        QFile file(map);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<Map><Entities><Box x=\"-500000000\" y=\"0\"/><Box x=\"500000000\" y=\"0\"/></Entities></Map>");
        // Closing flushes the buffered text to disk; the tool is another process and would
        // otherwise not be sure to see it.
        file.close();
        const ToolRun result = run({QStringLiteral("render"), map, scratch->filePath(QStringLiteral("wide.png"))});
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("the limit is 16384")), qPrintable(result.err));
        QVERIFY(!QFile::exists(scratch->filePath(QStringLiteral("wide.png"))));
    }

    // Help that was asked for goes to standard output with exit code 0, while the same "Usage: "
    // text after a mistake goes to standard error with 2.
    void help()
    {
        const ToolRun result = run({QStringLiteral("--help")});
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out.startsWith(QStringLiteral("Usage: ")));
        for (const char* word : {"check FILE...", "info FILE", "list FILE", "resave IN OUT", "render IN OUT.png",
                                 "--strict", "--level", "--zoom", "Counts:"})
            QVERIFY2(result.out.contains(QLatin1String(word)), word);
    }

    // No row creates a.xml. Exit code 2 instead of 1 thus shows that the arguments are judged
    // before a file is opened. The zoom rows cover both spellings of an option's value, as a
    // separate argument and after an equals sign.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown command") << QStringList({QStringLiteral("frobnicate"), QStringLiteral("a.xml")});
        QTest::newRow("check without files") << QStringList({QStringLiteral("check")});
        QTest::newRow("info with two files")
            << QStringList({QStringLiteral("info"), QStringLiteral("a.xml"), QStringLiteral("b.xml")});
        QTest::newRow("render without output") << QStringList({QStringLiteral("render"), QStringLiteral("a.xml")});
        QTest::newRow("zoom not a number") << QStringList({QStringLiteral("render"), QStringLiteral("a.xml"),
                                                           QStringLiteral("a.png"), QStringLiteral("--zoom"),
                                                           QStringLiteral("big")});
        QTest::newRow("zoom of 0") << QStringList({QStringLiteral("render"), QStringLiteral("a.xml"),
                                                   QStringLiteral("a.png"), QStringLiteral("--zoom=0")});
        QTest::newRow("level outside check")
            << QStringList({QStringLiteral("info"), QStringLiteral("--level"), QStringLiteral("a.xml")});
        QTest::newRow("level with strict")
            << QStringList({QStringLiteral("check"), QStringLiteral("--level"), QStringLiteral("--strict"), QStringLiteral("a.xml")});
        QTest::newRow("strict outside check")
            << QStringList({QStringLiteral("list"), QStringLiteral("--strict"), QStringLiteral("a.xml")});
        QTest::newRow("unknown option") << QStringList({QStringLiteral("check"), QStringLiteral("--bogus"),
                                                        QStringLiteral("a.xml")});
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const ToolRun result = run(arguments);
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 2);
        // Standard output stays empty on wrong usage, so a script reading it never takes the help
        // text for results.
        QCOMPARE(result.out, QString());
        QVERIFY2(result.err.contains(QStringLiteral("Usage: ")), qPrintable(result.err));
    }

    // The variables are removed because the test run may itself have set a platform, which the
    // tool would inherit and which would hide that it cannot start without one.
    void runsWithoutADisplay()
    {
        QProcessEnvironment env = toolEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        const QString map = fixture(QStringLiteral("tool_map.xml"));
        const ToolRun result = run({QStringLiteral("check"), map}, env);
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(lines(result.out), QStringList({map + QStringLiteral(": ok: 2 creatures, 5 entities, 1 images, water")}));
    }

    // The document is well-formed, with each of the 100,000 opened elements closed again, so depth
    // is the only thing to object to. Map is level 1 and the 255th "a" is level 256, so the 256th
    // "a" is the first one too deep. It ends at column 5 + 256 * 3 = 773, and the reported
    // position is the one just after it, 774.
    void hostileFileIsAnError()
    {
        const QString map = scratch->filePath(QStringLiteral("deep.xml"));
        QFile file(map);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<Map>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + "</Map>");
        file.close();
        const ToolRun result = run({QStringLiteral("check"), map});
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(lines(result.out),
                 QStringList({map + QStringLiteral(": error: 1:774: elements are nested more than 256 levels deep")}));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here. Qt Test finds the private slots to run through that code.
QTEST_MAIN(TestMapTool)
#include "tst_maptool.moc"
