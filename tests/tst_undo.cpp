/*
 * Drives a real main window with simulated mouse and key input and checks that its undo history
 * restores the map and releases entities at the right time. Each test starts with a fresh window
 * from init() and plays gestures through the driver, or pushes commands directly. It then compares
 * entity lists, positions, map text, painted pixels or stack sizes before and after undo and redo.
 * Probe counts its own instances, so ownership can be checked as a plain number, and cleanup()
 * requires that number to be zero once the window is gone.
 */
#include "areaconstraintentity.h"
#include "canvasdriver.h"
#include "commandaddentity.h"
#include "commanddeleteentity.h"
#include "commandmoveentities.h"
#include "commandscaleentity.h"
#include "dummyentity.h"
#include "mapinvariants.h"
#include "mappropertiesdialog.h"
#include "path.h"
#include "portalentity.h"
#include "switchentity.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <memory>

namespace {

// An entity that counts its instances, so that a test sees exactly when the
// history lets one go.
class Probe : public Entity
{
public:
    Probe(const QString& typeName, int kind, QPoint position)
        : Entity(typeName, kind, position, false)
    {
        // Counted at construction, before any command knows the probe, so an instance nobody takes
        // over also shows up in cleanup().
        ++living;
        // Gives the pointer something to hit: a probe placed at (100, 100) is pressed at (110,
        // 110), inside its 20 by 20 area.
        setSize(20, 20);
    }
    // The override compiles only because Entity's destructor is virtual; that is also what makes a
    // delete through an Entity pointer reach this count.
    ~Probe() override { --living; }

    // Shared by the whole test run, so init() sets it back to zero and cleanup() compares it.
    static int living;
};

int Probe::living = 0;


// Joins the type names in the container's own order, so one string comparison checks both content
// and order, for example "Key,Bomb". It accepts any container that iterates over Entity pointers,
// such as the entity list or the selection. The pointers are followed without a null check.
template <typename List>
QString names(const List& list)
{
    QStringList out;
    for (Entity* e : list)
        out << e->typeName();
    return out.join(QLatin1Char(','));
}

using TestSupport::Sequence;

} // namespace

// The members form the fixture that init() builds and cleanup() takes down in reverse. Tests reach
// directly into the window, its history and the canvas to read state that the user interface does
// not show as text.
class TestUndo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    std::unique_ptr<MainWindow> window;
    // Built on the raw window pointer, so it has to be reset before the window.
    std::unique_ptr<CanvasDriver> driver;
    // Borrowed from the window and not owned here; it is valid only between init() and the
    // window's reset in cleanup().
    Canvas* canvas = nullptr;

    // Places an entity the way a user does and returns it, so the placement becomes a step in the
    // history. The pointer stays usable after an undo, because the undone step keeps the entity
    // until that step is dropped.
    Entity* place(const QString& type, QPoint p, const QString& tab = QStringLiteral("Entities"))
    {
        // The driver takes the tab first, while this helper takes the type first so that the tab
        // can have a default.
        return driver->place(tab, type, p);
    }

    // Links the entity under `to` to the switch whose connector dot is at `dot`.
    void link(QPoint dot, QPoint to)
    {
        // A link is nothing but a drag from the dot to the target. Whether the canvas accepts it
        // is not reported here, so callers look at connectedSwitch or at the size of the undo
        // stack.
        driver->drag(dot, to);
    }

    // An empty result stands for a consistent map; otherwise the text says what is wrong and
    // appears in the failure message.
    QString listProblems() const { return MapInvariants::listProblems(canvas); }

    // Serves as a snapshot: two equal texts mean that undo or redo brought the map back, links and
    // routes included, without comparing entities one by one.
    QString mapText() const { return MapInvariants::mapText(canvas); }

    // Until every change is painted: the canvas hands its changed areas to
    // update() from a queued call.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        // A second pass, because handling the queued calls above can itself post paint events that
        // still have to be delivered.
        QApplication::processEvents();
    }

    // Goes through the window's own handler and not history.undo(), so the path behind the menu
    // action is tested as well. It ends because each undo takes one step off the undo stack.
    void undoAll()
    {
        while (window->history.canUndo())
            window->onUndo();
    }

    // Counterpart of undoAll(): it replays steps until the redo stack is empty, which works only
    // as long as no new step is recorded in between.
    void redoAll()
    {
        while (window->history.canRedo())
            window->onRedo();
    }

    // Turns "380,47" into (380, 47). value() gives an empty string for a missing part and toInt()
    // makes that 0, so "380" alone becomes (380, 0).
    static QPoint pointOf(const QString& text)
    {
        const QStringList xy = text.split(QLatin1Char(','));
        return QPoint(xy.value(0).toInt(), xy.value(1).toInt());
    }

    // Steps separated by ";": "open", "place TYPE x,y", "link x,y x,y",
    // "click x,y", "delete".
    void perform(const QString& script)
    {
        // Runs the steps in order against the live window. A failing check in here returns from
        // perform() only; the failure is recorded, but the calling test function carries on with
        // its next line.
        for (const QString& step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Trimming matters because the scripts put a blank after each ";": without it the
            // first word of the second step would be empty and no verb would match.
            const QStringList words = step.trimmed().split(QLatin1Char(' '));
            const QString verb = words.first();
            if (verb == QLatin1String("open")) {
                const QString file = scratch->filePath(QStringLiteral("linked.xml"));
                QFile out(file);
                QVERIFY(out.open(QIODevice::WriteOnly));
                // A switch that already has two targets, plus a key that is not linked. The
                // scripts hit these objects by position: (220, 120) is in the switch, (412, 120)
                // in the door, (80, 310) in the box and (315, 315) in the key.
                out.write("<Map map_format=\"0\"><Entities>"
                          "<Switch x=\"200\" y=\"100\"><Door x=\"380\" y=\"47\"/><Box x=\"64\" y=\"300\"/></Switch>"
                          "<Key x=\"300\" y=\"300\"/>"
                          "</Entities></Map>");
                // Closing flushes the text to disk; loadFromFile() opens the same path on the next
                // line and could otherwise read an incomplete file.
                out.close();
                QVERIFY(window->loadFromFile(file));
            } else if (verb == QLatin1String("place")) {
                QVERIFY(place(words.value(1), pointOf(words.value(2))));
            } else if (verb == QLatin1String("link")) {
                // The stack size before the drag shows whether the link was really made. A drag
                // that misses its target records nothing and fails here, not later as a puzzling
                // difference in the map text.
                const int before = window->history.undoStack.size();
                link(pointOf(words.value(1)), pointOf(words.value(2)));
                QCOMPARE(window->history.undoStack.size(), before + 1);
            } else if (verb == QLatin1String("click")) {
                // Nothing is checked here; a click that misses shows up later, when the following
                // "delete" leaves the map as it was.
                driver->click(pointOf(words.value(1)));
            } else if (verb == QLatin1String("delete")) {
                driver->key(QKeySequence::Delete);
            }
        }
    }

private slots:
    // Runs before each test function and each data row. The scratch directory is entered before
    // the window is created and left after the window is destroyed, so the window spends its whole
    // life inside it.
    void init()
    {
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
        driver = std::make_unique<CanvasDriver>(window.get());
        canvas = window->canvas;
        // A count left over from a failed test would otherwise make the next test fail too.
        Probe::living = 0;
    }
    void cleanup()
    {
        // The driver holds a pointer to the window, so it goes first.
        driver.reset();
        window.reset();
        // Compared only after the window is destroyed: by then the history and the canvas must
        // have released every probe, whether it was listed, undone or deleted at the end of the
        // test.
        QCOMPARE(Probe::living, 0);
        scratch.reset();
    }

    void placeUndoRedo_data()
    {
        QTest::addColumn<QString>("entry");
        // How many entries a placement adds to canvas->entities. A switch adds itself and its
        // connector, hence 2. The second half of a portal or an area constraint is not listed,
        // hence 1.
        QTest::addColumn<int>("listed");
        QTest::newRow("key") << "Key" << 1;
        QTest::newRow("switch with its connector") << "Switch" << 2;
        QTest::newRow("portal") << "Portal" << 1;
        QTest::newRow("area constraint") << "AreaConstraint" << 1;
    }

    void placeUndoRedo()
    {
        QFETCH(QString, entry);
        QFETCH(int, listed);
        // A bystander placed first, to show that undo and redo touch nothing but the last
        // placement.
        Entity* other = place(QStringLiteral("Bomb"), QPoint(400, 300));
        Entity* placed = place(entry, QPoint(200, 100));
        QCOMPARE(canvas->entities.size(), 1 + listed);
        driver->key(QKeySequence::Undo);
        QCOMPARE(canvas->entities.size(), 1);
        QCOMPARE(canvas->entities.first(), other);
        QVERIFY(canvas->selection.isEmpty());
        // The entity is off the canvas but still held by the undone step, so reading and even
        // moving it is valid.
        QVERIFY(!placed->isSelected());
        // Moved away meanwhile: redo puts it back where it was placed.
        placed->setPos(0, 0);
        driver->key(QKeySequence::Redo);
        QCOMPARE(canvas->entities.size(), 1 + listed);
        QCOMPARE(placed->pos(), QPoint(200, 100));
        // The placed entity comes first among its own entries at the end of the list. With listed
        // = 2, end - 2 is the switch and end - 1 its connector; with listed = 1, end - 1 is the
        // entity itself.
        QCOMPARE(*(canvas->entities.end() - listed), placed);
        // Redo selects the entity alone: for a switch the expected text is "Switch", without the
        // connector.
        QCOMPARE(names(canvas->selection), entry);
        QVERIFY(!other->isSelected());
    }

    void secondHalfGoes50UnitsRightOnce()
    {
        auto* portal = dynamic_cast<PortalEntity*>(place(QStringLiteral("Portal"), QPoint(200, 300)));
        QVERIFY(portal);
        QCOMPARE(portal->pos(), QPoint(200, 300));
        // 200 + 50 = 250. The offset is applied to x only, so y stays 300.
        QCOMPARE(portal->partner()->pos(), QPoint(250, 300));
        // Placed at construction only: undo and redo leave a dragged exit where it is.
        portal->partner()->setPos(400, 400);
        // The exit was moved with setPos(), which records nothing, so the only step to take back
        // is the placement.
        window->onUndo();
        window->onRedo();
        QCOMPARE(portal->pos(), QPoint(200, 300));
        QCOMPARE(portal->partner()->pos(), QPoint(400, 400));
    }

    void deleteThreeAndUndo()
    {
        Entity* a = place(QStringLiteral("Key"), QPoint(20, 20));
        Entity* b = place(QStringLiteral("Bomb"), QPoint(120, 20));
        Entity* c = place(QStringLiteral("Salad"), QPoint(220, 20));
        Entity* d = place(QStringLiteral("Burger"), QPoint(320, 20));
        // Selected in a different order from the drawing order, so the test can tell the two
        // apart: undo has to restore "Key,Bomb,Salad,Burger" in the list but "Salad,Key,Bomb" in
        // the selection.
        canvas->setSelection({c, a, b});
        driver->key(QKeySequence::Delete);
        QCOMPARE(names(canvas->entities), QStringLiteral("Burger"));
        QVERIFY(canvas->selection.isEmpty());
        driver->key(QKeySequence::Undo);
        // Back where each stood in the drawing order.
        QCOMPARE(names(canvas->entities), QStringLiteral("Key,Bomb,Salad,Burger"));
        QCOMPARE(names(canvas->selection), QStringLiteral("Salad,Key,Bomb"));
        QVERIFY(a->isSelected() && b->isSelected() && c->isSelected() && !d->isSelected());
        driver->key(QKeySequence::Redo);
        QCOMPARE(names(canvas->entities), QStringLiteral("Burger"));
    }

    void moveUndoRedo()
    {
        Entity* key = place(QStringLiteral("Key"), QPoint(100, 100));
        // The pointer grabs the key 10 units inside its corner and travels by (100, 50); the key
        // travels by the same amount, from (100, 100) to (200, 150).
        driver->drag(QPoint(110, 110), QPoint(210, 160));
        QCOMPARE(key->pos(), QPoint(200, 150));
        window->onUndo();
        QCOMPARE(key->pos(), QPoint(100, 100));
        window->onRedo();
        QCOMPARE(key->pos(), QPoint(200, 150));
    }

    void releasingADragMovesNothingAgain()
    {
        // The drag has put the group where the release records it: recording
        // moves and repaints nothing, and undo and redo still move the group
        // and leave the portal's exit where the drag left it.
        Entity* key = place(QStringLiteral("Key"), QPoint(100, 100));
        auto* portal = dynamic_cast<PortalEntity*>(place(QStringLiteral("Portal"), QPoint(300, 100)));
        QVERIFY(portal);
        Entity* exit = portal->partner();
        const QPoint keyBefore = key->pos(), portalBefore = portal->pos(), exitBefore = exit->pos();
        // Both are selected before the press, so that pressing on the key drags the pair.
        canvas->setSelection({key, portal});
        driver->press(QPoint(110, 110));
        driver->move(QPoint(160, 130));
        driver->move(QPoint(210, 160));
        // The repaints caused by the drag itself must be finished before the counter starts, or
        // they would be blamed on the release.
        settle();
        const QPoint keyAfter = key->pos(), portalAfter = portal->pos(), exitAfter = exit->pos();
        // Without real movement the comparisons below would hold trivially.
        QVERIFY2(keyAfter != keyBefore && portalAfter != portalBefore, "the drag moved nothing");

        const int recorded = window->history.undoStack.size();
        TestSupport::PaintCounter paints(canvas);
        driver->release(QPoint(210, 160));
        // A repaint asked for on release arrives through the event loop; without this call the
        // count would be zero whatever the release did.
        settle();
        QVERIFY2(paints.count == 0, "releasing the drag repainted the canvas although nothing moved");
        // The release still has to record the move, as exactly one step, even though it changes
        // nothing on screen.
        QCOMPARE(window->history.undoStack.size(), recorded + 1);
        QCOMPARE(key->pos(), keyAfter);
        QCOMPARE(exit->pos(), exitAfter);

        window->onUndo();
        QCOMPARE(key->pos(), keyBefore);
        QCOMPARE(portal->pos(), portalBefore);
        QCOMPARE(exit->pos(), exitBefore);
        window->onRedo();
        QCOMPARE(key->pos(), keyAfter);
        QCOMPARE(portal->pos(), portalAfter);
        QCOMPARE(exit->pos(), exitAfter);
    }

    // The step of a box is 32. 96 and 64 are multiples of it, 100 and 70 are not, and a width of
    // 20 is below the smallest size the handles allow. The last two rows would come back altered
    // if undo snapped or clamped its values.
    void scaleRestoresTheExactRectangle_data()
    {
        QTest::addColumn<QPoint>("oldPosition");
        QTest::addColumn<QSize>("oldSize");
        QTest::newRow("values on the step") << QPoint(96, 64) << QSize(64, 96);
        QTest::newRow("a position off the step") << QPoint(100, 70) << QSize(64, 64);
        QTest::newRow("a size below 32") << QPoint(128, 128) << QSize(20, 64);
    }

    void scaleRestoresTheExactRectangle()
    {
        QFETCH(QPoint, oldPosition);
        QFETCH(QSize, oldSize);
        Entity* box = place(QStringLiteral("Box"), QPoint(128, 128));
        box->setSize(128, 128);
        // The old rectangle is handed to the command and differs from the one the box has now, so
        // the undo below shows that the recorded values are used and not the box's state at push
        // time. pushCommand() also carries the command out, as the next check shows.
        window->pushCommand(new CommandScaleEntity(canvas->document(), box, oldPosition, oldSize, QPoint(128, 128), QSize(128, 64)));
        QCOMPARE(box->rect(), QRect(128, 128, 128, 64));
        window->onUndo();
        QCOMPARE(box->rect(), QRect(oldPosition, oldSize));
        window->onRedo();
        QCOMPARE(box->rect(), QRect(128, 128, 128, 64));
    }

    void resizeUndoOfAnAreaOffTheStep()
    {
        // A new constraint's area is 100 by 100 and its step 64: the handles
        // snap it, undo must not.
        auto* area = dynamic_cast<AreaConstraintEntity*>(place(QStringLiteral("AreaConstraint"), QPoint(64, 64)));
        QVERIFY(area);
        Entity* rectangle = area->partner();
        // 300 lies between 4 * 64 = 256 and 5 * 64 = 320, and 100 between 64 and 128, so snapping
        // on undo would change both sides.
        rectangle->setSize(300, 100);
        const QRect before = rectangle->rect();
        // Two units inside the bottom-right corner, where the resize handle is.
        const QPoint corner = before.bottomRight() - QPoint(2, 2);
        driver->drag(corner, corner + QPoint(70, 70));
        const QRect after = rectangle->rect();
        // The drag must have changed the rectangle, or undo would have nothing to give back.
        QVERIFY(after != before);
        driver->key(QKeySequence::Undo);
        QCOMPARE(rectangle->rect(), before);
        driver->key(QKeySequence::Redo);
        QCOMPARE(rectangle->rect(), after);
    }

    void handlesNeverShrinkBelowOneStep_data()
    {
        QTest::addColumn<QString>("entry");
        // The sizing step differs by type, so a minimum of 32 fixed for all types would pass for
        // the box and fail for the spikes.
        QTest::addColumn<int>("step");
        QTest::newRow("spikes") << "Spikes" << 64;
        QTest::newRow("box") << "Box" << 32;
    }

    void handlesNeverShrinkBelowOneStep()
    {
        QFETCH(QString, entry);
        QFETCH(int, step);
        Entity* e = place(entry, QPoint(128, 128));
        QVERIFY(e);
        // Two steps wide, which leaves exactly one step to lose. The height is kept, since the
        // right handle changes the width alone.
        e->setSize(2 * step, e->size().height());
        const QRect r = e->rect();
        // The right handle pulled to just past 32 units wide.
        const QPoint grab(r.right() - 2, r.center().y());
        // The pull leaves roughly 40 units. For the box that comes down to one step of 32; for the
        // spikes it is less than a step, and the width has to stop at 64 and not drop to 32 or 0.
        driver->drag(grab, QPoint(r.left() + 40, r.center().y()));
        QCOMPARE(e->size().width(), step);
    }

    void leftAndTopHandlesStopAtTheSmallestSize_data()
    {
        QTest::addColumn<bool>("left");
        QTest::newRow("left handle") << true;
        QTest::newRow("top handle") << false;
    }

    // Pulled past the opposite edge, the box keeps that edge and the
    // smallest size; it once moved on, over its neighbour.
    void leftAndTopHandlesStopAtTheSmallestSize()
    {
        QFETCH(bool, left);
        Entity* box = place(QStringLiteral("Box"), QPoint(128, 128));
        box->setSize(128, 128);
        const QRect r = box->rect();
        // Grabs the middle of the side, 2 units inside the edge, so that the side handle is hit
        // and not a corner, which would change both dimensions.
        const QPoint grab = left ? QPoint(r.left() + 2, r.center().y()) : QPoint(r.center().x(), r.top() + 2);
        // With the box at (128, 128) and 128 units wide, its right edge is at 255, so the left
        // handle is dragged to x = 315, well beyond it.
        driver->drag(grab, left ? QPoint(r.right() + 60, grab.y()) : QPoint(grab.x(), r.bottom() + 60));
        // The opposite edge must not move. With the right edge at 255 and a width of 32, the left
        // edge ends up at 255 - 32 + 1 = 224.
        QCOMPARE(box->rect().bottomRight(), r.bottomRight());
        QCOMPARE(box->size(), left ? QSize(32, 128) : QSize(128, 32));
    }

    // Water is state of the canvas, a flag and a level taken from the y of the click, and not an
    // entry in the entity list. Undo therefore has to put back the earlier level and not just
    // switch the water off.
    void waterUndoGivesThePreviousSurfaceBack()
    {
        QVERIFY(!canvas->hasWater);
        driver->choose(QStringLiteral("Entities"), QStringLiteral("Water"));
        driver->click(QPoint(100, 300));
        QVERIFY(canvas->hasWater);
        QCOMPARE(canvas->waterLevel, 300);
        driver->choose(QStringLiteral("Entities"), QStringLiteral("Water"));
        driver->click(QPoint(100, 400));
        QCOMPARE(canvas->waterLevel, 400);
        // The point at y = 350 lies above a surface at 400 and is white; with the surface back at
        // 300 it lies below and is coloured. The same pixel thus tells the two levels apart.
        QCOMPARE(TestSupport::pixelAt(canvas, QPoint(50, 350)), QColor(Qt::white));

        driver->key(QKeySequence::Undo);
        QVERIFY(canvas->hasWater);
        QCOMPARE(canvas->waterLevel, 300);
        QVERIFY2(TestSupport::pixelAt(canvas, QPoint(50, 350)) != QColor(Qt::white), "the earlier water surface is not painted");
        driver->key(QKeySequence::Undo);
        QVERIFY(!canvas->hasWater);
        // y = 450 is below both levels used here, so white at this point means that neither
        // surface is painted any more.
        QCOMPARE(TestSupport::pixelAt(canvas, QPoint(50, 450)), QColor(Qt::white));
        driver->key(QKeySequence::Redo);
        QCOMPARE(canvas->waterLevel, 300);
        driver->key(QKeySequence::Redo);
        QCOMPARE(canvas->waterLevel, 400);
        QVERIFY(canvas->entities.isEmpty());
    }

    void deletingTheJustPlacedWater()
    {
        driver->choose(QStringLiteral("Entities"), QStringLiteral("Water"));
        driver->click(QPoint(100, 300));
        // The placed water is selected although it is missing from the entity list; that selection
        // is what the Delete key acts on.
        QCOMPARE(canvas->selection.size(), 1);
        driver->key(QKeySequence::Delete);
        QVERIFY(!canvas->hasWater);
        driver->key(QKeySequence::Undo);
        QVERIFY(canvas->hasWater);
        QCOMPARE(canvas->waterLevel, 300);
        QVERIFY(canvas->entities.isEmpty());
    }

    void deleteLinkedTargetUndoRedo_data()
    {
        QTest::addColumn<bool>("withSwitch");
        QTest::newRow("the dummy alone") << false;
        QTest::newRow("the dummy with its switch") << true;
    }

    void deleteLinkedTargetUndoRedo()
    {
        QFETCH(bool, withSwitch);
        auto* sw = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Switch"), QPoint(200, 100)));
        Entity* door = place(QStringLiteral("Door"), QPoint(380, 47));
        link(QPoint(195, 95), QPoint(412, 95));
        QCOMPARE(door->connectedSwitch, sw);
        // Linking appends a dummy to the entity list, so right after the link it is the last
        // entry.
        auto* dummy = dynamic_cast<DummyEntity*>(canvas->entities.last());
        QVERIFY(dummy);
        // The switch's dot and the link's end both have y = 95, so the line is horizontal and
        // passes through any x between 195 and 412.
        const QPoint onTheLine(300, 95);
        QCOMPARE(TestSupport::pixelAt(canvas, onTheLine), QColor(255, 0, 0));

        if (withSwitch)
            driver->key(QKeySequence::SelectAll);
        else
            driver->click(QPoint(412, 120));
        QVERIFY(canvas->selection.contains(dummy));
        driver->key(QKeySequence::Delete);
        QVERIFY(!canvas->entities.contains(dummy));
        // The door stays alive while the deletion is recorded, so its pointer can still be read.
        // Both ends of the link have to be cut: the door's switch and the switch's list of
        // targets.
        QVERIFY(door->connectedSwitch == nullptr);
        QVERIFY(sw->targets.isEmpty());
        QCOMPARE(TestSupport::pixelAt(canvas, onTheLine), QColor(Qt::white));

        // Twice, because a redo that leaves something behind may show only at the next undo, for
        // instance as a second entry in the switch's targets.
        for (int round = 0; round < 2; ++round) {
            driver->key(QKeySequence::Undo);
            QVERIFY(canvas->entities.contains(dummy));
            QCOMPARE(door->connectedSwitch, sw);
            QCOMPARE(sw->targets.size(), 1);
            QCOMPARE(sw->targets.first(), door);
            QCOMPARE(TestSupport::pixelAt(canvas, onTheLine), QColor(255, 0, 0));
            QCOMPARE(listProblems(), QString());
            driver->key(QKeySequence::Redo);
            QVERIFY(!canvas->entities.contains(dummy));
            QVERIFY(door->connectedSwitch == nullptr);
            QVERIFY(sw->targets.isEmpty());
        }
        // Leaves the link in place, so that the clearing below meets linked objects and not an
        // already separated pair.
        driver->key(QKeySequence::Undo);
        QCOMPARE(listProblems(), QString());
        // Clearing everything in the documented order destroys each object once.
        window->history.clear();
        canvas->clearMap();
    }

    void linksSurviveEveryOrderOfUndoAndRedo_data()
    {
        // "before" builds the starting map and "steps" the edits on top of it. The snapshot is
        // taken between the two, so undoing everything has to end at the state that "before" left.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("steps");
        QTest::newRow("door, switch, link")
            << "" << "place Door 380,47; place Switch 200,100; link 195,95 412,95";
        QTest::newRow("switch, door, link")
            << "" << "place Switch 200,100; place Door 380,47; link 195,95 412,95";
        // The second door stands 200 units lower, so its link ends at (412, 295) and the click at
        // (412, 120) reaches only the first.
        QTest::newRow("two doors linked, the first one deleted")
            << "" << "place Switch 200,100; place Door 380,47; place Door 380,247; link 195,95 412,95; "
                     "link 195,95 412,295; click 412,120; delete";
        QTest::newRow("opened: delete the switch, then the door")
            << "open" << "click 220,120; delete; click 412,120; delete";
        QTest::newRow("opened: delete the door, then the switch")
            << "open" << "click 412,120; delete; click 220,120; delete";
        QTest::newRow("opened: delete everything at once")
            << "open" << "click 412,120; delete; click 220,120; delete; click 80,310; delete";
        QTest::newRow("opened: link the key as well, then delete the switch")
            << "open" << "link 195,95 315,315; click 220,120; delete";
    }

    void linksSurviveEveryOrderOfUndoAndRedo()
    {
        QFETCH(QString, before);
        QFETCH(QString, steps);
        perform(before);
        // Also holds for a loaded map: undoAll() must end at this text, so loading itself must not
        // be a step that can be undone.
        const QString opened = mapText();
        perform(steps);
        const QString edited = mapText();
        // Guards against a script whose clicks all miss, which would make the comparisons below
        // true for no reason.
        QVERIFY(edited != opened);
        // The second round starts from a redone state and not from a fresh edit, so it catches
        // links that survive one cycle but not two.
        for (int round = 0; round < 2; ++round) {
            undoAll();
            QCOMPARE(mapText(), opened);
            QCOMPARE(listProblems(), QString());
            redoAll();
            QCOMPARE(mapText(), edited);
            QCOMPARE(listProblems(), QString());
        }
    }

    void onlyGameObjectsCanBeLinked_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("linked");
        QTest::newRow("a picture") << "Images" << "tree" << false;
        QTest::newRow("a creature") << "Vontrels" << "Vontrel" << false;
        QTest::newRow("a door") << "Entities" << "Door" << true;
    }

    void onlyGameObjectsCanBeLinked()
    {
        QFETCH(QString, tab);
        QFETCH(QString, type);
        QFETCH(bool, linked);
        auto* sw = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Switch"), QPoint(200, 100)));
        Entity* target = driver->place(tab, type, QPoint(350, 250));
        QVERIFY(sw && target);
        const int recorded = window->history.undoStack.size();
        // Aims at the dot and at the target's centre as the objects report them, because the sizes
        // differ from row to row.
        link(sw->connectorPoint(), target->rect().center());
        QCOMPARE(target->connectedSwitch == sw, linked);
        QCOMPARE(sw->targets.size(), linked ? 1 : 0);
        // A refused link must not leave an empty step behind, which would make the next Undo
        // appear to do nothing.
        QCOMPARE(window->history.undoStack.size(), recorded + (linked ? 1 : 0));
    }

    // Undo, Redo and Delete pressed while the button is held cancel the
    // gesture and do nothing else: what it moved goes back, nothing is freed
    // under it, and the object stays on the canvas.
    void keysDuringAGestureCancelIt_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("key");
        const QStringList gestures{"move", "resize", "path point", "link", "rubber band"};
        const QList<QPair<QString, int>> keys{{"Undo", int(QKeySequence::Undo)},
                                              {"Redo", int(QKeySequence::Redo)},
                                              {"Delete", int(QKeySequence::Delete)}};
        // Crosses five gestures with three keys, giving 15 rows with names such as "move / Undo".
        // The keys travel as int, since that is the type of the column, and are cast back when
        // pressed.
        for (const QString& gesture : gestures) {
            for (const auto& key : keys)
                QTest::newRow(qPrintable(gesture + " / " + key.first)) << gesture << key.second;
        }
    }

    void keysDuringAGestureCancelIt()
    {
        QFETCH(QString, gesture);
        QFETCH(int, key);
        auto* sw = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Switch"), QPoint(320, 320)));
        Entity* box = place(QStringLiteral("MovingBox"), QPoint(128, 128));
        QVERIFY(sw && box && box->path);
        driver->click(QPoint(300, 160), Qt::ShiftModifier); // a path point right of the box
        // Something to redo, so that a Redo pressed mid-gesture would have work.
        place(QStringLiteral("Key"), QPoint(64, 400));
        // Puts the key's placement on the redo stack. It has to be the last change before the
        // counts are taken, because any new step would drop it.
        window->onUndo();
        // Selects the box again, since undoing a placement leaves the selection empty.
        driver->click(box->rect().center());
        const QRect rect = box->rect();
        // A copy, so that it keeps the old points while the gesture works on the path itself.
        const QLinkedList<QPoint> points = box->path->points;
        const int undoSteps = window->history.undoStack.size();
        const int redoSteps = window->history.redoStack.size();

        // The starting point decides the gesture: the middle of the box moves it, its corner
        // resizes it, (300, 160) is the path point added above, the connector dot starts a link,
        // and (450, 40) is empty canvas, where a rubber band begins.
        QPoint from;
        if (gesture == QLatin1String("move"))
            from = box->rect().center();
        else if (gesture == QLatin1String("resize"))
            from = box->rect().bottomRight() - QPoint(2, 2);
        else if (gesture == QLatin1String("path point"))
            from = QPoint(300, 160);
        else if (gesture == QLatin1String("link"))
            from = sw->connectorPoint();
        else
            from = QPoint(450, 40);
        driver->press(from);
        // If the press started nothing, the key would act as an ordinary Undo, Redo or Delete and
        // the test would check something else.
        QVERIFY(canvas->gestureInProgress());
        driver->move(from + QPoint(70, 70));
        driver->key(QKeySequence::StandardKey(key));
        QVERIFY(!canvas->gestureInProgress());
        // The button is still down after the key. Further moves and the release have to be
        // ignored, or the cancelled gesture would resume or be recorded.
        driver->move(from + QPoint(90, 40));
        driver->release(from + QPoint(90, 40));

        QVERIFY2(canvas->entities.contains(box), "the object of the gesture was taken off the canvas");
        QCOMPARE(box->rect(), rect);
        QCOMPARE(box->path->points, points);
        QVERIFY(box->connectedSwitch == nullptr);
        QCOMPARE(window->history.undoStack.size(), undoSteps);
        // Cancelling must also keep the redo stack: a gesture that was recorded and then undone
        // would leave the box in place but change these counts.
        QCOMPARE(window->history.redoStack.size(), redoSteps);
        QCOMPARE(listProblems(), QString());
        // The key works as usual once the gesture is over.
        driver->key(QKeySequence::Undo);
        QCOMPARE(window->history.undoStack.size(), undoSteps - 1);
    }

    void draggedPathPointOfAnUndonePlacement()
    {
        // Select a moving box, press on one of its path points, Undo twice,
        // Delete, move the mouse: nothing may write into a freed path.
        Entity* box = place(QStringLiteral("MovingBox"), QPoint(128, 128));
        driver->click(QPoint(300, 160), Qt::ShiftModifier);
        driver->click(box->rect().center());
        driver->press(QPoint(300, 160));
        // The canvas keeps a pointer to the point under the button. It has to be null again before
        // the box and its path can be destroyed.
        QVERIFY(canvas->draggedPathPoint);
        driver->key(QKeySequence::Undo);
        driver->key(QKeySequence::Undo);
        driver->key(QKeySequence::Delete);
        driver->move(QPoint(350, 200));
        driver->release(QPoint(350, 200));
        QVERIFY(canvas->draggedPathPoint == nullptr);
        QVERIFY(!canvas->entities.contains(box));
        // A new step drops the placement, and the box with it, while nothing points at it.
        place(QStringLiteral("Key"), QPoint(64, 400));
        // Moves over the spot where the path point was, so that a pointer left behind in the
        // canvas would be used now.
        driver->move(QPoint(300, 160));
        QCOMPARE(listProblems(), QString());
    }

    void bothRedoKeysRedo_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+Y") << int(Qt::ControlModifier) << int(Qt::Key_Y);
        QTest::newRow("Ctrl+Shift+Z") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_Z);
    }

    void bothRedoKeysRedo()
    {
        QFETCH(int, modifiers);
        QFETCH(int, key);
        place(QStringLiteral("Key"), QPoint(96, 96));
        // Sent to the canvas as plain key combinations and not as a standard key, so that both
        // spellings of redo are tested whatever the platform's own binding is.
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(canvas->entities.isEmpty());
        QTest::keyClick(canvas, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(names(canvas->entities), QStringLiteral("Key"));
    }

    // Any edit after an undo drops the steps that could be redone: once an
    // edit outside the history kept them, and Redo brought back a resize
    // that had been undone.
    void anEditDropsWhatCouldBeRedone()
    {
        Entity* box = place(QStringLiteral("Box"), QPoint(96, 96));
        const QPoint corner = box->rect().bottomRight() - QPoint(2, 2);
        driver->drag(corner, corner + QPoint(64, 0));
        const QString resized = mapText();
        window->onUndo();
        const QString before = mapText();
        QVERIFY(window->redoAction->isEnabled());
        QCOMPARE(window->redoAction->text(), QStringLiteral("Redo Resize Box"));
        // Selects the box, so the two calls below have an object to work on and still find nothing
        // to change.
        driver->click(box->rect().center());
        window->onMirrorVertically(); // nothing to mirror: no step
        QVERIFY(window->history.canRedo());
        window->onMoveTop(); // in front already: no step
        QVERIFY(window->history.canRedo());
        window->onMapProperties();
        // onMapProperties() returns while the dialog is still open, so the test can fill in the
        // field and press the button as a user would.
        window->mapPropertiesDialog->nameEdit->setText(QStringLiteral("renamed"));
        QTest::mouseClick(window->mapPropertiesDialog->okButton, Qt::LeftButton);
        QVERIFY(!window->history.canRedo());
        QVERIFY(!window->redoAction->isEnabled());
        QCOMPARE(window->undoAction->text(), QStringLiteral("Undo Map Properties"));
        window->onUndo();
        // The undo takes back the renaming only. The text must equal the state after the first
        // undo and must not contain the resize.
        QCOMPARE(mapText(), before);
        QVERIFY(mapText() != resized);
    }

    // A resize from the top leaves the route where it was; a later move
    // carries it along by as much as the box, and undoing the move gives it
    // back exactly (it once jumped to the box's corner and stayed there).
    void aRouteFollowsAMoveAfterAResizeFromTheTop()
    {
        Entity* box = place(QStringLiteral("MovingBox"), QPoint(128, 192));
        const QPoint corner = box->rect().topLeft() + QPoint(2, 2);
        driver->drag(corner, corner - QPoint(0, 64));
        QCOMPARE(window->undoAction->text(), QStringLiteral("Undo Resize MovingBox"));
        // The precondition for the rest of the test: the top edge moved up and the route's origin
        // did not, so the two positions now differ.
        QVERIFY(box->path->origin() != box->pos());
        // Points are stored relative to the route's origin, so the sum gives the place on the
        // canvas, which is what must stay or move.
        const QPoint firstPoint = box->path->origin() + box->path->points.first();
        const QString resized = mapText();
        driver->drag(box->rect().center(), box->rect().center() + QPoint(64, 0));
        QCOMPARE(window->undoAction->text(), QStringLiteral("Undo Move MovingBox"));
        // The route shifts by the 64 units the box was dragged. Setting its origin to the box's
        // corner would also add the vertical gap left by the resize.
        QCOMPARE(box->path->origin() + box->path->points.first(), firstPoint + QPoint(64, 0));
        const QString moved = mapText();
        window->onUndo();
        QCOMPARE(mapText(), resized);
        window->onRedo();
        QCOMPARE(mapText(), moved);
    }

    void deletingTheSwitchLeavesItsTargetsLinked()
    {
        auto* sw = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Switch"), QPoint(200, 100)));
        Entity* door = place(QStringLiteral("Door"), QPoint(380, 47));
        link(QPoint(195, 95), QPoint(412, 95));
        driver->click(QPoint(220, 120));
        QCOMPARE(canvas->selection.first(), static_cast<Entity*>(sw));
        driver->key(QKeySequence::Delete);
        QVERIFY(!canvas->isOnCanvas(sw));
        // The connector is listed separately but leaves together with its switch, although only
        // the switch was selected.
        QVERIFY(!canvas->entities.contains(sw->connector));
        driver->key(QKeySequence::Undo);
        QCOMPARE(door->connectedSwitch, sw);
        QCOMPARE(listProblems(), QString());
        // The pixel check shows that the line is painted again, which the link pointers alone
        // would not prove.
        QCOMPARE(TestSupport::pixelAt(canvas, QPoint(300, 95)), QColor(255, 0, 0));
    }

    void deletingASecondHalfDeletesItsOwner_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("portal exit") << "Portal";
        QTest::newRow("constraint area") << "AreaConstraint";
    }

    void deletingASecondHalfDeletesItsOwner()
    {
        QFETCH(QString, entry);
        Entity* first = place(entry, QPoint(100, 100));
        place(QStringLiteral("Key"), QPoint(100, 300));
        // Inside the second half only, 50 units right of the first.
        driver->click(QPoint(200, 150));
        // Fetched through the selection, because the second half has no entry of its own in the
        // entity list.
        Entity* second = canvas->selection.first();
        QVERIFY(second != first);
        driver->key(QKeySequence::Delete);
        QVERIFY(!canvas->entities.contains(first));
        // The second half can be hit by the pointer without being listed, so its absence has to be
        // checked by position.
        QCOMPARE(canvas->entityAt(QPoint(200, 150)), nullptr);
        driver->key(QKeySequence::Undo);
        // Back at the front of the list, before the key that was placed after it.
        QCOMPARE(canvas->entities.first(), first);
        QVERIFY(!canvas->entities.contains(second));
        QCOMPARE(canvas->entityAt(QPoint(200, 150)), second);
        QCOMPARE(listProblems(), QString());
        driver->key(QKeySequence::Redo);
        driver->key(QKeySequence::Undo);
        QCOMPARE(listProblems(), QString());
    }

    void deleteCommandListsEachEntityOnce()
    {
        Entity* key = place(QStringLiteral("Key"), QPoint(100, 100));
        auto* sw = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Switch"), QPoint(300, 100)));
        // The connector comes and goes with its switch; listing it as well would
        // put it on the canvas twice.
        CommandDeleteEntity command(canvas->document(), {key, sw->connector, key, sw});
        // Constructing the command is enough to filter its list. Of the four pointers given, the
        // repeated key and the connector drop out, and the rest keep the order in which they were
        // first named.
        QCOMPARE(command.entities, (QLinkedList<Entity*>{key, sw}));
        window->pushCommand(new CommandDeleteEntity(canvas->document(), {key, sw->connector, key, sw}));
        QVERIFY(canvas->entities.isEmpty());
        window->onUndo();
        // Key, switch and connector: the connector returns with its switch although the command
        // does not list it.
        QCOMPARE(canvas->entities.size(), 3);
        QCOMPARE(listProblems(), QString());
    }

    void deletingAConnectorAloneLeavesItWithItsSwitch()
    {
        auto* sw = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Switch"), QPoint(300, 100)));
        driver->click(sw->connectorPoint());
        QCOMPARE(canvas->selection.first(), static_cast<Entity*>(sw->connector));
        driver->key(QKeySequence::Delete);
        QVERIFY(canvas->entities.contains(sw->connector));
        // Still just the placement: deleting a lone connector changes nothing and therefore
        // records nothing.
        QCOMPARE(window->history.undoStack.size(), 1);
        driver->click(QPoint(320, 120));
        driver->key(QKeySequence::Delete);
        driver->key(QKeySequence::Undo);
        // The switch and one connector. A connector handled twice would make this 3.
        QCOMPARE(canvas->entities.size(), 2);
        QCOMPARE(listProblems(), QString());
    }

    void emptyDeleteIsNotRecorded()
    {
        place(QStringLiteral("Key"), QPoint(100, 100));
        // A placement leaves its entity selected, so a click on empty canvas is needed before
        // Delete has nothing to act on.
        driver->click(QPoint(400, 400));
        QVERIFY(canvas->selection.isEmpty());
        driver->key(QKeySequence::Delete);
        QCOMPARE(window->history.undoStack.size(), 1);
        // Undo does what can be seen: the key goes.
        driver->key(QKeySequence::Undo);
        QVERIFY(canvas->entities.isEmpty());
    }

    void historyStacks()
    {
        // A reference, because the stacks must be read live after each step.
        UndoHistory& history = window->history;
        QVERIFY(!history.canUndo() && !history.canRedo());
        // Undo and redo on empty stacks do nothing.
        history.undo();
        history.redo();
        place(QStringLiteral("Key"), QPoint(100, 100));
        place(QStringLiteral("Bomb"), QPoint(200, 100));
        QCOMPARE(history.undoStack.size(), 2);
        window->onUndo();
        QCOMPARE(history.undoStack.size(), 1);
        QCOMPARE(history.redoStack.size(), 1);
        QVERIFY(history.canUndo() && history.canRedo());
        // Goes from one undo and one redo step to two undo steps and no redo step: the undone bomb
        // can no longer come back.
        place(QStringLiteral("Salad"), QPoint(300, 100));
        QCOMPARE(history.undoStack.size(), 2);
        QVERIFY(!history.canRedo());
        QVERIFY(!window->redoAction->isEnabled());
        QCOMPARE(names(canvas->entities), QStringLiteral("Key,Salad"));
    }

    void aDroppedPlacementFreesItsEntity()
    {
        // The probe is handed over to the command here; the test keeps the pointer but must not
        // delete it. Its own position does not matter, since the command places it at the point it
        // is given.
        auto* probe = new Probe(QStringLiteral("Probe"), KindEntity, QPoint());
        window->pushCommand(new CommandAddEntity(canvas->document(), probe, QPoint(100, 100)));
        window->onUndo();
        QCOMPARE(Probe::living, 1);
        window->onRedo();
        window->onUndo();
        // Another redo and undo neither copies nor frees the entity: it changes hands between the
        // canvas and the step.
        QCOMPARE(Probe::living, 1);
        // A new step drops the placement, and with it the entity.
        place(QStringLiteral("Key"), QPoint(300, 300));
        QCOMPARE(Probe::living, 0);
        QCOMPARE(names(canvas->entities), QStringLiteral("Key"));
    }

    void aPlacementOwnsItsWaterMarker()
    {
        auto* marker = new Probe(QStringLiteral("Water"), KindNone, QPoint());
        // For a water marker the point's y becomes the level. The marker is selected but not
        // listed, so the canvas has no list through which it could own it.
        window->pushCommand(new CommandAddEntity(canvas->document(), marker, QPoint(0, 300)));
        QVERIFY(canvas->hasWater);
        QVERIFY(canvas->selection.contains(marker));
        window->onUndo();
        QVERIFY(!canvas->hasWater);
        place(QStringLiteral("Key"), QPoint(300, 300));
        // The new step drops the undone placement, and that destroys the marker.
        QCOMPARE(Probe::living, 0);
        // A marker that stays placed goes with the history.
        auto* kept = new Probe(QStringLiteral("Water"), KindNone, QPoint());
        window->pushCommand(new CommandAddEntity(canvas->document(), kept, QPoint(0, 200)));
        QVERIFY(canvas->selection.contains(kept));
        window->history.clear();
        QCOMPARE(Probe::living, 0);
        QVERIFY2(!canvas->selection.contains(kept), "the selection still points at the released marker");
        // The water itself remains after its marker is gone, because the canvas keeps the flag and
        // the level on its own.
        QVERIFY(canvas->hasWater);
    }

    void keepsWhatIsListedOrStillRecorded()
    {
        auto* listed = new Probe(QStringLiteral("Probe"), KindEntity, QPoint());
        auto* dropped = new Probe(QStringLiteral("Probe"), KindEntity, QPoint());
        window->pushCommand(new CommandAddEntity(canvas->document(), listed, QPoint(100, 100)));
        window->pushCommand(new CommandAddEntity(canvas->document(), dropped, QPoint(200, 100)));
        window->onUndo();
        window->onUndo();
        // Now `listed` is on the canvas with its placement on the undo stack, while `dropped` is
        // off the canvas and held by the redo stack alone.
        window->onRedo();
        // The redo stack holds the placement of `dropped`; the new step refers to `listed`.
        window->pushCommand(new CommandDeleteEntity(canvas->document(), {listed}));
        // Pushing the deletion empties the redo stack and frees `dropped`. The probe still living
        // is `listed`, which the new step holds.
        QCOMPARE(Probe::living, 1);
        QVERIFY(!canvas->entities.contains(listed));
        // Off the canvas but recorded: alive through any number of undos and redos.
        window->onUndo();
        window->onRedo();
        QCOMPARE(Probe::living, 1);
        // Once nothing records it and it is off the canvas, it goes.
        window->history.clear();
        QCOMPARE(Probe::living, 0);
    }

    // The other side of ownership: clearing the history must not destroy an entity that is still
    // listed, since clearMap() will do that. If both did, it would be destroyed twice.
    void leavesListedEntitiesToTheCanvas()
    {
        auto* probe = new Probe(QStringLiteral("Probe"), KindEntity, QPoint());
        window->pushCommand(new CommandAddEntity(canvas->document(), probe, QPoint(100, 100)));
        window->history.clear();
        QCOMPARE(Probe::living, 1);
        QVERIFY(canvas->entities.contains(probe));
        canvas->clearMap();
        QCOMPARE(Probe::living, 0);
    }

    void keepsTheEntitiesOfAGestureInProgress()
    {
        auto* probe = new Probe(QStringLiteral("Probe"), KindEntity, QPoint());
        window->pushCommand(new CommandAddEntity(canvas->document(), probe, QPoint(100, 100)));
        driver->press(QPoint(110, 110));
        // Set from the press on, before the pointer has moved, and holds the move that a release
        // would record.
        QVERIFY(canvas->pendingMove);
        driver->move(QPoint(130, 130));
        // The pointer moved by (20, 20) from the press, so the probe goes from (100, 100) to (120,
        // 120).
        QCOMPARE(probe->pos(), QPoint(120, 120));
        // Undo while the button is still down cancels the drag, nothing more:
        // the probe goes back and stays on the canvas.
        driver->key(QKeySequence::Undo);
        QCOMPARE(Probe::living, 1);
        QCOMPARE(probe->pos(), QPoint(100, 100));
        QVERIFY(canvas->entities.contains(probe));
        driver->move(QPoint(150, 150));
        driver->release(QPoint(150, 150));
        QCOMPARE(probe->pos(), QPoint(100, 100));
        // Only the placement is recorded: neither the cancelled drag nor the late release added a
        // step.
        QCOMPARE(window->history.undoStack.size(), 1);
        window->history.clear();
        QCOMPARE(Probe::living, 1);
        canvas->clearMap();
        QCOMPARE(Probe::living, 0);
    }

    void longEditingSession()
    {
        // Placements, links, moves, resizes, deletions, undos, redos and new
        // steps in one long run; the sanitizer's leak check at exit and the
        // probes' count say whether every entity is let go exactly once.
        const QStringList entries{"Box", "Key", "Switch", "Door", "Portal", "AreaConstraint", "Water", "MovingBox",
                                  "Shark", "Schalter", "Bomb"};
        if (!window->useGridAction->isChecked())
            window->useGridAction->trigger();
        // A fixed seed repeats the same run each time, so a failure reported at some step can be
        // reproduced.
        Sequence random(20240601u);
        // Results of next() stay below its argument, as its use as a list index requires, so x
        // runs from 20 to 459 and y from 20 to 419, within the view below.
        auto spot = [&random] { return QPoint(20 + random.next(440), 20 + random.next(400)); };
        // Only what the pointer can reach: the visible part of the canvas.
        const QRect view(5, 5, 495, 440);
        // Resizing can put a corner outside the view. QRect's right and bottom are inclusive, here
        // 5 + 495 - 1 = 499 and 5 + 440 - 1 = 444.
        auto clamp = [&view](QPoint p) {
            return QPoint(qBound(view.left(), p.x(), view.right()), qBound(view.top(), p.y(), view.bottom()));
        };
        // Returns null when the canvas is empty or the chosen entity's centre lies outside the
        // view. Callers then skip their action, and the step changes nothing.
        auto listedEntity = [&]() -> Entity* {
            if (canvas->entities.isEmpty())
                return nullptr;
            Entity* e = *(canvas->entities.begin() + random.next(canvas->entities.size()));
            return view.contains(e->rect().center()) ? e : nullptr;
        };
        for (int step = 0; step < 1200; ++step) {
            // The number of case labels sets the odds: placing and undoing have two of the eleven
            // each, the other actions one.
            switch (random.next(11)) {
            case 0:
            case 1:
                place(entries.at(random.next(entries.size())), spot());
                break;
            case 2:
                // Mixes probes in with the ordinary entries, so that the count at the end covers
                // entities that went through the same random history.
                window->pushCommand(new CommandAddEntity(canvas->document(), new Probe(QStringLiteral("Probe"), KindEntity, QPoint()), spot()));
                break;
            case 3:
                if (Entity* e = listedEntity())
                    driver->drag(e->rect().center(), spot());
                break;
            case 4:
                if (Entity* e = listedEntity()) {
                    // The bottom-right corner: a handle for resizable entities.
                    const QRect r = e->rect();
                    // The end point varies by -30 to 59 on each axis, so the drag both shrinks and
                    // enlarges.
                    driver->drag(clamp(r.bottomRight() - QPoint(3, 3)),
                                 clamp(r.bottomRight() + QPoint(random.next(90) - 30, random.next(90) - 30)));
                }
                break;
            case 5:
                for (Entity* e : canvas->entities) {
                    if (auto* connector = dynamic_cast<ConnectorEntity*>(e)) {
                        Entity* target = listedEntity();
                        const QPoint dot = connector->switchEntity->connectorPoint();
                        if (target && view.contains(dot) && random.next(2))
                            driver->drag(dot, target->rect().center());
                        // Leaves the loop after the first connector. This is required and not just
                        // a shortcut: a link made by the drag adds a dummy to the list being
                        // walked, so the iteration must not go on.
                        break;
                    }
                }
                break;
            case 6:
                if (Entity* e = listedEntity()) {
                    // The click selects what the canvas finds at that point, which may be another
                    // entity lying on top of the chosen one.
                    driver->click(e->rect().center());
                    driver->key(QKeySequence::Delete);
                }
                break;
            case 7:
            case 8:
                // One to three undos at a time. Undo thus outweighs redo, and new steps often
                // arrive while there is still something to redo, which makes the history drop
                // entities.
                for (int n = random.next(3) + 1; n > 0; --n)
                    driver->key(QKeySequence::Undo);
                break;
            case 9:
                driver->key(QKeySequence::Redo);
                break;
            case 10:
                // One chance in four on top of one in eleven, about 27 times in 1200 steps, so the
                // map has time to fill up between clearings.
                if (random.next(4) == 0) {
                    driver->key(QKeySequence::SelectAll);
                    driver->key(QKeySequence::Delete);
                }
                break;
            }
            // Checked after each step, so a failure names the step that broke the map and not a
            // later one that stumbled over it.
            QVERIFY2(listProblems().isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(listProblems())));
            // Drags and clicks are complete by now; a leftover pending command would mean that a
            // release was not handled.
            QVERIFY(canvas->pendingMove == nullptr && canvas->pendingScale == nullptr);
        }
        // With an empty history the clearing below would prove nothing.
        QVERIFY(window->history.canUndo());
        // Clearing for another map: the history first, then the canvas.
        window->history.clear();
        QVERIFY(!window->history.canUndo() && !window->history.canRedo());
        canvas->clearMap();
        // A remainder above zero means a leaked probe, and one below zero a probe destroyed twice.
        QCOMPARE(Probe::living, 0);
    }
};

// Provides main() with a QApplication, which the window needs. The include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
