// Unsaved work is never thrown away without asking: the window knows when the
// map differs from its file, shows it in the title, and asks before New, Open,
// a recent file, Quit or closing would drop it.
#include "canvasdriver.h"
#include "imageentity.h"
#include "mapinvariants.h"
#include "mappropertiesdialog.h"
#include "objectpropertiesdialog.h"
#include "path.h"
#include "switchentity.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

using TestSupport::writeFile;

// Read without centring, so that everything lies where the window shows it.
const char* const SmallMap = "<Map name=\"small\" map_format=\"0\">\n"
                             " <Entities>\n"
                             "  <Box x=\"64\" y=\"64\" width=\"64\" height=\"64\" z=\"60\"/>\n"
                             "  <Spikes x=\"192\" y=\"96\" width=\"64\" z=\"60\"/>\n"
                             " </Entities>\n"
                             " <Images>\n  <tree x=\"300\" y=\"200\" width=\"64\" height=\"128\" z=\"60\"/>\n </Images>\n"
                             "</Map>\n";

// Texts are compared as they were set, mnemonic ampersand included: "&File" finds the menu, "File"
// would not. The search goes one level deep, so entries of submenus are not found, and it ends in
// null when nothing matches.
QAction* menuAction(QMenuBar* bar, const QString& menu, const QString& text)
{
    for (QAction* top : bar->actions()) {
        // An action directly on the bar has no menu to search, hence the null test before menu()
        // is used.
        if (top->text() != menu || !top->menu())
            continue;
        for (QAction* action : top->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

} // namespace

// Each test runs in its own window and scratch directory, which init() builds and cleanup() takes
// down. The window's questions go to lambdas that read the members below, so a test steers a
// dialog by setting a member and no modal dialog holds up the run.
class TestUnsavedWork : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    // Members die in reverse order of declaration: driver, window, scratch. That is the order
    // cleanup() uses as well, so keep it when adding members.
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<CanvasDriver> driver;
    // Borrowed from the window, which owns it; valid from init() until cleanup() resets the
    // window.
    Canvas* canvas = nullptr;
    // The texts the window asked with, in order. Tests compare the list or its size, so a question
    // asked twice shows up as well as a missing one.
    QStringList questions;
    // Cancel is the starting value, so a question a test does not expect keeps the map and leaves
    // the window open.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    QString saveAsName; // what the Save dialog answers; empty cancels it
    QString openName;

    QString path(const QString& name) const { return scratch->filePath(name); }

    // A failing QVERIFY returns from this helper, not from the test that called it; the test is
    // marked as failed but runs on.
    void openSmallMap()
    {
        writeFile(path(QStringLiteral("small.xml")), SmallMap);
        QVERIFY(window->loadFromFile(path(QStringLiteral("small.xml"))));
        QVERIFY(!window->isModified());
    }

    QString title() const
    {
        return window->windowTitle();
    }

    // Reads the mark off the title itself, independently of isModified(), so that a flag and a
    // title that disagree are noticed.
    bool showsModified() const
    {
        return title().endsWith(QStringLiteral(" *"));
    }

    // Gives the first match in the list, which is unambiguous for the small map: it has one Box,
    // one Spikes and one tree. The entity stays the property of the canvas; null means that no
    // such type is listed.
    Entity* listed(const QString& type) const
    {
        for (Entity* e : canvas->entities) {
            if (e->typeName() == type)
                return e;
        }
        return nullptr;
    }

private slots:
    void init()
    {
        // The directory exists before the window and outlives it in cleanup(), so the window has
        // it for its whole life.
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
        driver = std::make_unique<CanvasDriver>(window.get());
        canvas = window->canvas;
        questions.clear();
        answer = QMessageBox::Cancel;
        saveAsName.clear();
        openName.clear();
        // The lambda captures this and reads the answer when the question comes, so a test can
        // still change it after init().
        window->askSaveChanges = [this](const QString& text) {
            questions << text;
            return answer;
        };
        window->askSaveFileName = [this](const QString&, const QString&, const QString&) { return saveAsName; };
        window->askOpenFileName = [this](const QString&, const QString&, const QString&) { return openName; };
        // Swallows the error report, so a save that fails on purpose does not stop the run with a
        // message box.
        window->showFileError = [](const QString&, const QString&) {};
        // trigger() toggles a checkable action. Without the test, a window that starts with the
        // grid on would have it switched off here.
        if (!window->useGridAction->isChecked())
            window->useGridAction->trigger();
    }

    void cleanup()
    {
        // The driver was built on a raw pointer to the window, so it goes before the window does.
        driver.reset();
        window.reset();
        scratch.reset();
    }

    // Every kind of edit: one step, named in the Undo entry, that undo takes
    // back to the very text Save writes and redo brings forward again.
    void everyEditMarksTheMapModified_data()
    {
        // The first column picks the branch in the test; the second is the text expected behind
        // "Undo " and "Redo ".
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("step");
        QTest::newRow("placing") << "place" << "Place Key";
        QTest::newRow("moving") << "move" << "Move Box";
        QTest::newRow("resizing") << "resize" << "Resize Box";
        QTest::newRow("deleting") << "delete" << "Delete Box";
        QTest::newRow("linking") << "link" << "Link Box";
        QTest::newRow("water") << "water" << "Place Water";
        QTest::newRow("path point") << "path" << "Add path point";
        QTest::newRow("dragged path point") << "pathdrag" << "Move path point";
        QTest::newRow("mirroring") << "mirror" << "Mirror";
        QTest::newRow("drawing order") << "order" << "Move to top";
        QTest::newRow("object properties") << "object" << "Object Properties";
        QTest::newRow("map properties") << "map" << "Map Properties";
        QTest::newRow("paste") << "paste" << "Paste Box";
        QTest::newRow("cut") << "cut" << "Cut Box";
        QTest::newRow("duplicate") << "duplicate" << "Duplicate Box";
    }

    // The branch performs one edit, then the common part at the end compares map texts: before,
    // edited, before again after undo, edited again after redo. A row whose name matches no branch
    // changes nothing and fails at the isModified() check.
    void everyEditMarksTheMapModified()
    {
        QFETCH(QString, edit);
        QFETCH(QString, step);
        openSmallMap();
        // Kept so that the marked title can be compared as a whole: exactly this text plus " *",
        // and this text again after undo.
        const QString clean = title();
        QVERIFY(!showsModified());
        Entity* box = listed(QStringLiteral("Box"));
        QVERIFY(box);
        // A copied point, so it stays usable after an edit has moved or deleted the box. QRect
        // counts its last pixel: a rectangle from 64 with width 64 ends at 127 and has its centre
        // at 95.
        const QPoint boxCentre = box->rect().center();
        // The branches that have to place something first take this text again, because undo must
        // lead back to the state just before the edit under test.
        QString before = MapInvariants::mapText(canvas);

        if (edit == QLatin1String("place")) {
            driver->place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(400, 100));
        } else if (edit == QLatin1String("move")) {
            driver->drag(boxCentre, boxCentre + QPoint(128, 0));
        } else if (edit == QLatin1String("resize")) {
            // Takes hold two units inside the corner, so the press lands on the box. With a right
            // edge at 127 the drag runs from 125 to 189, and y stays as it is so that the width
            // alone is asked to grow.
            const QPoint corner = box->rect().bottomRight() - QPoint(2, 2);
            driver->drag(corner, corner + QPoint(64, 0));
        } else if (edit == QLatin1String("delete")) {
            driver->click(boxCentre);
            driver->key(QKeySequence::Delete);
        } else if (edit == QLatin1String("link")) {
            // The cast gives null both when nothing was placed and when something other than a
            // switch was, so the one check below covers both.
            auto* sw = dynamic_cast<SwitchEntity*>(
                driver->place(QStringLiteral("Entities"), QStringLiteral("Switch"), QPoint(448, 128)));
            QVERIFY(sw);
            // Placing the switch is a step of its own. Declaring its result clean makes it the
            // state the final undo has to reach; otherwise that undo would land on a map that
            // still counts as modified. The undo and redo also show that the clean mark is found
            // again, and the test goes on using sw, so the redone placement must bring back the
            // same object.
            window->history.setClean(); // only the link itself is the edit here
            window->onUndo();
            window->onRedo();
            QVERIFY(!window->isModified());
            before = MapInvariants::mapText(canvas);
            // The link is made by dragging from the switch's connector onto the target, and the
            // target then holds the switch.
            driver->drag(sw->connectorPoint(), boxCentre);
            QCOMPARE(box->connectedSwitch, sw);
        } else if (edit == QLatin1String("water")) {
            // Water is a property of the map with a level, not an entry in the entity list, so
            // this branch checks no returned entity and leaves the proof to the text comparison.
            driver->choose(QStringLiteral("Entities"), QStringLiteral("Water"));
            driver->click(QPoint(100, 500));
        } else if (edit == QLatin1String("path")) {
            Entity* moving = driver->place(QStringLiteral("Entities"), QStringLiteral("MovingBox"), QPoint(448, 64));
            QVERIFY(moving && moving->path);
            // As with the link: the placed box becomes the clean state, and the pointer has to
            // survive the undo and redo.
            window->history.setClean();
            window->onUndo();
            window->onRedo();
            QVERIFY(!window->isModified());
            before = MapInvariants::mapText(canvas);
            // No click comes between placing the box and the Shift-click, so the point has to go
            // to the box just placed. The count must grow by exactly one.
            const int points = moving->path->points.size();
            driver->click(QPoint(480, 200), Qt::ShiftModifier);
            QCOMPARE(moving->path->points.size(), points + 1);
        } else if (edit == QLatin1String("pathdrag")) {
            Entity* moving = driver->place(QStringLiteral("Entities"), QStringLiteral("MovingBox"), QPoint(96, 384));
            QVERIFY(moving && moving->path);
            window->history.setClean();
            before = MapInvariants::mapText(canvas);
            // The second point of a new route sits 200 units right of the box.
            const QPoint point = moving->pos() + QPoint(202, 1);
            // The offset of 202, 1 is slightly off the point's own place, so the press has to find
            // it without an exact hit.
            driver->drag(point, point + QPoint(64, 96));
        } else if (edit == QLatin1String("mirror")) {
            // The click selects the tree, which is what the mirror command then works on.
            driver->click(listed(QStringLiteral("tree"))->rect().center());
            window->mirrorHorizontallyAction->trigger();
        } else if (edit == QLatin1String("order")) {
            driver->click(boxCentre);
            // The box stands first in the file with the same z of 60 as the others, so moving it
            // to the top is a real change. On an object already at the top the texts would be
            // equal and the comparison below would fail.
            QAction* top = menuAction(window->menuBar(), QStringLiteral("&Edit"), QStringLiteral("Move to top"));
            QVERIFY(top);
            top->trigger();
        } else if (edit == QLatin1String("object")) {
            driver->click(boxCentre);
            // The call returns while the dialog is still open, which is why the test can look it
            // up as a child of the window, edit a cell and accept it.
            window->onObjectProperties();
            auto* dialog = window->findChild<ObjectPropertiesDialog*>();
            QVERIFY(dialog);
            dialog->table.item(0, 1)->setText(QStringLiteral("changed"));
            dialog->accept();
        } else if (edit == QLatin1String("map")) {
            window->onMapProperties();
            window->mapPropertiesDialog->nameEdit->setText(QStringLiteral("renamed"));
            QTest::mouseClick(window->mapPropertiesDialog->okButton, Qt::LeftButton);
        } else if (edit == QLatin1String("paste")) {
            driver->click(boxCentre);
            driver->key(QKeySequence::Copy);
            // Copying by itself must not count as an edit; the check sits here because after the
            // paste it could no longer be told apart.
            QVERIFY(!window->isModified());
            driver->move(QPoint(480, 320));
            driver->key(QKeySequence::Paste);
        } else if (edit == QLatin1String("cut")) {
            driver->click(boxCentre);
            driver->key(QKeySequence::Cut);
        } else if (edit == QLatin1String("duplicate")) {
            driver->click(boxCentre);
            // Qt has no standard key for duplicating, so the shortcut is typed as a plain Ctrl+D.
            QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);
        }
        QVERIFY2(window->isModified(), "the edit did not count as a change");
        QCOMPARE(title(), clean + QStringLiteral(" *"));
        QCOMPARE(window->undoAction->text(), QStringLiteral("Undo ") + step);
        const QString edited = MapInvariants::mapText(canvas);
        // Guards the comparisons below: with equal texts, an undo that did nothing would pass them
        // too.
        QVERIFY(edited != before);

        // Back at the state of the file: unmodified again; forward: modified.
        window->onUndo();
        QCOMPARE(MapInvariants::mapText(canvas), before);
        QVERIFY(!window->isModified());
        QCOMPARE(title(), clean);
        QCOMPARE(window->redoAction->text(), QStringLiteral("Redo ") + step);
        window->onRedo();
        QCOMPARE(MapInvariants::mapText(canvas), edited);
        QVERIFY(window->isModified());
    }

    // All the attempts run on one window in a row, with a check after each, so a failure points at
    // the step just taken.
    void cancelledDialogsAndEmptyStepsChangeNothing()
    {
        openSmallMap();
        Entity* box = listed(QStringLiteral("Box"));
        driver->click(box->rect().center());
        QVERIFY2(!window->isModified(), "a click without moving counted as a change");
        window->onObjectProperties();
        auto* dialog = window->findChild<ObjectPropertiesDialog*>();
        QVERIFY(dialog);
        dialog->accept(); // nothing typed
        QVERIFY2(!window->isModified(), "Ok without a change counted as a change");
        window->onMapProperties();
        window->mapPropertiesDialog->nameEdit->setText(QStringLiteral("typed, then cancelled"));
        QTest::mouseClick(window->mapPropertiesDialog->cancelButton, Qt::LeftButton);
        QVERIFY2(!window->isModified(), "a cancelled Map Properties counted as a change");
        // The point lies clear of the box (x 64 to 127), the spikes (192 to 255) and the tree (300
        // to 363), so the click leaves nothing selected for Delete.
        driver->click(QPoint(450, 400));
        driver->key(QKeySequence::Delete);
        QVERIFY2(!window->isModified(), "deleting nothing counted as a change");
        QVERIFY(!showsModified());
    }

    // With two steps done, the save makes "after step two" the clean state. Undo leads to "after
    // step one", which is modified, and redo returns to the clean one.
    void savingMarksTheFileState()
    {
        openSmallMap();
        driver->place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(400, 100));
        driver->place(QStringLiteral("Entities"), QStringLiteral("Bomb"), QPoint(500, 100));
        // saveAsName is empty here, so a Save dialog would count as cancelled; the save has to go
        // to the file the map was loaded from.
        window->saveMap();
        QVERIFY(!window->isModified());
        window->onUndo();
        QVERIFY(window->isModified());
        window->onRedo();
        QVERIFY(!window->isModified());
        // A new step while the saved state lies among the undone ones: the
        // saved state can no longer be reached by undo or redo.
        window->onUndo();
        // The new step replaces the undone Bomb, and the saved state goes with it. The history is
        // now Key, Salad, and the undo below leads to Key alone, which was not what the file
        // holds.
        driver->place(QStringLiteral("Entities"), QStringLiteral("Salad"), QPoint(600, 100));
        window->onUndo();
        QVERIFY(window->isModified());
        // A save through the menu of a modified map writes it and ends the mark.
        window->onRedo();
        menuAction(window->menuBar(), QStringLiteral("&File"), QStringLiteral("Save map"))->trigger();
        QVERIFY(!window->isModified());
        QVERIFY(!showsModified());
    }

    // The run writes a copy of the map for the test program to a path of its own. The map's own
    // file is still behind, so the mark must stay.
    void theTestRunIsNoSave()
    {
        openSmallMap();
        driver->place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(400, 100));
        // Lets the run go ahead should the window ask first; the test does not require that it
        // asks.
        window->askRunAnyway = [](const QString&) { return true; };
        window->onTest();
        QVERIFY(QFile::exists(QStringLiteral("testapp/xml/maps/demo.xml")));
        QVERIFY(window->isModified());
        QVERIFY(showsModified());
    }

    void askedBeforeLosingWork_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        // Seven commands with three answers each give 21 rows. The answer travels as an int, which
        // QTest can hold without registering the enum, and the test casts it back.
        const QStringList commands{"New menu", "New key", "Open menu", "Open key", "recent file", "Quit menu", "close"};
        for (const QString& command : commands) {
            QTest::newRow(qPrintable(command + " / Cancel")) << command << int(QMessageBox::Cancel);
            QTest::newRow(qPrintable(command + " / Discard")) << command << int(QMessageBox::Discard);
            QTest::newRow(qPrintable(command + " / Save")) << command << int(QMessageBox::Save);
        }
    }

    void askedBeforeLosingWork()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        // QFETCH declares a local variable that hides the member of the same name, so this-> is
        // needed to reach the one the lambda reads.
        this->answer = QMessageBox::StandardButton(answer);
        writeFile(path(QStringLiteral("other.xml")), SmallMap);
        openName = path(QStringLiteral("other.xml"));
        // Recorded before small.xml is opened, so that it is the older entry: the "recent file"
        // branch triggers the last one in the menu.
        window->recordRecentFile(openName);
        openSmallMap();
        driver->place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(400, 100));
        // Three objects from the file and the key make four. A new map has none and other.xml has
        // three, so after New or Open the number has to differ.
        const int listedBefore = canvas->entities.size();

        if (command == QLatin1String("New menu"))
            menuAction(window->menuBar(), QStringLiteral("&File"), QStringLiteral("New map"))->trigger();
        else if (command == QLatin1String("New key"))
            driver->key(QKeySequence::New);
        else if (command == QLatin1String("Open menu"))
            menuAction(window->menuBar(), QStringLiteral("&File"), QStringLiteral("Open map"))->trigger();
        else if (command == QLatin1String("Open key"))
            driver->key(QKeySequence::Open);
        else if (command == QLatin1String("recent file"))
            window->recentMenu->actions().last()->trigger();
        else if (command == QLatin1String("Quit menu"))
            menuAction(window->menuBar(), QStringLiteral("&File"), QStringLiteral("&Quit"))->trigger();
        else
            window->close();

        // Comparing the whole list demands one question, no more, with the file's name in it.
        QCOMPARE(questions, QStringList{QStringLiteral("Save changes to small.xml?")});
        const bool goesOn = answer != QMessageBox::Cancel;
        const bool closes = command == QLatin1String("Quit menu") || command == QLatin1String("close");
        // A closing command is judged by whether the window is still visible. The others leave it
        // open and are judged by the number of objects.
        if (closes)
            QCOMPARE(window->isVisible(), !goesOn);
        else if (goesOn)
            QVERIFY(canvas->entities.size() != listedBefore);
        else
            QCOMPARE(canvas->entities.size(), listedBefore);
        // Save writes the map before it goes: the key is in the file.
        QFile saved(path(QStringLiteral("small.xml")));
        // Checked for all three answers: after Cancel and Discard the file must still be without
        // the key. The space in "<Key " keeps a longer element name from matching.
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll().contains("<Key "), answer == QMessageBox::Save);
    }

    void aSaveThatDoesNotHappenCancels_data()
    {
        QTest::addColumn<bool>("hasFile");
        QTest::newRow("the save fails") << true;
        QTest::newRow("the Save dialog is cancelled") << false;
    }

    void aSaveThatDoesNotHappenCancels()
    {
        QFETCH(bool, hasFile);
        // The user asks to save, but in both rows the save does not come about. Without a file,
        // the window needs a name and the empty saveAsName cancels that dialog.
        answer = QMessageBox::Save;
        if (hasFile) {
            QDir(scratch->path()).mkpath(QStringLiteral("folder"));
            writeFile(path(QStringLiteral("folder/m.xml")), SmallMap);
            // Loading has to come first, while the folder is still there, so that the map keeps
            // the path that is about to become useless. A plain file in the path stops the write
            // for every user, whereas a write-protected folder would not stop an administrator.
            QVERIFY(window->loadFromFile(path(QStringLiteral("folder/m.xml"))));
            // The folder is replaced by a plain file: nothing can be written there now.
            QVERIFY(QDir(path(QStringLiteral("folder"))).removeRecursively());
            writeFile(path(QStringLiteral("folder")), "in the way");
        }
        driver->place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(400, 100));
        const int listedBefore = canvas->entities.size();
        driver->key(QKeySequence::New);
        QCOMPARE(questions.size(), 1);
        // The new map must not have replaced the old one: same number of objects, and still
        // modified, so the work can be saved elsewhere.
        QCOMPARE(canvas->entities.size(), listedBefore);
        QVERIFY(window->isModified());
        // The same refusal has to hold for closing, which goes through the window's close handling
        // instead of a command.
        window->close();
        QVERIFY2(window->isVisible(), "the window closed although the map could not be saved");
    }

    void noQuestionWithoutChanges()
    {
        openSmallMap();
        // The map is as loaded, so New goes ahead at once. The empty list shows that it really ran
        // and was not quietly refused.
        driver->key(QKeySequence::New);
        QVERIFY(questions.isEmpty());
        QVERIFY(canvas->entities.isEmpty());
        driver->place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(400, 100));
        // Undoing the one step returns to the clean state of the new map, so having edited in
        // between is no reason to ask.
        window->onUndo();
        window->close();
        QVERIFY(questions.isEmpty());
        QVERIFY(!window->isVisible());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the output of moc has to be included after
// it; without that include its meta-object would be missing at link time.
QTEST_MAIN(TestUnsavedWork)
#include "tst_unsavedwork.moc"
