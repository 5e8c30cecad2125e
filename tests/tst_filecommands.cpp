// The File menu's map commands and the test run, driven through a real main
// window; file dialogs and error boxes are answered through the window's seams.
#include "boxentity.h"
#include "canvas.h"
#include "commandaddentity.h"
#include "entity.h"
#include "levelcheckdock.h"
#include "mainwindow.h"
#include "mapfile.h"
#include "mapview.h"
#include "mappropertiesdialog.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

using TestSupport::readFile;
using TestSupport::writeFile;

// The result of setContent() is ignored, so text that does not parse is not reported here and
// shows up only in what the caller compares. Tests that must know the XML is whole parse the bytes
// themselves and check the result.
QDomElement rootOf(const QString& name)
{
    QDomDocument document;
    document.setContent(readFile(name));
    return document.documentElement();
}

// A small map as the game's files look: two boxes, a creature, an image.
QByteArray smallMap(const QString& name)
{
    // The name goes in unescaped, so it must not hold markup characters. Several tests lean on
    // details of this text: version 7 makes the next save write 8, the four objects become four
    // canvas entries, the elements number exactly eight, and the creature has no leader attribute,
    // which is what Test Run asks about.
    return QStringLiteral("<Map name=\"%1\" version=\"7\" map_format=\"1\">\n"
                          " <Vontrels>\n  <Vontrel type=\"Vontrel\" x=\"40\" y=\"-64\" z=\"60\"/>\n </Vontrels>\n"
                          " <Entities>\n"
                          "  <Box x=\"0\" y=\"-32\" width=\"256\" height=\"32\" z=\"60\"/>\n"
                          "  <Box x=\"300\" y=\"-64\" width=\"64\" height=\"64\" z=\"60\"/>\n"
                          " </Entities>\n"
                          " <Images>\n  <tree x=\"300\" y=\"-200\" width=\"64\" height=\"128\" z=\"60\"/>\n </Images>\n"
                          "</Map>\n")
        .arg(name)
        .toUtf8();
}

// A map whose text is several write blocks long.
QByteArray largeMap(int boxes)
{
    // The boxes stand side by side without overlap: box 2 starts at x 64, where box 1 ends. A line
    // takes somewhat under 60 bytes, so 1200 boxes give roughly 68,000 bytes before the editor has
    // written the file in its own form.
    QByteArray text = "<Map name=\"large\">\n <Entities>\n";
    for (int i = 0; i < boxes; ++i)
        text += QStringLiteral("  <Box x=\"%1\" y=\"-32\" width=\"32\" height=\"32\" z=\"60\"/>\n").arg(i * 32).toUtf8();
    text += " </Entities>\n</Map>\n";
    return text;
}

// What the user sees of the open map: every entry of the drawing order.
QStringList describeCanvas(Canvas* canvas)
{
    // The result holds text, not pointers, so a description taken before an Open stays valid after
    // the entities are gone. The lines follow the list order, so a changed drawing order also
    // makes two descriptions differ. Attributes other than type, position and size are not
    // covered.
    QStringList lines;
    for (Entity* e : qAsConst(canvas->entities))
        lines << QStringLiteral("%1 %2,%3 %4x%5")
                     .arg(e->typeName())
                     .arg(e->pos().x())
                     .arg(e->pos().y())
                     .arg(e->size().width())
                     .arg(e->size().height());
    return lines;
}

// An empty path stands for a map that has no file yet. The " *" of an unsaved map is not added
// here; tests that expect it append it themselves.
QString title(const QString& file)
{
    return QStringLiteral("Stage Crafter - ") + (file.isEmpty() ? QStringLiteral("untitled") : file);
}

} // namespace

// Receives the URLs the editor asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by its name, given as the string "open" in
    // websiteOpensInTheBrowser(), so renaming it means changing that string too; the compiler
    // would not notice.
    void open(const QUrl& url) { urls << url; }
};

// Qt Test runs the private slots as tests, with init() before and cleanup() after each data row,
// and takes the rows of a test from the slot of the same name ending in _data. The helpers stand
// above the slots section so that they are not run as tests themselves.
class TestFileCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    // Declared after scratch, so that it is destroyed before the folder it works in, the same
    // order cleanup() uses.
    std::unique_ptr<MainWindow> window;
    // Error texts the window would have shown in a box, collected by the showFileError handler of
    // init(). An empty list means no error was reported, and a size of 1 means it was reported
    // once and not repeated.
    QStringList messages;
    QStringList questions;
    // What the handler for unsaved changes returns. Discard lets a test open or create another map
    // over an edited one without saving first.
    QMessageBox::StandardButton answer = QMessageBox::Discard;
    QStringList runQuestions; // what Test Run asked before starting the game
    // The reply to the question Test Run asks about a level with problems. It starts as true, so
    // tests that use the leaderless small map still get as far as starting the game.
    bool runAnyway = true;

    QString path(const QString& name) const { return scratch->filePath(name); }

    // The previous map of the "keeps everything" tests: opened, so that it has
    // a current file, a recent entry and content.
    void openPrevious()
    {
        // The checks at the end return only from this helper, not from the test that called it. A
        // failure here marks the test as failed, but the test goes on with its next line.
        writeFile(path(QStringLiteral("previous.xml")), smallMap(QStringLiteral("previous")));
        window->openMap(path(QStringLiteral("previous.xml")));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(window->currentFile, path(QStringLiteral("previous.xml")));
    }

    // Replaces the stand-in game by a script that records that it ran and
    // keeps the demo map as it found it.
    void installRecordingGame()
    {
        // The old program is removed first, so that the script becomes a file of its own instead
        // of being written over the existing one.
        const QString game = path(QStringLiteral("testapp/vontrel.exe"));
        QFile::remove(game);
        // The script's paths are relative, so it works only if the game is started with the
        // scratch folder as its working directory. The copy preserves the map as it was at the
        // start, which lets a test notice a map that was completed only afterwards.
        writeFile(game, "#!/bin/sh\n"
                        "cp testapp/xml/maps/demo.xml demo-at-start.xml\n"
                        "echo started > game-ran\n");
        // setPermissions() replaces the whole set, so read and write are named along with execute.
        // Without the execute bit the script could not be started, and without read the shell
        // could not load it.
        QFile::setPermissions(game, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void pushAddBox()
    {
        // The box goes in through a command, as an edit by the user would, so the map becomes
        // modified and the step can be undone. Adding it to the canvas directly would leave the
        // undo history empty.
        auto* box = new BoxEntity(QStringLiteral("Box"), false);
        window->pushCommand(new CommandAddEntity(&window->document, box, QPoint(64, 64)));
    }

private slots:
    void init()
    {
        // The folder is set up before the window is created, so the window never sees the previous
        // test's files. The handlers are installed afresh each time because every test gets a new
        // window.
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
        messages.clear();
        questions.clear();
        answer = QMessageBox::Discard;
        // Only the text is kept; the first argument is dropped. With this handler in place no
        // modal box opens, which would otherwise block the test until someone closed it.
        window->showFileError = [this](const QString&, const QString& text) { messages << text; };
        window->askSaveChanges = [this](const QString& text) {
            questions << text;
            return answer;
        };
        runQuestions.clear();
        runAnyway = true;
        window->askRunAnyway = [this](const QString& text) {
            runQuestions << text;
            return runAnyway;
        };
        // qFatal() ends the whole test program, so a dialog nobody expected is noticed at once and
        // cannot hang the run. The return after it only completes the lambda. Tests that do expect
        // a dialog put their own handler in place of this one.
        window->askOpenFileName = [](const QString&, const QString&, const QString&) -> QString {
            qFatal("an unexpected Open dialog was shown");
            return QString();
        };
        window->askSaveFileName = [](const QString&, const QString&, const QString&) -> QString {
            qFatal("an unexpected Save dialog was shown");
            return QString();
        };
    }

    void cleanup()
    {
        // The window goes first, while its folder still exists. A test may already have reset the
        // window itself, as mapsOpenedBackToBackStayWhole() does; a second reset of the empty
        // pointer does nothing.
        window.reset();
        scratch.reset();
    }

    // Each Open frees the previous document on another thread: maps opened
    // back to back, and a window closed right after an Open, must neither
    // mix maps nor leak or touch freed nodes (the sanitizers watch).
    void mapsOpenedBackToBackStayWhole()
    {
        // The large map gives the freeing thread enough work that the next load can begin while it
        // is still busy. With two small maps the overlap would hardly occur.
        writeFile(path(QStringLiteral("large.xml")), largeMap(3000));
        writeFile(path(QStringLiteral("small.xml")), smallMap(QStringLiteral("small")));
        for (int round = 0; round < 3; ++round) {
            QVERIFY(window->loadFromFile(path(QStringLiteral("large.xml"))));
            QCOMPARE(window->canvas->entities.size(), 3000);
            QCOMPARE(window->document.properties().name, QStringLiteral("large"));
            QVERIFY(window->loadFromFile(path(QStringLiteral("small.xml"))));
            // Four entries: the creature, the two boxes and the image. Any box left over from the
            // large map would raise the count.
            QCOMPARE(window->canvas->entities.size(), 4);
            QCOMPARE(window->document.properties().name, QStringLiteral("small"));
        }
        // The last load replaces the small map, and the window is destroyed straight afterwards,
        // without waiting for the nodes of that map to be freed.
        QVERIFY(window->loadFromFile(path(QStringLiteral("large.xml"))));
        window.reset();
        QVERIFY(messages.isEmpty());
    }

    void failedOpenKeepsThePreviousMap_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: the file does not exist
        QTest::addColumn<QString>("reason");

        QTest::newRow("tag mismatch") << QByteArray("<Map>\n <Entities>\n  <Box x=\"1\">\n </Entities>\n</Map>\n")
                                      << QStringLiteral("line 4, column 13: Opening and ending tag mismatch.");
        QTest::newRow("unclosed attribute") << QByteArray("<Map name=\"x>\n") << QStringLiteral("line 2, column 1:");
        QTest::newRow("not XML at all") << QByteArray("just some words\n") << QStringLiteral("line 1, column 2:");
        // A default QByteArray is null, which differs from an empty one: the test checks isNull()
        // and then creates no file at all.
        QTest::newRow("missing file") << QByteArray() << QStringLiteral("does not exist");
    }

    void failedOpenKeepsThePreviousMap()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        openPrevious();
        // The extra box makes the map modified, so the Open has to ask about unsaved changes
        // before it tries the file, and there is an edit that the failure could lose.
        pushAddBox();
        const QStringList before = describeCanvas(window->canvas);
        const QStringList recentBefore = window->recentFiles;
        const QString name = window->document.properties().name;
        // The bad file lies in a subfolder, so that a start folder that followed the attempt can
        // be told from the one left by opening previous.xml.
        const QString bad = path(QStringLiteral("folder/bad.xml"));
        QDir(scratch->path()).mkpath(QStringLiteral("folder"));
        if (!content.isNull())
            writeFile(bad, content);

        window->openMap(bad);

        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QDir::toNativeSeparators(bad)), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(reason), qPrintable(messages.first()));
        QCOMPARE(describeCanvas(window->canvas), before);
        QCOMPARE(window->document.properties().name, name);
        QCOMPARE(window->currentFile, path(QStringLiteral("previous.xml")));
        // Asked before, answered Discard; the open failed, so the edit is still there and unsaved.
        QCOMPARE(questions.size(), 1);
        // The " *" must still be there: answering Discard permits the loss of the edit, but only a
        // successful Open carries it out.
        QCOMPARE(window->windowTitle(), title(path(QStringLiteral("previous.xml"))) + QStringLiteral(" *"));
        QCOMPARE(window->recentFiles, recentBefore);
        // The commands of the map still shown stay undoable.
        QVERIFY(window->undoAction->isEnabled());
        // Only the start folder of the next dialog follows the attempt.
        QCOMPARE(window->currentPath, QFileInfo(bad).absolutePath());
    }

    void failedOpenShowsAMessageBox()
    {
        // With no handler set, the window falls back to its real message box, the path the other
        // tests bypass.
        window->showFileError = nullptr;
        const QString bad = path(QStringLiteral("bad.xml"));
        writeFile(bad, "<Map>\n<Entities>\n</Map>\n");
        QString shown;
        // The timer has to be set before openMap(), which does not return while the box is open.
        // It fires inside the box's own event loop, reads the text and closes it. If some other
        // window or none is active, shown stays empty and the checks below fail.
        QTimer::singleShot(0, this, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->text();
            box->accept();
        });
        window->openMap(bad);
        QVERIFY2(shown.contains(QDir::toNativeSeparators(bad)), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("line 3, column")), qPrintable(shown));
        QCOMPARE(window->currentFile, QString());
    }

    void openingAFileWithoutMapContentIsRefused()
    {
        // Opened as an empty map, the next Save would overwrite the notes.
        openPrevious();
        const int before = window->canvas->entities.size();
        const QString other = path(QStringLiteral("other.xml"));
        // This is well-formed XML, so the parser accepts it and the refusal has to come from
        // looking at the content. It thereby covers a different path from the syntax errors of
        // failedOpenKeepsThePreviousMap().
        const QByteArray notes = "<Notes>\n <Note text=\"not a map\"/>\n</Notes>\n";
        writeFile(other, notes);

        window->openMap(other);

        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("not a map file")), qPrintable(messages.first()));
        QCOMPARE(window->canvas->entities.size(), before);
        QCOMPARE(window->document.properties().name, QStringLiteral("previous"));
        QCOMPARE(window->currentFile, path(QStringLiteral("previous.xml")));
        QVERIFY(!window->recentFiles.contains(other));
        QCOMPARE(readFile(other), notes);
    }

    void openAsksWithTheMapFileDialog()
    {
        QDir(scratch->path()).mkpath(QStringLiteral("maps"));
        writeFile(path(QStringLiteral("maps/level.xml")), smallMap(QStringLiteral("level")));
        window->currentPath = scratch->path();
        QStringList asked;
        // This local hides the member of the same name. The handler captures it by reference, so
        // setting it to an empty string further down turns the same handler into a cancelled
        // dialog.
        QString answer = path(QStringLiteral("maps/level.xml"));
        window->askOpenFileName = [&](const QString& caption, const QString& folder, const QString& filter) {
            asked << caption << folder << filter;
            return answer;
        };

        // Called without a path, openMap() asks for one; the other tests pass the path and skip
        // the dialog.
        window->openMap();

        QCOMPARE(asked, QStringList({QStringLiteral("Open Map File"), scratch->path(), QStringLiteral("Map Files (*.xml)")}));
        QCOMPARE(window->currentFile, answer);
        // The start folder moves from the scratch folder to its maps subfolder, the folder of the
        // file just opened.
        QCOMPARE(window->currentPath, QFileInfo(answer).absolutePath());
        QCOMPARE(window->canvas->entities.size(), 4);

        // Cancelling opens nothing and leaves the start folder where it was.
        answer = QString();
        window->openMap();
        QCOMPARE(window->currentFile, path(QStringLiteral("maps/level.xml")));
        QCOMPARE(window->currentPath, QFileInfo(path(QStringLiteral("maps/level.xml"))).absolutePath());
        QVERIFY(messages.isEmpty());
    }

    void saveAsThenSaveAsksOnce()
    {
        const QString target = path(QStringLiteral("mine.xml"));
        window->currentPath = scratch->path();
        QStringList asked;
        window->askSaveFileName = [&](const QString& caption, const QString& folder, const QString& filter) {
            // One dialog adds three strings. The list can therefore be compared as a whole after
            // the first save, and a size still at 3 after the second save proves that no further
            // dialog came up.
            asked << caption << folder << filter;
            return target;
        };

        window->saveMap(); // a new map has no file yet: Save asks
        QCOMPARE(asked, QStringList({QStringLiteral("Save Map File"), scratch->path(), QStringLiteral("Map Files (*.xml)")}));
        QCOMPARE(window->currentFile, target);
        QCOMPARE(window->windowTitle(), title(target));
        QCOMPARE(window->recentFiles.value(0), target);
        // A map never saved before is written as version 1, and the second save of the same map
        // writes 2.
        QCOMPARE(rootOf(target).attribute(QStringLiteral("version")), QStringLiteral("1"));

        window->saveMap();
        QCOMPARE(asked.size(), 3); // no second dialog
        QCOMPARE(rootOf(target).attribute(QStringLiteral("version")), QStringLiteral("2"));
        QVERIFY(messages.isEmpty());
    }

    void saveAsAddsTheMapSuffix_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("written");
        QTest::newRow("no suffix gets .xml") << "level" << "level.xml";
        // The dot already there is used, so the result is level.xml and not level..xml.
        QTest::newRow("a trailing dot gets xml") << "level." << "level.xml";
        QTest::newRow(".xml stays") << "level.xml" << "level.xml";
        QTest::newRow("another suffix stays") << "level.map" << "level.map";
    }

    void saveAsAddsTheMapSuffix()
    {
        QFETCH(QString, answer);
        QFETCH(QString, written);
        // The path is built from the row's answer, a local that hides the member used for unsaved
        // changes. The handler returns it without a suffix of its own, so any suffix in the result
        // was added by saveMapAs().
        window->askSaveFileName = [&](const QString&, const QString&, const QString&) { return path(answer); };
        window->saveMapAs();
        QVERIFY(messages.isEmpty());
        // The listing takes in every file directly in the scratch folder. A stray copy under the
        // name without suffix, or a leftover temporary file, would make it differ from the single
        // expected name.
        QCOMPARE(QDir(scratch->path()).entryList(QDir::Files), QStringList{written});
        QCOMPARE(window->currentFile, path(written));
        QCOMPARE(window->recentFiles.value(0), path(written));
        QCOMPARE(rootOf(path(written)).tagName(), QStringLiteral("Map"));
    }

    void cancelledSaveChangesNothing()
    {
        int asked = 0;
        window->askSaveFileName = [&](const QString&, const QString&, const QString&) {
            ++asked;
            // An empty string is also what QFileDialog returns when the user cancels.
            return QString();
        };
        window->saveMap();
        QCOMPARE(asked, 1);
        QCOMPARE(window->currentFile, QString());
        QCOMPARE(window->windowTitle(), title(QString()));
        QVERIFY(QDir(scratch->path()).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty());
        QVERIFY(messages.isEmpty());
    }

    void savesWriteConsecutiveVersions()
    {
        openPrevious(); // version 7 in the file
        const QString file = path(QStringLiteral("previous.xml"));
        window->saveMap();
        QCOMPARE(rootOf(file).attribute(QStringLiteral("version")), QStringLiteral("8"));
        // Test runs and saves share one version counter. The file was opened at 7, the save writes
        // 8, the test run writes 9 into the demo map, and the next save writes 10, so previous.xml
        // itself never holds 9.
        window->onTest();
        QCOMPARE(rootOf(path(QStringLiteral("testapp/xml/maps/demo.xml"))).attribute(QStringLiteral("version")),
                 QStringLiteral("9"));
        window->saveMap();
        QCOMPARE(rootOf(file).attribute(QStringLiteral("version")), QStringLiteral("10"));
        QCOMPARE(rootOf(file).attribute(QStringLiteral("date")), QDate::currentDate().toString(Qt::ISODate));
    }

    void textSurvivesSaveAndOpen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("onDisk"); // a piece of the file's bytes

        // The bytes are spelled out so that the check does not depend on the source file's
        // encoding: U+00EB is C3 AB in UTF-8, U+65E5 is E6 97 A5 and U+672C is E6 9C AC.
        QTest::newRow("accents and CJK") << QStringLiteral("Zo\u00eb \u65e5\u672c")
                                         << QByteArray("Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac");
        // The expected piece ends before the quotes, so how those are written on disk is left
        // open. Reading the file back still has to return them unchanged.
        QTest::newRow("markup characters") << QStringLiteral("a < b & \"c\" 'd'") << QByteArray("a &lt; b &amp; ");
        // A QString holds this character as two UTF-16 units, a surrogate pair. On disk it must be
        // one sequence of four bytes; encoding the halves separately would give invalid UTF-8.
        QTest::newRow("outside the BMP") << QStringLiteral("\U0001F600 smile") << QByteArray("\xf0\x9f\x98\x80 smile");
    }

    void textSurvivesSaveAndOpen()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, onDisk);
        const QString file = path(QStringLiteral("text.xml"));
        QByteArray source = "<Map name=\"\">\n <Entities>\n  <Lamp x=\"0\" y=\"0\" label=\"\"/>\n </Entities>\n</Map>\n";
        writeFile(file, source);
        window->openMap(file);
        MapProperties p = window->document.properties();
        p.name = text;
        window->mapPropertiesDialog->setProperties(p);
        // The text is tried in two places that are written and read separately, the map's name and
        // an attribute of an entity. This one is set directly, without a command.
        window->canvas->entities.first()->attributes.insert(QStringLiteral("label"), text);
        window->saveMap();

        QDomDocument written;
        QVERIFY(written.setContent(readFile(file)));
        QCOMPARE(written.documentElement().attribute(QStringLiteral("name")), text);
        // The bytes on disk are UTF-8, whatever the locale says.
        QVERIFY2(readFile(file).contains(onDisk), readFile(file).constData());

        // The new map clears the old content in between, so the values compared below can only
        // have come from the file.
        window->newMap();
        window->openMap(file);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(window->document.properties().name, text);
        QCOMPARE(window->canvas->entities.size(), 1);
        QCOMPARE(window->canvas->entities.first()->attributes.value(QStringLiteral("label")), text);
    }

    void failedSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("folder does not exist") << QStringLiteral("nowhere/map.xml");
        QTest::newRow("target is a folder") << QStringLiteral("afolder.xml");
    }

    void failedSaveChangesNothing()
    {
        QFETCH(QString, target);
        openPrevious();
        // A folder takes the name of the second row's target. Both targets already end in .xml, so
        // the suffix rule leaves them alone and the paths in the messages can be compared exactly.
        QDir(scratch->path()).mkpath(QStringLiteral("afolder.xml"));
        const QString file = path(target);
        const QStringList recentBefore = window->recentFiles;
        window->askSaveFileName = [&](const QString&, const QString&, const QString&) { return file; };

        window->saveMapAs();

        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QDir::toNativeSeparators(file)), qPrintable(messages.first()));
        QVERIFY2(messages.first().count(QLatin1Char('\n')) >= 2, "the message gives a reason");
        // Holds for both rows: in one nothing exists at the path, in the other it is still the
        // folder.
        QVERIFY(!QFileInfo(file).isFile());
        QCOMPARE(window->currentFile, path(QStringLiteral("previous.xml")));
        QCOMPARE(window->windowTitle(), title(path(QStringLiteral("previous.xml"))));
        QCOMPARE(window->recentFiles, recentBefore);
    }

    // Escaping lengthens a value (">" is written "&gt;"), and editing adds
    // elements: a Save whose text Open would refuse writes nothing, says
    // which limit, and leaves the map open and unsaved.
    void saveThatOpenWouldRefuseWritesNothing_data()
    {
        QTest::addColumn<QString>("label"); // of the box added before the save
        QTest::addColumn<int>("maxElements");
        QTest::addColumn<QString>("limit"); // what the message names

        // Each ">" grows to four bytes, so 300,000 of them take 1,200,000 bytes, above the
        // 1,048,576 of 1 MiB. Unescaped they would fit, so a check of the raw length would miss
        // this case.
        QTest::newRow("escaped beyond the file size")
            << QString(300000, QLatin1Char('>')) << MapFile::DefaultMaxElements << QStringLiteral("the limit is 1 MiB");
        // The small map has eight elements: Map, Vontrels, Vontrel, Entities, two Boxes, Images
        // and tree. That is just within the limit, and the added box makes nine.
        QTest::newRow("more elements than Open takes")
            << QStringLiteral("a box") << 8 << QStringLiteral("more than 8 elements");
    }

    void saveThatOpenWouldRefuseWritesNothing()
    {
        QFETCH(QString, label);
        QFETCH(int, maxElements);
        QFETCH(QString, limit);
        openPrevious();
        const QString file = path(QStringLiteral("previous.xml"));
        const QByteArray before = readFile(file);
        // The limits are lowered only after the previous map has been opened, so they act on the
        // save alone.
        window->mapFile.maxFileSize = 1024 * 1024;
        window->mapFile.maxElements = maxElements;
        auto* box = new BoxEntity(QStringLiteral("Box"), false);
        box->attributes.insert(QStringLiteral("label"), label);
        window->pushCommand(new CommandAddEntity(&window->document, box, QPoint(64, 64)));
        const QStringList shown = describeCanvas(window->canvas);

        window->saveMap();

        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(limit), qPrintable(messages.first()));
        QVERIFY2(readFile(file) == before, "the file must stay as it was");
        QCOMPARE(QDir(scratch->path()).entryList({QStringLiteral("previous*")}, QDir::Files),
                 QStringList({QStringLiteral("previous.xml")}));
        QVERIFY(window->isModified());
        QCOMPARE(window->windowTitle(), title(file) + QStringLiteral(" *"));
        QCOMPARE(describeCanvas(window->canvas), shown);
        // The refusal must not shorten or escape the label in memory either, since the user still
        // has to be able to correct it.
        QCOMPARE(box->attributes.value(QStringLiteral("label")), label);
    }

    void interruptedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<qint64>("capacity"); // bytes the disk takes before it is full

        QTest::newRow("full before the first byte") << qint64(0);
        QTest::newRow("full within the first block") << qint64(100);
        // The first block of 65,536 bytes fits, and 4,464 bytes of the second.
        QTest::newRow("full within the second block") << qint64(70000);
        // The file's size is not known until the test has written it, so -1 stands for one byte
        // less than that size and is replaced in the test.
        QTest::newRow("full one byte before the end") << qint64(-1);
    }

    void interruptedSaveKeepsTheOldFile()
    {
        QFETCH(qint64, capacity);
        const QString file = path(QStringLiteral("large.xml"));
        writeFile(file, largeMap(1200));
        window->openMap(file);
        // The text from largeMap() is well below the 131,072 bytes required below. Saving it once
        // brings it into the editor's longer form and also gives the baseline that must survive
        // the second save.
        window->saveMap(); // now an editor-written file of several blocks
        const QByteArray old = readFile(file);
        QVERIFY2(old.size() > 2 * 65536, "the map text must span more than two write blocks");
        if (capacity < 0)
            capacity = old.size() - 1;

        qint64 taken = 0;
        // Stands in for a disk that fills up. With a capacity of 100, the first call writes 100
        // bytes and reports that short count, and the next finds no room and returns -1. With a
        // capacity of 0 the first call already fails.
        window->mapFile.writeBlock = [&](QIODevice& device, const char* data, qint64 size) -> qint64 {
            const qint64 room = qMax<qint64>(0, capacity - taken);
            const qint64 part = qMin(room, size);
            if (part > 0 && device.write(data, part) != part)
                return -1;
            taken += part;
            return part == 0 ? -1 : part;
        };
        MapProperties p = window->document.properties();
        // The new name makes the new text differ from the old file, so a replaced file cannot pass
        // for a kept one. It is also longer than "large", so the text does not shrink to fit the
        // disk of the last row.
        p.name = QStringLiteral("renamed");
        window->mapPropertiesDialog->setProperties(p);
        window->saveMap();

        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QDir::toNativeSeparators(file)), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(QStringLiteral("writing stopped")), qPrintable(messages.first()));
        QVERIFY2(readFile(file) == old, "the earlier map must stay byte for byte");
        // No half-written temporary file is left beside it.
        QCOMPARE(QDir(scratch->path()).entryList({QStringLiteral("large*")}, QDir::Files),
                 QStringList({QStringLiteral("large.xml")}));
        QCOMPARE(window->currentFile, file);
    }

    void testRunStartsTheGameOnTheCompleteMap()
    {
        openPrevious();
        installRecordingGame();
        const QString demo = path(QStringLiteral("testapp/xml/maps/demo.xml"));
        // A demo map left from an earlier run, so that the name found later shows whether it was
        // really replaced.
        writeFile(demo, "<Map name=\"stale\"/>\n");

        window->onTest();

        // Checked directly after onTest() without waiting, so this relies on onTest() not
        // returning before the script has finished.
        QVERIFY2(QFile::exists(path(QStringLiteral("game-ran"))), "the game was not started");
        const QByteArray seen = readFile(path(QStringLiteral("demo-at-start.xml")));
        // The copy made at the start equals the file as it is now, so nothing was written to the
        // demo map after the game had started.
        QCOMPARE(seen, readFile(demo));
        QDomDocument document;
        QVERIFY2(document.setContent(seen), "the game found an incomplete map");
        const QDomElement root = document.documentElement();
        QCOMPARE(root.attribute(QStringLiteral("name")), QStringLiteral("previous"));
        QCOMPARE(root.elementsByTagName(QStringLiteral("Box")).count(), 2);
        QCOMPARE(root.elementsByTagName(QStringLiteral("Vontrel")).count(), 1);
        QCOMPARE(root.elementsByTagName(QStringLiteral("tree")).count(), 1);
        // The editor's own file stays the current one.
        QCOMPARE(window->currentFile, path(QStringLiteral("previous.xml")));
        QCOMPARE(window->windowTitle(), title(path(QStringLiteral("previous.xml"))));
        QCOMPARE(window->currentPath, QFileInfo(demo).absolutePath());
        QVERIFY(messages.isEmpty());
    }

    // The previous map's creature is nobody's leader: Test Run says so first.
    void testRunAsksFirstWhenTheLevelHasProblems()
    {
        openPrevious();
        installRecordingGame();
        // Stands for Cancel. The second half of the test sets it back to true and runs the same
        // unchanged map again, so the question has to come a second time.
        runAnyway = false;
        window->onTest();
        QCOMPARE(runQuestions.size(), 1);
        QVERIFY2(runQuestions.first().contains(QStringLiteral("No creature is the leader")), qPrintable(runQuestions.first()));
        QVERIFY2(!QFile::exists(path(QStringLiteral("game-ran"))), "the game ran after Cancel");
        // Cancelled, the problems stay in sight.
        auto* dock = window->findChild<LevelCheckDock*>();
        QVERIFY(dock && dock->isVisible());
        // A single line: the missing leader is the only problem of this map.
        QCOMPARE(dock->list()->count(), 1);
        runAnyway = true;
        window->onTest();
        QCOMPARE(runQuestions.size(), 2);
        QVERIFY2(QFile::exists(path(QStringLiteral("game-ran"))), "Run anyway did not start the game");
    }

    void testRunOfAPlayableLevelAsksNothing()
    {
        const QString file = path(QStringLiteral("playable.xml"));
        // The creature carries leader="1", which the small map's creature lacks.
        writeFile(file, "<Map name=\"playable\"><Vontrels><Vontrel type=\"Vontrel\" x=\"40\" y=\"-64\" leader=\"1\"/>"
                        "</Vontrels><Entities/><Images/></Map>\n");
        QVERIFY(window->loadFromFile(file));
        installRecordingGame();
        window->onTest();
        QVERIFY(runQuestions.isEmpty());
        QVERIFY2(QFile::exists(path(QStringLiteral("game-ran"))), "the game was not started");
    }

    // Ctrl+Shift+T lists the problems; a double-click on one selects its
    // object and brings it into view.
    void checkLevelListsProblemsAndFindsTheirObjects()
    {
        const QString file = path(QStringLiteral("faults.xml"));
        // The creature is a leader here, so the only line expected is the one for the switch. It
        // stands at x 5200, far from the box at the origin, so that finding it means moving the
        // view.
        writeFile(file, "<Map name=\"faults\"><Vontrels><Vontrel type=\"Vontrel\" x=\"40\" y=\"-64\" leader=\"1\"/>"
                        "</Vontrels><Entities><Switch x=\"5200\" y=\"-96\"/><Box x=\"0\" y=\"0\" width=\"64\" height=\"64\"/>"
                        "</Entities><Images/></Map>\n");
        QVERIFY(window->loadFromFile(file));
        // Shortcuts reach only the active window, so the test waits for activation and gives the
        // canvas the focus before sending the key.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->canvas->setFocus();
        QTest::keyClick(window->canvas, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        auto* dock = window->findChild<LevelCheckDock*>();
        QVERIFY(dock && dock->isVisible());
        QCOMPARE(dock->list()->count(), 1);
        QListWidgetItem* line = dock->list()->item(0);
        QVERIFY2(line->text().startsWith(QStringLiteral("Switch at 5200, ")), qPrintable(line->text()));
        // Starts with the first entity so that the pointer is never null; the loop then replaces
        // it with the switch.
        Entity* sw = window->canvas->entities.first();
        for (Entity* e : qAsConst(window->canvas->entities)) {
            if (e->typeName() == QLatin1String("Switch"))
                sw = e;
        }
        // Confirms the starting point: with the switch already near the centre, the double-click
        // would prove nothing.
        QVERIFY(QLineF(window->canvas->viewCentre(), QRectF(sw->rect()).center()).length() > 1000);
        QVERIFY(QTest::qWaitForWindowExposed(dock));
        QWidget* viewport = window->scrollArea->viewport();
        auto inView = [&] {
            // The canvas is moved about inside the viewport, so adding its position to the
            // switch's pixel on the canvas gives viewport coordinates. The whole rectangle has to
            // lie inside, not just a corner.
            const QRect shown(window->canvas->pixelOf(sw->pos()).toPoint() + window->canvas->pos(), sw->size());
            return viewport->rect().contains(shown);
        };
        QVERIFY(!inView());
        const QRect itemRect = dock->list()->visualItemRect(line);
        QVERIFY(dock->list()->viewport()->rect().contains(itemRect.center()));
        // The click goes to the top-level window, which finds the widget under the point as it
        // does for a real mouse, so the position is converted to window coordinates. The check
        // before it makes sure the line is not scrolled out of the list.
        const QPoint onLine = dock->list()->viewport()->mapTo(window.get(), itemRect.center());
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, onLine);
        QCOMPARE(window->canvas->selection, QVector<Entity*>{sw});
        QVERIFY2(inView(), "the switch is out of view");

        // Mended, the line finds nothing and the list is brought up to date.
        window->document.clearSelection();
        // The selection is cleared first so that it does not keep a pointer to the deleted switch.
        // Removing the entity from the canvas does not free it, hence the delete that follows.
        window->canvas->removeEntity(sw);
        delete sw;
        // The same point is used again, since the list still shows the old line until this
        // double-click.
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, onLine);
        QVERIFY(window->canvas->selection.isEmpty());
        QCOMPARE(dock->list()->count(), 1);
        QCOMPARE(dock->list()->item(0)->text(), QStringLiteral("No problems found"));
    }

    // The small map has no leader, so the run also passes the question about problems, which
    // init() answers with yes.
    void ctrlTStartsTheTestRun()
    {
        openPrevious();
        installRecordingGame();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->canvas->setFocus();
        QTest::keyClick(window->canvas, Qt::Key_T, Qt::ControlModifier);
        QVERIFY2(QFile::exists(path(QStringLiteral("game-ran"))), "Ctrl+T did not start the game");
        QCOMPARE(rootOf(path(QStringLiteral("demo-at-start.xml"))).attribute(QStringLiteral("name")),
                 QStringLiteral("previous"));
        QVERIFY(messages.isEmpty());
    }

    void testRunWithoutItsMapDoesNotStartTheGame_data()
    {
        QTest::addColumn<bool>("removeFolder");
        QTest::newRow("maps folder missing") << true;
        QTest::newRow("write fails over an old demo map") << false;
    }

    void testRunWithoutItsMapDoesNotStartTheGame()
    {
        QFETCH(bool, removeFolder);
        openPrevious();
        installRecordingGame();
        const QString demo = path(QStringLiteral("testapp/xml/maps/demo.xml"));
        const QByteArray stale = "<Map name=\"stale\"/>\n";
        if (removeFolder) {
            // Without the folder the demo map cannot be created at all.
            QVERIFY(QDir(path(QStringLiteral("testapp/xml/maps"))).removeRecursively());
        } else {
            writeFile(demo, stale);
            // Here an older demo map exists and every write fails. This is the riskier case,
            // because a game started anyway would run and show the wrong level.
            window->mapFile.writeBlock = [](QIODevice&, const char*, qint64) -> qint64 { return -1; };
        }

        window->onTest();

        QVERIFY2(!QFile::exists(path(QStringLiteral("game-ran"))), "the game ran without its map");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QDir::toNativeSeparators(QFileInfo(demo).absoluteFilePath())),
                 qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(QStringLiteral("not started")), qPrintable(messages.first()));
        // The failed write must leave the old demo map whole. In the other row there is no file to
        // compare.
        if (!removeFolder)
            QCOMPARE(readFile(demo), stale);
    }

    void openShowsTheContent_data()
    {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<bool>("fromRecentFiles");
        QTest::addColumn<QString>("across"); // where the content shows from left to right

        // The small map starts at x 0: centred, the view would show beyond the canvas.
        QTest::newRow("a small map at the left edge") << smallMap(QStringLiteral("small")) << false << "canvas edge";
        QTest::newRow("the same from the recent files") << smallMap(QStringLiteral("small")) << true << "canvas edge";
        QTest::newRow("a small map far to the right is centred")
            << QByteArray("<Map map_format=\"1\"><Entities><Box x=\"5000\" y=\"-128\" width=\"128\" height=\"128\"/>"
                          "</Entities></Map>")
            << false << "centred";
        // Centring a box 3,000 wide would cut off both ends, so the view is expected to begin at
        // its left edge.
        QTest::newRow("a map wider than the window shows its left end")
            << QByteArray("<Map map_format=\"1\"><Entities><Box x=\"1000\" y=\"-64\" width=\"3000\" height=\"64\"/>"
                          "</Entities></Map>")
            << false << "left end";
    }

    void openShowsTheContent()
    {
        QFETCH(QByteArray, map);
        QFETCH(bool, fromRecentFiles);
        QFETCH(QString, across);
        const QString file = path(QStringLiteral("level.xml"));
        writeFile(file, map);
        Canvas* canvas = window->canvas;
        // Panned away beforehand, as a designer leaves the view of the previous map.
        canvas->move(-2000, -1500);
        if (fromRecentFiles) {
            // Recording the file puts it first in the recent menu, and triggering that entry opens
            // it the way a user would, without calling openMap() from here.
            window->recordRecentFile(file);
            window->recentMenu->actions().first()->trigger();
        } else {
            window->openMap(file);
        }
        QVERIFY(messages.isEmpty());
        QCOMPARE(window->currentFile, file);

        QWidget* viewport = window->scrollArea->viewport();
        const QRect content = canvas->boundingRect();
        // Converts the area the content covers from canvas to viewport coordinates, so that the
        // checks below describe what is on screen.
        const QRect shown(canvas->mapTo(viewport, content.topLeft()), content.size());
        QVERIFY2(viewport->rect().intersects(shown), "the opened map is out of sight");
        if (across == QLatin1String("left end")) {
            QCOMPARE(shown.left(), 0);
        } else {
            QVERIFY2(viewport->rect().contains(shown), "part of the opened map is out of sight");
            if (across == QLatin1String("centred"))
                QVERIFY(qAbs(shown.center().x() - viewport->rect().center().x()) <= 1);
            else
                QCOMPARE(canvas->x(), 0);
        }
        // One pixel of tolerance, because QRect::center() rounds: a rectangle at 0 with a width of
        // 128 has its centre at 63.
        QVERIFY(qAbs(shown.center().y() - viewport->rect().center().y()) <= 1);
        // The part of the first box in sight shows the box, not the empty canvas.
        Entity* box = nullptr;
        for (Entity* e : qAsConst(canvas->entities)) {
            if (e->typeName() == QLatin1String("Box") && !box)
                box = e;
        }
        QVERIFY(box);
        // Cut to the viewport first, because the middle of the wide box may lie outside it, and a
        // pixel there could not be read from the grabbed image.
        const QRect boxInSight = QRect(canvas->mapTo(viewport, box->pos()), box->size()).intersected(viewport->rect());
        QVERIFY2(!boxInSight.isEmpty(), "the box is out of sight");
        QVERIFY2(viewport->grab().toImage().pixelColor(boxInSight.center()) != QColor(Qt::white), "the box does not show");

        window->newMap();
        // A new map also takes back the panning, so its canvas starts at the corner again.
        QCOMPARE(canvas->pos(), QPoint(0, 0));
    }

    void newMapEmptiesTheHistory()
    {
        openPrevious();
        pushAddBox();
        pushAddBox();
        // Two boxes added and one undone leave one step in each direction, so that both lists have
        // something to lose.
        window->onUndo();
        QVERIFY(window->undoAction->isEnabled());
        QVERIFY(window->redoAction->isEnabled());
        MapProperties p = window->document.properties();
        p.name = QStringLiteral("edited");
        window->mapPropertiesDialog->setProperties(p);

        window->newMap();

        QVERIFY(!window->undoAction->isEnabled());
        QVERIFY(!window->redoAction->isEnabled());
        QVERIFY(window->canvas->entities.isEmpty());
        QCOMPARE(window->document.properties().name, QStringLiteral("new map"));
        QCOMPARE(window->currentFile, QString());
        QCOMPARE(window->windowTitle(), title(QString()));
        // Undo and redo of the old map must not reach its destroyed entities.
        window->onUndo();
        window->onRedo();
        QVERIFY(window->canvas->entities.isEmpty());
    }

    void openEmptiesTheHistory()
    {
        openPrevious();
        pushAddBox();
        pushAddBox();
        window->onUndo();
        const QString other = path(QStringLiteral("other.xml"));
        writeFile(other, smallMap(QStringLiteral("other")));

        window->openMap(other);

        QVERIFY(!window->undoAction->isEnabled());
        QVERIFY(!window->redoAction->isEnabled());
        // Taken after the Open, so the comparison shows that undo and redo leave the new map
        // alone.
        const QStringList opened = describeCanvas(window->canvas);
        window->onUndo();
        window->onRedo();
        QCOMPARE(describeCanvas(window->canvas), opened);
    }

    void aboutBoxNamesTheProduct()
    {
        QString caption;
        QString text;
        // The box is modal and onAbout() waits for it, so the timer is set beforehand and closes
        // the box from within its event loop.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            caption = box->windowTitle();
            text = box->text();
            box->accept();
        });
        window->onAbout();

        QCOMPARE(caption, QStringLiteral("About Stage Crafter..."));
        const QStringList lines = text.split(QStringLiteral("<br>"));
        // Five pieces: the product, a line that must not be empty, an empty line, the link and the
        // mail address.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("<b>StageCrafter v0.6</b>"));
        QVERIFY(!lines.at(1).isEmpty());
        QVERIFY(lines.at(2).isEmpty());
        QVERIFY2(lines.at(3).contains(QStringLiteral("<a href=\"https://stagecrafter.example.org/\">")), qPrintable(lines.at(3)));
        QVERIFY2(lines.at(4).contains(QStringLiteral("@stagecrafter.example.org")), qPrintable(lines.at(4)));
    }

    void websiteOpensInTheBrowser()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        window->onWebsite();
        // Taken back before catcher goes out of scope. A handler left in place would also catch
        // the URL in the next test, which needs the opening to fail.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.urls, QList<QUrl>({QUrl(QStringLiteral("https://stagecrafter.example.org/"))}));
    }

    // The test machine has no desktop to open a browser with.
    void websiteWithoutABrowserSaysWhere()
    {
        window->onWebsite();
        QVERIFY2(window->statusBar()->currentMessage().contains(QStringLiteral("https://stagecrafter.example.org/")),
                 qPrintable(window->statusBar()->currentMessage()));
    }
};

// Creates the QApplication the widgets need and runs the test class. The .moc file is included
// because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
