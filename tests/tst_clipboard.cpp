// Copy, Cut, Paste and Duplicate through the real keys, with the system
// clipboard of the offscreen platform.
#include "canvasdriver.h"
#include "dummyentity.h"
#include "mapfragment.h"
#include "mapinvariants.h"
#include "path.h"
#include "switchentity.h"
#include "testsupport.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QStatusBar>

// Drives a main window with simulated mouse and keys and checks what copying, cutting, pasting and
// duplicating do to the map, the undo history, the status message and the clipboard. A new scratch
// folder, window and driver are made before each test and taken down after it, while the clipboard
// belongs to the whole process and is emptied separately. Tests place objects, press the keys,
// then compare the map as text or read the canvas's entities and selection. The refusal cases
// share one helper, which demands that a rejected paste leaves both map and history as they were.
class TestClipboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<CanvasDriver> driver;
    // Borrowed from the window: set in init() and not to be used once cleanup() has destroyed the
    // window.
    Canvas* canvas = nullptr;

    Entity* place(const QString& type, QPoint p, const QString& tab = QStringLiteral("Entities"))
    {
        return driver->place(tab, type, p);
    }

    // The map's text without its "Map" line, whose properties differ between two new maps.
    QString sections() const
    {
        // Splitting yields at least one line even for empty text, so removeFirst() has something
        // to remove.
        QStringList lines = MapInvariants::mapText(canvas).split(QLatin1Char('\n'));
        lines.removeFirst();
        return lines.join(QLatin1Char('\n'));
    }

    QString status() const { return window->statusBar()->currentMessage(); }

    // Starts from a null rectangle, which united() ignores, so the first object sets the bounds.
    // Connectors are skipped because they are lines between objects and are not pasted by
    // position.
    static QRect boundsOf(const QLinkedList<Entity*>& entities)
    {
        QRect bounds;
        for (Entity* e : entities) {
            if (e->kind() != KindConnector)
                bounds = bounds.united(standsFor(e)->rect());
        }
        return bounds;
    }

    static void setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

    // Places a Key first, so the comparison is against a map with content and a history with a
    // step in it. The text and the step count are both taken after that, which means a paste that
    // changed something and then took it back through an extra step would still fail.
    void pasteRefused(const QString& text, const QString& reason)
    {
        place(QStringLiteral("Key"), QPoint(96, 96));
        const QString before = MapInvariants::mapText(canvas);
        const int steps = window->history.undoStack.size();
        setClipboardText(text);
        driver->key(QKeySequence::Paste);
        QCOMPARE(MapInvariants::mapText(canvas), before);
        QCOMPARE(window->history.undoStack.size(), steps);
        QVERIFY2(status().startsWith(QStringLiteral("Nothing pasted: ")) && status().contains(reason),
                 qPrintable(status()));
        // Plain words: where in the text a reader stumbled means nothing here.
        QVERIFY2(!status().contains(QStringLiteral("line ")) && !status().contains(QStringLiteral("column")),
                 qPrintable(status()));
    }

private slots:
    void init()
    {
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
        driver = std::make_unique<CanvasDriver>(window.get());
        canvas = window->canvas;
        // Several tests replace a changed map. Answering Discard here keeps them from waiting on a
        // question nobody will answer.
        window->askSaveChanges = [](const QString&) { return QMessageBox::Discard; };
        // The expected offsets of 32 pixels are one grid step, so the grid has to be on.
        // Triggering toggles the action, hence the check first.
        if (!window->useGridAction->isChecked())
            window->useGridAction->trigger();
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        // Reverse order of creation: the driver works on the window, and the window may still use
        // the scratch folder.
        driver.reset();
        window.reset();
        scratch.reset();
    }

    // A switch with its door and a moving box with its route, pasted into a
    // new map where they were: the same file.
    void copyIntoANewMapKeepsLinksAndRoutes()
    {
        auto* sw = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Switch"), QPoint(192, 96)));
        Entity* door = place(QStringLiteral("Door"), QPoint(384, 64));
        QVERIFY(sw && door);
        // Dragging from the switch's connector point onto the door makes the link, which the next
        // line confirms before anything is copied.
        driver->drag(sw->connectorPoint(), door->rect().center());
        QCOMPARE(door->connectedSwitch, sw);
        Entity* box = place(QStringLiteral("MovingBox"), QPoint(128, 320));
        driver->click(QPoint(420, 420), Qt::ShiftModifier); // a third route point
        QCOMPARE(box->path->points.size(), 3);
        driver->key(QKeySequence::SelectAll);
        driver->key(QKeySequence::Copy);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasFormat(MapFragment::MimeType) && data->hasText());
        QVERIFY(data->text().startsWith(QStringLiteral("<Map>")));
        // The switch, the door and the box are counted. The link between the first two travels
        // with them but is not an object in the count.
        QCOMPARE(status(), QStringLiteral("Copied 3 objects"));
        const QString original = sections();
        // Taken before the new map empties the canvas. The move below adds half the width and
        // height instead of calling center(), which rounds differently: for a left edge of 0 and a
        // width of 64 it gives 31, not 32.
        const QRect bounds = boundsOf(canvas->entities);

        window->newMap();
        QVERIFY(canvas->entities.isEmpty());
        // Under the pointer: its middle where it was, so it lands in the same place.
        driver->move(bounds.topLeft() + QPoint(bounds.width() / 2, bounds.height() / 2));
        driver->key(QKeySequence::Paste);
        QCOMPARE(sections(), original);
        QCOMPARE(MapInvariants::listProblems(canvas), QString());
        QCOMPARE(canvas->selection.size(), 3);
        QCOMPARE(window->undoAction->text(), QStringLiteral("Undo Paste 3 objects"));
        // One undo must remove the whole paste, link and route included, and one redo must bring
        // all of it back.
        window->onUndo();
        QVERIFY(canvas->entities.isEmpty());
        window->onRedo();
        QCOMPARE(sections(), original);
        // Saved and opened again, it is the map that was copied.
        const QString file = scratch->filePath(QStringLiteral("pasted.xml"));
        QVERIFY(window->saveToFile(file, true));
        QVERIFY(window->loadFromFile(file));
        QCOMPARE(sections(), original);
    }

    void pasteWithoutThePointerGoesOneStepRightAndDown()
    {
        Entity* key = place(QStringLiteral("Key"), QPoint(96, 96));
        const QPoint was = key->pos();
        driver->key(QKeySequence::Copy);
        // The pointer leaves the canvas for the palettes.
        QTest::mouseMove(window->windowHandle(), QPoint(window->width() - 5, window->height() / 2));
        // Guards the test's premise: with the pointer still on the map, the paste would go under
        // it instead of one step away.
        QVERIFY(!canvas->pointerOnMap());
        window->onPaste();
        QCOMPARE(canvas->entities.size(), 2);
        QCOMPARE(canvas->entities.last()->pos(), was + QPoint(32, 32));
        // The copy replaces the original in the selection, so a following move or delete acts on
        // the copy alone.
        QCOMPARE(canvas->selection, QVector<Entity*>{canvas->entities.last()});
    }

    void linksToObjectsOutsideTheCopyAreLeftOut()
    {
        auto* sw = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Switch"), QPoint(192, 96)));
        Entity* door = place(QStringLiteral("Door"), QPoint(384, 64));
        driver->drag(sw->connectorPoint(), door->rect().center());
        QCOMPARE(door->connectedSwitch, sw);
        // Clicking selects the switch alone, so its door stays outside the copy.
        driver->click(sw->rect().center());
        driver->key(QKeySequence::Copy);
        QCOMPARE(status(), QStringLiteral("Copied 1 object; 1 link to objects outside the copy left out"));
        driver->move(QPoint(480, 320));
        driver->key(QKeySequence::Paste);
        // value(0) gives null for an empty selection and dynamic_cast passes null on, so a failed
        // paste ends at the check below instead of crashing.
        auto* pasted = dynamic_cast<SwitchEntity*>(canvas->selection.value(0));
        QVERIFY(pasted && pasted != sw);
        QVERIFY(pasted->targets.isEmpty());
        // Leaving the link out of the copy must not take it from the original switch, which keeps
        // its one door.
        QCOMPARE(sw->targets.size(), 1);
        QCOMPARE(MapInvariants::listProblems(canvas), QString());
    }

    void cutIsOneStepThatUndoGivesBack()
    {
        place(QStringLiteral("Key"), QPoint(96, 96));
        place(QStringLiteral("Bomb"), QPoint(256, 96));
        const QString before = MapInvariants::mapText(canvas);
        // The last object placed is the selected one, so the Bomb is cut and the Key stays.
        driver->key(QKeySequence::Cut);
        QCOMPARE(status(), QStringLiteral("Cut 1 object"));
        QCOMPARE(canvas->entities.size(), 1);
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(MapFragment::MimeType));
        QCOMPARE(window->undoAction->text(), QStringLiteral("Undo Cut Bomb"));
        window->onUndo();
        QCOMPARE(MapInvariants::mapText(canvas), before);
        // What was cut pastes back.
        window->onRedo();
        window->onPaste();
        QCOMPARE(canvas->entities.size(), 2);
        QCOMPARE(canvas->entities.last()->typeName(), QStringLiteral("Bomb"));
    }

    void duplicateLeavesTheClipboardAlone()
    {
        setClipboardText(QStringLiteral("kept"));
        Entity* key = place(QStringLiteral("Key"), QPoint(96, 96));
        // The new Key is still selected from being placed, so Ctrl+D works on it without a click.
        QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(canvas->entities.size(), 2);
        QCOMPARE(canvas->entities.last()->pos(), key->pos() + QPoint(32, 32));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        QCOMPARE(window->undoAction->text(), QStringLiteral("Undo Duplicate Key"));
    }

    // Lines copied out of a map file, without their section.
    void bareElementsGoToTheirSections()
    {
        setClipboardText(QStringLiteral("  <Box x=\"0\" y=\"0\" width=\"64\" height=\"32\"/>\n"
                                        "  <Vontrel type=\"Pogo\" x=\"100\" y=\"0\"/>\n"
                                        "  <tree x=\"0\" y=\"100\" width=\"64\" height=\"128\"/>\n"));
        window->onPaste();
        QStringList kinds;
        for (Entity* e : canvas->entities)
            kinds << QStringLiteral("%1:%2").arg(e->typeName()).arg(e->kind());
        // The order is that of the sections, not of the text: the Box comes first on the clipboard
        // but second in the map. The Vontrel element reports its type attribute, Pogo, as its type
        // name.
        QCOMPARE(kinds.join(QLatin1Char(',')), QStringLiteral("Pogo:%1,Box:%2,tree:%3")
                                                   .arg(int(KindVontrel))
                                                   .arg(int(KindEntity))
                                                   .arg(int(KindImage)));
    }

    void foreignTextChangesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        const QString noObjects = QStringLiteral("the clipboard holds no map objects");
        QTest::newRow("prose") << "a shopping list" << noObjects;
        QTest::newRow("a web page") << "<html><body>hi</body></html>" << noObjects;
        QTest::newRow("an unknown element") << "<Bogus/>" << noObjects;
        // One unknown element refuses the whole text; the valid Key beside it is not pasted on its
        // own.
        QTest::newRow("a known element beside an unknown one") << "<Key x=\"0\" y=\"0\"/><Bogus/>" << noObjects;
        QTest::newRow("broken markup") << "<Map><Entities><Box" << noObjects;
        QTest::newRow("water only") << "<Map><Entities><Water y=\"-20\"/></Entities></Map>" << noObjects;
        QString crowded = QStringLiteral("<Map><Entities><Box x=\"0\" y=\"0\"");
        // Numbering the names a0 to a299 keeps them distinct, since a repeated attribute would be
        // malformed XML and be refused for another reason. With x and y the element has 302.
        for (int i = 0; i < 300; ++i)
            crowded += QStringLiteral(" a%1=\"1\"").arg(i);
        QTest::newRow("too many attributes") << crowded + "/></Entities></Map>" << "attributes";
        // The Box inside is well formed, so the document type alone is what gets this text
        // refused.
        QTest::newRow("a document type") << "<!DOCTYPE Map [<!ENTITY e \"x\">]><Map><Entities><Box x=\"0\" y=\"0\"/></Entities></Map>"
                                         << noObjects;
        // Each coordinate fits a 32-bit int, but the distance between them is 4,000,000,000,
        // beyond the int limit of 2,147,483,647.
        QTest::newRow("coordinates out of reach") << "<Map><Entities><Box x=\"-2000000000\" y=\"0\"/><Key x=\"2000000000\" y=\"0\"/></Entities></Map>"
                                                  << "spans";
    }

    // Qt Test calls init() and cleanup() around each row, so no row sees the map or clipboard of
    // the one before.
    void foreignTextChangesNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        pasteRefused(text, reason);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file, not
// in a header.
QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
