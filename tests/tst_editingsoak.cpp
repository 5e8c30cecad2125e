// A long random editing session with real mouse and key events: placing,
// moving, nudging, resizing, linking, deleting, path points, mirroring, the drawing
// order, both properties dialogs, copy, cut, paste and duplicate, undoing and
// redoing, keys pressed in the middle of drags. Every step checks the
// canvas's list; every round of 100 steps undoes everything back to the map
// as opened, redoes everything to the edited map, then saves, opens the file
// again and compares.
//
// ctest runs a short seeded session; scripts/soak runs a long one by setting
// STAGECRAFTER_SOAK_STEPS (and STAGECRAFTER_SOAK_SEED for another session).
#include "canvasdriver.h"
#include "mapinvariants.h"
#include "switchentity.h"
#include "testsupport.h"

#include "mappropertiesdialog.h"
#include "objectpropertiesdialog.h"
#include "path.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWheelEvent>
#include <QPushButton>
#include <QtGlobal>

namespace {

using TestSupport::Sequence;

// The first line where two map texts part, for the failure message.
QString firstDifference(const QString& actual, const QString& expected)
{
    const QStringList a = actual.split(QLatin1Char('\n'));
    const QStringList b = expected.split(QLatin1Char('\n'));
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i))
            return QStringLiteral("line %1: got \"%2\", expected \"%3\"").arg(i + 1).arg(a.value(i).trimmed(), b.value(i).trimmed());
    }
    return QString();
}

int setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

class TestEditingSoak : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<CanvasDriver> driver;
    Canvas* canvas = nullptr;

    // The part of the map the window shows, in map units, a little inset.
    QRect view() const
    {
        const QRect pixels = canvas->visibleRegion().boundingRect().adjusted(8, 8, -8, -8);
        // Inside the corners' map points, so that every point is shown at any zoom.
        const QPoint topLeft = canvas->mapPoint(QPointF(pixels.topLeft())) + QPoint(1, 1);
        const QPoint bottomRight = canvas->mapPoint(QPointF(pixels.bottomRight())) - QPoint(1, 1);
        return QRect(topLeft, bottomRight);
    }

    QPoint clamp(QPoint p) const
    {
        const QRect v = view();
        return QPoint(qBound(v.left(), p.x(), v.right()), qBound(v.top(), p.y(), v.bottom()));
    }

    QPoint spot(Sequence& random) const
    {
        const QRect v = view();
        return QPoint(v.left() + random.next(qMax(1, v.width())), v.top() + random.next(qMax(1, v.height())));
    }

    Entity* visibleEntity(Sequence& random) const
    {
        if (canvas->entities.isEmpty())
            return nullptr;
        Entity* e = *(canvas->entities.begin() + random.next(canvas->entities.size()));
        return view().contains(e->rect().center()) ? e : nullptr;
    }

    SwitchEntity* visibleSwitch(Sequence& random) const
    {
        QList<SwitchEntity*> switches;
        for (Entity* e : canvas->entities) {
            if (auto* connector = dynamic_cast<ConnectorEntity*>(e)) {
                if (view().contains(connector->switchEntity->connectorPoint()))
                    switches << connector->switchEntity;
            }
        }
        return switches.isEmpty() ? nullptr : switches.at(random.next(switches.size()));
    }

    // Presses, drags part of the way, presses a key while the button is
    // still down, then goes on and lets go.
    void interruptedDrag(QPoint from, QPoint to, QKeySequence::StandardKey key)
    {
        driver->press(from);
        driver->move((from + to) / 2);
        driver->key(key);
        driver->move(to);
        driver->release(to);
    }

    static constexpr int screenful = 150;

    void step(Sequence& random)
    {
        static const QStringList entries{"Box", "Key", "Switch", "Door", "Portal", "AreaConstraint", "Water",
                                         "MovingBox", "Shark", "Schalter", "Bomb", "Spikes", "Trophy"};
        // A designer's screen holds a level's worth of objects, not a pile
        // that grows with the session: past a screenful, placing deletes.
        int choice = random.next(24);
        const bool adds = choice <= 2 || choice == 19 || choice == 21;
        if (adds && canvas->entities.size() > screenful)
            choice = 8;
        switch (choice) {
        case 0:
        case 1:
            driver->place(QStringLiteral("Entities"), entries.at(random.next(entries.size())), spot(random));
            break;
        case 2:
            if (random.next(3) == 0)
                driver->place(QStringLiteral("Images"), QStringLiteral("tree"), spot(random));
            else
                driver->place(QStringLiteral("Vontrels"), QStringLiteral("Vontrel"), spot(random));
            break;
        case 3:
        case 4:
            if (Entity* e = visibleEntity(random))
                driver->drag(e->rect().center(), clamp(spot(random)));
            break;
        case 5:
            if (Entity* e = visibleEntity(random)) {
                const QRect r = e->rect();
                driver->drag(clamp(r.bottomRight() - QPoint(3, 3)),
                             clamp(r.bottomRight() + QPoint(random.next(120) - 60, random.next(120) - 60)));
            }
            break;
        case 6:
        case 7:
            if (SwitchEntity* sw = visibleSwitch(random)) {
                if (Entity* target = visibleEntity(random))
                    driver->drag(sw->connectorPoint(), target->rect().center());
            }
            break;
        case 8:
            if (Entity* e = visibleEntity(random)) {
                driver->click(e->rect().center());
                driver->key(QKeySequence::Delete);
            }
            break;
        case 9:
        case 10:
            for (int n = random.next(4) + 1; n > 0; --n)
                driver->key(QKeySequence::Undo);
            break;
        case 11:
            for (int n = random.next(3) + 1; n > 0; --n)
                driver->key(QKeySequence::Redo);
            break;
        case 12: {
            static const QKeySequence::StandardKey keys[] = {QKeySequence::Undo, QKeySequence::Redo,
                                                             QKeySequence::Delete};
            const QKeySequence::StandardKey key = keys[random.next(3)];
            Entity* e = visibleEntity(random);
            if (e && random.next(2))
                interruptedDrag(e->rect().center(), clamp(spot(random)), key);
            else if (e && e->path)
                interruptedDrag(clamp(e->rect().bottomRight() - QPoint(3, 3)), clamp(spot(random)), key);
            else
                interruptedDrag(spot(random), spot(random), key);
            break;
        }
        case 13:
            // A link whose drag a key cancels.
            if (SwitchEntity* sw = visibleSwitch(random)) {
                if (Entity* target = visibleEntity(random))
                    interruptedDrag(sw->connectorPoint(), target->rect().center(),
                                    random.next(2) ? QKeySequence::Undo : QKeySequence::Delete);
            }
            break;
        case 14:
            // A route: a point added, or one dragged.
            if (Entity* e = visibleEntity(random); e && e->path) {
                driver->click(e->rect().center());
                if (random.next(2)) {
                    driver->click(spot(random), Qt::ShiftModifier);
                } else {
                    const QLinkedList<QPoint>& points = e->path->points;
                    const QPoint point = e->path->origin() + *std::next(points.begin(), random.next(points.size()));
                    if (view().contains(point))
                        driver->drag(point, clamp(spot(random)));
                }
            }
            break;
        case 15:
            if (Entity* e = visibleEntity(random)) {
                driver->click(e->rect().center());
                if (random.next(2))
                    window->onMirrorHorizontally();
                else
                    window->onMirrorVertically();
            }
            break;
        case 16: {
            if (Entity* e = visibleEntity(random))
                driver->click(e->rect().center());
            if (random.next(4) == 0)
                driver->key(QKeySequence::SelectAll);
            void (MainWindow::*moves[])() = {&MainWindow::onMoveUp, &MainWindow::onMoveDown, &MainWindow::onMoveTop,
                                             &MainWindow::onMoveBottom};
            (window.get()->*moves[random.next(4)])();
            break;
        }
        case 17:
            if (Entity* e = visibleEntity(random)) {
                driver->click(e->rect().center());
                editObjectProperties(random);
            }
            break;
        case 18:
            window->onMapProperties();
            window->mapPropertiesDialog->nameEdit->setText(QStringLiteral("soak %1").arg(random.next(1000)));
            QTest::mouseClick(random.next(4) ? window->mapPropertiesDialog->okButton
                                             : window->mapPropertiesDialog->cancelButton,
                              Qt::LeftButton);
            break;
        case 19:
            // Copy, then paste under the pointer or, from the menu, beside the copy.
            if (Entity* e = visibleEntity(random)) {
                driver->click(e->rect().center());
                if (random.next(3) == 0)
                    driver->key(QKeySequence::SelectAll);
                driver->key(QKeySequence::Copy);
                if (random.next(2)) {
                    driver->move(spot(random));
                    driver->key(QKeySequence::Paste);
                } else {
                    window->onPaste();
                }
            }
            break;
        case 20:
            if (Entity* e = visibleEntity(random)) {
                driver->click(e->rect().center());
                driver->key(QKeySequence::Cut);
            }
            break;
        case 21:
            if (Entity* e = visibleEntity(random)) {
                driver->click(e->rect().center());
                QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);
            }
            break;
        case 22: {
            // A nudge: pressed, or held with a few repeats.
            if (Entity* e = visibleEntity(random))
                driver->click(e->rect().center());
            static const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
            const Qt::Key arrow = arrows[random.next(4)];
            const Qt::KeyboardModifiers modifiers = random.next(2) ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::keyPress(canvas, arrow, modifiers);
            for (int n = random.next(3); n > 0; --n) {
                QKeyEvent repeat(QEvent::KeyPress, arrow, modifiers, QString(), true);
                QApplication::sendEvent(canvas, &repeat);
            }
            QTest::keyRelease(canvas, arrow, modifiers);
            break;
        }
        case 23: {
            // The wheel at a spot of the view, in and out between 25% and 200%;
            // now and then back to actual size by the keyboard.
            if (random.next(4) == 0) {
                QTest::keyClick(canvas, Qt::Key_0, Qt::ControlModifier);
                break;
            }
            const double s = Canvas::scale();
            const bool in = s < 0.3 ? true : s > 1.9 ? false : random.next(2) == 0;
            const QPointF at = canvas->pixelOf(QPointF(spot(random)));
            QWheelEvent wheel(at, QPointF(canvas->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, in ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(canvas, &wheel);
            break;
        }
        }
    }

    // Gives the selected object a new "z" or a new attribute, or changes a
    // value, through the dialog's table; Ok as a designer would press it.
    void editObjectProperties(Sequence& random)
    {
        window->onObjectProperties();
        auto* dialog = window->findChild<ObjectPropertiesDialog*>();
        if (!dialog)
            return;
        QTableWidget& table = dialog->table;
        const int choice = random.next(3);
        if (choice == 0 || table.rowCount() == 0) {
            dialog->addItem();
            const int row = table.rowCount() - 1;
            table.item(row, 0)->setText(QStringLiteral("soak%1").arg(random.next(5)));
            table.item(row, 1)->setText(QString::number(random.next(100)));
        } else {
            int row = random.next(table.rowCount());
            for (int r = 0; choice == 1 && r < table.rowCount(); ++r) {
                if (table.item(r, 0)->text() == QLatin1String("z"))
                    row = r;
            }
            table.item(row, 1)->setText(QString::number(random.next(120) - 20));
        }
        // A value the map file takes from the object itself is refused with a
        // message: answered, and the dialog cancelled.
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        dialog->accept();
        if (dialog->isVisible())
            dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void undoAll()
    {
        while (window->history.canUndo())
            window->onUndo();
    }

private slots:
    void init()
    {
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
        driver = std::make_unique<CanvasDriver>(window.get());
        canvas = window->canvas;
        window->showFileError = [](const QString& title, const QString& text) {
            QFAIL(qPrintable(title + QStringLiteral(": ") + text));
        };
        window->askSaveChanges = [](const QString&) { return QMessageBox::Discard; };
        if (!window->useGridAction->isChecked())
            window->useGridAction->trigger();
    }

    void cleanup()
    {
        driver.reset();
        window.reset();
        scratch.reset();
    }

    void randomEditingSession()
    {
        const int steps = setting("STAGECRAFTER_SOAK_STEPS", 600);
        Sequence random(unsigned(setting("STAGECRAFTER_SOAK_SEED", 20261215)));
        const QString file = scratch->filePath(QStringLiteral("soak.xml"));
        QString opened = MapInvariants::mapText(canvas);
        bool linked = false; // a session that never links proves little
        for (int done = 0; done < steps;) {
            const int round = qMin(100, steps - done);
            for (int i = 0; i < round; ++i, ++done) {
                step(random);
                const QString problem = MapInvariants::listProblems(canvas);
                QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(done).arg(problem)));
                QVERIFY2(!canvas->gestureInProgress(), qPrintable(QStringLiteral("step %1: a gesture was left open").arg(done)));
                // Zoomed out the view paints from tiles kept across the steps:
                // what they show must be what painting everything shows.
                if (done % 10 == 9 && Canvas::scale() < 1.0) {
                    const QRect shown = canvas->visibleRegion().boundingRect();
                    const QImage kept = TestSupport::culledView(canvas, shown);
                    const QImage everything = TestSupport::everythingIn(canvas, shown);
                    // Where they differ is looked for only when they do.
                    if (kept != everything) {
                        const QPoint first = shown.topLeft() + TestSupport::firstDifferingPixel(kept, everything);
                        QFAIL(qPrintable(QStringLiteral("step %1: the view at zoom %2 shows other pixels than a "
                                                        "paint of everything, first at canvas pixel %3,%4")
                                             .arg(done)
                                             .arg(Canvas::scale())
                                             .arg(first.x())
                                             .arg(first.y())));
                    }
                }
                if (done % 1000 == 999)
                    qInfo("soak: %d steps, %d entries on the canvas", done + 1, int(canvas->entities.size()));
                if (!linked) {
                    for (Entity* e : canvas->entities)
                        linked = linked || (e->connectedSwitch || canvas->linkedSwitch(e));
                }
            }
            // Steps undone at the end of the round stay undone: redoing goes
            // as far as the round had gone.
            const QString edited = MapInvariants::mapText(canvas);
            const int performed = window->history.undoStack.size();
            undoAll();
            QVERIFY2(MapInvariants::mapText(canvas) == opened,
                     qPrintable(QStringLiteral("after step %1: undoing everything did not give the map as opened; %2")
                                    .arg(done)
                                    .arg(firstDifference(MapInvariants::mapText(canvas), opened))));
            for (int i = 0; i < performed; ++i)
                window->onRedo();
            QVERIFY2(MapInvariants::mapText(canvas) == edited,
                     qPrintable(QStringLiteral("after step %1: redoing everything did not give the edited map; %2")
                                    .arg(done)
                                    .arg(firstDifference(MapInvariants::mapText(canvas), edited))));
            QVERIFY(MapInvariants::listProblems(canvas).isEmpty());

            QVERIFY(window->saveToFile(file, true));
            QVERIFY(!window->isModified());
            QVERIFY(window->loadFromFile(file));
            opened = MapInvariants::mapText(canvas);
            QVERIFY2(opened == edited, qPrintable(QStringLiteral("after step %1: the saved map opened differently; %2")
                                                      .arg(done)
                                                      .arg(firstDifference(opened, edited))));
        }
        QVERIFY2(linked, "the session never linked anything");
    }
};

QTEST_MAIN(TestEditingSoak)
#include "tst_editingsoak.moc"
