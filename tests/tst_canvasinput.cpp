/*
 * Drives the real main window with synthetic mouse, wheel and key events, then checks the entity
 * list, the selection, the switch links, the undo stack and painted pixels. Before each test, init
 * enters a scratch directory, shows a new window with a driver on it and turns the grid off;
 * cleanup takes these down again and resets the zoom, which is shared by the whole process.
 * Gestures go through the driver in map points, while a few tests send events themselves where the
 * pointer must stay fixed in the view or the event needs unusual fields. Slots ending in _data
 * supply the rows for the test of the same name, so a new case is usually a new row. Entities are
 * compared by pointer, which also shows that undo and redo bring back the same object instead of a
 * copy.
 */
#include "areaconstraintentity.h"
#include "boxentity.h"
#include "canvasdriver.h"
#include "commandaddentity.h"
#include "commandmoveentities.h"
#include "dummyentity.h"
#include "entitycatalog.h"
#include "imageentity.h"
#include "path.h"
#include "portalentity.h"
#include "switchentity.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineF>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <memory>

namespace {


// The names are joined in list order, so comparing the result checks order as well as membership.
// An empty list gives an empty string. It is a template so that it takes the entity list as well
// as the selection, whatever container each one uses.
template <typename List>
QString names(const List& list)
{
    QStringList out;
    for (Entity* e : list)
        out << e->typeName();
    return out.join(QLatin1Char(','));
}

// Runs inspect on the popup menu once it is up, then closes it, so that the
// blocking QMenu::exec returns.
void closePopupWhenShown(const std::function<void(QWidget*)>& inspect, int attemptsLeft = 200)
{
    // The timer fires inside the nested event loop of the blocking menu, so this has to be called
    // before the event that opens it. It looks every 5 ms, up to 201 times with the default count,
    // then gives up silently; a caller must notice for itself that inspect never ran. The callable
    // is copied into the timer, but whatever it captured by reference must still be alive when it
    // runs.
    QTimer::singleShot(5, [inspect, attemptsLeft] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            inspect(popup);
            popup->close();
        } else if (attemptsLeft > 0) {
            closePopupWhenShown(inspect, attemptsLeft - 1);
        }
    });
}

// A snapshot of the entity order and of each switch's targets, for checking that a gesture changed
// neither. It stores pointers and not contents, so it says nothing about moved or resized entities
// and may be used only as long as the entities live.
struct LinkState {
    QList<Entity*> entities;
    QHash<SwitchEntity*, QList<Entity*>> targets;

    static LinkState of(Canvas* canvas)
    {
        LinkState state;
        for (Entity* e : qAsConst(canvas->entities)) {
            state.entities << e;
            Entity* inner = e;
            // A switch that is itself linked to another switch is listed through its dummy.
            // Without unwrapping it here, the targets of such a switch would be missing from the
            // snapshot, and a change to them would go unnoticed.
            if (auto* dummy = dynamic_cast<DummyEntity*>(e))
                inner = dummy->wrappedEntity;
            if (auto* sw = dynamic_cast<SwitchEntity*>(inner)) {
                // The targets are copied one by one into a list of the snapshot's own, so later
                // changes to the switch do not reach it.
                QList<Entity*> list;
                for (Entity* t : qAsConst(sw->targets))
                    list << t;
                state.targets.insert(sw, list);
            }
        }
        return state;
    }
    // The comparison depends on order: an entity that was merely brought to the front, or targets
    // listed in another order, count as a difference.
    bool operator==(const LinkState& other) const
    {
        return entities == other.entities && targets == other.targets;
    }
};

} // namespace

// The fixture and its tests. The members are declared in the order in which init fills them, and
// Qt Test calls init and cleanup around each test row, so no row sees what another has placed.
class TestCanvasInput : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    std::unique_ptr<MainWindow> window;
    // Built on a raw pointer to the window, so it has to be dropped before the window is.
    std::unique_ptr<CanvasDriver> driver;
    // Borrowed from the window and set anew by init; it is not deleted here and must not be used
    // after cleanup.
    Canvas* canvas = nullptr;

    // Triggering toggles a checkable action, so it is triggered only when its state differs from
    // the wanted one. A failed comparison in a helper like this one returns from the helper alone:
    // the test is marked as failed but goes on.
    void useGrid(bool on)
    {
        if (window->useGridAction->isChecked() != on)
            window->useGridAction->trigger();
        QCOMPARE(canvas->useGrid(), on);
    }

    // Wheel notches (up when positive) at a point of the canvas's parent.
    void wheel(QPoint at, int notches)
    {
        // Each notch is sent as an event of its own, 120 being Qt's angle delta for one notch. The
        // local position is worked out again each time because a zoom may move the canvas within
        // its parent, while the pointer is meant to stay at the same place in the view.
        for (int i = 0; i < qAbs(notches); ++i) {
            const QPoint local = at - canvas->pos();
            QWheelEvent event(QPointF(local), QPointF(canvas->mapToGlobal(local)), QPoint(),
                              QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            // sendEvent delivers at once, so the zoom has already happened when the loop reads the
            // canvas position again.
            QApplication::sendEvent(canvas, &event);
        }
    }

    // A placement leaves the new entity selected and adds one undo step. Tests therefore clear the
    // selection where it would matter, and count undo steps from a number taken after their
    // placements.
    Entity* place(const QString& tab, const QString& type, QPoint p)
    {
        return driver->place(tab, type, p);
    }

    // Matches the whole visible text and returns the first action that has it, or null if none
    // does. The tests thus depend on the exact wording of the menu entries.
    QAction* editAction(const QString& text) const
    {
        for (QAction* action : window->editMenu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

private slots:
    // The scratch directory comes first so that the window is created with it as the surroundings,
    // and the driver last because it needs the window. With the grid off, an entity lands exactly
    // at the clicked point, which the later coordinates rely on; tests of snapping turn it on
    // themselves.
    void init()
    {
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
        driver = std::make_unique<CanvasDriver>(window.get());
        canvas = window->canvas;
        useGrid(false);
    }
    // The order is the reverse of init: the driver before the window it points to, the window
    // before the directory it was started in.
    void cleanup()
    {
        driver.reset();
        window.reset();
        // The scale is static and outlives the window. Without this reset, a test that zooms would
        // hand its zoom on to the next one, whose coordinates assume zoom 1.
        Canvas::setScale(1.0);
        scratch.reset();
    }

    // A precondition for the other tests: on a smaller view their points could fall outside the
    // visible canvas, and they would fail for reasons that have nothing to do with what they
    // check. The size follows from points such as (480, 440), where one row of refusedDrops lets
    // go of the button.
    void canvasShowsEnoughForTheGestures()
    {
        // Every gesture below stays inside this part of the canvas.
        QVERIFY2(window->scrollArea->viewport()->width() >= 500 && window->scrollArea->viewport()->height() >= 460,
                 qPrintable(QStringLiteral("viewport only %1 by %2")
                                .arg(window->scrollArea->viewport()->width())
                                .arg(window->scrollArea->viewport()->height())));
        QCOMPARE(canvas->pos(), QPoint(0, 0));
    }

    // The click is at (70, 70) and the grid step is 32. By default the bottom edge is aligned, so
    // an entity 40 high lands at y = 56, since 56 + 40 = 96 = 3 * 32. With snap right, the right
    // edge is aligned instead of the left one: 60 wide lands at x = 36, as 36 + 60 = 96.
    void placementFromEachPalette_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("snapRight");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("position");

        QTest::newRow("box on the grid") << "Entities" << "Box" << true << false << QSize(64, 64) << QPoint(64, 64);
        QTest::newRow("switch on the grid") << "Entities" << "Switch" << true << false << QSize(64, 64) << QPoint(64, 64);
        QTest::newRow("portal on the grid") << "Entities" << "Portal" << true << false << QSize(64, 64) << QPoint(64, 64);
        QTest::newRow("area constraint on the grid") << "Entities" << "AreaConstraint" << true << false << QSize(64, 64) << QPoint(64, 64);
        QTest::newRow("enemy 40 high: bottom edge on the grid") << "Entities" << "Shark" << true << false << QSize(64, 40) << QPoint(64, 56);
        QTest::newRow("image") << "Images" << "tree" << true << false << QSize(96, 160) << QPoint(64, 64);
        QTest::newRow("creature 56 high") << "Vontrels" << "Vontrel" << true << false << QSize(56, 56) << QPoint(64, 40);
        QTest::newRow("creature with snap right") << "Vontrels" << "Vontrel" << true << true << QSize(56, 56) << QPoint(40, 40);
        QTest::newRow("60 wide with snap right") << "Vontrels" << "Wheelie" << true << true << QSize(60, 56) << QPoint(36, 40);
        QTest::newRow("grid off: under the pointer") << "Entities" << "Shark" << false << false << QSize(64, 40) << QPoint(70, 70);
        // Water adds nothing to the entity list, so the size in this row is never compared, and of
        // the position only y counts, as the water level.
        QTest::newRow("water sets the level") << "Entities" << "Water" << true << false << QSize(0, 0) << QPoint(64, 64);
    }

    // One click per row with a palette entry chosen, then a check of what appeared, where it
    // landed and where it stands in the list.
    void placementFromEachPalette()
    {
        QFETCH(QString, tab);
        QFETCH(QString, entry);
        QFETCH(bool, grid);
        QFETCH(bool, snapRight);
        QFETCH(QSize, size);
        QFETCH(QPoint, position);
        useGrid(grid);
        if (snapRight)
            window->snapRightAction->trigger();
        // An older entity gives the test something to compare against: the placement has to append
        // to the list and leave what was there in its order.
        place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(400, 300));
        const QList<Entity*> before = LinkState::of(canvas).entities;

        ToolItem* item = driver->choose(tab, entry);
        QVERIFY(item);
        driver->click(QPoint(70, 70));

        QVERIFY2(!item->isSelected(), "the palette entry stays chosen after a placement without Ctrl");
        QVERIFY(window->undoAction->isEnabled());
        // Placed water shows in the canvas's water fields while the entity count stays the same,
        // so the checks on size and list order below do not apply.
        if (entry == QLatin1String("Water")) {
            QCOMPARE(canvas->entities.size(), before.size());
            QVERIFY(canvas->hasWater);
            QCOMPARE(canvas->waterLevel, position.y());
            return;
        }
        QCOMPARE(canvas->selection.size(), 1);
        Entity* placed = canvas->selection.first();
        QCOMPARE(placed->typeName(), entry);
        QCOMPARE(placed->size(), size);
        QCOMPARE(placed->pos(), position);
        // Placing a switch appends two entries, the switch and then its connector. The last entry
        // is the front-most, so the switch itself is the second from the end.
        if (auto* sw = dynamic_cast<SwitchEntity*>(placed)) {
            // The connector lies directly in front of its switch.
            QCOMPARE(canvas->entities.last(), sw->connector);
            QCOMPARE(*(canvas->entities.end() - 2), placed);
        } else {
            QCOMPARE(canvas->entities.last(), placed);
        }
        QCOMPARE(LinkState::of(canvas).entities.mid(0, before.size()), before);
        // Portals and area constraints come as a pair whose second half starts 50 units to the
        // right of the first. The halves move separately afterwards, so the offset holds just for
        // the placement.
        if (auto* portal = dynamic_cast<PortalEntity*>(placed))
            QCOMPARE(portal->partner()->pos(), position + QPoint(50, 0));
        if (auto* area = dynamic_cast<AreaConstraintEntity*>(placed))
            QCOMPARE(area->partner()->rect(), QRect(position + QPoint(50, 0), QSize(500, 100)));
    }

    // With Ctrl down the palette entry survives each placement, and releasing the key is what
    // drops it. The last click hits empty canvas at (100, 300) without adding anything, which
    // shows that the entry is really gone and not just drawn as unselected.
    void ctrlPlacesRepeatedlyUntilReleased()
    {
        ToolItem* item = driver->choose(QStringLiteral("Entities"), QStringLiteral("Key"));
        driver->click(QPoint(100, 100), Qt::ControlModifier);
        QVERIFY(item->isSelected());
        driver->click(QPoint(300, 100), Qt::ControlModifier);
        QCOMPARE(canvas->entities.size(), 2);
        QCOMPARE(canvas->entities.last()->pos(), QPoint(300, 100));
        QVERIFY(item->isSelected());

        QTest::keyRelease(canvas, Qt::Key_Control);
        QVERIFY2(!item->isSelected(), "releasing Ctrl keeps the entry chosen");
        driver->click(QPoint(100, 300));
        QCOMPARE(canvas->entities.size(), 2);
    }

    void pressOnAnEntityPlacesNothing()
    {
        Entity* key = place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(100, 100));
        // The key is selected by its placement. Clearing that first makes sure that the selection
        // checked below comes from the click.
        canvas->selectOnly(nullptr);
        ToolItem* item = driver->choose(QStringLiteral("Entities"), QStringLiteral("Box"));
        // The point lies inside the key. Selecting wins over placing there, and since nothing was
        // placed the chosen entry is kept for the next click.
        driver->click(QPoint(120, 120));
        QCOMPARE(canvas->entities.size(), 1);
        QCOMPARE(names(canvas->selection), QStringLiteral("Key"));
        QCOMPARE(canvas->selection.first(), key);
        QVERIFY(item->isSelected());
    }

    void onlyTheFrontPaletteIsAsked()
    {
        driver->choose(QStringLiteral("Entities"), QStringLiteral("Box"));
        driver->choose(QStringLiteral("Images"), QStringLiteral("tree"));
        // Box is still chosen in the palette behind, while the front one now has no entry. If the
        // canvas asked all palettes, this press would place a box; instead it starts a rubber
        // band.
        window->imagesToolBox->setCurrentItem(nullptr);
        driver->press(QPoint(100, 100));
        QVERIFY2(canvas->rubberBandActive, "a press without an entry in the front palette starts a rubber band");
        driver->release(QPoint(100, 100));
        QVERIFY(canvas->entities.isEmpty());
    }

    void floatingPalettePlacesLikeADockedOne()
    {
        // The palette sits in its dock under its filter field.
        auto* dock = qobject_cast<QDockWidget*>(window->entitiesToolBox->parentWidget()->parentWidget());
        QVERIFY(dock);
        dock->setFloating(true);
        // A floating dock becomes a window of its own, which has to be on screen before mouse
        // events are sent to its items.
        QVERIFY(QTest::qWaitForWindowExposed(dock));
        ToolItem* key = CanvasDriver::item(window->entitiesToolBox, QStringLiteral("Key"));
        QVERIFY(key);
        // Clicks the item itself, at its centre, where it is shown in the floating dock.
        QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(key->width() / 2, key->height() / 2));
        QVERIFY(key->isSelected());

        driver->click(QPoint(100, 100));
        QCOMPARE(names(canvas->entities), QStringLiteral("Key"));
        QCOMPARE(canvas->entities.first()->pos(), QPoint(100, 100));
        QVERIFY2(!key->isSelected(), "the floating palette keeps its entry after a placement without Ctrl");

        // The docked palettes still answer once chosen in.
        driver->choose(QStringLiteral("Vontrels"), QStringLiteral("Fat"));
        driver->click(QPoint(300, 100));
        QCOMPARE(names(canvas->entities), QStringLiteral("Key,Fat"));

        // With entries chosen in both, the palette chosen in last answers.
        QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(key->width() / 2, key->height() / 2));
        driver->choose(QStringLiteral("Vontrels"), QStringLiteral("Fat"));
        driver->click(QPoint(100, 300));
        QCOMPARE(names(canvas->entities), QStringLiteral("Key,Fat,Fat"));
        // Placing from one palette uses up that palette's choice and leaves the other one's alone.
        // With Fat spent, the next click falls back to the key, which was chosen earlier and is
        // still waiting.
        QVERIFY(key->isSelected());
        driver->click(QPoint(300, 300));
        QCOMPARE(names(canvas->entities), QStringLiteral("Key,Fat,Fat,Key"));
    }

    // The pointer travels by (40, 60). Off the grid both entities simply add that: 100 + 40 = 140
    // and 110 + 60 = 170 for the box. On the grid of 32, left and bottom edges are taken down to
    // the grid for each one: x 140 becomes 128, and the shark's bottom at 265 + 40 = 305 becomes
    // 288, so its top is 248. The distance between the two may change by this.
    void moveGroup_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QPoint>("boxTo");
        QTest::addColumn<QPoint>("sharkTo");
        QTest::newRow("off the grid: by the pointer's travel") << false << QPoint(140, 170) << QPoint(340, 265);
        QTest::newRow("on the grid: each member aligned on its own") << true << QPoint(128, 160) << QPoint(320, 248);
    }

    void moveGroup()
    {
        QFETCH(bool, grid);
        QFETCH(QPoint, boxTo);
        QFETCH(QPoint, sharkTo);
        // Both are placed while the grid is still off, so the drag starts from positions that are
        // not aligned. Undo then has to bring back these exact points and not the nearest grid
        // points.
        Entity* box = place(QStringLiteral("Entities"), QStringLiteral("Box"), QPoint(100, 110));
        Entity* shark = place(QStringLiteral("Entities"), QStringLiteral("Shark"), QPoint(300, 205));
        QCOMPARE(box->pos(), QPoint(100, 110));
        QCOMPARE(shark->pos(), QPoint(300, 205));
        useGrid(grid);
        driver->key(QKeySequence::SelectAll);
        QCOMPARE(canvas->selection.size(), 2);
        const int recorded = window->history.undoStack.size();

        // Inside the box, away from its handles.
        driver->press(QPoint(130, 140));
        // Pressing on a member of the selection keeps the whole selection; otherwise a group could
        // not be dragged by one of its members.
        QCOMPARE(canvas->selection.size(), 2);
        driver->move(QPoint(170, 200));
        QCOMPARE(box->pos(), boxTo);
        QCOMPARE(shark->pos(), sharkTo);
        driver->release(QPoint(170, 200));
        // The whole group counts as one step. After the release the canvas holds neither the
        // pending move nor the list of moved entities, so the next press starts clean.
        QCOMPARE(window->history.undoStack.size(), recorded + 1);
        QVERIFY(canvas->pendingMove == nullptr);
        QVERIFY(canvas->movingEntities.isEmpty());

        window->onUndo();
        QCOMPARE(box->pos(), QPoint(100, 110));
        QCOMPARE(shark->pos(), QPoint(300, 205));
        window->onRedo();
        QCOMPARE(box->pos(), boxTo);
        QCOMPARE(shark->pos(), sharkTo);
    }

    // The travel is counted in whole cells, with halves rounded away from zero: 31 of 64 gives no
    // cell, 32 gives one, -32 gives one backwards, and 150 gives two. An aligned creature thus
    // moves by multiples of 64, from 128 to 256 for 150 units. An unaligned one first drops onto
    // the grid, from (140, 150) to (128, 136), and counts its cells from there.
    void dragOnTheGrid_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("snapRight");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("firstStep"); // after the pointer moved by (1, 1)
        QTest::addColumn<QPoint>("travel");
        QTest::addColumn<QPoint>("end");

        // Grid 64 with snap bottom: a creature 56 by 56 is on the grid at x = 64k, y = 8 + 64k.
        const QPoint aligned(128, 136);
        QTest::newRow("2 units: an aligned creature stays")
            << "Vontrel" << false << aligned << aligned << QPoint(2, 2) << aligned;
        QTest::newRow("less than half a cell: it stays")
            << "Vontrel" << false << aligned << aligned << QPoint(31, -31) << aligned;
        QTest::newRow("half a cell: the next cell")
            << "Vontrel" << false << aligned << aligned << QPoint(32, -32) << QPoint(192, 72);
        QTest::newRow("one cell: one cell")
            << "Vontrel" << false << aligned << aligned << QPoint(64, 64) << QPoint(192, 200);
        QTest::newRow("150 units: two cells")
            << "Vontrel" << false << aligned << aligned << QPoint(150, 0) << QPoint(256, 136);
        QTest::newRow("backwards: one cell back")
            << "Vontrel" << false << aligned << aligned << QPoint(-40, -40) << QPoint(64, 72);
        // 60 wide with snap right: on the grid at x = 4 + 64k.
        QTest::newRow("snap right, 2 units: it stays")
            << "Wheelie" << true << QPoint(132, 136) << QPoint(132, 136) << QPoint(2, 2) << QPoint(132, 136);
        QTest::newRow("snap right, one cell: one cell")
            << "Wheelie" << true << QPoint(132, 136) << QPoint(132, 136) << QPoint(64, 0) << QPoint(196, 136);
        // Its bottom edge at 206 lies in the cell from 192; its left edge in the cell from 128.
        QTest::newRow("unaligned: lands on the grid in its own cell")
            << "Vontrel" << false << QPoint(140, 150) << aligned << QPoint(2, 2) << aligned;
        QTest::newRow("unaligned: then follows in whole cells")
            << "Vontrel" << false << QPoint(140, 150) << aligned << QPoint(70, 70) << QPoint(192, 200);
    }

    void dragOnTheGrid()
    {
        QFETCH(QString, type);
        QFETCH(bool, snapRight);
        QFETCH(QPoint, start);
        QFETCH(QPoint, firstStep);
        QFETCH(QPoint, travel);
        QFETCH(QPoint, end);
        // The placement comes before any grid setting, since with the grid on the unaligned
        // starting points in the table could not be reached by a click.
        Entity* creature = place(QStringLiteral("Vontrels"), type, start);
        QVERIFY(creature);
        QCOMPARE(creature->pos(), start);
        window->grid64Action->trigger();
        QCOMPARE(canvas->gridSize(), 64);
        if (snapRight)
            window->snapRightAction->trigger();
        useGrid(true);

        const QPoint grab = start + QPoint(20, 20);
        driver->press(grab);
        // A move by a single unit shows the alignment on its own, before the travel is large
        // enough to count as a cell. An aligned creature must not jump here.
        driver->move(grab + QPoint(1, 1));
        QVERIFY2(creature->pos() == firstStep,
                 qPrintable(QStringLiteral("a 1 unit move put it at %1,%2").arg(creature->pos().x()).arg(creature->pos().y())));
        // The travel is measured from where the button went down, not from the previous move, so
        // the small first step leaves no trace in the final position.
        driver->move(grab + travel);
        QCOMPARE(creature->pos(), end);
        driver->release(grab + travel);
        QCOMPARE(creature->pos(), end);
        // Undo goes back to where the creature was before the press, even off the grid, and not to
        // the aligned point that it took on the first move.
        window->onUndo();
        QCOMPARE(creature->pos(), start);
    }

    // The pointer travels by 150 units in each direction, which is two cells of 64, so all three
    // have to shift by exactly 128. The door is linked and therefore listed through its dummy,
    // while its switch is selected as well; it still has to move by the same amount as the box and
    // not further.
    void groupKeepsItsShapeOnTheGrid()
    {
        // A box, a switch and the door linked to it, all on a grid of 64.
        Entity* box = place(QStringLiteral("Entities"), QStringLiteral("Box"), QPoint(64, 192));
        auto* sw = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Entities"), QStringLiteral("Switch"), QPoint(256, 192)));
        Entity* door = place(QStringLiteral("Entities"), QStringLiteral("Door"), QPoint(448, 160));
        QVERIFY(box && sw && door);
        QCOMPARE(door->size(), QSize(64, 96));
        canvas->selectOnly(nullptr);
        // Dragging from the switch's dot onto the door makes the link. The selection was cleared
        // before this so that the press starts from a plain state.
        driver->drag(sw->connectorPoint(), door->center());
        QCOMPARE(door->connectedSwitch, sw);
        window->grid64Action->trigger();
        useGrid(true);
        driver->key(QKeySequence::SelectAll);

        const QPoint grab(96, 224); // inside the box
        driver->press(grab);
        driver->move(grab + QPoint(150, 150));
        driver->release(grab + QPoint(150, 150));
        QCOMPARE(box->pos(), QPoint(192, 320));
        QCOMPARE(sw->pos(), QPoint(384, 320));
        QCOMPARE(door->pos(), QPoint(576, 288));
        // The connector shares its switch's position, although its dot is drawn up and to the left
        // of it.
        QCOMPARE(sw->connector->pos(), sw->pos());
    }

    // A press on something outside the selection replaces the selection before the drag starts, so
    // the box that was selected must stay where it is.
    void pressOnAnUnselectedEntityMovesOnlyIt()
    {
        Entity* box = place(QStringLiteral("Entities"), QStringLiteral("Box"), QPoint(100, 100));
        Entity* key = place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(300, 100));
        canvas->selectOnly(box);
        driver->drag(QPoint(310, 110), QPoint(330, 140));
        QCOMPARE(names(canvas->selection), QStringLiteral("Key"));
        QCOMPARE(key->pos(), QPoint(320, 130));
        QCOMPARE(box->pos(), QPoint(100, 100));
    }

    void portalHalvesAreDraggedAlone()
    {
        auto* portal = dynamic_cast<PortalEntity*>(place(QStringLiteral("Entities"), QStringLiteral("Portal"), QPoint(100, 100)));
        QVERIFY(portal);
        PortalEntity* exit = portal->partner();
        QCOMPARE(exit->pos(), QPoint(150, 100));
        // The rectangles overlap; the overlap belongs to the exit.
        driver->click(QPoint(155, 110));
        QCOMPARE(canvas->selection.first(), exit);
        // These two drags start where just one of the halves lies, x = 200 for the exit and x =
        // 110 for the portal, and show that neither pulls the other along.
        driver->drag(QPoint(200, 130), QPoint(300, 230));
        QCOMPARE(exit->pos(), QPoint(250, 200));
        QCOMPARE(portal->pos(), QPoint(100, 100));
        driver->drag(QPoint(110, 110), QPoint(120, 110));
        QCOMPARE(portal->pos(), QPoint(110, 100));
        QCOMPARE(exit->pos(), QPoint(250, 200));
    }

    // New sizes are whole steps of 32, rounded down: dragging the right edge to 230 gives 130 and
    // so 128. The left and top edges go to multiples of 32 themselves. The opposite edge may shift
    // a little for this: with the left edge at 128 and a width of 32, the right edge ends at 160,
    // where it was 164. A width that would fall below one step is left unchanged.
    void resizeByEachHandle_data()
    {
        QTest::addColumn<QPoint>("grab");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("resized");
        QTest::addColumn<QRect>("undone");
        // A box at (100, 100), 64 by 64, snap step 32.
        const QRect start(100, 100, 64, 64);
        QTest::newRow("bottom-right") << QPoint(160, 160) << QPoint(200, 230) << QRect(100, 100, 96, 128) << start;
        QTest::newRow("right") << QPoint(160, 130) << QPoint(230, 130) << QRect(100, 100, 128, 64) << start;
        QTest::newRow("right below the minimum keeps the width") << QPoint(160, 130) << QPoint(110, 130) << start << start;
        QTest::newRow("bottom") << QPoint(130, 160) << QPoint(130, 200) << QRect(100, 100, 64, 96) << start;
        // Undo gives back the exact rectangle, also one that is off the step.
        QTest::newRow("left moves to 128, undo returns to 100")
            << QPoint(105, 133) << QPoint(140, 133) << QRect(128, 100, 32, 64) << start;
        QTest::newRow("top") << QPoint(130, 105) << QPoint(130, 40) << QRect(100, 32, 64, 128) << start;
        QTest::newRow("top-left") << QPoint(105, 105) << QPoint(40, 40) << QRect(32, 32, 128, 128) << start;
        QTest::newRow("top-right") << QPoint(160, 105) << QPoint(230, 40) << QRect(100, 32, 128, 128) << start;
        QTest::newRow("bottom-left") << QPoint(105, 160) << QPoint(40, 230) << QRect(32, 100, 128, 128) << start;
    }

    // The grid is off here, since init turns it off and this test leaves it so. The step of 32
    // applies to resizing all the same.
    void resizeByEachHandle()
    {
        QFETCH(QPoint, grab);
        QFETCH(QPoint, to);
        QFETCH(QRect, resized);
        QFETCH(QRect, undone);
        Entity* box = place(QStringLiteral("Entities"), QStringLiteral("Box"), QPoint(100, 100));
        QCOMPARE(box->rect(), QRect(100, 100, 64, 64));
        driver->press(grab);
        QCOMPARE(canvas->resizeTarget, box);
        // The resize step is created by the press on the handle, so it can remember the rectangle
        // before any move has changed it. Undo needs that, because a starting corner at 100 is no
        // multiple of 32 and could not be worked out from the result.
        QVERIFY(canvas->pendingScale);
        driver->move(to);
        QCOMPARE(box->rect(), resized);
        driver->release(to);
        QVERIFY(canvas->resizeTarget == nullptr);
        QVERIFY(canvas->pendingScale == nullptr);
        QCOMPARE(canvas->resizeHandle, 8);

        driver->key(QKeySequence::Undo);
        QCOMPARE(box->rect(), undone);
        driver->key(QKeySequence::Redo);
        QCOMPARE(box->rect(), resized);
    }

    void linkDoorToSwitch()
    {
        auto* sw = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Entities"), QStringLiteral("Switch"), QPoint(200, 100)));
        QVERIFY(sw);
        QCOMPARE(sw->connectorPoint(), QPoint(195, 95));
        // A 64 by 96 door whose centre is level with the connector dot.
        Entity* door = place(QStringLiteral("Entities"), QStringLiteral("Door"), QPoint(380, 47));
        QCOMPARE(door->center(), QPoint(412, 95));
        // Starts at x = 414, just right of the door's centre at 412 where the line ends, so the
        // red line cannot disturb the comparison of the door's pixels before and after linking.
        const QRect doorRightHalf(414, 47, 30, 96);
        // Unselected, as it is once the press on the connector has selected that.
        canvas->selectOnly(nullptr);
        const QImage doorBefore = canvas->grab(doorRightHalf).toImage();
        const QPoint onTheLine(300, 95);
        // Checked before the drag, so that the red found at this point later must come from the
        // link line.
        QCOMPARE(TestSupport::pixelAt(canvas, onTheLine), QColor(Qt::white));

        driver->press(QPoint(195, 95));
        QVERIFY(canvas->linking);
        driver->move(QPoint(412, 95));
        QCOMPARE(TestSupport::pixelAt(canvas, onTheLine), QColor(255, 0, 0));
        driver->release(QPoint(412, 95));
        QVERIFY(!canvas->linking);

        QCOMPARE(door->connectedSwitch, sw);
        QCOMPARE(sw->targets.size(), 1);
        QCOMPARE(sw->targets.first(), door);
        // Linking takes the door out of the entity list and puts a dummy that wraps it at the end.
        // Code that walks the list meets the dummy, while the door is reached through its switch.
        QVERIFY(!canvas->entities.contains(door));
        auto* dummy = dynamic_cast<DummyEntity*>(canvas->entities.last());
        QVERIFY2(dummy, "the linked door's dummy is in front");
        QCOMPARE(dummy->wrappedEntity, door);
        // The switch paints the door and the red line to it.
        QCOMPARE(TestSupport::pixelAt(canvas, onTheLine), QColor(255, 0, 0));
        QCOMPARE(canvas->grab(doorRightHalf).toImage(), doorBefore);

        // Recorded steps follow the door to its dummy: undoing its placement
        // unlinks it, redoing links it again.
        driver->key(QKeySequence::Undo);
        // Making the link is not a step of its own, so Undo takes back the newest recorded step,
        // which is the door's placement. That has to remove the dummy that stands in for the door
        // and also cut the link on both sides: the door's pointer to the switch and the switch's
        // list of targets.
        QVERIFY(!canvas->entities.contains(dummy));
        QVERIFY(door->connectedSwitch == nullptr);
        QVERIFY(sw->targets.isEmpty());
        QCOMPARE(TestSupport::pixelAt(canvas, onTheLine), QColor(Qt::white));
        driver->key(QKeySequence::Redo);
        QCOMPARE(canvas->entities.last(), dummy);
        QCOMPARE(door->connectedSwitch, sw);
        QCOMPARE(TestSupport::pixelAt(canvas, onTheLine), QColor(255, 0, 0));
    }

    // A switch may be linked to another switch, but no chain may lead back to where it started.
    // The last two rows try that, once directly from S2 to S1 and once from S3, which S1 controls
    // through S2. The point (170, 420) hits the exit alone, because the portal itself ends at x =
    // 123.
    void refusedDrops_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        // Switches S1 at (300, 40), S2 at (300, 180), S3 at (300, 320); S1 controls
        // S2, which controls S3; a door linked to S1 at (420, 40); a portal at
        // (60, 380) with its exit at (110, 380).
        const QPoint s1Dot(295, 35);
        QTest::newRow("empty canvas") << s1Dot << QPoint(480, 440);
        QTest::newRow("the connector's own switch") << s1Dot << QPoint(320, 60);
        QTest::newRow("the connector itself") << s1Dot << s1Dot;
        QTest::newRow("another switch's connector") << s1Dot << QPoint(295, 315);
        QTest::newRow("a linked target's dummy") << s1Dot << QPoint(450, 100);
        QTest::newRow("a portal's exit") << s1Dot << QPoint(170, 420);
        QTest::newRow("a switch controlling this one") << QPoint(295, 175) << QPoint(320, 60);
        QTest::newRow("a switch controlling this one through another") << QPoint(295, 315) << QPoint(320, 60);
    }

    void refusedDrops()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        auto* s1 = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Entities"), QStringLiteral("Switch"), QPoint(300, 40)));
        auto* s2 = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Entities"), QStringLiteral("Switch"), QPoint(300, 180)));
        auto* s3 = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Entities"), QStringLiteral("Switch"), QPoint(300, 320)));
        Entity* door = place(QStringLiteral("Entities"), QStringLiteral("Door"), QPoint(420, 40));
        place(QStringLiteral("Entities"), QStringLiteral("Portal"), QPoint(60, 380));
        driver->drag(QPoint(295, 35), QPoint(320, 200));
        driver->drag(QPoint(295, 175), QPoint(320, 340));
        driver->drag(QPoint(295, 35), QPoint(450, 100));
        // The three links are checked before the snapshot is taken. If one were missing, a drop in
        // the table could be refused for another reason, or be allowed, and the row would no
        // longer test its case.
        QCOMPARE(s2->connectedSwitch, s1);
        QCOMPARE(s3->connectedSwitch, s2);
        QCOMPARE(door->connectedSwitch, s1);

        const LinkState before = LinkState::of(canvas);
        driver->drag(from, to);
        QVERIFY(!canvas->linking);
        QVERIFY2(LinkState::of(canvas) == before, "a refused drop changed the links or the entity list");
        // Painting and saving still end.
        canvas->repaint();
    }

    // An entity has to lie wholly inside the band. The key ends at x = 314, so a band up to 313
    // misses it. The dot would fit into the band of 5 by 50 too; it is refused for its width
    // alone, since a band needs at least 6 units in both directions to select anything. The names
    // come in placing order, whichever way the band was drawn.
    void rubberBand_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("selected");
        QTest::newRow("top-left to bottom-right") << QPoint(90, 90) << QPoint(330, 180) << "Box,Key";
        QTest::newRow("bottom-right to top-left") << QPoint(330, 180) << QPoint(90, 90) << "Box,Key";
        QTest::newRow("one unit short of the key") << QPoint(90, 90) << QPoint(313, 180) << "Box";
        QTest::newRow("5 by 50 selects nothing") << QPoint(450, 400) << QPoint(455, 450) << "";
        QTest::newRow("6 by 6 selects what is inside") << QPoint(450, 400) << QPoint(456, 406) << "Dot";
    }

    void rubberBand()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QString, selected);
        place(QStringLiteral("Entities"), QStringLiteral("Box"), QPoint(100, 100));
        place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(250, 100));
        // A 4 by 4 entity, small enough for the smallest band.
        auto* dot = new Entity(QStringLiteral("Dot"), KindEntity, QPoint(451, 401), false);
        dot->setSize(4, 4);
        canvas->addEntity(dot);
        // The dot starts out selected so that the press has something to clear. With an empty
        // selection, the check right after the press would prove nothing.
        canvas->selectOnly(dot);

        driver->press(from);
        QVERIFY(canvas->rubberBandActive);
        QVERIFY(canvas->selection.isEmpty());
        driver->move(to);
        // For the wide bands the middle falls between the box and the key, for example at (210,
        // 135), where the map is blank without a band. In the smallest bands it would be at or
        // near the dot, and so the pixel check is left out for them.
        const QPoint inside((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        if (qAbs(to.x() - from.x()) > 20)
            QVERIFY2(TestSupport::pixelAt(canvas, inside) != QColor(Qt::white), "the rubber band is not painted");
        driver->release(to);
        QVERIFY(!canvas->rubberBandActive);
        QCOMPARE(names(canvas->selection), selected);
    }

    // A linked target is listed through its stand-in: the band selects the
    // stand-in, and the target shows its frame and route until the selection goes.
    void rubberBandSelectsALinkedTargetThroughItsStandIn()
    {
        // Builds by hand what dragging a link would leave behind: the switch in the list, the box
        // connected to it, and a dummy in the list in place of the box. The box itself is never
        // added, so what is seen of it is painted by the switch.
        auto* sw = new SwitchEntity(100, 100, QStringLiteral("Switch"));
        auto* box = new BoxEntity(QStringLiteral("MovingBox"), false); // its route runs 200 units right
        box->setPos(300, 100);
        canvas->addEntity(sw);
        sw->connect(box);
        canvas->addEntity(new DummyEntity(box));
        canvas->selectOnly(nullptr);
        // Goes through pixelOf because a map point and a canvas pixel are the same just at zoom 1
        // with the canvas starting at the map's zero point. It reads a single pixel, so the points
        // are chosen where one colour is expected.
        const auto shows = [&](QPoint mapPoint, const QColor& colour) {
            return TestSupport::pixelAt(canvas, canvas->pixelOf(QPointF(mapPoint)).toPoint()) == colour;
        };
        const QColor frame(0, 0, 150);
        const QColor route(0, 100, 0);
        const QPoint routeEnd = box->pos() + QPoint(200, 0);
        // Away from the route's first point, which lies on the box's corner.
        const QPoint corner = box->rect().bottomRight();
        // Neither colour may be there before the selection; otherwise finding them afterwards
        // would not show that the selection brought them.
        QVERIFY(!shows(corner, frame));
        QVERIFY(!shows(routeEnd, route));

        const QRect around = box->rect().adjusted(-10, -10, 10, 10);
        driver->press(around.topLeft());
        driver->move(around.bottomRight());
        driver->release(around.bottomRight());
        // The selection holds the dummy, while the box behind it is flagged as selected too, which
        // is what makes its frame and route appear.
        QCOMPARE(names(canvas->selection), QStringLiteral("#Dummy"));
        QVERIFY(box->isSelected());
        QVERIFY2(shows(corner, frame), "the box taken by the band shows no frame");
        QVERIFY2(shows(routeEnd, route), "the box taken by the band shows no route");
        // Repainted around the route's end alone, beyond everything else the
        // switch paints, the route still shows: the switch, which paints its
        // targets, knows that it reaches there now.
        const QRect aroundEnd = QRect(canvas->pixelOf(QPointF(routeEnd)).toPoint(), QSize(1, 1)).adjusted(-3, -3, 3, 3);
        // Paints the small area once with culling and once with everything drawn, and expects no
        // differing pixel, reported as (-1, -1). It would differ if the area known for the switch
        // had not grown when the route appeared.
        QCOMPARE(TestSupport::firstDifferingPixel(TestSupport::culledView(canvas, aroundEnd),
                                                  TestSupport::everythingIn(canvas, aroundEnd)),
                 QPoint(-1, -1));

        // Press and release at one point make a band too small to select anything, while the press
        // itself clears the selection. Clearing the dummy must also take the flag off the box, or
        // its frame would stay.
        driver->press(around.topLeft());
        driver->release(around.topLeft());
        QVERIFY(canvas->selection.isEmpty());
        QVERIFY(!box->isSelected());
        QVERIFY2(!shows(corner, frame), "the box keeps its frame after a click beside it");
        QVERIFY2(!shows(routeEnd, route), "the box keeps its route after a click beside it");
    }

    // The entity list runs from back to front, so Select All gives it in reverse. The connector
    // counts as an entity of its own and comes before its switch.
    void selectAllPutsTheFrontMostFirst()
    {
        place(QStringLiteral("Entities"), QStringLiteral("Box"), QPoint(100, 100));
        place(QStringLiteral("Entities"), QStringLiteral("Switch"), QPoint(300, 100));
        place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(100, 300));
        canvas->selectOnly(nullptr);
        driver->key(QKeySequence::SelectAll);
        QCOMPARE(names(canvas->selection), QStringLiteral("Key,ConnectorEntity,Switch,Box"));
        for (Entity* e : qAsConst(canvas->entities))
            QVERIFY(e->isSelected());
    }

    void contextMenuSelectsWhatIsUnderThePointer_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("selected");
        QTest::newRow("an entity of a larger selection") << QPoint(120, 120) << "Box";
        QTest::newRow("empty canvas") << QPoint(400, 400) << "";
    }

    void contextMenuSelectsWhatIsUnderThePointer()
    {
        QFETCH(QPoint, at);
        QFETCH(QString, selected);
        place(QStringLiteral("Entities"), QStringLiteral("Box"), QPoint(100, 100));
        place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(300, 100));
        driver->key(QKeySequence::SelectAll);
        // This starting text differs from an empty selection. Without it, the row for empty canvas
        // would also pass if the menu had never opened.
        QString selectedWhileShown = QStringLiteral("<menu never shown>");
        QWidget* shownMenu = nullptr;
        // Has to be queued before the right button goes down, because the menu blocks until it is
        // closed.
        closePopupWhenShown([&](QWidget* popup) {
            shownMenu = popup;
            selectedWhileShown = names(canvas->selection);
        });
        driver->press(at, Qt::RightButton);
        driver->release(at, Qt::RightButton);
        QCOMPARE(shownMenu, static_cast<QWidget*>(window->editMenu));
        // The selection must already have changed while the menu is up, since its entries act on
        // it. Checking it again afterwards shows that closing the menu does not bring the old
        // selection back.
        QCOMPARE(selectedWhileShown, selected);
        QCOMPARE(names(canvas->selection), selected);
    }

    // The two actions are enabled exactly when there is a step to take in their direction,
    // starting from a new window where both are off.
    void undoRedoFollowTheHistory()
    {
        QVERIFY(!window->undoAction->isEnabled());
        QVERIFY(!window->redoAction->isEnabled());
        Entity* first = place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(100, 100));
        QVERIFY(window->undoAction->isEnabled());
        QVERIFY(!window->redoAction->isEnabled());
        driver->key(QKeySequence::Undo);
        QVERIFY(!window->undoAction->isEnabled());
        QVERIFY(window->redoAction->isEnabled());
        QVERIFY(canvas->entities.isEmpty());
        QVERIFY(canvas->selection.isEmpty());
        driver->key(QKeySequence::Redo);
        QVERIFY(window->undoAction->isEnabled());
        QVERIFY(!window->redoAction->isEnabled());
        // Redo puts back the very same object, so the undone step has to keep the entity alive
        // while it is off the map. Its position and its place in the selection return with it.
        QCOMPARE(canvas->entities.last(), first);
        QCOMPARE(first->pos(), QPoint(100, 100));
        QCOMPARE(canvas->selection.first(), first);

        // A new step drops whatever could have been redone.
        place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(300, 100));
        window->undoAction->trigger();
        QVERIFY(window->redoAction->isEnabled());
        place(QStringLiteral("Entities"), QStringLiteral("Bomb"), QPoint(300, 300));
        QVERIFY(!window->redoAction->isEnabled());
        // Three placements were made, but the second key was undone and its step was dropped when
        // the bomb was pushed. What remains is the first key and the bomb.
        QCOMPARE(window->history.undoStack.size(), 2);
        QCOMPARE(names(canvas->entities), QStringLiteral("Key,Bomb"));
    }

    // A press on an entity could be the start of a move. If the release comes without any
    // movement, no step may be recorded; an empty one would make the next Undo seem to do nothing.
    void clickWithoutMovingRecordsNothing()
    {
        Entity* key = place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(100, 100));
        const int recorded = window->history.undoStack.size();
        driver->click(QPoint(120, 120));
        QCOMPARE(window->history.undoStack.size(), recorded);
        QCOMPARE(canvas->selection.first(), key);
        // Undo still takes back the last real step: the placement.
        window->onUndo();
        QVERIFY(!canvas->entities.contains(key));
    }

    // The zoom is 2 to the power of notches / 4. Thirteen down gives 2^-3.25, about 0.105, shown
    // rounded as 11%. Fourteen would give about 0.088 and is held at 0.1, while twelve up reach
    // exactly 8 and the next one changes nothing.
    void wheelZoom_data()
    {
        QTest::addColumn<int>("notches");
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("zoom");
        // Four notches double or halve the zoom, from 0.1 up to 8.
        QTest::newRow("one up") << 1 << "Zoom 119%" << std::pow(2.0, 0.25);
        QTest::newRow("one down") << -1 << "Zoom 84%" << std::pow(2.0, -0.25);
        QTest::newRow("four down") << -4 << "Zoom 50%" << 0.5;
        QTest::newRow("twelve up") << 12 << "Zoom 800%" << 8.0;
        QTest::newRow("13 up stays at 8") << 13 << "Zoom 800%" << 8.0;
        QTest::newRow("13 down") << -13 << "Zoom 11%" << std::pow(2.0, -3.25);
        QTest::newRow("14 down is clamped") << -14 << "Zoom 10%" << 0.1;
    }

    void wheelZoom()
    {
        QFETCH(int, notches);
        QFETCH(QString, status);
        QFETCH(double, zoom);
        wheel(QPoint(200, 200), notches);
        // The zoom is built up notch by notch in floating point, so it is compared with a small
        // tolerance instead of for equality.
        QVERIFY(qAbs(Canvas::scale() - zoom) < 1e-9);
        QCOMPARE(window->statusLabel->text(), status);
    }

    // Nine zoom changes at four pointer positions make 36 rows. They start at both ends of the
    // zoom range as well as in between, but none of them goes past a limit: 25 notches up from 0.1
    // reach about 7.6, still below 8.
    void zoomKeepsTheMapPointUnderThePointer_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("notches");
        QTest::addColumn<QPoint>("pointer");
        const QList<QPoint> pointers{{200, 200}, {10, 400}, {480, 20}, {333, 251}};
        const QList<QPair<double, int>> steps{{1.0, -1}, {1.0, 3}, {0.1, 1}, {0.1, 25}, {0.5, -4},
                                              {2.0, 4}, {8.0, -1}, {8.0, -12}, {3.0, 2}};
        for (const auto& step : steps) {
            for (const QPoint& pointer : pointers) {
                QTest::addRow("from %g by %d at %d,%d", step.first, step.second, pointer.x(), pointer.y())
                    << step.first << step.second << pointer;
            }
        }
    }

    void zoomKeepsTheMapPointUnderThePointer()
    {
        QFETCH(double, from);
        QFETCH(int, notches);
        QFETCH(QPoint, pointer);
        canvas->zoomTo(from, QPointF(0, 0));
        // Centring far from the canvas's edges leaves room to scroll, so that a limit of the
        // scroll bars cannot keep the view from holding its point.
        canvas->centreOn(QPointF(3500, 3500));
        QWidget* viewport = canvas->parentWidget();
        auto underPointer = [&] {
            // Turns a point of the view into a map point: take off the canvas's position, divide
            // by the zoom, add the map point at the canvas's corner. It reads the current state,
            // so the value before the zoom has to be stored before the wheel is turned.
            return QPointF(canvas->origin()) + QPointF(pointer - canvas->pos()) / Canvas::scale();
        };
        const QPointF held = underPointer();
        wheel(pointer, notches);
        const QPointF at = canvas->pixelOf(held) + QPointF(canvas->pos());
        // The canvas sits at whole pixels, so the held point may be off by a rounding error, but
        // by no more than one pixel on screen, whatever the zoom.
        QVERIFY2(QLineF(at, QPointF(pointer)).length() <= 1.0,
                 qPrintable(QStringLiteral("the map point moved to %1,%2 in the view").arg(at.x()).arg(at.y())));
        QVERIFY(viewport->rect().contains(pointer));
    }

    void zoomEntriesAndTheirKeys()
    {
        place(QStringLiteral("Entities"), QStringLiteral("Box"), QPoint(100, 100));
        place(QStringLiteral("Entities"), QStringLiteral("Box"), QPoint(400, 300));
        QCOMPARE(canvas->entities.size(), 2);
        canvas->centreOn(QPointF(1000, 1000));
        const QPointF centre = canvas->viewCentre();
        // Ctrl+Plus and Ctrl+Minus step through the usual zooms about the view's centre.
        QTest::keyClick(canvas, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(Canvas::scale(), 1.5);
        QVERIFY(QLineF(canvas->viewCentre(), centre).length() <= 1.0);
        QTest::keyClick(canvas, Qt::Key_Minus, Qt::ControlModifier);
        // The first of the two presses goes from 1.5 back to 1, the second on to 0.75. The
        // tolerance for the centre is wider here because three zooms have each been able to add
        // some rounding.
        QTest::keyClick(canvas, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(Canvas::scale(), 0.75);
        QVERIFY(QLineF(canvas->viewCentre(), centre).length() <= 2.0);
        QTest::keyClick(canvas, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(Canvas::scale(), 1.0);
        // Fit map: both boxes in view, as large as the view lets them be.
        QTest::keyClick(canvas, Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
        const QRectF viewport(canvas->parentWidget()->rect());
        QRectF shownContent;
        for (Entity* e : qAsConst(canvas->entities)) {
            // The position in the view is the pixel within the canvas plus the canvas's own
            // offset; the size just scales with the zoom.
            const QRectF shown(canvas->pixelOf(e->rect().topLeft()) + QPointF(canvas->pos()),
                               QSizeF(e->size()) * Canvas::scale());
            QVERIFY2(viewport.contains(shown), qPrintable(e->typeName() + " is out of view"));
            shownContent = shownContent.united(shown);
        }
        // The fit is limited by whichever direction fills up first, so it is enough if either the
        // width or the height takes up nine tenths of the view.
        QVERIFY(shownContent.width() >= viewport.width() * 0.9 || shownContent.height() >= viewport.height() * 0.9);
    }

    // A zoom tells the index about the selection's handles. A placed water
    // marker is selected but never indexed, and a dropped step may free it
    // before the next paint: only what the canvas indexes may be reported.
    void zoomWithThePlacedWaterMarkerSelected()
    {
        driver->choose(QStringLiteral("Entities"), QStringLiteral("Water"));
        driver->click(QPoint(200, 300));
        QVERIFY(canvas->document()->hasWater);
        QCOMPARE(canvas->selection.size(), 1);
        // Works off the paints that are still waiting, so that the steps below follow each other
        // with none in between.
        QApplication::processEvents();
        // No paint from here on until the marker is gone.
        wheel(QPoint(200, 200), -1);
        window->onUndo();
        auto* bomb = EntityCatalog::create(QStringLiteral("Bomb"), KindEntity, false);
        // Pushing a new step discards the undone one, and the marker may go with it. The repaint
        // after this is where a pointer to the marker left in the index would be used.
        window->pushCommand(new CommandAddEntity(canvas->document(), bomb, QPoint(300, 300)));
        canvas->repaint();
        QCOMPARE(canvas->entities.size(), 1);
        QVERIFY(!canvas->document()->hasWater);
    }

    // Moved left of what the canvas spans by other means than a drag (a
    // typed position, a paste), an object stays in reach.
    void theCanvasGrowsToWhatGoesLeftOfIt()
    {
        Entity* key = place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(200, 200));
        // The map point at the view's top-left corner.
        auto topLeft = [&] { return QPointF(canvas->origin()) - QPointF(canvas->pos()) / Canvas::scale(); };
        const QPointF shown = topLeft();
        key->setPos(QPoint(-2500, -700));
        // The canvas is checked after the waiting events have run, as they would in normal use
        // after such a change.
        QApplication::processEvents();
        QVERIFY(canvas->origin().x() < -2500 && canvas->origin().y() < -700);
        // The view stays where it was.
        QVERIFY(QLineF(topLeft(), shown).length() <= 1.0);
        canvas->centreOn(QRectF(key->rect()).center());
        // The object must be found at its new place as well as be shown there, so the lookup has
        // to follow a position that was set directly.
        QCOMPARE(canvas->entityAt(key->rect().center()), key);
        const QPointF pixel = canvas->pixelOf(QRectF(key->rect()).center());
        QVERIFY(canvas->visibleRegion().contains(pixel.toPoint()));
    }

    void viewKeepsItsCentreWhenTheWindowChanges()
    {
        canvas->centreOn(QPointF(2000, 1800));
        const QPointF centre = canvas->viewCentre();
        // Events run first so that the layout has settled. Each call compares with the centre
        // taken at the start and not with the one before, so small shifts that add up over several
        // changes would be caught too.
        auto keptCentre = [&](const char* what) {
            QApplication::processEvents();
            QVERIFY2(QLineF(canvas->viewCentre(), centre).length() <= 1.0,
                     qPrintable(QStringLiteral("%1: the centre moved to %2,%3")
                                    .arg(QLatin1String(what)).arg(canvas->viewCentre().x()).arg(canvas->viewCentre().y())));
        };
        window->resize(window->width() + 160, window->height() + 90);
        keptCentre("wider and taller");
        window->resize(window->width() - 300, window->height() - 120);
        keptCentre("narrower and lower");
        QDockWidget* dock = window->findChildren<QDockWidget*>().first();
        dock->setFloating(true);
        keptCentre("palette undocked");
        dock->setFloating(false);
        keptCentre("palette docked");
    }

    void objectsLeftOfTheOriginAreReached()
    {
        const QByteArray map = "<Map>\n <Vontrels/>\n <Entities>\n"
                               "  <Box x=\"-3000\" y=\"-200\" width=\"64\" height=\"64\" seed=\"5\" z=\"60\"/>\n"
                               "  <Box x=\"400\" y=\"300\" width=\"64\" height=\"64\" seed=\"6\" z=\"60\"/>\n"
                               " </Entities>\n <Images/>\n</Map>\n";
        const QString file = QDir::current().filePath(QStringLiteral("west.xml"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(map);
        }
        QVERIFY(window->loadFromFile(file));
        Entity* west = nullptr;
        // Picks the leftmost entity instead of relying on the order in which the file's entries
        // end up in the list.
        for (Entity* e : qAsConst(canvas->entities)) {
            if (!west || e->pos().x() < west->pos().x())
                west = e;
        }
        // Just the sign is checked. The numbers in the file and those on the canvas can differ by
        // the document's offset, so comparing with -3000 would tie the test to that offset.
        QVERIFY(west->pos().x() < 0);
        QVERIFY(canvas->origin().x() < west->pos().x());
        // Shown: scrolled to, its pixels are the box's.
        canvas->centreOn(QRectF(west->rect()).center());
        const QPointF pixel = canvas->pixelOf(QRectF(west->rect()).center());
        QVERIFY(canvas->visibleRegion().contains(pixel.toPoint()));
        QVERIFY(TestSupport::pixelAt(canvas, pixel.toPoint()) != QColor(Qt::white));
        // Selected and moved by the mouse.
        const QPoint start = west->pos();
        driver->click(start + QPoint(32, 32));
        QCOMPARE(canvas->selection, QVector<Entity*>{west});
        driver->drag(start + QPoint(32, 32), start + QPoint(52, 42));
        QCOMPARE(west->pos(), start + QPoint(20, 10));
        // Undone, the map saves as it does when nobody has looked at it.
        driver->key(QKeySequence::Undo);
        const QString visited = QDir::current().filePath(QStringLiteral("visited.xml"));
        QVERIFY(window->saveToFile(visited, false));
        QVERIFY(window->loadFromFile(file));
        const QString untouched = QDir::current().filePath(QStringLiteral("untouched.xml"));
        QVERIFY(window->saveToFile(untouched, false));
        QFile a(visited), b(untouched);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }

    void handlesKeepTheirSizeOnScreenAcrossZooms()
    {
        place(QStringLiteral("Entities"), QStringLiteral("Box"), QPoint(100, 100));
        const QString file = QDir::current().filePath(QStringLiteral("box.xml"));
        QVERIFY(window->saveToFile(file, true));
        // Opened while zoomed out, the box's handles were once placed for that zoom and kept.
        wheel(QPoint(200, 200), -14);
        QCOMPARE(Canvas::scale(), 0.1);
        // Loaded at zoom 0.1, where a handle of 12 pixels spans 120 map units, more than the whole
        // box of 64. If that size were kept after going back to zoom 1, any press on the box would
        // hit a handle.
        QVERIFY(window->loadFromFile(file));
        QTest::keyClick(canvas, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(Canvas::scale(), 1.0);
        canvas->showContent();
        Entity* box = canvas->entities.first();
        const QPoint corner = box->pos();
        driver->click(corner + QPoint(32, 32));
        QCOMPARE(canvas->selection, QVector<Entity*>{box});
        // 12 pixels at zoom 1: the corner handle ends there, and the middle is the box's own.
        QCOMPARE(box->handleAt(corner + QPoint(11, 11)), int(HandleTopLeft));
        QCOMPARE(box->handleAt(corner + QPoint(12, 12)), int(HandleNone));
        // A drag from the middle must move the box and leave its size alone. With handles that are
        // too large, the same drag would resize it.
        driver->drag(corner + QPoint(32, 32), corner + QPoint(52, 42));
        QCOMPARE(box->rect(), QRect(corner + QPoint(20, 10), QSize(64, 64)));

        // Zoomed out with the box selected, the handles grow in map units to stay 12 pixels.
        wheel(QPoint(200, 200), -2);
        const double s = Canvas::scale();
        // Two notches down give a zoom of about 0.707, and 12 / 0.707 is 16.97, cut to 16. The
        // handle then reaches offset 15 and no longer covers 16.
        const int side = int(12.0 / s);
        QVERIFY(side > 12);
        const QPoint moved = box->pos();
        QCOMPARE(box->handleAt(moved + QPoint(side - 1, side - 1)), int(HandleTopLeft));
        QCOMPARE(box->handleAt(moved + QPoint(side, side)), int(HandleNone));
    }

    void middleButtonPansTheCanvas()
    {
        // Away from the canvas's edges, where the scroll bars stop the view.
        canvas->centreOn(QPointF(2000, 2000));
        const QPoint start = canvas->pos();
        // Window coordinates, since the canvas moves under the pointer.
        QWidget* viewport = canvas->parentWidget();
        const QPoint origin = viewport->mapTo(window.get(), viewport->rect().center());
        // The events go to the window itself. In canvas coordinates, a fixed pointer would seem to
        // move each time the canvas is panned under it.
        QTest::mousePress(window->windowHandle(), Qt::MiddleButton, {}, origin);
        QVERIFY(canvas->panning);
        QTest::mouseMove(window->windowHandle(), origin + QPoint(30, 20));
        QCOMPARE(canvas->pos(), start + QPoint(30, 20));
        // The canvas follows the distance from the point of the press. Going from (30, 20) to (10,
        // 50) ends at (10, 50) and not at the sum of the two.
        QTest::mouseMove(window->windowHandle(), origin + QPoint(10, 50));
        QCOMPARE(canvas->pos(), start + QPoint(10, 50));
        QTest::mouseRelease(window->windowHandle(), Qt::MiddleButton, {}, origin + QPoint(10, 50));
        QVERIFY(!canvas->panning);
        // After the release the pointer moves on, and the canvas has to stay where it was left.
        QTest::mouseMove(window->windowHandle(), origin + QPoint(60, 90));
        QCOMPARE(canvas->pos(), start + QPoint(10, 50));
    }

    // Two roundings happen, first of the pixel and then of the map point. At zoom 0.5 the pixel
    // 100.5 becomes 101 and then 202; dividing first would give 201. At zoom 0.75, 10 / 0.75 =
    // 13.3 becomes 13 and 11 / 0.75 = 14.7 becomes 15.
    void mapPointRounding_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("local");
        QTest::addColumn<QPoint>("mapPoint");
        QTest::newRow("zoom 0.5") << 0.5 << QPointF(101, 51) << QPoint(202, 102);
        QTest::newRow("halves round up first") << 0.5 << QPointF(100.5, 50.5) << QPoint(202, 102);
        QTest::newRow("zoom 1") << 1.0 << QPointF(10.4, 10.6) << QPoint(10, 11);
        QTest::newRow("zoom 0.75 rounds the map point") << 0.75 << QPointF(10, 11) << QPoint(13, 15);
    }

    // The status bar shows the map point under the pointer, in the numbers
    // of the map's file.
    void mapPointRounding()
    {
        QFETCH(double, zoom);
        QFETCH(QPointF, local);
        QFETCH(QPoint, mapPoint);
        Canvas::setScale(zoom);
        // Built by hand because the position has fractions, which QTest::mouseMove cannot carry as
        // it takes whole points.
        QMouseEvent move(QEvent::MouseMove, local, QPointF(canvas->mapToGlobal(local.toPoint())), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QCOMPARE(canvas->mousePos, mapPoint);
        // The canvas keeps its own coordinates, and the offset turns them into those of the file.
        // The status bar has to show the latter, while mousePos holds the former.
        const QPoint inFile = mapPoint + window->document.fileOffset();
        QCOMPARE(window->statusLabel->text(), QStringLiteral("x=%1 y=%2").arg(inFile.x()).arg(inFile.y()));
    }

    void cursorFollowsHandlesWhileLeftIsHeld_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("shape");
        QTest::newRow("top-left") << QPoint(105, 105) << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom-right") << QPoint(160, 160) << int(Qt::SizeFDiagCursor);
        QTest::newRow("top-right") << QPoint(160, 105) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom-left") << QPoint(105, 160) << int(Qt::SizeBDiagCursor);
        QTest::newRow("top") << QPoint(130, 105) << int(Qt::SizeVerCursor);
        QTest::newRow("left") << QPoint(105, 133) << int(Qt::SizeHorCursor);
        QTest::newRow("inside, away from the handles") << QPoint(130, 130) << int(Qt::ArrowCursor);
        QTest::newRow("empty canvas") << QPoint(400, 300) << int(Qt::ArrowCursor);
    }

    void cursorFollowsHandlesWhileLeftIsHeld()
    {
        QFETCH(QPoint, at);
        QFETCH(int, shape);
        place(QStringLiteral("Entities"), QStringLiteral("MovingBox"), QPoint(100, 100));
        // A shape that no row expects. If it is still there, the cursor was not touched; if it is
        // gone, the move has set one, which is how the rows expecting a plain arrow can fail too.
        canvas->setCursor(Qt::WaitCursor);
        // Hovering without a button leaves the cursor alone.
        driver->move(at);
        QCOMPARE(canvas->cursor().shape(), Qt::WaitCursor);
        // A Shift press beside the selected moving box adds a route point and
        // holds the button without starting a gesture.
        driver->press(QPoint(400, 400), Qt::LeftButton, Qt::ShiftModifier);
        driver->move(at);
        QCOMPARE(int(canvas->cursor().shape()), shape);
        // Lets go of the button again so that the gesture is over before cleanup destroys the
        // window.
        driver->release(at);
    }

    // Delete with nothing selected must leave the history empty. With a selection it is an
    // ordinary step, and Undo brings back the same object and selects it again.
    void deleteKeyRecordsNoEmptyStep()
    {
        driver->key(QKeySequence::Delete);
        QVERIFY2(!window->undoAction->isEnabled(), "deleting nothing recorded a step");
        Entity* key = place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(100, 100));
        driver->key(QKeySequence::Delete);
        QVERIFY(canvas->entities.isEmpty());
        QVERIFY(canvas->selection.isEmpty());
        driver->key(QKeySequence::Undo);
        QCOMPARE(canvas->entities.last(), key);
        QCOMPARE(canvas->selection.first(), key);
    }

    void keysReachTheCanvasThroughTheWindow()
    {
        place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(100, 100));
        place(QStringLiteral("Entities"), QStringLiteral("Bomb"), QPoint(300, 100));
        // Sent to the window instead of the canvas, as happens when the focus is elsewhere. The
        // result has to be the same as for a key pressed on the canvas.
        driver->key(QKeySequence::SelectAll, window.get());
        QCOMPARE(names(canvas->selection), QStringLiteral("Bomb,Key"));
        driver->key(QKeySequence::Undo, window.get());
        QCOMPARE(names(canvas->entities), QStringLiteral("Key"));
        driver->key(QKeySequence::HelpContents);
        QCOMPARE(names(canvas->entities), QStringLiteral("Key"));
        // The arrow keys nudge the selection, not the view.
        Entity* key = canvas->entities.first();
        canvas->selectOnly(key);
        QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(window.get(), Qt::Key_Down);
        // One arrow key went to the canvas and one to the window, and each moved the key by one
        // unit. The scroll area would scroll on arrow keys if they reached it, hence the check of
        // the canvas position.
        QCOMPARE(key->pos(), QPoint(101, 101));
        QCOMPARE(canvas->pos(), QPoint(0, 0));
    }

    // Each press is one step; a held key's repeats are the same step; Shift
    // goes by a grid step.
    void arrowKeysNudgeTheSelection()
    {
        Entity* key = place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(96, 96));
        const QPoint start = key->pos();
        const int steps = window->history.undoStack.size();
        QTest::keyClick(canvas, Qt::Key_Right);
        QCOMPARE(key->pos(), start + QPoint(1, 0));
        QCOMPARE(window->undoAction->text(), QStringLiteral("Undo Nudge Key"));
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(key->pos(), start + QPoint(1, canvas->gridSize()));
        // Two separate presses are two steps, even though both nudge the same entity one after the
        // other.
        QCOMPARE(window->history.undoStack.size(), steps + 2);
        // Held: the press and its repeats.
        QTest::keyPress(canvas, Qt::Key_Left);
        for (int i = 0; i < 4; ++i) {
            // The last argument marks the event as an automatic repeat, which is what tells a held
            // key from several presses. The press and four repeats move by five units: from 1 to
            // -4.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(canvas, &repeat);
        }
        QTest::keyRelease(canvas, Qt::Key_Left);
        QCOMPARE(key->pos(), start + QPoint(-4, canvas->gridSize()));
        QCOMPARE(window->history.undoStack.size(), steps + 3);
        // One Undo takes back the whole held run at once. The two after the next check undo the
        // Shift step and the first nudge.
        window->onUndo();
        QCOMPARE(key->pos(), start + QPoint(1, canvas->gridSize()));
        window->onUndo();
        window->onUndo();
        QCOMPARE(key->pos(), start);
        // Nothing selected, nothing moves.
        canvas->selectOnly(nullptr);
        QTest::keyClick(canvas, Qt::Key_Right);
        QCOMPARE(key->pos(), start);
    }

    // A switch's dot is a handle of its switch: selected alone, the arrow
    // keys leave it where the switch puts it, and record nothing.
    void arrowKeysLeaveASwitchsDotWithTheSwitch()
    {
        auto* sw = dynamic_cast<SwitchEntity*>(place(QStringLiteral("Entities"), QStringLiteral("Switch"), QPoint(96, 96)));
        QVERIFY(sw);
        // The click lands on the dot, which is an entity of its own, so the connector is selected
        // without its switch.
        driver->click(sw->connectorPoint());
        QCOMPARE(canvas->selection, QVector<Entity*>{sw->connector});
        const int steps = window->history.undoStack.size();
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(sw->connector->pos(), sw->pos());
        QCOMPARE(window->history.undoStack.size(), steps);
    }

    // Escape drops the chosen palette entry first, then the selection.
    void escapeDropsThePaletteEntryThenTheSelection()
    {
        // The placed key stays selected while an entry is chosen, so both things that Escape can
        // drop are there at the same time. The first press must leave the selection alone.
        place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(96, 96));
        driver->choose(QStringLiteral("Entities"), QStringLiteral("Bomb"));
        QTest::keyClick(canvas, Qt::Key_Escape);
        QCOMPARE(canvas->selection.size(), 1);
        QTest::keyClick(canvas, Qt::Key_Escape);
        QVERIFY(canvas->selection.isEmpty());
        // A click on empty canvas places nothing now.
        driver->click(QPoint(400, 300));
        QCOMPARE(canvas->entities.size(), 1);
    }

    // A moving box starts with two path points, so an added one makes three. Zero stands for an
    // entity that has no path at all.
    void shiftClickAddsAPathPoint_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("selectBoth");
        QTest::addColumn<int>("points");
        QTest::newRow("the only selected moving box gets a point") << "MovingBox" << false << 3;
        QTest::newRow("nothing with two selected") << "MovingBox" << true << 2;
        QTest::newRow("nothing for a plain box") << "Box" << false << 0;
    }

    void shiftClickAddsAPathPoint()
    {
        QFETCH(QString, entry);
        QFETCH(bool, selectBoth);
        QFETCH(int, points);
        // The key is placed first so that the placement of the box leaves the box as the single
        // selected entity.
        place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(400, 300));
        Entity* box = place(QStringLiteral("Entities"), entry, QPoint(100, 100));
        if (selectBoth)
            driver->key(QKeySequence::SelectAll);
        const int recorded = window->history.undoStack.size();
        const QString selected = names(canvas->selection);
        driver->click(QPoint(150, 120), Qt::ShiftModifier);
        QCOMPARE(box->path ? box->path->points.size() : 0, points);
        // Path points are stored relative to the box: a click at (150, 120) with the box at (100,
        // 100) gives (50, 20). The path then moves along with the box without being rewritten.
        if (points == 3)
            QCOMPARE(box->path->points.last(), QPoint(50, 20));
        QCOMPARE(names(canvas->selection), selected);
        // A point added is one step, which takes it away again.
        QCOMPARE(window->history.undoStack.size(), recorded + (points == 3 ? 1 : 0));
        if (points == 3) {
            QCOMPARE(window->undoAction->text(), QStringLiteral("Undo Add path point"));
            window->onUndo();
            QCOMPARE(box->path->points.size(), 2);
        }
    }

    void dragAPathPoint()
    {
        Entity* box = place(QStringLiteral("Entities"), QStringLiteral("MovingBox"), QPoint(100, 100));
        QCOMPARE(box->path->origin(), QPoint(100, 100));
        const int recorded = window->history.undoStack.size();
        // The second point sits at (300, 100) on the map.
        driver->press(QPoint(302, 101));
        QVERIFY(canvas->draggedPathPoint);
        driver->move(QPoint(352, 151));
        QCOMPARE(box->path->points.last(), QPoint(250, 50));
        driver->release(QPoint(352, 151));
        QVERIFY(canvas->draggedPathPoint == nullptr);
        QCOMPARE(box->path->points.last(), QPoint(250, 50));
        QCOMPARE(canvas->selection.first(), box);
        // However many moves the drag has, it leaves one step. It is recorded on release with the
        // point's old and new place, so Undo and Redo can switch between the two.
        QCOMPARE(window->history.undoStack.size(), recorded + 1);
        QCOMPARE(window->undoAction->text(), QStringLiteral("Undo Move path point"));
        window->onUndo();
        QCOMPARE(box->path->points.last(), QPoint(200, 0));
        window->onRedo();
        QCOMPARE(box->path->points.last(), QPoint(250, 50));
    }

    void mirroring_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("imageH");
        QTest::addColumn<bool>("imageV");
        QTest::addColumn<bool>("spikesFlipped");
        QTest::newRow("horizontally: images only") << "Mirror Horizontally" << true << false << false;
        QTest::newRow("vertically: images and spikes") << "Mirror Vertically" << false << true << true;
    }

    void mirroring()
    {
        QFETCH(QString, command);
        QFETCH(bool, imageH);
        QFETCH(bool, imageV);
        QFETCH(bool, spikesFlipped);
        auto* tree = dynamic_cast<ImageEntity*>(place(QStringLiteral("Images"), QStringLiteral("tree"), QPoint(100, 100)));
        Entity* spikes = place(QStringLiteral("Entities"), QStringLiteral("Spikes"), QPoint(300, 100));
        Entity* key = place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(300, 300));
        QVERIFY(tree && spikes && key);
        // Kept to compare pixels later: the key takes part in the mirrored selection, but neither
        // its flag nor its picture may change.
        const QImage keyBefore = key->image;

        canvas->selectOnly(nullptr);
        // Triggered with nothing selected, the command must change nothing.
        editAction(command)->trigger();
        QVERIFY(!tree->isMirroredHorizontally() && !tree->isMirroredVertically() && !spikes->flippedVertically);
        // Only a selection that it changes enables the entry.
        window->updateEditActions();
        QVERIFY(!editAction(command)->isEnabled());
        canvas->selectOnly(key);
        // The entries are refreshed by this call and not by the change of selection itself, so the
        // test makes it after each one. A selected key alone does not enable the entry, because
        // neither command changes a key.
        window->updateEditActions();
        QVERIFY(!editAction(command)->isEnabled());

        driver->key(QKeySequence::SelectAll);
        window->updateEditActions();
        QVERIFY(editAction(command)->isEnabled());
        const int recorded = window->history.undoStack.size();
        editAction(command)->trigger();
        QCOMPARE(tree->isMirroredHorizontally(), imageH);
        QCOMPARE(tree->isMirroredVertically(), imageV);
        QCOMPARE(spikes->flippedVertically, spikesFlipped);
        QVERIFY(!key->flippedVertically);
        QCOMPARE(key->image, keyBefore);
        QCOMPARE(window->history.undoStack.size(), recorded + 1);
        QCOMPARE(window->undoAction->text(), QStringLiteral("Undo Mirror"));
        window->onUndo();
        QVERIFY(!tree->isMirroredHorizontally() && !tree->isMirroredVertically() && !spikes->flippedVertically);
        window->onRedo();
        // Mirroring is its own inverse: after the redo everything is mirrored once, and a second
        // run brings it back to the start.
        editAction(command)->trigger();
        QVERIFY(!tree->isMirroredHorizontally() && !tree->isMirroredVertically() && !spikes->flippedVertically);
    }
};

// Supplies a main function with a QApplication, which widgets need. The class with its Q_OBJECT
// macro is defined in this source and not in a header, so its generated code has to be included
// below.
QTEST_MAIN(TestCanvasInput)
#include "tst_canvasinput.moc"
