/*
 * Checks the way of the editor's settings from vsc.conf into the main window and back to disk.
 * Most tests compose a file with settingsText() and writeText(), construct a MainWindow, which
 * loads it, and compare menus, canvas and geometry with what was stored. Closing the window writes
 * the file again, and readSettings() takes it apart for the second half of the comparison. The
 * file therefore has to be in place before the window is constructed. The later tests turn to
 * refused files, targets that cannot be written, the recent files menu and the window's place on
 * the screen.
 */
#include "canvas.h"
#include "entity.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QDomDocument>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QSignalMapper>
#include <QSignalSpy>
#include <QLabel>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>

namespace {
// A relative name: test and window meet at the same file only as long as the working directory
// stays the one init() set up.
const QString settingsName = QStringLiteral("vsc.conf");

// What a settings file says, element by element.
struct Settings
{
    QPoint pos;
    QSize size;
    // The flags and the grid size stay text, so a written "0" can be told from an absent
    // attribute, which reads as an empty string. In pos and size an absent number simply becomes
    // 0.
    QString maximized;
    QString showGrid;
    QString useGrid;
    QString gridSize;
    QString path;
    QStringList files;
};

void writeText(const QString& fileName, const QByteArray& text)
{
    // The file is flushed and closed as it goes out of scope, so the whole text is on disk before
    // the caller constructs a window.
    QFile file(fileName);
    // On failure QVERIFY leaves only this helper. The calling test is marked as failed but carries
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The arguments go into the XML as they are, without escaping, so a caller has to write an
// ampersand as &amp;. The window argument replaces the whole content of the Window element, while
// the path /maps is part of every file built here.
QByteArray settingsText(const QString& editorAttributes, const QStringList& files = {},
                        const QString& window = QStringLiteral(
                            "<pos x=\"40\" y=\"30\"/><size width=\"900\" height=\"700\"/><maximized maximized=\"0\"/>"))
{
    QString history;
    // A null name yields an element without the attribute, while an empty but non-null one yields
    // name="". That is how the history tests store an entry with its name missing.
    for (const QString& name : files)
        history += name.isNull() ? QStringLiteral("<file/>") : QStringLiteral("<file name=\"%1\"/>").arg(name);
    // The arg() call with several arguments replaces all places in one pass, so a "%1" inside a
    // file name would not be taken for a place to fill.
    return QStringLiteral("<VontrelStageCrafter><Window>%1</Window><Editor %2><current_path path=\"/maps\"/></Editor>"
                          "<History>%3</History></VontrelStageCrafter>")
        .arg(window, editorAttributes, history)
        .toUtf8();
}

QDomDocument readDocument(const QString& fileName)
{
    // If the file cannot be opened the document stays empty. Reading it then gives null elements,
    // so the comparison in the test fails instead of the helper crashing.
    QDomDocument document;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file);
    return document;
}

QDomElement child(const QDomElement& parent, const QString& tag)
{
    // Gives a null element when the tag is absent. Asking that one for a child or an attribute is
    // allowed and gives null or empty again, so calls can be chained without checks.
    return parent.firstChildElement(tag);
}

Settings readSettings(const QString& fileName)
{
    const QDomElement root = readDocument(fileName).documentElement();
    const QDomElement window = child(root, "Window");
    const QDomElement editor = child(root, "Editor");
    Settings s;
    s.pos = QPoint(child(window, "pos").attribute("x").toInt(), child(window, "pos").attribute("y").toInt());
    s.size = QSize(child(window, "size").attribute("width").toInt(), child(window, "size").attribute("height").toInt());
    s.maximized = child(window, "maximized").attribute("maximized");
    s.showGrid = editor.attribute("show_grid");
    s.useGrid = editor.attribute("use_grid");
    s.gridSize = editor.attribute("grid_size");
    s.path = child(editor, "current_path").attribute("path");
    // Keeps file order and duplicates. An entry without a name is added as an empty string, not
    // skipped, so positions still match the menu.
    for (QDomElement f = child(child(root, "History"), "file"); !f.isNull(); f = f.nextSiblingElement("file"))
        s.files << f.attribute("name");
    return s;
}

QStringList childTags(const QDomElement& element)
{
    QStringList tags;
    // Visits direct children only, in document order. The line breaks and indentation between them
    // are text nodes, which the element functions pass over.
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        tags << e.tagName();
    return tags;
}

QStringList attributeNames(const QDomElement& element)
{
    QStringList names;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        names << map.item(i).nodeName();
    // The attribute map promises no order, so the names are sorted. Expected lists have to be
    // alphabetical, such as height before width.
    names.sort();
    return names;
}

// What the menu shows of its entries: "&&" draws one ampersand, a single one
// only underlines the character after it.
QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        const QString text = action->text();
        QString shown;
        for (int i = 0; i < text.size(); ++i) {
            // At an ampersand the index moves on, so the character after it is the one appended:
            // "a&&b" gives "a&b", and "&Open" gives "Open". A lone ampersand at the end has no
            // successor and ends the loop.
            if (text.at(i) == QLatin1Char('&') && ++i == text.size())
                break;
            shown += text.at(i);
        }
        texts << shown;
    }
    return texts;
}

QString checkedGridChoice(MainWindow& window)
{
    QAction* checked = window.gridSizeGroup->checkedAction();
    // An empty text means that no entry is checked, which matches none of the expected labels.
    return checked ? checked->text() : QString();
}

// Holds the state of a window to which no settings were applied. Tests call it after a missing or
// refused file, so a single value that slipped through from such a file is noticed.
void verifyConstructionDefaults(MainWindow& window)
{
    QCOMPARE(window.size(), QSize(800, 600));
    QVERIFY(!window.showGridAction->isChecked());
    QVERIFY(!window.useGridAction->isChecked());
    QCOMPARE(checkedGridChoice(window), QStringLiteral("32 x 32"));
    // The canvas is asked separately from the menu, since the two can differ: a size of 20 from
    // the file reaches the canvas but has no menu entry.
    QCOMPARE(window.canvas->gridSize(), 32);
    QCOMPARE(window.currentPath, QString());
    QVERIFY(window.recentFiles.isEmpty());
    QVERIFY(window.recentMenu->actions().isEmpty());
    QVERIFY(!(window.windowState() & Qt::WindowMaximized));
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;

private slots:
    // Runs before every test and every data row, so no settings file from an earlier row is found
    // at start.
    void init() { scratch = TestSupport::enterScratchWorkdir(); }
    // The windows are local to the tests and already gone here, so none of them can still write
    // into the folder as it is given up.
    void cleanup() { scratch.reset(); }

    void firstStartWritesDefaults()
    {
        QVERIFY(!QFile::exists(settingsName));
        auto window = TestSupport::showMainWindow();
        verifyConstructionDefaults(*window);
        // Read from the window, not assumed, because where a new window appears is up to the
        // platform. It has to be taken before close() for the comparison with the stored position.
        const QPoint pos = window->pos();
        QVERIFY(window->close());
        QVERIFY2(QFile::exists(settingsName), "closing the window wrote no settings file");

        QFile file(settingsName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.startsWith("<VontrelStageCrafter>"), "the file must start with its root, no XML declaration");
        // Checks the raw text, since indentation is lost once the file is parsed.
        QVERIFY2(text.contains("\n <Window>\n  <pos "), "elements are indented by one space per level");

        const QDomElement root = readDocument(settingsName).documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("VontrelStageCrafter"));
        // Here the order counts too: childTags() keeps document order, so sections that swapped
        // places would fail.
        QCOMPARE(childTags(root), (QStringList{"Window", "Editor", "History"}));
        QCOMPARE(childTags(child(root, "Window")), (QStringList{"pos", "size", "maximized"}));
        QCOMPARE(childTags(child(root, "Editor")), (QStringList{"current_path"}));
        QCOMPARE(childTags(child(root, "History")), QStringList());
        // This also fixes the full set of attributes: one more or one less in the Editor element
        // fails the test.
        QCOMPARE(attributeNames(child(root, "Editor")), (QStringList{"autosave_seconds", "grid_size", "show_grid", "use_grid"}));
        QCOMPARE(child(root, "Editor").attribute("autosave_seconds"), QStringLiteral("10"));
        QCOMPARE(attributeNames(child(child(root, "Window"), "pos")), (QStringList{"x", "y"}));
        QCOMPARE(attributeNames(child(child(root, "Window"), "size")), (QStringList{"height", "width"}));
        QCOMPARE(attributeNames(child(child(root, "Window"), "maximized")), QStringList{"maximized"});
        QCOMPARE(attributeNames(child(child(root, "Editor"), "current_path")), QStringList{"path"});

        const Settings s = readSettings(settingsName);
        QCOMPARE(s.pos, pos);
        QCOMPARE(s.size, QSize(800, 600));
        QCOMPARE(s.maximized, QStringLiteral("0"));
        QCOMPARE(s.showGrid, QStringLiteral("0"));
        QCOMPARE(s.useGrid, QStringLiteral("0"));
        QCOMPARE(s.gridSize, QStringLiteral("32"));
        QCOMPARE(s.path, QString());
    }

    void unchangedSettingsAreWrittenBack()
    {
        // The grid values all differ from the construction defaults of off, off and 32, so finding
        // them in the window shows that they came from the file.
        writeText(settingsName, settingsText("show_grid=\"1\" use_grid=\"1\" grid_size=\"64\"",
                                             {"levels/a.xml", "b.xml", "/abs/c.xml"}));
        auto window = TestSupport::showMainWindow();
        QVERIFY(window->showGridAction->isChecked());
        QVERIFY(window->useGridAction->isChecked());
        // The canvas is checked beside the menu action, because a checked entry alone does not
        // show that the setting took effect.
        QVERIFY(window->canvas->showGrid());
        QVERIFY(window->canvas->useGrid());
        QCOMPARE(checkedGridChoice(*window), QStringLiteral("64 x 64"));
        QCOMPARE(window->canvas->gridSize(), 64);
        QCOMPARE(window->currentPath, QStringLiteral("/maps"));
        QCOMPARE(window->size(), QSize(900, 700));
        const QPoint pos = window->pos();
        QVERIFY(window->close());

        const Settings s = readSettings(settingsName);
        QCOMPARE(s.pos, pos);
        // The line before would also pass if the window had been moved and the new place stored;
        // this one ties the result to the 40,30 of the file.
        QCOMPARE(s.pos, QPoint(40, 30));
        QCOMPARE(s.size, QSize(900, 700));
        QCOMPARE(s.maximized, QStringLiteral("0"));
        QCOMPARE(s.showGrid, QStringLiteral("1"));
        QCOMPARE(s.useGrid, QStringLiteral("1"));
        QCOMPARE(s.gridSize, QStringLiteral("64"));
        QCOMPARE(s.path, QStringLiteral("/maps"));
        // Relative and absolute names come back letter for letter and in the same order; none is
        // resolved against the working directory.
        QCOMPARE(s.files, (QStringList{"levels/a.xml", "b.xml", "/abs/c.xml"}));
    }

    void autosaveSecondsFromFile_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<int>("seconds");
        QTest::newRow("missing: 10") << "" << 10;
        QTest::newRow("3") << "autosave_seconds=\"3\"" << 3;
        QTest::newRow("0 switches recovery off") << "autosave_seconds=\"0\"" << 0;
        // A negative number is brought up to 0, while text that is no number falls back to the
        // default of 10.
        QTest::newRow("below 0 is off") << "autosave_seconds=\"-5\"" << 0;
        QTest::newRow("no number: 10") << "autosave_seconds=\"soon\"" << 10;
    }

    // Read, kept by the window and written back as it was read.
    void autosaveSecondsFromFile()
    {
        QFETCH(QString, attribute);
        QFETCH(int, seconds);
        writeText(settingsName, settingsText(attribute));
        auto window = TestSupport::showMainWindow();
        QCOMPARE(window->autosaveSeconds, seconds);
        QVERIFY(window->close());
        const QDomElement root = readDocument(settingsName).documentElement();
        // Compares with the value in effect and not with the file's text: -5 comes back as 0, and
        // "soon" as 10.
        QCOMPARE(child(root, "Editor").attribute("autosave_seconds"), QString::number(seconds));
    }

    void gridSizeFromFile_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("canvas");
        QTest::addColumn<QString>("written");
        QTest::newRow("16") << "grid_size=\"16\"" << "16 x 16" << 16 << "16";
        QTest::newRow("32") << "grid_size=\"32\"" << "32 x 32" << 32 << "32";
        QTest::newRow("64") << "grid_size=\"64\"" << "64 x 64" << 64 << "64";
        // The odd size is honoured by the canvas and written back, although the menu goes on
        // showing its default of 32.
        QTest::newRow("20 has no menu entry") << "grid_size=\"20\"" << "32 x 32" << 20 << "20";
        // From here on the rows hold sizes that cannot be used. Each falls back to 32, and 32 is
        // also what the next file says.
        QTest::newRow("zero") << "grid_size=\"0\"" << "32 x 32" << 32 << "32";
        QTest::newRow("negative") << "grid_size=\"-16\"" << "32 x 32" << 32 << "32";
        QTest::newRow("not a number") << "grid_size=\"big\"" << "32 x 32" << 32 << "32";
        QTest::newRow("empty") << "grid_size=\"\"" << "32 x 32" << 32 << "32";
        QTest::newRow("missing") << "" << "32 x 32" << 32 << "32";
    }

    void gridSizeFromFile()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, menu);
        QFETCH(int, canvas);
        QFETCH(QString, written);
        writeText(settingsName, settingsText(attributes));
        // The window is never shown: constructing it is enough to load the file, and close()
        // writes the settings all the same.
        MainWindow window;
        QCOMPARE(checkedGridChoice(window), menu);
        QCOMPARE(window.canvas->gridSize(), canvas);
        QVERIFY(window.close());
        QCOMPARE(readSettings(settingsName).gridSize, written);
    }

    void choosingFromMenuReplacesOddGridSize()
    {
        writeText(settingsName, settingsText("grid_size=\"20\""));
        MainWindow window;
        // Triggering the action takes the path of a user's click. The canvas goes from 20 to 16,
        // and the 20 must not come back in the written file.
        window.grid16Action->trigger();
        QCOMPARE(window.canvas->gridSize(), 16);
        QVERIFY(window.close());
        QCOMPARE(readSettings(settingsName).gridSize, QStringLiteral("16"));
    }

    void gridTogglesFromFile_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("use");
        QTest::newRow("both on") << "show_grid=\"1\" use_grid=\"1\"" << true << true;
        QTest::newRow("show only") << "show_grid=\"1\" use_grid=\"0\"" << true << false;
        QTest::newRow("use only") << "show_grid=\"0\" use_grid=\"1\"" << false << true;
        // The attribute is read as a number and tested against 0, so 7 and -1 both switch on.
        // Words are no numbers and read as 0, which is why "yes" and "true" leave the grid off in
        // the next row.
        QTest::newRow("any non-zero number") << "show_grid=\"7\" use_grid=\"-1\"" << true << true;
        QTest::newRow("text reads as 0") << "show_grid=\"yes\" use_grid=\"true\"" << false << false;
        QTest::newRow("missing") << "" << false << false;
    }

    void gridTogglesFromFile()
    {
        QFETCH(QString, attributes);
        QFETCH(bool, show);
        QFETCH(bool, use);
        writeText(settingsName, settingsText(attributes));
        MainWindow window;
        QCOMPARE(window.showGridAction->isChecked(), show);
        QCOMPARE(window.useGridAction->isChecked(), use);
        QCOMPARE(window.canvas->showGrid(), show);
        QCOMPARE(window.canvas->useGrid(), use);
        QVERIFY(window.close());
        const Settings s = readSettings(settingsName);
        // Writing evens the values out: a 7 or -1 that was read is stored as 1.
        QCOMPARE(s.showGrid, QString::number(show ? 1 : 0));
        QCOMPARE(s.useGrid, QString::number(use ? 1 : 0));
    }

    void historyFromFile_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("none") << QStringList() << QStringList();
        // The first five entries stay and the tail is dropped, so 6.xml and 7.xml go.
        QTest::newRow("seven entries, five kept")
            << QStringList{"1.xml", "2.xml", "3.xml", "4.xml", "5.xml", "6.xml", "7.xml"}
            << QStringList{"1.xml", "2.xml", "3.xml", "4.xml", "5.xml"};
        // Loading does not merge equal names; only recording a file does, as
        // recordingRecentFiles() shows.
        QTest::newRow("equal names both shown") << QStringList{"a.xml", "b.xml", "a.xml"}
                                                << QStringList{"a.xml", "b.xml", "a.xml"};
        QTest::newRow("missing name is an empty entry") << QStringList{"a.xml", QString(), "c.xml"}
                                                        << QStringList{"a.xml", "", "c.xml"};
    }

    void historyFromFile()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shown);
        writeText(settingsName, settingsText(QString(), stored));
        MainWindow window;
        QCOMPARE(window.recentFiles, shown);
        // List and menu have to agree entry by entry, the nameless one included, because the tests
        // reach a menu action by its position in the list.
        QCOMPARE(menuTexts(window.recentMenu), shown);
        QVERIFY(window.close());
        QCOMPARE(readSettings(settingsName).files, shown);
    }

    void maximizedFromFile()
    {
        writeText(settingsName, settingsText(QString(), {},
                                             "<pos x=\"60\" y=\"50\"/><size width=\"640\" height=\"480\"/>"
                                             "<maximized maximized=\"1\"/>"));
        auto window = TestSupport::showMainWindow();
        QVERIFY2(window->isMaximized(), "the window did not start maximized");
        // While maximized, size() gives the enlarged size; the stored 640 by 480 lives on as the
        // normal geometry to return to.
        QCOMPARE(window->normalGeometry().size(), QSize(640, 480));
        const QSize maximizedSize = window->size();
        // Without this difference the check of the stored size below could not tell the maximized
        // size from the normal one.
        QVERIFY(maximizedSize != QSize(640, 480));
        QVERIFY(window->close());
        const Settings s = readSettings(settingsName);
        QCOMPARE(s.maximized, QStringLiteral("1"));
        // The size written is the one the window has on closing, so the 640 by 480 of the old file
        // is not carried over.
        QCOMPARE(s.size, maximizedSize);
    }

    void missingElementsUseDefaults_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("showGrid");
        QTest::newRow("root only") << QByteArray("<VontrelStageCrafter/>") << QPoint(0, 0) << QSize(800, 600) << false;
        QTest::newRow("window without pos")
            << QByteArray("<VontrelStageCrafter><Window><size width=\"900\" height=\"650\"/></Window></VontrelStageCrafter>")
            << QPoint(0, 0) << QSize(900, 650) << false;
        // Defaults apply to each attribute on its own: the width of 700 comes from the file, the
        // absent height becomes 600.
        QTest::newRow("size without height")
            << QByteArray("<VontrelStageCrafter><Window><pos x=\"12\" y=\"34\"/><size width=\"700\"/></Window>"
                          "</VontrelStageCrafter>")
            << QPoint(12, 34) << QSize(700, 600) << false;
        // The name of the root is not checked, so the Editor element under it still switches the
        // grid on.
        QTest::newRow("root of another name")
            << QByteArray("<Elsewhere><Editor show_grid=\"1\"/></Elsewhere>") << QPoint(0, 0) << QSize(800, 600) << true;
    }

    void missingElementsUseDefaults()
    {
        QFETCH(QByteArray, text);
        QFETCH(QPoint, pos);
        QFETCH(QSize, size);
        QFETCH(bool, showGrid);
        writeText(settingsName, text);
        MainWindow window;
        // The window has not been shown, so no window manager has had a chance to move it away
        // from the position it was given.
        QCOMPARE(window.pos(), pos);
        QCOMPARE(window.size(), size);
        QCOMPARE(window.showGridAction->isChecked(), showGrid);
        QCOMPARE(window.canvas->gridSize(), 32);
        QCOMPARE(window.currentPath, QString());
        QVERIFY(window.recentFiles.isEmpty());
    }

    void unusableFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("folder");
        QTest::newRow("not XML") << QByteArray("grid_size=64\nshow_grid=1\n") << false;
        // The attributes stand before the place where parsing fails. None of them may take effect,
        // so a half-read file must not be applied as far as it goes.
        QTest::newRow("unclosed element")
            << QByteArray("<VontrelStageCrafter><Editor show_grid=\"1\" grid_size=\"64\"><History>") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("folder in its place") << QByteArray() << true;
    }

    void unusableFileChangesNothing()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, folder);
        if (folder)
            QVERIFY(QDir().mkdir(settingsName));
        else
            writeText(settingsName, text);
        MainWindow window;
        verifyConstructionDefaults(window);
        // The constructor has already had its turn at the file. A further explicit call has to
        // report failure as well and leave the defaults in place.
        QVERIFY(!window.loadSettings(settingsName));
        verifyConstructionDefaults(window);
    }

    void hostileFileStartsWithDefaultsAndIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        // Valid history placed ahead of the offending part. If any of it were applied before the
        // refusal, recentFiles would not be empty and the check for defaults would fail.
        const QByteArray history = "<History><file name=\"/maps/a.xml\"/></History>";
        QTest::newRow("nested 100000 deep")
            << "<VontrelStageCrafter>" + history + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)
                   + "</VontrelStageCrafter>"
            << QStringLiteral("nested more than 32 levels deep");
        // The comment's filling alone is 1024 * 1024 bytes, so the tags around it carry the file
        // over the limit.
        QTest::newRow("larger than 1 MiB")
            << "<VontrelStageCrafter>" + history + "<!--" + QByteArray(1024 * 1024, 'x') + "--></VontrelStageCrafter>"
            << QStringLiteral("too large for a settings file");
        QTest::newRow("document type")
            << "<!DOCTYPE VontrelStageCrafter [<!ENTITY a \"aaaaaaaa\">]><VontrelStageCrafter>" + history
                   + "</VontrelStageCrafter>"
            << QStringLiteral("document type declaration");
        // Flat and small, about 140 kB, so neither the depth nor the size limit applies and only
        // the count of elements can refuse it.
        QTest::newRow("20000 elements")
            << "<VontrelStageCrafter>" + history + QByteArray("<file/>").repeated(20000) + "</VontrelStageCrafter>"
            << QStringLiteral("more than 10000 elements");
        // This row expects no particular reason; only the fixed parts of the status text are
        // checked.
        QTest::newRow("not XML") << QByteArray("grid_size=64\n") << QString();
        // The byte 0xFF never occurs in UTF-8, whatever surrounds it.
        QTest::newRow("not UTF-8") << "<VontrelStageCrafter>" + history + "<x a=\"\xff\"/></VontrelStageCrafter>"
                                   << QStringLiteral("not valid UTF-8");
    }

    void hostileFileStartsWithDefaultsAndIsKeptAside()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        writeText(settingsName, text);
        {
            // The block ends the window's life before the files are looked at, so everything it
            // writes has been written.
            auto window = TestSupport::showMainWindow();
            verifyConstructionDefaults(*window);
            const QString status = window->statusLabel->text();
            QVERIFY2(status.startsWith(QStringLiteral("Settings not read from vsc.conf")), qPrintable(status));
            QVERIFY2(status.contains(reason), qPrintable(status));
            QVERIFY2(status.contains(QStringLiteral("kept as vsc.conf.refused")), qPrintable(status));
            // Gives the closing window something new to store, so the fresh settings file can be
            // told from the refused one.
            window->recordRecentFile(QStringLiteral("new.xml"));
            QVERIFY(window->close());
        }
        // The old file, with whatever can be recovered from it, is still there.
        QFile aside(QStringLiteral("vsc.conf.refused"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // Byte for byte the same: the refused text is kept without being cleaned up or written
        // anew.
        QVERIFY(aside.readAll() == text);
        // Only the new entry is there. The /maps/a.xml of the refused file has not found its way
        // into the new one.
        QCOMPARE(readSettings(settingsName).files, QStringList{"new.xml"});

        // A second refused file does not push out the first.
        writeText(settingsName, text);
        {
            // The name vsc.conf.refused is taken by now, so the second file has to get a number.
            auto window = TestSupport::showMainWindow();
            QVERIFY2(window->statusLabel->text().contains(QStringLiteral("kept as vsc.conf.refused.2")),
                     qPrintable(window->statusLabel->text()));
            QVERIFY(window->close());
        }
        QVERIFY(QFileInfo::exists(QStringLiteral("vsc.conf.refused")));
        QVERIFY(QFileInfo::exists(QStringLiteral("vsc.conf.refused.2")));
    }

    void settingsPipeNeitherHangsNorIsReplaced()
    {
        // Reading a pipe would wait for ever for a writer; replacing it at
        // close would break whatever fed it.
        QVERIFY(::mkfifo("vsc.conf", 0600) == 0);
        {
            // The pipe exists before the window does and has no writer, so a plain blocking open
            // for reading would never return from this line.
            auto window = TestSupport::showMainWindow();
            verifyConstructionDefaults(*window);
            QVERIFY2(window->statusLabel->text().contains(QStringLiteral("not a regular file")),
                     qPrintable(window->statusLabel->text()));
            QVERIFY(window->close());
        }
        struct stat info;
        QCOMPARE(::lstat("vsc.conf", &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        // The pattern also catches copies set aside and temporary files. QDir::System is needed
        // for the pipe itself to be listed.
        const QStringList others = QDir().entryList({"vsc.conf*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
        QCOMPARE(others, QStringList{"vsc.conf"});
    }

    void aGoodFileGivesNoStatus()
    {
        writeText(settingsName, settingsText(QStringLiteral("grid_size=\"64\"")));
        auto window = TestSupport::showMainWindow();
        // The status text is kept for trouble: after a successful load it stays empty, and nothing
        // is set aside.
        QCOMPARE(window->statusLabel->text(), QString());
        QVERIFY(window->close());
        QVERIFY(!QFileInfo::exists(QStringLiteral("vsc.conf.refused")));
    }

    void unwritableFileIsLeftAlone_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("folder");
        // This row saves over the very name the window read at its start; the next one names a
        // folder that does not exist.
        QTest::newRow("folder in the way") << settingsName << true;
        QTest::newRow("missing folder") << "no-such-folder/vsc.conf" << false;
    }

    void unwritableFileIsLeftAlone()
    {
        QFETCH(QString, target);
        QFETCH(bool, folder);
        if (folder) {
            // mkpath() creates the target as a folder with another one inside. As it is not empty,
            // it cannot be removed or replaced by a simple rename.
            QVERIFY(QDir().mkpath(target + "/inside"));
        }
        auto window = TestSupport::showMainWindow();
        // The entity and the recent file give the window something to lose, so the checks at the
        // end can show that a failed save leaves its state alone.
        auto* entity = new Entity(QStringLiteral("Crate"), KindEntity, QPoint(10, 10), false);
        window->canvas->addEntity(entity);
        window->recordRecentFile(QStringLiteral("kept.xml"));
        QVERIFY(!window->saveSettings(target));
        // In the first row the folder has to be there still, in the second nothing may have
        // appeared at the target, so the flag serves as the expected value for both.
        QCOMPARE(QFileInfo(target).isDir(), folder);
        QCOMPARE(QFileInfo::exists(target + "/inside"), folder);
        QVERIFY2(!QFileInfo::exists("no-such-folder"), "a failed write created a folder");
        // Half-written copies never stay behind.
        const QStringList leftovers = QDir().entryList({"vsc.conf.*"}, QDir::Files | QDir::Hidden);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(", ")));
        // The program still closes, and the map it holds is untouched.
        QVERIFY(window->close());
        QCOMPARE(window->canvas->entities.size(), 1);
        QCOMPARE(window->recentFiles, QStringList{"kept.xml"});
    }

    void recordingRecentFiles_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first entry") << QStringList() << "a.xml" << QStringList{"a.xml"};
        // Newest first and five at most: f goes to the front and e, the last, falls off.
        QTest::newRow("sixth file drops the oldest") << QStringList{"a", "b", "c", "d", "e"} << "f"
                                                     << QStringList{"f", "a", "b", "c", "d"};
        QTest::newRow("again moves to the front") << QStringList{"a", "b", "c"} << "c" << QStringList{"c", "a", "b"};
        QTest::newRow("front stays front") << QStringList{"a", "b"} << "a" << QStringList{"a", "b"};
        // All earlier copies go before the name is put in front: a, b, a, c shrinks to b, c and
        // becomes a, b, c.
        QTest::newRow("every copy removed") << QStringList{"a", "b", "a", "c"} << "a" << QStringList{"a", "b", "c"};
        QTest::newRow("case matters") << QStringList{"map.xml"} << "Map.xml" << QStringList{"Map.xml", "map.xml"};
        // Names are compared as text, so two spellings that lead to the same file remain two
        // entries.
        QTest::newRow("no path normalisation") << QStringList{"dir/../map.xml"} << "map.xml"
                                               << QStringList{"map.xml", "dir/../map.xml"};
    }

    void recordingRecentFiles()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, name);
        QFETCH(QStringList, after);
        writeText(settingsName, settingsText(QString(), before));
        MainWindow window;
        // Confirms the starting point, duplicates included, so that a later difference is due to
        // the recording alone.
        QCOMPARE(window.recentFiles, before);
        window.recordRecentFile(name);
        QCOMPARE(window.recentFiles, after);
        QCOMPARE(menuTexts(window.recentMenu), after);
        // Looks up each shown name in the mapper and expects the action that shows it. This works
        // by text() because no name in these rows holds an ampersand.
        for (QAction* action : window.recentMenu->actions())
            QCOMPARE(window.recentMapper->mapping(action->text()), action);
        QVERIFY(window.close());
        QCOMPARE(readSettings(settingsName).files, after);
    }

    void settingTheCurrentFileRecordsIt()
    {
        MainWindow window;
        window.setCurrentFile(QStringLiteral("one.xml"));
        // Clearing the current file, as for a map without a name, must not leave an empty entry in
        // the list.
        window.setCurrentFile(QString());
        window.setCurrentFile(QStringLiteral("two.xml"));
        QCOMPARE(window.recentFiles, (QStringList{"two.xml", "one.xml"}));
    }

    void choosingAnEntryAsksToOpenIt_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 0 << "a.xml";
        QTest::newRow("third") << 2 << "c.xml";
        QTest::newRow("empty entry") << 1 << "";
    }

    void choosingAnEntryAsksToOpenIt()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        writeText(settingsName, settingsText(QString(), {"a.xml", QString(), "c.xml"}));
        MainWindow window;
        QStringList errors;
        window.showFileError = [&errors](const QString&, const QString& text) { errors << text; };
        // mapped() exists for several argument types, so the version carrying a string has to be
        // picked out by hand.
        QSignalSpy asked(window.recentMapper, qOverload<const QString&>(&QSignalMapper::mapped));
        window.recentMenu->actions().at(index)->trigger();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toString(), name);
        // None of these files exists: the entry stays where it was.
        QCOMPARE(window.recentFiles, (QStringList{"a.xml", "", "c.xml"}));
        QCOMPARE(window.currentFile, QString());
        // The empty entry still sends its signal but leads to no attempt to open a file, hence no
        // error; a named file that is absent gives exactly one.
        QCOMPARE(errors.size(), name.isEmpty() ? 0 : 1);
    }

    void ampersandsInRecentNamesShowAsTheyAre()
    {
        const QString name = QStringLiteral("Rock & Roll_level.xml");
        // settingsText() does not escape, so the ampersands are written as entities here. The
        // second name reads back as "a&&b.xml".
        writeText(settingsName, settingsText(QString(), {QStringLiteral("Rock &amp; Roll_level.xml"), "a&amp;&amp;b.xml"}));
        MainWindow window;
        QCOMPARE(window.recentFiles, (QStringList{name, "a&&b.xml"}));
        // For this to hold the menu text has to double every ampersand: "a&&b.xml" needs
        // "a&&&&b.xml" as the text of its action.
        QCOMPARE(menuTexts(window.recentMenu), window.recentFiles);
        QStringList errors; // the file does not exist
        window.showFileError = [&errors](const QString&, const QString& text) { errors << text; };
        QSignalSpy asked(window.recentMapper, qOverload<const QString&>(&QSignalMapper::mapped));
        window.recentMenu->actions().first()->trigger();
        QCOMPARE(asked.count(), 1);
        // The signal carries the file name itself, not the doubled menu text, which would name a
        // different file.
        QCOMPARE(asked.first().first().toString(), name);
        QCOMPARE(errors.size(), 1);
        QVERIFY(window.close());
        QCOMPARE(readSettings(settingsName).files, (QStringList{name, "a&&b.xml"}));
    }

    void windowPositionStaysOnAScreen_data()
    {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on the screen") << QPoint(40, 30) << true;
        // The window is 640 wide, so at -300 there are 340 pixels left to see and to grab. In the
        // last row, at -620, only 20 are left, and the position is given up.
        QTest::newRow("partly off the left edge") << QPoint(-300, 30) << true;
        QTest::newRow("far to the right") << QPoint(20000, 40) << false;
        QTest::newRow("above the screen") << QPoint(40, -5000) << false;
        QTest::newRow("below the screen") << QPoint(40, 9000) << false;
        QTest::newRow("only a sliver of the title bar on the screen") << QPoint(-620, 30) << false;
    }

    void windowPositionStaysOnAScreen()
    {
        QFETCH(QPoint, stored);
        QFETCH(bool, kept);
        const QSize size(640, 480);
        writeText(settingsName, settingsText(QString(), {},
                                             QStringLiteral("<pos x=\"%1\" y=\"%2\"/><size width=\"640\" height=\"480\"/>")
                                                 .arg(stored.x())
                                                 .arg(stored.y())));
        MainWindow window;
        QCOMPARE(window.size(), size);
        if (kept) {
            // A usable position is kept exactly, even partly off the screen, and not pushed
            // inward.
            QCOMPARE(window.pos(), stored);
            return;
        }
        // The title bar, where the window is taken to move it, lies on a screen.
        const QRect titleBar(window.pos(), QSize(size.width(), 24));
        bool onScreen = false;
        // The whole strip of 640 by 24 has to lie within the usable area of a single screen;
        // merely touching one is not enough.
        for (const QScreen* screen : QGuiApplication::screens())
            onScreen = onScreen || screen->availableGeometry().contains(titleBar);
        QVERIFY2(onScreen, qPrintable(QStringLiteral("the window stays out of sight at %1,%2")
                                          .arg(window.pos().x())
                                          .arg(window.pos().y())));
    }

    void choosingAnEntryOpensTheMap_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("moves to the front") << QStringList{"newer.xml", "saved.xml", "older.xml"}
                                            << QStringList{"saved.xml", "newer.xml", "older.xml"};
        QTest::newRow("both copies become one") << QStringList{"saved.xml", "other.xml", "saved.xml"}
                                                << QStringList{"saved.xml", "other.xml"};
    }

    void choosingAnEntryOpensTheMap()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, after);
        {
            MainWindow author;
            // The map is written twice, first empty and then with one entity. The count of 1
            // further down shows that the second save replaced the first.
            QVERIFY(author.saveToFile(QStringLiteral("saved.xml"), false));
            author.canvas->addEntity(new Entity(QStringLiteral("Crate"), KindEntity, QPoint(0, 0), false));
            QVERIFY(author.saveToFile(QStringLiteral("saved.xml"), false));
        }
        // Written once the author window is gone and with the old content cut off, so the history
        // read next is exactly the stored list.
        writeText(settingsName, settingsText(QString(), stored));
        MainWindow window;
        QStringList errors;
        window.showFileError = [&errors](const QString&, const QString& text) { errors << text; };
        // indexOf() finds the first copy: position 1 in the first row, 0 in the second, where the
        // other copy has to vanish as well.
        window.recentMenu->actions().at(stored.indexOf("saved.xml"))->trigger();
        QCOMPARE(errors, QStringList());
        QCOMPARE(window.currentFile, QStringLiteral("saved.xml"));
        QCOMPARE(window.canvas->entities.size(), 1);
        QCOMPARE(window.recentFiles, after);
        QCOMPARE(menuTexts(window.recentMenu), after);
        // The menu was rebuilt while its old entry was still delivering the
        // choice; the old entries go once the event loop runs again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(menuTexts(window.recentMenu), after);
        // Rebuilding the menu has to reuse or replace the mapper. A second one left behind could
        // answer the same choice twice.
        QCOMPARE(window.findChildren<QSignalMapper*>().size(), 1);
    }
};

// Brings up the application object that every window in these tests needs, then runs the private
// slots; the .moc include is what makes those slots known to it.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
