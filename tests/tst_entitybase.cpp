/*
 * Tests the basic entity: where its resize handles lie, how moves and sizes snap to a step, which
 * image and attributes a type starts with, and what default painting leaves in a picture. Most
 * checks are tables: a function ending in _data fills the rows, and its namesake runs once per
 * row, fetching the columns by name. Geometry tests use blocks without an image, whose size and
 * step are set by hand. The canvas scale is shared by the tests, so it is put back to 1.0 around
 * each of them.
 */
#include "canvas.h"
#include "entity.h"
#include "entitytypes.h"
#include "path.h"
#include "testsupport.h"

#include <QPainter>
#include <QTest>
#include <limits>

namespace {
// A resizable entity of a given size and step, without touching image files.
std::unique_ptr<Entity> makeBlock(QPoint pos, QSize size, QSize step, bool resizable = true)
{
    // KindNone has no image file, as imageFiles() checks, so there is no picture to take a size or
    // step from and both are set here. setSize() does not round: 100 by 40 stays as given next to
    // a step of 32.
    auto e = std::make_unique<Entity>(QStringLiteral("Block"), KindNone, pos, resizable);
    e->setSize(size.width(), size.height());
    e->snapStep = step;
    return e;
}
} // namespace

// QTest finds the private slots by name, so a table function must keep its test's name plus _data
// or its rows are lost. There are no data members; tests build their own entities.
class TestEntityBase : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init() before and cleanup() after each test function, and again for each table
    // row. A failed QCOMPARE returns from the test at once, so a reset at the end of a test body
    // would be skipped, while cleanup() still runs.
    void init() { Canvas::setScale(1.0); }
    void cleanup() { Canvas::setScale(1.0); }

    void handleRectangles_data()
    {
        // A handle is 12 / zoom units wide. Right-hand ones start at 10 + 100 - 12 = 98, bottom
        // ones at 20 + 40 - 12 = 48.
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("code");
        QTest::addColumn<QRect>("expected");
        // Entity at (10, 20), 100 by 40.
        QTest::newRow("zoom 1 top-left") << 1.0 << int(HandleTopLeft) << QRect(10, 20, 12, 12);
        QTest::newRow("zoom 1 top-right") << 1.0 << int(HandleTopRight) << QRect(98, 20, 12, 12);
        QTest::newRow("zoom 1 bottom-left") << 1.0 << int(HandleBottomLeft) << QRect(10, 48, 12, 12);
        QTest::newRow("zoom 1 bottom-right") << 1.0 << int(HandleBottomRight) << QRect(98, 48, 12, 12);
        // The side handles are not level: the right one is centred, 20 + 20 - 6 = 34, while the
        // left one starts 3 above the middle, 20 + 20 - 3 = 37.
        QTest::newRow("zoom 1 left spans y+17..y+28") << 1.0 << int(HandleLeft) << QRect(10, 37, 12, 12);
        QTest::newRow("zoom 1 right spans y+14..y+25") << 1.0 << int(HandleRight) << QRect(98, 34, 12, 12);
        QTest::newRow("zoom 1 top") << 1.0 << int(HandleTop) << QRect(54, 20, 12, 12);
        QTest::newRow("zoom 1 bottom") << 1.0 << int(HandleBottom) << QRect(54, 48, 12, 12);
        QTest::newRow("zoom 0.5 top-left is 24 wide") << 0.5 << int(HandleTopLeft) << QRect(10, 20, 24, 24);
        // Centring follows the larger size, 20 + 20 - 12 = 28, and so does the distance from the
        // right edge, 110 - 24 = 86. The 3 of the left handle is not scaled, so its y stays 37.
        QTest::newRow("zoom 0.5 right") << 0.5 << int(HandleRight) << QRect(86, 28, 24, 24);
        QTest::newRow("zoom 0.5 left keeps its fixed 3") << 0.5 << int(HandleLeft) << QRect(10, 37, 24, 24);
    }

    void handleRectangles()
    {
        QFETCH(double, zoom);
        QFETCH(int, code);
        QFETCH(QRect, expected);
        Canvas::setScale(zoom);
        auto e = makeBlock(QPoint(10, 20), QSize(100, 40), QSize(32, 32));
        QCOMPARE(e->handle(code), expected);
    }

    void handlesFollowTheZoomWithoutAMove()
    {
        auto e = makeBlock(QPoint(0, 0), QSize(100, 100), QSize(32, 32));
        QCOMPARE(e->handle(HandleTopLeft).width(), 12);
        // Nothing touches the entity between the two calls, so a handle rectangle stored at the
        // last move would fail here. The point (20, 20) is outside the 12 unit handle, which ends
        // at 11, and inside the 24 unit one, which ends at 23.
        Canvas::setScale(0.5);
        QCOMPARE(e->handle(HandleTopLeft).width(), 24);
        QCOMPARE(e->handleAt(QPoint(20, 20)), int(HandleTopLeft));
    }

    void handleAtOrder_data()
    {
        QTest::addColumn<bool>("resizable");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("expected");
        QTest::newRow("corner") << true << false << false << QSize(100, 100) << QPoint(99, 99) << int(HandleBottomRight);
        QTest::newRow("middle of left edge") << true << false << false << QSize(100, 100) << QPoint(2, 50) << int(HandleLeft);
        QTest::newRow("interior is no handle") << true << false << false << QSize(100, 100) << QPoint(50, 50) << int(HandleNone);
        // On an entity smaller than two handles, top-left wins over bottom-left over top-right.
        QTest::newRow("tiny: top-left first") << true << false << false << QSize(16, 16) << QPoint(5, 5) << int(HandleTopLeft);
        // At 16 by 16 the 12 unit handles overlap, so the order of the tests inside handleAt()
        // decides. (5, 13) lies in both bottom corners, which share columns 4 to 11, and (13, 5)
        // in both right-hand ones.
        QTest::newRow("tiny: bottom-left before top-right") << true << false << false << QSize(16, 16) << QPoint(5, 13) << int(HandleBottomLeft);
        QTest::newRow("tiny: top-right before bottom-right") << true << false << false << QSize(16, 16) << QPoint(13, 5) << int(HandleTopRight);
        QTest::newRow("horizontal only: corner is left") << false << true << false << QSize(100, 100) << QPoint(2, 50) << int(HandleLeft);
        QTest::newRow("horizontal only: top-left corner is none") << false << true << false << QSize(100, 100) << QPoint(2, 2) << int(HandleNone);
        QTest::newRow("vertical only: top") << false << false << true << QSize(100, 100) << QPoint(50, 2) << int(HandleTop);
        QTest::newRow("no handles at all") << false << false << false << QSize(100, 100) << QPoint(0, 0) << int(HandleNone);
    }

    void handleAtOrder()
    {
        QFETCH(bool, resizable);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        QFETCH(QSize, size);
        QFETCH(QPoint, point);
        QFETCH(int, expected);
        Entity e(QStringLiteral("Block"), KindNone, QPoint(0, 0), resizable, horizontal, vertical);
        e.setSize(size.width(), size.height());
        QCOMPARE(e.handleAt(point), expected);
    }

    void snappedMove_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("request");
        QTest::addColumn<QSize>("step");
        QTest::addColumn<QPoint>("expected");
        // An axis snaps only if its value changes: 70 becomes 2 * 32 = 64, while y stays at 10
        // although 10 is not a multiple of 32.
        QTest::newRow("x snaps, unchanged y stays off grid") << QPoint(5, 10) << QPoint(70, 10) << QSize(32, 32) << QPoint(64, 10);
        // Integer division cuts toward zero, so -5 gives 0 and -40 gives -32. Rounding down would
        // give -32 and -64.
        QTest::newRow("negative snaps toward zero") << QPoint(0, 0) << QPoint(-5, -40) << QSize(32, 32) << QPoint(0, -32);
        QTest::newRow("both change") << QPoint(0, 0) << QPoint(100, 200) << QSize(32, 64) << QPoint(96, 192);
        QTest::newRow("zero step keeps value") << QPoint(0, 0) << QPoint(17, -3) << QSize(0, 0) << QPoint(17, -3);
        // The largest int is 31 above a multiple of 32, and the smallest is itself a multiple of
        // 32, so it stays as it is.
        QTest::newRow("int limits do not overflow") << QPoint(0, 0)
            << QPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()) << QSize(32, 32)
            << QPoint(std::numeric_limits<int>::max() - 31, std::numeric_limits<int>::min());
    }

    void snappedMove()
    {
        QFETCH(QPoint, start);
        QFETCH(QPoint, request);
        QFETCH(QSize, step);
        QFETCH(QPoint, expected);
        auto e = makeBlock(start, QSize(64, 64), step);
        e->setPos(start);
        e->setPosSnapped(request);
        QCOMPARE(e->pos(), expected);
    }

    void snappedResize_data()
    {
        QTest::addColumn<QSize>("request");
        QTest::addColumn<QSize>("step");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("40x100 gives 32x96") << QSize(40, 100) << QSize(32, 32) << QSize(32, 96);
        // Each axis is judged alone, and a refused one keeps its old 64. Here the height also asks
        // for 64, so the next row is the one that tells the axes apart: width 31 is refused while
        // height 32 is taken.
        QTest::newRow("below 32 is refused") << QSize(20, 64) << QSize(32, 32) << QSize(64, 64);
        QTest::newRow("31 is refused, 32 accepted") << QSize(31, 32) << QSize(32, 32) << QSize(64, 32);
        QTest::newRow("step 1 keeps any size") << QSize(33, 200) << QSize(1, 1) << QSize(33, 200);
        QTest::newRow("zero step keeps request") << QSize(45, 77) << QSize(0, 0) << QSize(45, 77);
    }

    void snappedResize()
    {
        QFETCH(QSize, request);
        QFETCH(QSize, step);
        QFETCH(QSize, expected);
        auto e = makeBlock(QPoint(0, 0), QSize(64, 64), step);
        e->setSizeSnapped(request.width(), request.height());
        QCOMPARE(e->size(), expected);
    }

    void pathFollowsPositionButNotSnappedMove()
    {
        auto e = makeBlock(QPoint(0, 0), QSize(64, 64), QSize(32, 32));
        e->path = new Path();
        // setPos() and moveBy() carry the path's origin along with the entity.
        e->setPos(10, 10);
        QCOMPARE(e->path->origin(), QPoint(10, 10));
        e->moveBy(10, 0);
        QCOMPARE(e->path->origin(), QPoint(20, 10));
        // A snapped move leaves the origin behind: the entity goes to 96, the last multiple of 32
        // below 100, and the path stays at (20, 10), where moveBy() had put it.
        e->setPosSnapped(100, 100);
        QCOMPARE(e->pos(), QPoint(96, 96));
        QCOMPARE(e->path->origin(), QPoint(20, 10));
    }

    void moveByAtIntLimitsSaturates()
    {
        auto e = makeBlock(QPoint(std::numeric_limits<int>::max() - 1, 0), QSize(64, 64), QSize(32, 32));
        // One unit is left before the limit, so adding 10 must stop at the largest int and not
        // wrap to a negative x. The y axis has room and moves in full.
        e->moveBy(10, -10);
        QCOMPARE(e->pos(), QPoint(std::numeric_limits<int>::max(), -10));
    }

    void imageNames_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("image");
        QTest::newRow("Goal") << "Goal" << "portal001_1";
        QTest::newRow("GOAL ignores case") << "GOAL" << "portal001_1";
        QTest::newRow("Vontrela is the empty name") << "Vontrela" << "";
        QTest::newRow("Rock_Small") << "Rock_Small" << "rock_small_1";
        QTest::newRow("unknown is lower-cased") << "Lamp" << "lamp";
        QTest::newRow("Box") << "Box" << "box";
    }

    void imageNames()
    {
        QFETCH(QString, type);
        QFETCH(QString, image);
        QCOMPARE(Entity::imageNameForType(type), image);
        // QString compares null and empty as equal, so the comparison above cannot tell them
        // apart. This asks of every row that the name is not null.
        QVERIFY(!Entity::imageNameForType(type).isNull());
    }

    void imageFiles()
    {
        QCOMPARE(EntityTypes::imageFileFor(KindVontrel, "Vontrela"), QStringLiteral("img/vontrels/.png"));
        // The kind picks the folder and the type goes through the same naming as in imageNames(),
        // so "goal" ends at the portal picture. Kinds without artwork give an empty path.
        QCOMPARE(EntityTypes::imageFileFor(KindEntity, "goal"), QStringLiteral("img/entities/portal001_1.png"));
        QCOMPARE(EntityTypes::imageFileFor(KindImage, "skull"), QStringLiteral("img/images/skull.png"));
        QVERIFY(EntityTypes::imageFileFor(KindNone, "Water").isEmpty());
        QVERIFY(EntityTypes::imageFileFor(KindConnector, "ConnectorEntity").isEmpty());
    }

    void defaultAttributes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("Goal") << "Goal" << int(KindEntity)
            << QVariantMap{{"z", "60"}, {"type", "normal"}, {"leader_portal", "0"}};
        // Attribute defaults depend on the case of the type, unlike image names: "goal" finds the
        // same picture as "Goal" but misses its type and leader_portal.
        QTest::newRow("goal gets only z") << "goal" << int(KindEntity) << QVariantMap{{"z", "60"}};
        QTest::newRow("Firetrap") << "Firetrap" << int(KindEntity) << QVariantMap{{"z", "60"}, {"on", "80"}, {"off", "150"}};
        QTest::newRow("Bomb") << "Bomb" << int(KindEntity) << QVariantMap{{"z", "60"}, {"radius", "160"}, {"timer", "5.0"}};
        QTest::newRow("Accelerator") << "Accelerator" << int(KindEntity) << QVariantMap{{"z", "60"}, {"speed", ".5"}};
        QTest::newRow("SmallPortal") << "SmallPortal" << int(KindEntity) << QVariantMap{{"z", "60"}, {"type", "normal"}};
        QTest::newRow("hint") << "hint" << int(KindImage) << QVariantMap{{"z", "60"}, {"skin", "jump"}};
        QTest::newRow("creature") << "Vontrel" << int(KindVontrel) << QVariantMap{{"z", "60"}, {"leader", "0"}};
        QTest::newRow("plain") << "Key" << int(KindEntity) << QVariantMap{{"z", "60"}};
    }

    void defaultAttributes()
    {
        QFETCH(QString, type);
        QFETCH(int, kind);
        QFETCH(QVariantMap, expected);
        Entity e(type, kind, QPoint(0, 0), false);
        // Copied into a sorted map, so the comparison does not depend on the order of the
        // attributes, yet a missing or an extra key still fails.
        QVariantMap actual;
        for (auto it = e.attributes.cbegin(); it != e.attributes.cend(); ++it)
            actual.insert(it.key(), it.value());
        QCOMPARE(actual, expected);
    }

    void missingImageGivesAPlaceholder()
    {
        // Image paths are relative, so the working directory decides which artwork is found. The
        // result is held in a variable until the test ends.
        auto scratch = TestSupport::enterScratchWorkdir();
        Entity e(QStringLiteral("NoSuchThing"), KindEntity, QPoint(3, 4), true);
        QVERIFY(e.image.isNull());
        QCOMPARE(e.size(), QSize(0, 0));
        QCOMPARE(e.snapStep, QSize(0, 0));
        // No tiles with a zero step: the placeholder fills the whole size,
        // under the selection frame.
        e.setSize(100, 100);
        e.setSelected(true);
        QImage target(200, 200, QImage::Format_ARGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        e.paint(&painter);
        painter.end();
        QCOMPARE(QColor(target.pixel(3, 4)), QColor(0, 0, 150));
        QVERIFY(QColor(target.pixel(95, 95)) != QColor(Qt::white));
        // From (3, 4) the 100 by 100 entity ends at (102, 103), so this point must stay white.
        QCOMPARE(QColor(target.pixel(110, 110)), QColor(Qt::white));
        // One that cannot be resized keeps a size to be seen and clicked, which
        // the file's frame does not count.
        Entity fixed(QStringLiteral("NoSuchThing"), KindEntity, QPoint(3, 4), false);
        QCOMPARE(fixed.size(), QSize(Entity::PlaceholderSide, Entity::PlaceholderSide));
        QCOMPARE(fixed.sizeInFile(), QSize(0, 0));
    }

    void imagesAreSharedBetweenEntities()
    {
        auto scratch = TestSupport::enterScratchWorkdir();
        Entity a(QStringLiteral("Key"), KindEntity, QPoint(0, 0), false);
        Entity b(QStringLiteral("Key"), KindEntity, QPoint(0, 0), false);
        QVERIFY2(!a.image.isNull(), "the generated artwork must have a key");
        // constBits() gives the address of the pixels without detaching the image, so equal
        // addresses mean one shared buffer and not two loads of the same file.
        QCOMPARE(a.image.constBits(), b.image.constBits());
        QCOMPARE(a.size(), a.image.size());
        QCOMPARE(a.snapStep, a.image.size());
    }

    void defaultPaintingTilesAndFlips()
    {
        QImage tile(2, 2, QImage::Format_ARGB32);
        tile.setPixel(0, 0, qRgb(255, 0, 0));
        tile.setPixel(1, 0, qRgb(255, 0, 0));
        tile.setPixel(0, 1, qRgb(0, 255, 0));
        tile.setPixel(1, 1, qRgb(0, 255, 0));
        Entity e(QStringLiteral("Block"), KindNone, QPoint(1, 1), false, true, false);
        e.image = tile;
        e.snapStep = QSize(2, 2);
        // The width is no multiple of the step, to show that the last tile is not cut: tiles start
        // at x 1, 3 and 5, so colour reaches x 6 although the entity ends at 5.
        e.setSize(5, 2);

        QImage target(10, 10, QImage::Format_ARGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        e.paint(&painter);
        // Ended before the picture is filled again and a second painter opened, since a paint
        // device takes one active painter at a time.
        painter.end();
        // Three tiles across (0, 2, 4 < 5); the last reaches beyond the rectangle.
        for (int x = 1; x <= 6; ++x) {
            QCOMPARE(QColor(target.pixel(x, 1)), QColor(255, 0, 0));
            QCOMPARE(QColor(target.pixel(x, 2)), QColor(0, 255, 0));
        }
        QCOMPARE(QColor(target.pixel(7, 1)), QColor(Qt::white));

        target.fill(Qt::white);
        e.setFlippedVertically(true);
        QPainter flipped(&target);
        e.paint(&flipped);
        flipped.end();
        // Flipping turns over the content of the tile, so green is now on top, while the place
        // stays the same.
        QCOMPARE(QColor(target.pixel(1, 1)), QColor(0, 255, 0));
        QCOMPARE(QColor(target.pixel(1, 2)), QColor(255, 0, 0));
    }

    void selectionFrameAndHandles()
    {
        auto e = makeBlock(QPoint(10, 10), QSize(60, 60), QSize(32, 32));
        QImage target(100, 100, QImage::Format_ARGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        e->paintHandles(&painter);
        // This point is on the left edge, where the frame would be, so white shows that
        // paintHandles() draws nothing for an unselected entity.
        QCOMPARE(QColor(target.pixel(10, 40)), QColor(Qt::white));
        e->setSelected(true);
        e->paintHandles(&painter);
        painter.end();
        const QColor frame(0, 0, 150);
        QCOMPARE(QColor(target.pixel(40, 10)), frame); // top edge of the frame
        QCOMPARE(QColor(target.pixel(15, 15)), frame); // inside the top-left handle
        QCOMPARE(QColor(target.pixel(40, 40)), QColor(Qt::white)); // interior untouched
    }
};

// The class is defined in a .cpp, so its moc output has to be included here, after the class.
QTEST_MAIN(TestEntityBase)
#include "tst_entitybase.moc"
