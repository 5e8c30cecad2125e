// What a designer reads and touches on the main window: the numbers it shows
// are the file's, objects without a picture can be found, every entry and key
// answers, and the docks follow the map that is open.
#include "canvasdriver.h"
#include "guidewindow.h"
#include "levelcheckdock.h"
#include "mapfragment.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDomDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

// Opens small maps written as text, works the window through mouse, keys and menu entries, and
// compares what it shows with what the file says. Some tests save the map again and read single
// elements back, so displayed, copied and stored numbers can be held against each other. Others
// look at the shortcuts, the palette filter, the level check list, zooming, selection and the
// guide window. Each test gets its own folder and window, but the canvas scale is static and
// outlives them, so it is put back to 1 before and after.
class TestDesignerView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<CanvasDriver> driver;
    // Belongs to the window and is valid only between init() and cleanup().
    Canvas* canvas = nullptr;

    QString status() const { return window->statusBar()->currentMessage(); }

    // Writes text as a map file and opens it in the window.
    void openMap(const QString& name, const QByteArray& text)
    {
        const QString file = scratch->filePath(name);
        TestSupport::writeFile(file, text);
        // A failed check here returns from this helper only and the calling test carries on, which
        // is why callers check the objects they look up before using them.
        QVERIFY(window->loadFromFile(file));
    }

    // Gives the first object of that type in document order, or null when there is none. With
    // several of one type, as in the selection tests, the others are not reachable this way.
    Entity* find(const QString& type) const
    {
        for (Entity* e : window->document.entities) {
            if (e->typeName() == type)
                return e;
        }
        return nullptr;
    }

    // The line of the saved file that holds the element named tag.
    static QString savedLine(const QString& file, const QString& tag)
    {
        const QStringList lines = QString::fromUtf8(TestSupport::readFile(file)).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            // The space after the tag keeps a longer name with the same beginning from matching.
            // It also means an element without attributes is not found, and one spread over
            // several lines yields only its first.
            if (line.trimmed().startsWith(QLatin1Char('<') + tag + QLatin1Char(' ')))
                return line.trimmed();
        }
        return QString();
    }

    // Hands the canvas a mouse move directly, so it arrives before this returns and even when the
    // point is scrolled out of view. The map point is turned into canvas pixels first, which keeps
    // it right at other scales.
    void hover(QPoint mapPoint)
    {
        const QPointF local = canvas->pixelOf(QPointF(mapPoint));
        QMouseEvent move(QEvent::MouseMove, local, QPointF(canvas->mapToGlobal(local.toPoint())), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }

    // The attributes of the saved file's element named tag.
    static QMap<QString, QString> savedAttributes(const QString& file, const QString& tag)
    {
        QDomDocument element;
        // The line has to be a complete element on its own. If nothing was found, or only an
        // opening tag, parsing fails and the map comes back empty, which then shows up as a failed
        // comparison.
        element.setContent(savedLine(file, tag));
        // A map compares by name and value, so the order in which attributes were written does not
        // matter. Values stay text: 60 and 60.0 would differ.
        QMap<QString, QString> attributes;
        const QDomNamedNodeMap all = element.documentElement().attributes();
        for (int i = 0; i < all.count(); ++i)
            attributes.insert(all.item(i).nodeName(), all.item(i).nodeValue());
        return attributes;
    }

    using Attributes = QMap<QString, QString>;

private slots:
    void init()
    {
        // Must come before the window is built, since a test that zooms would otherwise pass its
        // scale on to the next window.
        Canvas::setScale(1.0);
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
        driver = std::make_unique<CanvasDriver>(window.get());
        canvas = window->canvas;
        window->askSaveChanges = [](const QString&) { return QMessageBox::Discard; };
        // A file error becomes a test failure carrying its message instead of a dialog that would
        // block the run.
        window->showFileError = [](const QString&, const QString& text) { QFAIL(qPrintable(text)); };
    }

    void cleanup()
    {
        // The driver goes before the window it drives, and the folder last.
        driver.reset();
        window.reset();
        scratch.reset();
        Canvas::setScale(1.0);
    }

    // The status bar, the level check and the clipboard speak in the numbers
    // of the file, and keep them while the lowest object moves; Save makes
    // them the file's again.
    void coordinatesAreTheFilesNumbers()
    {
        // The Box ends at y = -32 + 32 = 0, which makes it the lowest object. The other two are
        // placed well above it, so moving the Box down shifts the numbers Save writes for them.
        openMap(QStringLiteral("frame.xml"),
                "<Map name=\"Frame\" version=\"1\" map_format=\"1\">\n"
                " <Entities>\n"
                "  <Key x=\"567\" y=\"-198\" z=\"60\"/>\n"
                "  <Switch x=\"300\" y=\"-100\" z=\"60\"/>\n"
                "  <Box x=\"0\" y=\"-32\" width=\"128\" height=\"32\" z=\"60\"/>\n"
                " </Entities>\n"
                "</Map>\n");
        Entity* key = find(QStringLiteral("Key"));
        Entity* sw = find(QStringLiteral("Switch"));
        Entity* box = find(QStringLiteral("Box"));
        QVERIFY(key && sw && box);

        // pos() is a canvas position, while the label must show the file's x and y for the same
        // spot.
        hover(key->pos());
        QCOMPARE(window->statusLabel->text(), QStringLiteral("x=567 y=-198"));

        window->onCheckLevel();
        QStringList lines;
        for (int i = 0; i < window->levelCheckDock->list()->count(); ++i)
            lines << window->levelCheckDock->list()->item(i)->text();
        // The list is searched for the whole sentence, so the switch's coordinates have to match
        // the file exactly.
        QVERIFY2(lines.contains(QStringLiteral("Switch at 300, -100 has no targets: it opens or moves nothing")),
                 qPrintable(lines.join(QLatin1Char('\n'))));

        // A click only lands on what is in view, so the object is scrolled to the middle first.
        canvas->centreOn(QRectF(key->rect()).center());
        driver->click(key->rect().center());
        QCOMPARE(canvas->selection.value(0), key);
        driver->key(QKeySequence::Copy);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.contains(QStringLiteral("<Key x=\"567\" y=\"-198\"")), qPrintable(copied));

        // The lowest object goes down: Save would now write other numbers,
        // but the ones shown stay until it does.
        canvas->centreOn(QRectF(box->rect()).center());
        driver->click(box->rect().center());
        QCOMPARE(canvas->selection.value(0), box);
        // How far each press moves the Box is left open; the test needs only that it goes lower
        // than it was.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        hover(key->pos());
        QCOMPARE(window->statusLabel->text(), QStringLiteral("x=567 y=-198"));

        const QString saved = scratch->filePath(QStringLiteral("saved.xml"));
        QVERIFY(window->saveToFile(saved, true));
        // The x is fixed at 567 because only a vertical move took place. The y is captured, since
        // it depends on how far the Box went.
        const QRegularExpression keyY(QStringLiteral("<Key x=\"567\" y=\"(-?\\d+)\""));
        const QRegularExpressionMatch match = keyY.match(QString::fromUtf8(TestSupport::readFile(saved)));
        // Has to be checked first: without a match the captured text is empty, and the inequality
        // below would hold for the wrong reason.
        QVERIFY(match.hasMatch());
        QVERIFY(match.captured(1) != QLatin1String("-198"));
        hover(key->pos());
        // After saving, the label follows the file to the new number, so a designer reading both
        // sees the same value.
        QCOMPARE(window->statusLabel->text(), QStringLiteral("x=567 y=%1").arg(match.captured(1)));
    }

    // Copied objects pasted into a text editor's copy of the map file land
    // where they were; pasted back into the editor, they do too.
    void copiedTextPastesBackWhereItWas()
    {
        openMap(QStringLiteral("frame.xml"),
                "<Map name=\"Frame\" version=\"1\" map_format=\"1\">\n"
                " <Entities>\n"
                "  <Bomb x=\"640\" y=\"-300\" z=\"60\"/>\n"
                "  <Box x=\"0\" y=\"-32\" width=\"128\" height=\"32\" z=\"60\"/>\n"
                " </Entities>\n"
                "</Map>\n");
        Entity* bomb = find(QStringLiteral("Bomb"));
        QVERIFY(bomb);
        // Only plain text is set, without the editor's own format, as it would arrive from a text
        // editor.
        QGuiApplication::clipboard()->setText(QStringLiteral("<Key x=\"100\" y=\"-300\" z=\"60\"/>"));
        // With the pointer away from the canvas the paste goes one grid step
        // right and down of where the text puts it.
        QTest::mouseMove(window->windowHandle(), QPoint(1, 1));
        window->onPaste();
        Entity* key = find(QStringLiteral("Key"));
        QVERIFY(key);
        // Distances are compared because canvas positions are not the file's numbers. The two y
        // values are equal, leaving one grid step down; with a grid of 32 the expected offset is
        // 100 - 640 + 32 = -508 across and 32 down.
        QCOMPARE(key->pos() - bomb->pos(), QPoint(100 - 640 + canvas->gridSize(), canvas->gridSize()));
    }

    // A type whose picture the folder lacks is drawn as a framed box with its
    // name, can be clicked and deleted, and saves exactly as it was read.
    void objectsWithoutAPictureShowAsPlaceholders()
    {
        openMap(QStringLiteral("missing.xml"),
                "<Map name=\"Missing\" version=\"1\" map_format=\"1\">\n"
                " <Entities>\n"
                "  <Gizmo x=\"200\" y=\"-100\" z=\"60\" power=\"3\"/>\n"
                "  <Box x=\"0\" y=\"-32\" width=\"128\" height=\"32\" z=\"60\"/>\n"
                " </Entities>\n"
                " <Images>\n"
                "  <mural x=\"400\" y=\"-200\" width=\"96\" height=\"48\" z=\"80\"/>\n"
                " </Images>\n"
                "</Map>\n");
        Entity* gizmo = find(QStringLiteral("Gizmo"));
        Entity* mural = find(QStringLiteral("mural"));
        QVERIFY(gizmo && mural);
        // The Gizmo has no size in the file and falls back to 32 by 32, while the mural keeps the
        // width and height it was given.
        QCOMPARE(gizmo->size(), QSize(32, 32));
        QCOMPARE(mural->size(), QSize(96, 48));

        // The sample lies 40 pixels up and left of the Gizmo, around x = 160 and y = -140 in the
        // file's numbers, which is clear of all three objects.
        const QColor background = TestSupport::pixelAt(canvas, canvas->pixelOf(QPointF(gizmo->pos() + QPoint(-40, -40))).toPoint());
        for (Entity* e : {gizmo, mural}) {
            // Inside, near the far corner: the whole size shows, not just a corner.
            const QPoint inside = e->pos() + QPoint(e->size().width() - 4, e->size().height() - 4);
            // For the Gizmo this is 28 pixels in from its corner each way, for the mural 92 across
            // and 44 down.
            const QColor shown = TestSupport::pixelAt(canvas, canvas->pixelOf(QPointF(inside)).toPoint());
            QVERIFY2(shown != background, qPrintable(e->typeName() + QStringLiteral(" is invisible")));
        }

        // Saved untouched, both elements are as they were read.
        const QString saved = scratch->filePath(QStringLiteral("saved.xml"));
        QVERIFY(window->saveToFile(saved, true));
        // The unknown attribute power survives, and no width or height is added although the
        // placeholder is drawn with a size.
        QCOMPARE(savedAttributes(saved, QStringLiteral("Gizmo")),
                 (Attributes{{"x", "200"}, {"y", "-100"}, {"z", "60"}, {"power", "3"}}));
        QCOMPARE(savedAttributes(saved, QStringLiteral("mural")),
                 (Attributes{{"x", "400"}, {"y", "-200"}, {"width", "96"}, {"height", "48"}, {"z", "80"}}));
        // The placeholder's size moves nothing: the lowest object still ends at 0.
        QCOMPARE(savedAttributes(saved, QStringLiteral("Box")).value(QStringLiteral("y")), QStringLiteral("-32"));

        canvas->centreOn(QRectF(gizmo->rect()).center());
        driver->click(gizmo->rect().center());
        // Being drawn is not enough: the placeholder must also answer a click, or the Delete key
        // below would have nothing to remove.
        QCOMPARE(canvas->selection.value(0), gizmo);
        QTest::keyClick(canvas, Qt::Key_Delete);
        QVERIFY(!find(QStringLiteral("Gizmo")));
    }

    // No key belongs to two entries: Qt would run neither. The bindings are
    // the platform's, and X11's, where Delete also claims Ctrl+D.
    void everyKeyHasOneEntry()
    {
        QHash<QKeySequence, QString> owner;
        // The search goes through all nested children, so menu entries and actions attached
        // elsewhere in the window are held to the same rule.
        for (QAction* action : window->findChildren<QAction*>()) {
            for (const QKeySequence& key : action->shortcuts()) {
                QVERIFY2(!owner.contains(key), qPrintable(QStringLiteral("%1 belongs to \"%2\" and \"%3\"")
                                                              .arg(key.toString(), owner.value(key), action->text())));
                owner.insert(key, action->text());
            }
        }
        // Two known keys are looked up by name, so the loop cannot pass simply because no
        // shortcuts were set at all.
        QCOMPARE(owner.value(QKeySequence(Qt::CTRL + Qt::Key_D)), QStringLiteral("Duplicate"));
        QCOMPARE(owner.value(QKeySequence(Qt::Key_Delete)), QStringLiteral("Delete"));
    }

    void ctrlDDuplicatesWhereDeleteAlsoClaimsIt()
    {
        // setShortcuts takes the lookup as a function, which lets the test swap one binding and
        // leave the others to the platform.
        window->setShortcuts([](QKeySequence::StandardKey key) {
            // X11's own table, which the offscreen platform does not use.
            if (key == QKeySequence::Delete)
                return QList<QKeySequence>{QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL + Qt::Key_D)};
            return QKeySequence::keyBindings(key);
        });
        QList<QKeySequence> deleteKeys;
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text() == QLatin1String("Delete"))
                deleteKeys = action->shortcuts();
        }
        // The lists must be equal, so Delete keeps its own key and gives up Ctrl+D.
        QCOMPARE(deleteKeys, QList<QKeySequence>{QKeySequence(Qt::Key_Delete)});
        Entity* key = driver->place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(96, 96));
        QVERIFY(key);
        // If both entries still held Ctrl+D, Qt would treat the key as ambiguous and run neither,
        // leaving one object instead of two.
        QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(window->document.entities.size(), 2);
        QCOMPARE(window->undoAction->text(), QStringLiteral("Undo Duplicate Key"));
    }

    // A held arrow key, whether or not the platform marks its repeats, and
    // quick presses of one key make one step; a pause starts another.
    void aHeldArrowKeyIsOneStep()
    {
        Entity* key = driver->place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(96, 96));
        QVERIFY(key);
        const QPoint start = key->pos();
        // Counted after placing the Key, which is a step of its own.
        const int steps = window->history.undoStack.size();
        QTest::keyPress(canvas, Qt::Key_Right);
        for (int i = 0; i < 9; ++i) {
            // The last argument marks the event as an auto-repeat, as a platform does for a held
            // key. The clicks further down cover repeats that arrive as separate presses.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(canvas, &repeat);
        }
        QTest::keyRelease(canvas, Qt::Key_Right);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(canvas, Qt::Key_Right);
        // One press, nine repeats and ten clicks make 20 moves of one pixel each, all gathered
        // into a single step.
        QCOMPARE(key->pos(), start + QPoint(20, 0));
        QCOMPARE(window->history.undoStack.size(), steps + 1);
        // Waits a little past the pause that ends a run of nudges, so the next press has to open a
        // new step.
        QTest::qWait(Canvas::NudgePause + 100);
        QTest::keyClick(canvas, Qt::Key_Right);
        QCOMPARE(window->history.undoStack.size(), steps + 2);
        // The first undo takes back the single late press, the second the 20 pixels before it.
        window->onUndo();
        window->onUndo();
        QCOMPARE(key->pos(), start);
    }

    // Typing a filter and clearing it gives back the layout a fresh palette has.
    void clearedFilterGivesBackThePalette()
    {
        QTabBar* tabs = driver->dockTabs();
        // The tab bar may be null, in which case the loop is skipped. Otherwise the Entities
        // palette is brought to the front so that its layout is the one measured.
        for (int i = 0; tabs && i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QLatin1String("Entities"))
                tabs->setCurrentIndex(i);
        }
        QCoreApplication::processEvents();
        ToolBox* box = window->entitiesToolBox;
        // Both readings list the items in the same child order, so the rectangles can be compared
        // one by one.
        auto geometries = [box] {
            QVector<QRect> rects;
            for (ToolItem* item : box->findChildren<ToolItem*>())
                rects << item->geometry();
            return rects;
        };
        const QVector<QRect> fresh = geometries();
        // The filter field is not inside the tool box but beside it, under the same parent.
        auto* filter = box->parentWidget()->findChild<QLineEdit*>();
        QVERIFY(filter);
        QTest::keyClicks(filter, QStringLiteral("door"));
        // Events are processed after each change so that any pending layout is finished before the
        // geometry is read.
        QCoreApplication::processEvents();
        filter->selectAll();
        QTest::keyClick(filter, Qt::Key_Backspace);
        QCoreApplication::processEvents();
        QCOMPARE(geometries(), fresh);
        // Equal rectangles could still be equally wrong, so each item is also checked to lie
        // within the box.
        for (ToolItem* item : box->findChildren<ToolItem*>())
            QVERIFY2(box->rect().contains(item->geometry()), qPrintable(item->typeName() + QStringLiteral(" fell out")));
    }

    void levelCheckForgetsTheMapThatWent()
    {
        driver->place(QStringLiteral("Entities"), QStringLiteral("Switch"), QPoint(96, 96));
        window->onCheckLevel();
        // The same list widget is read before and after the new map, so the dock has to refill it
        // and not replace it.
        QListWidget* list = window->levelCheckDock->list();
        auto mentionsSwitch = [list] {
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->text().startsWith(QLatin1String("Switch at")))
                    return true;
            }
            return false;
        };
        QVERIFY(mentionsSwitch());
        // The level check is not called again here: opening a new map must refresh the list by
        // itself.
        window->newMap();
        QVERIFY(!mentionsSwitch());
        QVERIFY(list->count() > 0); // the new map was checked: it has no creature
    }

    // Beside a map smaller than the view, the wheel zooms about the pointer too.
    void wheelZoomsOverTheMargin()
    {
        window->resize(1500, 1000);
        QCoreApplication::processEvents();
        // A tenth of full size makes the map smaller than the view, leaving an empty margin. The
        // check below confirms that on the window size actually granted.
        window->canvas->zoomTo(0.1, QPointF(0, 0));
        QCoreApplication::processEvents();
        QWidget* viewport = window->scrollArea->viewport();
        QVERIFY2(canvas->width() < viewport->width(), "the map should be smaller than the view");
        // Five pixels from the right edge at half height. Canvas geometry is relative to the
        // viewport, so the two can be compared directly.
        const QPoint margin(viewport->width() - 5, viewport->height() / 2);
        QVERIFY(!canvas->geometry().contains(margin));
        const double before = Canvas::scale();
        // An angle delta of 480 is four notches of an ordinary wheel at 120 each. The event goes
        // to the viewport, because the canvas does not reach the point.
        QWheelEvent up(QPointF(margin), QPointF(viewport->mapToGlobal(margin)), QPoint(), QPoint(0, 480), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &up);
        // Starting from 0.1, the scale has to end above 0.19.
        QVERIFY2(Canvas::scale() > before * 1.9, qPrintable(QString::number(Canvas::scale())));
    }

    void entriesWithoutAServiceSaySo_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("said");
        QTest::newRow("upload map") << "Upload map" << "no upload service is configured";
        QTest::newRow("upload map pack") << "Upload map pack" << "no upload service is configured";
    }

    void entriesWithoutAServiceSaySo()
    {
        QFETCH(QString, entry);
        QFETCH(QString, said);
        QAction* action = nullptr;
        for (QAction* candidate : window->findChildren<QAction*>()) {
            // Entries are found by their exact text, so a renamed one leaves the pointer null and
            // fails the check below.
            if (candidate->text() == entry)
                action = candidate;
        }
        QVERIFY(action);
        action->trigger();
        QVERIFY2(status().contains(said), qPrintable(status()));
    }

    void mapPackOkSaysNothingWasStored()
    {
        // Must be scheduled before onMapPack(), which does not return while its dialog is open.
        // The timer then fires inside the dialog's own event loop, finds it as the active modal
        // widget and presses Ok.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == QLatin1String("Ok"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        window->onMapPack();
        QTRY_VERIFY(status().contains(QStringLiteral("map packs are not stored yet")));
    }

    void levelCheckCountsInWords()
    {
        // Neither map has a creature, which is one problem. The second adds a switch without
        // targets, so it also covers the plural wording.
        openMap(QStringLiteral("one.xml"), "<Map><Entities><Key x=\"0\" y=\"-32\"/></Entities></Map>");
        window->onCheckLevel();
        QCOMPARE(status(), QStringLiteral("The level has 1 problem"));
        openMap(QStringLiteral("two.xml"), "<Map><Entities><Switch x=\"0\" y=\"-32\"/></Entities></Map>");
        window->onCheckLevel();
        QCOMPARE(status(), QStringLiteral("The level has 2 problems"));
    }

    // Shift+click adds, Ctrl+click adds or takes away, a Shift rubber band
    // adds what it covers.
    void selectingWithModifiers()
    {
        openMap(QStringLiteral("three.xml"),
                "<Map><Entities><Key x=\"0\" y=\"-32\"/><Bomb x=\"100\" y=\"-32\"/>"
                "<Salad x=\"200\" y=\"-32\"/><Key x=\"300\" y=\"-32\"/></Entities></Map>");
        QVector<Entity*> objects;
        for (Entity* e : window->document.entities)
            objects << e;
        // Sorted by x, the indexes are fixed whatever the document order: 0 is the first Key, 1
        // the Bomb, 2 the Salad and 3 the last Key.
        std::sort(objects.begin(), objects.end(), [](Entity* a, Entity* b) { return a->pos().x() < b->pos().x(); });
        // Centring on the span from first to last brings all four into view, so none of the later
        // clicks needs scrolling.
        canvas->centreOn(QRectF(objects.first()->rect().united(objects.last()->rect())).center());
        // A set is compared because the order of selecting is not at issue here.
        auto selected = [this] {
            QSet<Entity*> chosen;
            for (Entity* e : canvas->selectedEntities())
                chosen << e;
            return chosen;
        };
        driver->click(objects[0]->rect().center());
        driver->click(objects[1]->rect().center(), Qt::ShiftModifier);
        QCOMPARE(selected(), (QSet<Entity*>{objects[0], objects[1]}));
        // Ctrl on a selected object takes it away, leaving the Bomb; Ctrl on the unselected Salad
        // then adds it.
        driver->click(objects[0]->rect().center(), Qt::ControlModifier);
        QCOMPARE(selected(), (QSet<Entity*>{objects[1]}));
        driver->click(objects[2]->rect().center(), Qt::ControlModifier);
        QCOMPARE(selected(), (QSet<Entity*>{objects[1], objects[2]}));
        // A band around the last key, started with Shift, adds it.
        const QRect last = objects[3]->rect();
        // The press starts 20 pixels outside the Key, so it opens a band instead of dragging the
        // object, and the release is as far beyond the opposite corner.
        driver->press(last.topLeft() - QPoint(20, 20), Qt::LeftButton, Qt::ShiftModifier);
        driver->move(last.bottomRight() + QPoint(20, 20));
        driver->release(last.bottomRight() + QPoint(20, 20), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(selected(), (QSet<Entity*>{objects[1], objects[2], objects[3]}));
        // Selecting is not an edit, so the history is as empty as it was after opening the map.
        QCOMPARE(window->history.undoStack.size(), 0);
    }

    // The Edit menu's three selections, by their keys where they have one.
    void selectAllNoneAndSameKind()
    {
        openMap(QStringLiteral("kinds.xml"),
                "<Map><Entities><Key x=\"0\" y=\"-32\"/><Bomb x=\"200\" y=\"-32\"/>"
                "<Key x=\"400\" y=\"-32\"/><Key x=\"600\" y=\"-32\"/></Entities></Map>");
        QStringList entries;
        for (QAction* action : window->editMenu->actions())
            entries << action->text();
        // The entries are checked by name first, so a missing one is reported as such and not as a
        // wrong selection count later.
        for (const char* entry : {"Select All", "Select None", "Select Same Kind"})
            QVERIFY2(entries.contains(QLatin1String(entry)), entry);
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(canvas->selectedEntities().size(), 4);
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(canvas->selectedEntities().size(), 0);
        Entity* key = find(QStringLiteral("Key"));
        canvas->centreOn(QRectF(key->rect()).center());
        driver->click(key->rect().center());
        for (QAction* action : window->editMenu->actions()) {
            if (action->text() == QLatin1String("Select Same Kind"))
                action->trigger();
        }
        const QVector<Entity*> chosen = canvas->selectedEntities();
        // The Keys at 0, 400 and 600 are chosen and the Bomb is not. Count and type are both
        // needed: either alone would accept a wrong selection.
        QCOMPARE(chosen.size(), 3);
        for (Entity* e : chosen)
            QCOMPARE(e->typeName(), QStringLiteral("Key"));
    }

    void guideClosesWithEscapeAndCtrlW_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Key and modifiers are stored as plain ints and turned back into Qt's types when the key
        // is pressed.
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }

    void guideClosesWithEscapeAndCtrlW()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        window->onHelp();
        QVERIFY(window->guideWindow && window->guideWindow->isVisible());
        // Shortcuts work only in the active window, so the key must wait until the guide has
        // become it.
        QVERIFY(QTest::qWaitForWindowActive(window->guideWindow));
        QTest::keyClick(window->guideWindow->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Closing may take a few turns of the event loop, so the check is repeated until it holds
        // or times out. The window is still read afterwards, so closing must hide it and not
        // delete it.
        QTRY_VERIFY(!window->guideWindow->isVisible());
    }
};

// Supplies main() with an application object and runs the private slots of the class in their
// declared order.
QTEST_MAIN(TestDesignerView)
#include "tst_designerview.moc"
