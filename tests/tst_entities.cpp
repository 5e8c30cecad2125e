/*
 * Tests the entity classes mostly on their own, without the main window: what their constructors
 * set, how moving, resizing and hit testing work, how two-part entities and switch links behave,
 * and who releases whom. Many tests are tables whose first column names an entity; build() turns
 * that name into an object together with its owner. The expected sizes come from picture files
 * that initTestCase() writes before any entity is made. Two pieces of state are shared between
 * tests: the canvas scale, reset around each one, and the list of released labels, which a test
 * clears before it relies on it.
 */
#include "areaconstraintentity.h"
#include "boxentity.h"
#include "canvas.h"
#include "doorentity.h"
#include "dummyentity.h"
#include "imageentity.h"
#include "movingenemy.h"
#include "ownartwork.h"
#include "path.h"
#include "portalentity.h"
#include "switchentity.h"
#include "trophyentity.h"

#include <QPainter>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <limits>

using Attributes = QMap<QString, QString>;
using PointList = QList<QPoint>;

namespace {

// An entity under test and whatever owns it (the subject of "Portal exit" is
// owned by its entrance, a connector by its switch).
struct Built {
    // Releases the whole construction when the Built goes out of scope. The subject is a plain
    // pointer into it, so it must not be used after that or deleted on its own.
    std::unique_ptr<Entity> owner;
    Entity* subject = nullptr;
};

// The names are test descriptions, not type names: "RedBox without sheet" makes a box of type
// RedBox. An unknown name gives a Built whose two pointers are null.
Built build(const QString& what)
{
    Built b;
    // A null subject means that the owner itself is the one under test.
    auto keep = [&b](Entity* owner, Entity* subject) {
        b.owner.reset(owner);
        b.subject = subject ? subject : owner;
    };
    if (what == QLatin1String("Box"))
        keep(new BoxEntity(QStringLiteral("Box"), false), nullptr);
    else if (what == QLatin1String("MovingBox"))
        keep(new BoxEntity(QStringLiteral("MovingBox"), false), nullptr);
    else if (what == QLatin1String("InvisibleBox"))
        keep(new BoxEntity(QStringLiteral("InvisibleBox"), true), nullptr);
    else if (what == QLatin1String("RedBox without sheet"))
        keep(new BoxEntity(QStringLiteral("RedBox"), false), nullptr);
    else if (what == QLatin1String("Switch"))
        keep(new SwitchEntity(100, 200, QStringLiteral("Switch")), nullptr);
    else if (what == QLatin1String("Schalter"))
        keep(new SwitchEntity(0, 0, QStringLiteral("Schalter")), nullptr);
    else if (what == QLatin1String("Connector")) {
        // The switch creates its connector and releases it, so the switch has to be kept as owner
        // while the connector is examined.
        auto* sw = new SwitchEntity(100, 200, QStringLiteral("Switch"));
        keep(sw, sw->connector);
    } else if (what == QLatin1String("Door"))
        keep(new DoorEntity(QPoint(5, 6)), nullptr);
    else if (what == QLatin1String("Dummy of a door"))
        keep(new DummyEntity(new DoorEntity(QPoint(5, 6))), nullptr);
    else if (what == QLatin1String("Portal entrance"))
        keep(new PortalEntity(0, 0, 100, 0), nullptr);
    else if (what == QLatin1String("Portal exit")) {
        // The exit exists only as the partner of an entrance; the coordinates put the entrance at
        // (0, 0) and the exit at (100, 0).
        auto* portal = new PortalEntity(0, 0, 100, 0);
        keep(portal, portal->partner());
    } else if (what == QLatin1String("AreaConstraint marker"))
        keep(new AreaConstraintEntity(0, 0, 100, 0, 500, 100), nullptr);
    else if (what == QLatin1String("AreaConstraint area")) {
        // The marker stands at (0, 0); its partner, the area, starts at (100, 0) and is 500 wide
        // and 100 high.
        auto* marker = new AreaConstraintEntity(0, 0, 100, 0, 500, 100);
        keep(marker, marker->partner());
    } else if (what == QLatin1String("Shark"))
        keep(new MovingEnemy(QStringLiteral("Shark"), QPoint(20, 20)), nullptr);
    else if (what == QLatin1String("BanBan read with range 80"))
        keep(new MovingEnemy(QStringLiteral("BanBan"), QPoint(0, 0), 80), nullptr);
    else if (what == QLatin1String("Trophy"))
        keep(new TrophyEntity(QStringLiteral("Trophy"), QPoint(0, 0), QString()), nullptr);
    else if (what == QLatin1String("Egg"))
        keep(new TrophyEntity(QStringLiteral("Egg"), QPoint(3, 4), QStringLiteral("golden")), nullptr);
    else if (what == QLatin1String("tree"))
        keep(new ImageEntity(QStringLiteral("tree"), QPoint(7, 8), false, false), nullptr);
    else if (what == QLatin1String("Vontrel"))
        keep(new Entity(QStringLiteral("Vontrel"), KindVontrel, QPoint(0, 0), false), nullptr);
    return b;
}

// A QHash iterates in no fixed order. The sorted map has the type of the expected column, so
// QCOMPARE can compare the two directly.
Attributes toMap(const QHash<QString, QString>& hash)
{
    Attributes map;
    for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// Copies the points, relative to the path's origin, so that a test can keep them and compare after
// a change. The path must not be null.
PointList pointsOf(const Path* path)
{
    PointList list;
    for (const QPoint& p : path->points)
        list.append(p);
    return list;
}

// Records which objects have been released, to prove each goes exactly once.
QStringList released;

// The label is recorded in the virtual destructor, so a delete through a plain Entity pointer
// counts too. A label that appears twice in the list means a double release, a missing one a leak.
class CountedDoor : public DoorEntity
{
public:
    CountedDoor(const QString& label, QPoint p) : DoorEntity(p), label(label) {}
    ~CountedDoor() override { released << label; }
    QString label;
};

// Only the switch itself is counted; its connector leaves no label.
class CountedSwitch : public SwitchEntity
{
public:
    CountedSwitch(const QString& label, int x, int y) : SwitchEntity(x, y, QStringLiteral("Switch")), label(label) {}
    ~CountedSwitch() override { released << label; }
    QString label;
};

// A derived destructor's body runs before the base destructor, so the dummy's label is recorded
// ahead of the label of the target that it releases.
class CountedDummy : public DummyEntity
{
public:
    CountedDummy(const QString& label, Entity* target) : DummyEntity(target), label(label) {}
    ~CountedDummy() override { released << label; }
    QString label;
};

// The structure the map reader builds for an outer switch S1 with the targets
// inner switch S2 and box B, where S2 has the target door D:
// in drawing order dD, S2's connector, dS2, dB, S1's connector, S1.
struct NestedSwitches {
    // The struct has no destructor, so these raw pointers are freed only through the entries of
    // drawingOrder(): deleting the three dummies and S1 releases all of it.
    CountedSwitch* s1 = new CountedSwitch(QStringLiteral("S1"), 0, 0);
    CountedSwitch* s2 = new CountedSwitch(QStringLiteral("S2"), 100, 0);
    CountedDoor* d = new CountedDoor(QStringLiteral("D"), QPoint(200, 0));
    CountedDoor* b = new CountedDoor(QStringLiteral("B"), QPoint(300, 0));
    CountedDummy* dD = nullptr;
    CountedDummy* dS2 = nullptr;
    CountedDummy* dB = nullptr;

    // The targets are linked first and wrapped afterwards. D ends up linked to S2, while B and S2
    // are linked to S1, which makes S2 both a switch and a target.
    NestedSwitches()
    {
        s2->connect(d);
        s1->connect(b);
        s1->connect(s2);
        dD = new CountedDummy(QStringLiteral("dD"), d);
        dS2 = new CountedDummy(QStringLiteral("dS2"), s2);
        dB = new CountedDummy(QStringLiteral("dB"), b);
    }

    // D, S2 and B are not listed themselves; each is reached through its dummy. S1 is nobody's
    // target and so stands in the list directly.
    QLinkedList<Entity*> drawingOrder() const
    {
        return {dD, s2->connector, dS2, dB, s1->connector, s1};
    }

    // Knows just the four objects that a test may delete directly. Any label other than the first
    // three gives dB, so a misspelt one goes unnoticed here.
    Entity* byLabel(const QString& label) const
    {
        if (label == QLatin1String("S1"))
            return s1;
        if (label == QLatin1String("dS2"))
            return dS2;
        if (label == QLatin1String("dD"))
            return dD;
        return dB;
    }
};

} // namespace

class TestEntities : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase() to cleanupTestCase(), because each entity that is constructed in
    // between may look for its picture there.
    std::unique_ptr<OwnArtwork> artwork;

private slots:
    void initTestCase()
    {
        // The sizes expected in the tables, such as 24x16 for the switch or 40x50 for the portal,
        // are those of these pictures.
        artwork = std::make_unique<OwnArtwork>();
        QVERIFY(artwork->writeObjectStandIns());
        QVERIFY(artwork->writeSolid(QStringLiteral("vontrels/dog_01_normal.png"), QSize(30, 20), Qt::gray));
        // Distinct, so that the invisible box is seen to take this sheet.
        QVERIFY(artwork->writeSolid(QStringLiteral("entities/InvisibleBox.png"), QSize(100, 100), Qt::cyan));
    }

    void cleanupTestCase() { artwork.reset(); }

    // The scale is static and changes the size of the squares around points and dots. Setting it
    // back before and after each table row keeps a row that zooms, or that fails halfway, from
    // affecting the next.
    void init() { Canvas::setScale(1.0); }
    void cleanup() { Canvas::setScale(1.0); }

    void construction_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("snapStep");
        QTest::addColumn<QString>("handles"); // resizable, horizontal, vertical as "rhv", "r--", "---"
        QTest::addColumn<Attributes>("attributes");
        // True for the boxes, whose "seed" attribute differs from one object to the next and so
        // cannot stand in the expected attributes.
        QTest::addColumn<bool>("randomSeed");

        const Attributes boxAttributes{{"z", "60"}, {"top", "1"}, {"left", "1"}, {"bottom", "1"},
                                       {"right", "1"}, {"invisible", "0"}};
        // A moving box has all that a plain box has, plus three attributes of its own.
        Attributes movingBoxAttributes = boxAttributes;
        movingBoxAttributes.insert("speed", "1.0");
        movingBoxAttributes.insert("onetime", "0");
        movingBoxAttributes.insert("oneway", "0");
        const Attributes switchAttributes{{"z", "60"}, {"value", "0"}, {"value2", "1"}, {"onetime", "0"}, {"color", "blau"}};
        const Attributes onlyZ{{"z", "60"}};

        QTest::newRow("Box: 64x64 at (20, 20) whatever its sheet")
            << "Box" << "Box" << int(KindEntity) << QPoint(20, 20) << QSize(64, 64) << QSize(32, 32) << "r--"
            << boxAttributes << true;
        QTest::newRow("MovingBox has its movement attributes")
            << "MovingBox" << "MovingBox" << int(KindEntity) << QPoint(20, 20) << QSize(64, 64) << QSize(32, 32)
            << "r--" << movingBoxAttributes << true;
        // The box is built as invisible, yet its attribute says 0: the flag lives in the object's
        // own field, which invisibleBoxShowsItsOwnSheet() checks.
        QTest::newRow("InvisibleBox keeps invisible = 0 in its attributes")
            << "InvisibleBox" << "InvisibleBox" << int(KindEntity) << QPoint(20, 20) << QSize(64, 64)
            << QSize(32, 32) << "r--" << boxAttributes << true;
        // There is no picture for this type, which shows that size and step of a box do not depend
        // on one.
        QTest::newRow("box without sheet keeps size and step")
            << "RedBox without sheet" << "RedBox" << int(KindEntity) << QPoint(20, 20) << QSize(64, 64)
            << QSize(32, 32) << "r--" << boxAttributes << true;
        QTest::newRow("Switch takes its image size, no handles")
            << "Switch" << "Switch" << int(KindEntity) << QPoint(100, 200) << QSize(24, 16) << QSize(24, 16)
            << "---" << switchAttributes << false;
        QTest::newRow("Schalter") << "Schalter" << "Schalter" << int(KindEntity) << QPoint(0, 0) << QSize(20, 20)
                                  << QSize(20, 20) << "---" << switchAttributes << false;
        // Without an image both size and step are zero, so code that snaps a connector must cope
        // with a step of zero.
        QTest::newRow("connector has no image")
            << "Connector" << "ConnectorEntity" << int(KindConnector) << QPoint(0, 0) << QSize(0, 0) << QSize(0, 0)
            << "---" << onlyZ << false;
        QTest::newRow("Door") << "Door" << "Door" << int(KindEntity) << QPoint(5, 6) << QSize(30, 60) << QSize(30, 60)
                              << "---" << Attributes{{"z", "60"}, {"is_open", "0"}} << false;
        // Position and size come from the door, while kind, snap step and attributes are the
        // dummy's own.
        QTest::newRow("dummy answers with its target's geometry")
            << "Dummy of a door" << "#Dummy" << int(KindNone) << QPoint(5, 6) << QSize(30, 60) << QSize(0, 0)
            << "---" << onlyZ << false;
        QTest::newRow("portal entrance has no handles")
            << "Portal entrance" << "Portal" << int(KindEntity) << QPoint(0, 0) << QSize(40, 50) << QSize(40, 50)
            << "---" << onlyZ << false;
        QTest::newRow("portal exit at (100, 0), no handles")
            << "Portal exit" << "Portal" << int(KindEntity) << QPoint(100, 0) << QSize(40, 50) << QSize(40, 50)
            << "---" << onlyZ << false;
        QTest::newRow("area constraint marker has no handles")
            << "AreaConstraint marker" << "AreaConstraint" << int(KindEntity) << QPoint(0, 0) << QSize(32, 32)
            << QSize(32, 32) << "---" << onlyZ << false;
        // The size is the one passed to the constructor, but the step is 32x32, so a height of 100
        // is not a multiple of it.
        QTest::newRow("area is 500x100 at (100, 0) with all handles")
            << "AreaConstraint area" << "AreaConstraint" << int(KindEntity) << QPoint(100, 0) << QSize(500, 100)
            << QSize(32, 32) << "rhv" << onlyZ << false;
        QTest::newRow("Shark from the palette") << "Shark" << "Shark" << int(KindEntity) << QPoint(20, 20)
                                                << QSize(64, 48) << QSize(64, 48) << "---" << onlyZ << false;
        QTest::newRow("Trophy") << "Trophy" << "Trophy" << int(KindEntity) << QPoint(0, 0) << QSize(16, 20)
                                << QSize(16, 20) << "---" << onlyZ << false;
        QTest::newRow("Egg is a trophy too") << "Egg" << "Egg" << int(KindEntity) << QPoint(3, 4) << QSize(18, 22)
                                             << QSize(18, 22) << "---" << onlyZ << false;
        // The code "r--" stands for an entity that is resizable but has neither of the two
        // one-directional flags set.
        QTest::newRow("tree image: step 1, all handles")
            << "tree" << "tree" << int(KindImage) << QPoint(7, 8) << QSize(64, 128) << QSize(1, 1) << "r--" << onlyZ
            << false;
        QTest::newRow("Vontrel creature leads nobody yet")
            << "Vontrel" << "Vontrel" << int(KindVontrel) << QPoint(0, 0) << QSize(30, 20) << QSize(30, 20) << "---"
            << Attributes{{"z", "60"}, {"leader", "0"}} << false;
    }

    void construction()
    {
        QFETCH(QString, what);
        QFETCH(QString, typeName);
        QFETCH(int, kind);
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        QFETCH(QSize, snapStep);
        QFETCH(QString, handles);
        QFETCH(Attributes, attributes);
        QFETCH(bool, randomSeed);

        Built b = build(what);
        // Stops at a row whose name build() does not know, before the null subject is used.
        QVERIFY2(b.subject, "unknown row");
        Entity* e = b.subject;
        QCOMPARE(e->typeName(), typeName);
        QCOMPARE(e->kind(), kind);
        QCOMPARE(e->pos(), position);
        QCOMPARE(e->size(), size);
        QCOMPARE(e->rect(), QRect(position, size));
        QCOMPARE(e->snapStep, snapStep);
        // The three letters are read by position, so each text in the column needs exactly this
        // order and at least three characters.
        QCOMPARE(e->resizable, handles.at(0) == QLatin1Char('r'));
        QCOMPARE(e->resizableHorizontally, handles.at(1) == QLatin1Char('h'));
        QCOMPARE(e->resizableVertically, handles.at(2) == QLatin1Char('v'));

        // Works on a copy, from which the seed can be removed without touching the entity.
        Attributes actual = toMap(e->attributes);
        if (randomSeed) {
            bool numeric = false;
            // take() removes the seed and returns it, so that the rest can be compared exactly. If
            // it is missing, the text is empty, toInt() fails and the check below reports it.
            const int seed = actual.take(QStringLiteral("seed")).toInt(&numeric);
            QVERIFY2(numeric, "a box's seed must be a decimal number");
            QVERIFY(seed >= 0 && seed <= 32767);
        }
        QCOMPARE(actual, attributes);
    }

    void invisibleBoxShowsItsOwnSheet()
    {
        BoxEntity invisible(QStringLiteral("InvisibleBox"), true);
        BoxEntity visible(QStringLiteral("InvisibleBox"), false);
        QVERIFY(invisible.invisible);
        QVERIFY(!visible.invisible);
        // The pixel lies in the middle of the 100x100 cyan sheet, which no other picture written
        // here by name has as its colour.
        QCOMPARE(invisible.image.pixelColor(50, 50), QColor(Qt::cyan));
        // A visible box named InvisibleBox looks for invisiblebox.png, which is not there.
        QVERIFY(visible.image.isNull());
    }

    void boxSeedIsTheNextRandomNumber()
    {
        // The same start value replays the same sequence, so the numbers drawn here can be
        // predicted for the boxes made after the second srand().
        std::srand(4321);
        const int first = std::rand() % 32768;
        const int second = std::rand() % 32768;
        std::srand(4321);
        BoxEntity a(QStringLiteral("Box"), false);
        // The second box must get the second number: a constructor that drew more than one, or
        // none, would make this box differ.
        BoxEntity b(QStringLiteral("BombDoor"), false);
        QCOMPARE(a.attributes.value(QStringLiteral("seed")), QString::number(first));
        QCOMPARE(b.attributes.value(QStringLiteral("seed")), QString::number(second));
    }

    void areaHandlesSitOnItsRectangle_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("handle");
        // The area spans x 100..599 and y 0..99.
        QTest::newRow("top-left corner") << QPoint(100, 0) << int(HandleTopLeft);
        // The rectangle starts at 100 and is 500 wide, so its last column is 100 + 500 - 1 = 599;
        // the last row is 99 in the same way.
        QTest::newRow("bottom-right corner") << QPoint(599, 99) << int(HandleBottomRight);
        // Five units inside the edge still counts as the top handle, and four inside the right
        // edge as the right one.
        QTest::newRow("top edge middle") << QPoint(350, 5) << int(HandleTop);
        QTest::newRow("right edge middle") << QPoint(595, 50) << int(HandleRight);
        QTest::newRow("inside") << QPoint(350, 50) << int(HandleNone);
    }

    void areaHandlesSitOnItsRectangle()
    {
        QFETCH(QPoint, point);
        QFETCH(int, handle);
        Built b = build(QStringLiteral("AreaConstraint area"));
        QCOMPARE(b.subject->handleAt(point), handle);
        // The marker has none.
        QCOMPARE(b.owner->handleAt(QPoint(0, 0)), int(HandleNone));
    }

    void areaSnappedResize_data()
    {
        QTest::addColumn<QSize>("request");
        QTest::addColumn<QSize>("expected");
        // Both directions round down to whole steps: 300 gives 9 * 32 = 288 and 70 gives 2 * 32 =
        // 64.
        QTest::newRow("steps of the area image (32)") << QSize(300, 70) << QSize(288, 64);
        // 20 does not fill a single step. The width then keeps its old 500 instead of becoming 0,
        // while the height is still snapped.
        QTest::newRow("width below 32 stays") << QSize(20, 70) << QSize(500, 64);
        // 100 is already the height, so it is left alone; snapping it would have given 96.
        QTest::newRow("unchanged height stays off the grid") << QSize(64, 100) << QSize(64, 100);
    }

    void areaSnappedResize()
    {
        QFETCH(QSize, request);
        QFETCH(QSize, expected);
        // Each row starts from a new area of 500x100, on which the "stays" cases depend.
        Built b = build(QStringLiteral("AreaConstraint area"));
        b.subject->setSizeSnapped(request.width(), request.height());
        QCOMPARE(b.subject->size(), expected);
    }

    void paths_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("hasPath");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<PointList>("points");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("range");
        QTest::newRow("Box has none") << "Box" << false << QPoint() << PointList() << false << 0;
        // Points are relative to the origin, which is the box's position, so this route runs from
        // (20, 20) to (220, 20) on the map.
        QTest::newRow("MovingBox: free path 200 to the right")
            << "MovingBox" << true << QPoint(20, 20) << PointList{{0, 0}, {200, 0}} << false << 0;
        // The first point is the centre of the 64x48 picture, (32, 24). The range equals the
        // width, 64, which puts the second at x 32 + 64 = 96.
        QTest::newRow("Shark 64x48 from the palette walks its width")
            << "Shark" << true << QPoint(20, 20) << PointList{{32, 24}, {96, 24}} << true << 64;
        // The centre of a 40x40 picture is (20, 20), and the given range of 80 replaces the width:
        // 20 + 80 = 100.
        QTest::newRow("BanBan 40x40 read with range 80")
            << "BanBan read with range 80" << true << QPoint(0, 0) << PointList{{20, 20}, {100, 20}} << true << 80;
    }

    void paths()
    {
        QFETCH(QString, what);
        QFETCH(bool, hasPath);
        QFETCH(QPoint, origin);
        QFETCH(PointList, points);
        QFETCH(bool, horizontal);
        QFETCH(int, range);
        Built b = build(what);
        QCOMPARE(b.subject->path != nullptr, hasPath);
        // Rows without a path end here; their remaining columns are fillers.
        if (!hasPath)
            return;
        QCOMPARE(b.subject->path->origin(), origin);
        QCOMPARE(pointsOf(b.subject->path), points);
        QCOMPARE(b.subject->path->horizontal, horizontal);
        // Only a moving enemy has a range, so the 0 in the row of the moving box is not compared.
        if (auto* enemy = dynamic_cast<MovingEnemy*>(b.subject))
            QCOMPARE(enemy->range(), range);
    }

    void pathFollowsItsEntity_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QPoint>("argument");
        QTest::addColumn<QPoint>("origin");
        QTest::newRow("box setPos") << "MovingBox" << "setPos" << QPoint(100, 50) << QPoint(100, 50);
        QTest::newRow("box moveBy") << "MovingBox" << "moveBy" << QPoint(10, 0) << QPoint(30, 20);
        // Snapped moves change the entity but not its path, so the origin remains where the
        // constructor put it, at (20, 20).
        QTest::newRow("box setPosSnapped leaves the path") << "MovingBox" << "setPosSnapped" << QPoint(100, 50)
                                                           << QPoint(20, 20);
        // Starting from (20, 20), the move gives 20 - 5 = 15 and 20 + 7 = 27 for the origin as
        // well.
        QTest::newRow("enemy moveBy") << "Shark" << "moveBy" << QPoint(-5, 7) << QPoint(15, 27);
        QTest::newRow("enemy setPosSnapped leaves the path") << "Shark" << "setPosSnapped" << QPoint(200, 200)
                                                             << QPoint(20, 20);
    }

    void pathFollowsItsEntity()
    {
        QFETCH(QString, what);
        QFETCH(QString, operation);
        QFETCH(QPoint, argument);
        QFETCH(QPoint, origin);
        Built b = build(what);
        // A copy, since the path's own list may be changed by the operation.
        const PointList before = pointsOf(b.subject->path);
        if (operation == QLatin1String("setPos"))
            b.subject->setPos(argument);
        else if (operation == QLatin1String("moveBy"))
            b.subject->moveBy(argument.x(), argument.y());
        else
            b.subject->setPosSnapped(argument);
        QCOMPARE(b.subject->path->origin(), origin);
        // Points are relative: they keep their place relative to the origin.
        QCOMPARE(pointsOf(b.subject->path), before);
    }

    void pathPointAt_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<int>("index"); // -1: no point
        // Origin (100, 100), points (0, 0), (5, 0), (50, 50).
        QTest::newRow("centre of the first") << 1.0 << QPoint(100, 100) << 0;
        // The square reaches from 6 units before the point to 5 after it, 12 in all: for a point
        // at 100 that is 94 to 105.
        QTest::newRow("first square's top-left edge") << 1.0 << QPoint(94, 94) << 0;
        QTest::newRow("just left of it") << 1.0 << QPoint(93, 100) << -1;
        QTest::newRow("overlap gives the earlier point") << 1.0 << QPoint(105, 100) << 0;
        // The second point lies at x 105 and its square covers 99 to 110, so 106 is the first
        // column that belongs to it alone.
        QTest::newRow("beyond the first, inside the second") << 1.0 << QPoint(106, 100) << 1;
        QTest::newRow("third") << 1.0 << QPoint(155, 155) << 2;
        QTest::newRow("outside every square") << 1.0 << QPoint(130, 130) << -1;
        // Half the zoom doubles the square in map units, so that it stays equally large on the
        // screen: around 150 it covers 138 to 161.
        QTest::newRow("zoom 0.5 doubles the square") << 0.5 << QPoint(150 - 12, 150 + 11) << 2;
        QTest::newRow("zoom 0.5, one beyond") << 0.5 << QPoint(150 + 12, 150) << -1;
    }

    void pathPointAt()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, probe);
        QFETCH(int, index);
        // The hit test depends on this shared scale, so it has to be set before the probe.
        Canvas::setScale(zoom);
        Path path;
        path.setOrigin(QPoint(100, 100));
        path.addPoint(0, 0);
        // Adds through the overload that takes a QPoint; the other two points use the one with two
        // numbers.
        path.addPoint(QPoint(5, 0));
        path.addPoint(50, 50);
        QPoint* found = path.pointAt(probe);
        if (index < 0) {
            QVERIFY(found == nullptr);
            return;
        }
        // A linked list has no access by index, so the iterator is moved forward step by step.
        auto it = path.points.begin();
        std::advance(it, index);
        // Compares addresses, not values: a pointer to a copy with equal coordinates would fail.
        QCOMPARE(found, &*it);
        // The pointer changes the stored point in place, as a drag does.
        *found = QPoint(1, 2);
        QCOMPARE(*it, QPoint(1, 2));
    }

    void emptyPathHasNoPoint()
    {
        Path path;
        QVERIFY(path.pointAt(QPoint(0, 0)) == nullptr);
    }

    void enemyRangeAfterDraggingItsSecondPoint()
    {
        MovingEnemy shark(QStringLiteral("Shark"), QPoint(20, 20));
        // The second point is drawn at (20 + 96, 20 + 24).
        QPoint* second = shark.path->pointAt(QPoint(116, 44));
        QVERIFY(second);
        // This is the stored point itself, relative to the origin, not the map position that was
        // probed.
        QCOMPARE(*second, QPoint(96, 24));
        *second += QPoint(30, 17); // dragged right and down
        // The point is now at x 96 + 30 = 126, and the range is its distance from the first point:
        // 126 - 32 = 94. The vertical part of the drag does not count.
        QCOMPARE(shark.range(), 94);

        // The next paint puts the point back on the walking line; the range stays.
        QImage picture = whitePicture(200, 100);
        QPainter painter(&picture);
        shark.setSelected(true);
        shark.paint(&painter);
        painter.end();
        // The drag had moved the point down to y 41. Painting sets it back to the 24 of the first
        // point and leaves x as dragged.
        QCOMPARE(*second, QPoint(126, 24));
        QCOMPARE(shark.range(), 94);

        // Dragged past the first point, the range turns negative.
        *second = QPoint(0, 24);
        // The distance keeps its sign: 0 - 32 = -32.
        QCOMPARE(shark.range(), -32);
    }

    void portalHalvesMove_data()
    {
        QTest::addColumn<QString>("half");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QPoint>("argument");
        QTest::addColumn<QPoint>("entrance");
        QTest::addColumn<QPoint>("exit");
        // Only moveBy() on the first half takes both along, which lets a shifted map keep the
        // distance between them.
        QTest::newRow("moveBy on the entrance carries the exit")
            << "first" << "moveBy" << QPoint(10, 0) << QPoint(10, 0) << QPoint(110, 0);
        QTest::newRow("moveBy on the exit moves it alone")
            << "second" << "moveBy" << QPoint(10, 5) << QPoint(0, 0) << QPoint(110, 5);
        QTest::newRow("setPos on the entrance moves it alone")
            << "first" << "setPos" << QPoint(300, 200) << QPoint(300, 200) << QPoint(100, 0);
        QTest::newRow("setPos on the exit moves it alone")
            << "second" << "setPos" << QPoint(350, 200) << QPoint(0, 0) << QPoint(350, 200);
        // The exit starts at x 100, so adding the largest int would overflow, which is undefined
        // for signed numbers. It has to stop at the limit instead, where both halves then meet.
        QTest::newRow("moveBy at the limit of int saturates")
            << "first" << "moveBy" << QPoint(std::numeric_limits<int>::max(), 0)
            << QPoint(std::numeric_limits<int>::max(), 0) << QPoint(std::numeric_limits<int>::max(), 0);
    }

    void portalHalvesMove()
    {
        QFETCH(QString, half);
        QFETCH(QString, operation);
        QFETCH(QPoint, argument);
        QFETCH(QPoint, entrance);
        QFETCH(QPoint, exit);
        // Both kinds start with their halves at (0, 0) and (100, 0), so a single set of expected
        // positions serves the two.
        for (const bool area : {false, true}) {
            // Portals and area constraints pair their halves the same way.
            Built b = build(area ? QStringLiteral("AreaConstraint marker") : QStringLiteral("Portal entrance"));
            Entity* first = b.owner.get();
            // The two partner() calls return different types; the casts to Entity give both
            // branches of the conditional one common type.
            Entity* second = area ? static_cast<Entity*>(static_cast<AreaConstraintEntity*>(first)->partner())
                                  : static_cast<Entity*>(static_cast<PortalEntity*>(first)->partner());
            Entity* moved = half == QLatin1String("first") ? first : second;
            if (operation == QLatin1String("moveBy"))
                moved->moveBy(argument.x(), argument.y());
            else
                moved->setPos(argument);
            QCOMPARE(first->pos(), entrance);
            QCOMPARE(second->pos(), exit);
        }
    }

    void pairContainsBothRectangles_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<bool>("contains");
        QTest::addColumn<bool>("partnerContains");
        // Portal: entrance (0, 0) 40x50, exit (100, 0) 40x50.
        QTest::newRow("portal: in the entrance") << "Portal entrance" << QPoint(39, 49) << true << false;
        // A point in the exit counts for the entrance as well, and the second answer tells which
        // half was hit.
        QTest::newRow("portal: in the exit") << "Portal entrance" << QPoint(100, 0) << true << true;
        QTest::newRow("portal: between") << "Portal entrance" << QPoint(70, 10) << false << false;
        QTest::newRow("exit answers for the entrance") << "Portal exit" << QPoint(5, 5) << true << true;
        // Seen from the exit, the entrance is the partner. 100 + 40 - 1 = 139 is the exit's last
        // column, so the hit is its own.
        QTest::newRow("exit answers for itself") << "Portal exit" << QPoint(139, 49) << true << false;
        // Area constraint: marker (0, 0) 32x32, area (100, 0) 500x100.
        QTest::newRow("area: in the area") << "AreaConstraint marker" << QPoint(599, 99) << true << true;
        // The area covers y 0 to 99, so 100 is the first row outside.
        QTest::newRow("area: below it") << "AreaConstraint marker" << QPoint(599, 100) << false << false;
        QTest::newRow("area answers for the marker") << "AreaConstraint area" << QPoint(31, 31) << true << true;
    }

    void pairContainsBothRectangles()
    {
        QFETCH(QString, what);
        QFETCH(QPoint, probe);
        QFETCH(bool, contains);
        QFETCH(bool, partnerContains);
        Built b = build(what);
        QCOMPARE(b.subject->contains(probe), contains);
        // The kind is worked out here because the subject is a plain Entity pointer. Anything that
        // is not a portal is taken for an area constraint, so a row of another kind must not be
        // added.
        if (auto* portal = dynamic_cast<PortalEntity*>(b.subject))
            QCOMPARE(portal->partnerContains(probe), partnerContains);
        else
            QCOMPARE(static_cast<AreaConstraintEntity*>(b.subject)->partnerContains(probe), partnerContains);
    }

    void canvasFindsTheSecondHalf()
    {
        Canvas canvas(nullptr);
        auto* portal = new PortalEntity(0, 0, 20, 0); // the halves overlap from x 20 to 39
        auto* area = new AreaConstraintEntity(0, 300, 100, 300, 500, 100);
        canvas.addEntity(portal);
        canvas.addEntity(area);
        QCOMPARE(canvas.entityAt(QPoint(5, 5)), static_cast<Entity*>(portal));
        // x 30 lies in both halves, the entrance covering 0 to 39 and the exit 20 to 59. The exit
        // has to win, or it could not be picked up where they overlap.
        QCOMPARE(canvas.entityAt(QPoint(30, 5)), static_cast<Entity*>(portal->partner()));
        QCOMPARE(canvas.entityAt(QPoint(55, 5)), static_cast<Entity*>(portal->partner()));
        // The canvas lists just the marker, yet the hit returns the area, which covers x 100 to
        // 599 and y 300 to 399.
        QCOMPARE(canvas.entityAt(QPoint(300, 350)), static_cast<Entity*>(area->partner()));
        // Releases the two listed entities, and through them their second halves.
        canvas.clearMap();
    }

    void switchLinks()
    {
        SwitchEntity sw(0, 0, QStringLiteral("Switch"));
        DoorEntity door(QPoint(50, 0));
        DoorEntity other(QPoint(90, 0));
        sw.connect(&door);
        sw.connect(&other);
        sw.connect(&door);
        // Linked last, painted and written first; the same door may be listed twice.
        QCOMPARE(sw.targets, (QLinkedList<Entity*>{&door, &other, &door}));
        QCOMPARE(door.connectedSwitch, &sw);
        // One call removes both entries of the door, not just one, so that no entry is left for a
        // door whose back pointer has been cleared.
        sw.disconnect(&door);
        QCOMPARE(sw.targets, QLinkedList<Entity*>{&other});
        QVERIFY(door.connectedSwitch == nullptr);
        QCOMPARE(other.connectedSwitch, &sw);
        // Leaves no link behind when the local objects are destroyed, which happens in reverse
        // order: the doors before the switch.
        sw.disconnect(&other);
    }

    void linkingToAnotherSwitchLeavesTheFirst()
    {
        SwitchEntity first(0, 0, QStringLiteral("Switch"));
        SwitchEntity second(100, 0, QStringLiteral("Schalter"));
        DoorEntity door(QPoint(50, 0));
        first.connect(&door);
        // Linking changes three places: the door leaves the first switch's list, enters the
        // second's, and its back pointer follows.
        second.connect(&door);
        // One switch at a time, or the first would keep a target it can no longer reach.
        QVERIFY(first.targets.isEmpty());
        QCOMPARE(second.targets, QLinkedList<Entity*>{&door});
        QCOMPARE(door.connectedSwitch, &second);
        // Disconnecting from a switch the door has left does not unlink it from the other.
        first.disconnect(&door);
        // If disconnect() cleared the back pointer without looking whose it is, the door would now
        // be in the second switch's list without knowing it.
        QCOMPARE(door.connectedSwitch, &second);
        second.disconnect(&door);
    }

    void connectorDot_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<bool>("hit");
        // Switch at (100, 200): the dot is centred on (95, 195).
        QTest::newRow("top-left of the square") << 1.0 << QPoint(89, 189) << true;
        // The square runs from 6 before the centre to 5 after it, so x 89 to 100 and y 189 to 200.
        // Its last point is also the switch's own top-left corner.
        QTest::newRow("bottom-right of the square") << 1.0 << QPoint(100, 200) << true;
        QTest::newRow("a press at (95, 195)") << 1.0 << QPoint(95, 195) << true;
        QTest::newRow("left of it") << 1.0 << QPoint(88, 195) << false;
        QTest::newRow("below it, on the switch") << 1.0 << QPoint(101, 201) << false;
        // At half the zoom it covers 12 before to 11 after: x 83 to 106 and y 183 to 206. This
        // probe is its bottom-left corner.
        QTest::newRow("zoom 0.5: 24 wide") << 0.5 << QPoint(83, 206) << true;
        QTest::newRow("zoom 0.5: one beyond") << 0.5 << QPoint(107, 195) << false;
    }

    void connectorDot()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, probe);
        QFETCH(bool, hit);
        Canvas::setScale(zoom);
        SwitchEntity sw(100, 200, QStringLiteral("Switch"));
        // The centre lies 5 units left of and above the switch at any zoom; only the square around
        // it changes.
        QCOMPARE(sw.connectorPoint(), QPoint(95, 195));
        QCOMPARE(sw.connector->switchEntity, &sw);
        QCOMPARE(sw.connector->contains(probe), hit);
    }

    void switchForwardsGeometryToItsConnector_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QPoint>("argument");
        QTest::addColumn<QPoint>("switchPos");
        QTest::addColumn<QSize>("switchSize");
        QTest::addColumn<QPoint>("connectorPos");
        QTest::addColumn<QSize>("connectorSize");
        // Switch image 24x16 at (100, 200); connector at the origin with no image.
        QTest::newRow("setPos") << "setPos" << QPoint(300, 400) << QPoint(300, 400) << QSize(24, 16)
                                << QPoint(300, 400) << QSize(0, 0);
        QTest::newRow("setPos(QPoint)") << "setPosPoint" << QPoint(-7, 9) << QPoint(-7, 9) << QSize(24, 16)
                                        << QPoint(-7, 9) << QSize(0, 0);
        // The connector ends at (110, 210), not at (10, 10): it is given the switch's new position
        // and not the distance.
        QTest::newRow("moveBy goes through setPos") << "moveBy" << QPoint(10, 10) << QPoint(110, 210)
                                                    << QSize(24, 16) << QPoint(110, 210) << QSize(0, 0);
        // The connector's zero step keeps any value rather than dividing by it.
        QTest::newRow("setPosSnapped") << "setPosSnapped" << QPoint(130, 250) << QPoint(120, 240) << QSize(24, 16)
                                       << QPoint(130, 250) << QSize(0, 0);
        QTest::newRow("setSize") << "setSize" << QPoint(50, 60) << QPoint(100, 200) << QSize(50, 60)
                                 << QPoint(0, 0) << QSize(50, 60);
        // The switch snaps to steps of its 24x16 image, 50 to 48 and 40 to 32. The connector
        // receives the original 50x40 and, with a step of zero, keeps it.
        QTest::newRow("setSizeSnapped") << "setSizeSnapped" << QPoint(50, 40) << QPoint(100, 200) << QSize(48, 32)
                                        << QPoint(0, 0) << QSize(50, 40);
    }

    // Each call goes to the switch, and the connector is then looked at separately, because it
    // gets the unchanged argument and applies its own step. For the snapped position, (130, 250)
    // becomes 5 * 24 = 120 and 15 * 16 = 240 on the switch.
    void switchForwardsGeometryToItsConnector()
    {
        QFETCH(QString, operation);
        QFETCH(QPoint, argument);
        QFETCH(QPoint, switchPos);
        QFETCH(QSize, switchSize);
        QFETCH(QPoint, connectorPos);
        QFETCH(QSize, connectorSize);
        SwitchEntity sw(100, 200, QStringLiteral("Switch"));
        // Not placed by the constructor: the dot is painted from the switch, not from here.
        QCOMPARE(sw.connector->pos(), QPoint(0, 0));
        const int x = argument.x();
        const int y = argument.y();
        if (operation == QLatin1String("setPos"))
            sw.setPos(x, y);
        else if (operation == QLatin1String("setPosPoint"))
            sw.setPos(argument);
        else if (operation == QLatin1String("moveBy"))
            sw.moveBy(x, y);
        else if (operation == QLatin1String("setPosSnapped"))
            sw.setPosSnapped(argument);
        else if (operation == QLatin1String("setSize"))
            sw.setSize(x, y);
        else
            sw.setSizeSnapped(x, y);
        QCOMPARE(sw.pos(), switchPos);
        QCOMPARE(sw.size(), switchSize);
        QCOMPARE(sw.connector->pos(), connectorPos);
        QCOMPARE(sw.connector->size(), connectorSize);
    }

    void dummyForwardsToItsTarget()
    {
        auto* box = new BoxEntity(QStringLiteral("MovingBox"), false);
        SwitchEntity sw(0, 0, QStringLiteral("Switch"));
        sw.connect(box);
        {
            // The inner block ends the dummy's life in the middle of the test, so that the switch
            // can be examined afterwards. The box is on the heap because the dummy releases it.
            DummyEntity dummy(box);
            QCOMPARE(dummy.wrappedEntity, static_cast<Entity*>(box));
            QCOMPARE(dummy.path, box->path); // shared, so the canvas can drag the box's route
            // The answer of typeName() and the stored name differ on purpose of this check:
            // callers see "#Dummy", while the field holds "DummyEntity".
            QCOMPARE(dummy.typeName(), QStringLiteral("#Dummy"));
            QCOMPARE(dummy.typeName_, QStringLiteral("DummyEntity"));

            dummy.setPos(100, 100);
            QCOMPARE(box->pos(), QPoint(100, 100));
            QCOMPARE(box->path->origin(), QPoint(100, 100));
            dummy.moveBy(5, -5);
            QCOMPARE(box->pos(), QPoint(105, 95));
            QCOMPARE(dummy.pos(), QPoint(105, 95));
            // x snaps from 130 to 4 * 32 = 128. y is already 95 and stays, although it is not a
            // multiple of 32.
            dummy.setPosSnapped(QPoint(130, 95));
            QCOMPARE(box->pos(), QPoint(128, 95));
            dummy.setSizeSnapped(100, 40);
            QCOMPARE(box->size(), QSize(96, 32));
            QCOMPARE(dummy.size(), QSize(96, 32));
            QCOMPARE(dummy.rect(), QRect(128, 95, 96, 32));
            // The last point is 128 + 96 - 1 = 223 across and 95 + 32 - 1 = 126 down; 224 is
            // already outside.
            QVERIFY(dummy.contains(QPoint(223, 126)));
            QVERIFY(!dummy.contains(QPoint(224, 126)));
            QCOMPARE(dummy.handleAt(QPoint(223, 126)), int(HandleBottomRight));
            dummy.setGrabPoint(QPoint(130, 100));
            // The offset is the position minus the grabbed point: 128 - 130 = -2 and 95 - 100 =
            // -5.
            QCOMPARE(box->grabOffset(), QPoint(-2, -5));
            QCOMPARE(dummy.grabOffset(), QPoint(-2, -5));
            dummy.setSelected(true);
            QVERIFY(box->isSelected());
            // The plain call takes any size, here one that is no multiple of the step.
            dummy.setSize(10, 20);
            QCOMPARE(box->size(), QSize(10, 20));

            // It paints nothing of its own: the switch paints the box.
            QImage picture = whitePicture(300, 200);
            QPainter painter(&picture);
            dummy.paint(&painter);
            // Ends painting before the picture is compared.
            painter.end();
            QImage white = whitePicture(300, 200);
            QCOMPARE(picture, white);
        }
        // Destroying the dummy unlinked the box and released it; the path went with the box.
        QVERIFY(sw.targets.isEmpty());
    }

    void dummyMovesALinkedPortalWithItsExit()
    {
        // Shifting a map moves every listed entry by moveBy; a portal linked to a
        // switch is listed only through its dummy and must not leave its exit behind.
        auto* portal = new PortalEntity(10, 20, 200, 20);
        SwitchEntity sw(0, 0, QStringLiteral("Switch"));
        sw.connect(portal);
        DummyEntity dummy(portal);
        // The dummy has to pass this on as moveBy(). A setPos() on the portal would move the
        // entrance alone and leave the exit at (200, 20).
        dummy.moveBy(5, 100);
        QCOMPARE(portal->pos(), QPoint(15, 120));
        QCOMPARE(portal->partner()->pos(), QPoint(205, 120));
    }

    void destructionOrders_data()
    {
        QTest::addColumn<QStringList>("order");
        QStringList labels{"S1", "dB", "dD", "dS2"};
        // next_permutation() goes on from the current arrangement to the last one in sorted order,
        // so starting from sorted labels is what yields all 24.
        std::sort(labels.begin(), labels.end());
        // The loop tests at the end so that the sorted arrangement itself becomes a row too.
        do {
            QTest::newRow(qPrintable(labels.join(QStringLiteral(", ")))) << labels;
        } while (std::next_permutation(labels.begin(), labels.end()));
    }

    void destructionOrders()
    {
        QFETCH(QStringList, order);
        released.clear();
        {
            NestedSwitches scene;
            // Tracks only the switches and targets. The dummies are left out, as neither a target
            // list nor a back pointer refers to them.
            QSet<Entity*> alive{scene.s1, scene.s2, scene.d, scene.b};
            auto gone = [&alive](Entity* e) { alive.remove(e); };
            for (const QString& label : order) {
                Entity* victim = scene.byLabel(label);
                // Notes what the deletion takes with it before it happens: S1 goes alone, since a
                // switch does not release its targets, while a dummy takes the object it wraps.
                if (victim == scene.s1)
                    gone(scene.s1);
                else if (victim == scene.dS2)
                    gone(scene.s2);
                else if (victim == scene.dD)
                    gone(scene.d);
                else
                    gone(scene.b);
                delete victim;
                // A live switch never lists a released target.
                for (SwitchEntity* sw : {static_cast<SwitchEntity*>(scene.s1), static_cast<SwitchEntity*>(scene.s2)}) {
                    // A released switch must not be read, so it is skipped by its address alone.
                    if (!alive.contains(sw))
                        continue;
                    for (Entity* target : qAsConst(sw->targets))
                        QVERIFY2(alive.contains(target), "a switch still lists a released target");
                }
                // A live target never points at a released switch.
                for (Entity* e : {static_cast<Entity*>(scene.s2), static_cast<Entity*>(scene.d),
                                  static_cast<Entity*>(scene.b)}) {
                    // Deleting S1 first, for example, has to clear the back pointers of S2 and B,
                    // or both would refer to freed memory here.
                    if (alive.contains(e) && e->connectedSwitch)
                        QVERIFY2(alive.contains(e->connectedSwitch), "a target points at a released switch");
                }
            }
        }
        // The order of release differs from row to row, so a sorted copy is compared; duplicates
        // remain visible in it.
        QStringList all = released;
        std::sort(all.begin(), all.end());
        // Each object exactly once; S2 goes with its dummy and D with its own, wherever it is.
        QCOMPARE(all, (QStringList{"B", "D", "S1", "S2", "dB", "dD", "dS2"}));
    }

    void clearMapReleasesEverythingOnce_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::newRow("drawing order as read") << false;
        QTest::newRow("switch first") << true;
    }

    void clearMapReleasesEverythingOnce()
    {
        QFETCH(bool, reversed);
        released.clear();
        {
            // The canvas is destroyed at the end of this block, before the labels are compared, so
            // a second release by its destructor would show up as well.
            Canvas canvas(nullptr);
            NestedSwitches scene;
            QLinkedList<Entity*> order = scene.drawingOrder();
            // Puts S1 ahead of its connector and of the dummies of its targets, so that clearing
            // meets the switch before the entries that depend on it.
            if (reversed)
                std::reverse(order.begin(), order.end());
            // Sets the list directly instead of adding one by one, because the canvas would
            // otherwise choose the places by "z".
            canvas.entities = order;
            canvas.clearMap();
            QVERIFY(canvas.entities.isEmpty());
        }
        QStringList all = released;
        std::sort(all.begin(), all.end());
        QCOMPARE(all, (QStringList{"B", "D", "S1", "S2", "dB", "dD", "dS2"}));
    }

    void dummyOfAnUnlinkedTargetStillReleasesIt()
    {
        released.clear();
        auto* sw = new CountedSwitch(QStringLiteral("S"), 0, 0);
        auto* door = new CountedDoor(QStringLiteral("D"), QPoint(0, 0));
        // The second link adds a second entry for the same door; the single disconnect() below has
        // to take off both.
        sw->connect(door);
        sw->connect(door);
        auto* dummy = new DummyEntity(door);
        // As the canvas does when the dummy is taken off (a deletion that may be undone).
        sw->disconnect(door);
        // The door no longer has a switch, but the dummy still owns it and releases it. The dummy
        // is of the plain class, so it leaves no label.
        delete dummy;
        QCOMPARE(released, QStringList{"D"});
        QVERIFY(sw->targets.isEmpty());
        // By now the list of targets is empty, so the switch adds just its own label.
        delete sw;
        QCOMPARE(released, (QStringList{"D", "S"}));
    }

    void pairsReleaseTheirSecondHalf()
    {
        // Under the sanitizers a leaked or twice-released half fails the run.
        delete new PortalEntity(0, 0, 100, 0);
        delete new AreaConstraintEntity(0, 0, 100, 0, 500, 100);
        SwitchEntity sw(0, 0, QStringLiteral("Switch"));
        auto* portal = new PortalEntity(0, 0, 100, 0);
        // The portal is now linked and wrapped. Deleting its dummy has to unlink it from the
        // switch and release entrance and exit together.
        sw.connect(portal);
        delete new DummyEntity(portal);
        QVERIFY(sw.targets.isEmpty());
        // This target was not linked to any switch, so the dummy must also cope with having
        // nothing to unlink.
        delete new DummyEntity(new MovingEnemy(QStringLiteral("Shark"), QPoint(0, 0)));
    }
};

// Supplies main() with an application object, which the canvas needs as a widget. The included moc
// file follows because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestEntities)
#include "tst_entities.moc"
