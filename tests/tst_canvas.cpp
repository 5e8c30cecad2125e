/*
 * Checks how a canvas keeps, selects, paints and saves its entities. Tests about lists, hits and
 * selection build a bare Canvas and read its members directly; tests about painting show a main
 * window, grab its canvas into an image and look at single pixels. Each test starts with its own
 * canvas, but the zoom is static and so shared between them, which is why it is put back after
 * each run. Coordinates given to entities are unscaled, while pixels in a grabbed picture are
 * those coordinates times the zoom.
 */
#include "canvas.h"
#include "doorentity.h"
#include "dummyentity.h"
#include "entity.h"
#include "mainwindow.h"
#include "switchentity.h"
#include "testsupport.h"

#include <QDomDocument>
#include <QPainter>
#include <QTest>

namespace {
// Makes a plain heap entity with a known rectangle, so that hits and selections can be worked out
// by hand. The last covered column is x + w - 1 and the last row y + h - 1. An entity taken off
// again with removeEntity stays alive, and the test that removed it deletes it.
Entity* block(int x, int y, int w, int h)
{
    auto* e = new Entity(QStringLiteral("Block"), KindEntity, QPoint(x, y), false);
    e->setSize(w, h);
    return e;
}

} // namespace

// Qt Test runs the private slots as tests, apart from init, cleanup and those ending in _data. A
// _data slot fills the table for the test of the same name, which then runs once per row, with
// init and cleanup around each row.
class TestCanvas : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;

private slots:
    void init()
    {
        // Must come before the test body, so that anything the test builds already starts inside
        // the scratch directory.
        scratch = TestSupport::enterScratchWorkdir();
    }
    void cleanup()
    {
        // Done here and not only at the end of a test, because a failing QVERIFY or QCOMPARE
        // returns from the test at once. Without it a zoom of 0.1 would leak into the next test,
        // since the scale outlives the canvas.
        Canvas::setScale(1.0);
        scratch.reset();
    }

    void freshCanvasState()
    {
        Canvas canvas(nullptr);
        QCOMPARE(canvas.sizeHint(), QSize(7000, 7000));
        QCOMPARE(Canvas::scale(), 1.0);
        QCOMPARE(canvas.gridSize(), 32);
        QVERIFY(canvas.useGrid());
        QVERIFY(canvas.snapBottom);
        QVERIFY(canvas.showGrid());
        QVERIFY(!canvas.snapRight);
        QVERIFY(canvas.rubberBand.isNull());
        // A null QRect has left 0 and width 0, and right() is left + width - 1, hence -1.
        QCOMPARE(canvas.rubberBand.right(), -1);
        QCOMPARE(canvas.resizeHandle, 8);
        QVERIFY(canvas.hasMouseTracking());
        QCOMPARE(canvas.focusPolicy(), Qt::WheelFocus);
    }

    void addPutsEntitiesInFrontAndCountsThem()
    {
        Canvas canvas(nullptr);
        Entity* a = block(0, 0, 10, 10);
        Entity* b = block(0, 0, 10, 10);
        // addEntity returns the index the entity received: 0 for the first, 1 for the second. New
        // entities go to the end of the list, and the end is the front.
        QCOMPARE(canvas.addEntity(a), 0);
        QCOMPARE(canvas.addEntity(b), 1);
        QCOMPARE(canvas.entities.last(), b);
        canvas.removeEntity(a);
        QCOMPARE(canvas.entities.size(), 1);
        delete a;
    }

    void waterMarkerSetsTheSurfaceOnly()
    {
        Canvas canvas(nullptr);
        canvas.addEntity(block(0, 0, 5, 5));
        Entity water(QStringLiteral("Water"), KindNone, QPoint(0, 500), false);
        // The marker is a local variable, so the canvas must not list or delete it. The 0 returned
        // here is no free index: the block already holds index 0, and the count stays at 1.
        QCOMPARE(canvas.addEntity(&water), 0);
        QCOMPARE(canvas.entities.size(), 1);
        QVERIFY(canvas.hasWater);
        QCOMPARE(canvas.waterLevel, 500);
        // Taking the marker off is not a dummy's unlinking: it takes the surface it set, nothing else.
        canvas.removeEntity(&water);
        QVERIFY(!canvas.hasWater);
        QCOMPARE(canvas.entities.size(), 1);
    }

    void switchComesWithItsConnector()
    {
        Canvas canvas(nullptr);
        auto* sw = new SwitchEntity(100, 200, QStringLiteral("Switch"));
        canvas.addEntity(sw);
        // One call lists two entities, the switch first and its connector last. Removing the
        // switch has to take the connector along, or the list would not be empty below.
        QCOMPARE(canvas.entities.size(), 2);
        QCOMPARE(canvas.entities.first(), static_cast<Entity*>(sw));
        QCOMPARE(canvas.entities.last(), static_cast<Entity*>(sw->connector));
        canvas.removeEntity(sw);
        QVERIFY(canvas.entities.isEmpty());
        delete sw;
    }

    void removingADummyUnlinksItsTarget()
    {
        Canvas canvas(nullptr);
        auto* sw = new SwitchEntity(0, 0, QStringLiteral("Switch"));
        Entity* door = block(50, 50, 10, 10);
        // The link exists before either side is on the canvas. The door itself is never added; the
        // dummy made from it stands in for it in the list.
        sw->connect(door);
        auto* dummy = new DummyEntity(door);
        canvas.addEntity(sw);
        canvas.addEntity(dummy);
        canvas.removeEntity(dummy);
        // The link is held at both ends, in the switch's targets and in the door's
        // connectedSwitch, so both have to be cleared. Leaving the target in place would give the
        // switch a dangling pointer once the dummy deletes the door.
        QVERIFY(sw->targets.isEmpty());
        QVERIFY(door->connectedSwitch == nullptr);
        delete dummy; // owns the unlinked door
        canvas.clearMap();
    }

    void entityAtFindsTheFrontMost()
    {
        Canvas canvas(nullptr);
        Entity* back = block(0, 0, 100, 100);
        Entity* front = block(50, 50, 100, 100);
        canvas.addEntity(back);
        canvas.addEntity(front);
        // (60, 60) lies in both blocks and the one added later wins; (10, 10) lies in the back one
        // alone. The front block starts at 50 and is 100 wide, so 149 is its last unit and 150 is
        // already outside.
        QCOMPARE(canvas.entityAt(QPoint(60, 60)), front);
        QCOMPARE(canvas.entityAt(QPoint(10, 10)), back);
        QCOMPARE(canvas.entityAt(QPoint(149, 149)), front); // edges included
        QVERIFY(canvas.entityAt(QPoint(150, 150)) == nullptr);
    }

    void rubberBandSelection_data()
    {
        QTest::addColumn<QRect>("band");
        QTest::addColumn<int>("selected");
        QTest::newRow("top-left to bottom-right") << QRect(QPoint(0, 0), QPoint(109, 109)) << 2;
        // The same two corners dragged the other way. The width comes out as 0 - 109 + 1 = -108,
        // so the selection has to cope with negative sizes.
        QTest::newRow("bottom-right to top-left") << QRect(QPoint(109, 109), QPoint(0, 0)) << 2;
        // An entity must lie wholly inside the band. This one ends at 108 and overlaps the second
        // block, which spans 100..109, yet must leave it out.
        QTest::newRow("one unit short") << QRect(QPoint(0, 0), QPoint(108, 108)) << 1;
    }

    void rubberBandSelection()
    {
        QFETCH(QRect, band);
        QFETCH(int, selected);
        Canvas canvas(nullptr);
        Entity* a = block(0, 0, 10, 10);
        Entity* b = block(100, 100, 10, 10); // spans 100..109
        canvas.addEntity(a);
        canvas.addEntity(b);
        canvas.rubberBand = band;
        canvas.selectInRubberBand();
        // Has to stay ahead of first(), which may not be called on an empty list; a wrong count
        // ends the test here.
        QCOMPARE(canvas.selection.size(), selected);
        QCOMPARE(canvas.selection.first(), a); // the back-most entity in the band comes first
        QCOMPARE(b->isSelected(), selected == 2);
    }

    void selectOnlyNullClearsEveryFlag()
    {
        Canvas canvas(nullptr);
        QVector<Entity*> three;
        for (int i = 0; i < 3; ++i) {
            Entity* e = block(i * 20, 0, 10, 10);
            canvas.addEntity(e);
            three.append(e);
        }
        canvas.setSelection(three);
        for (Entity* e : three)
            QVERIFY(e->isSelected());
        // The order matters as well as the content: the selection comes back in the order it was
        // set.
        QCOMPARE(canvas.selectedEntities(), three);
        // Passing null is the way to select nothing. It must reset the flag on each entity as well
        // as empty the list, since the two are stored separately.
        canvas.selectOnly(nullptr);
        QVERIFY(canvas.selection.isEmpty());
        for (Entity* e : three)
            QVERIFY(!e->isSelected());
    }

    void clearMapEmptiesEverything()
    {
        Canvas canvas(nullptr);
        Entity* a = block(0, 0, 10, 10);
        canvas.addEntity(a);
        canvas.selectOnly(a);
        Entity water(QStringLiteral("Water"), KindNone, QPoint(0, 300), false);
        canvas.addEntity(&water);
        // Drops the listed entities, the selection and the water together. The block must not be
        // touched after this call, and the water entity, being a local, must not be deleted by it.
        canvas.clearMap();
        QVERIFY(canvas.entities.isEmpty());
        QVERIFY(canvas.selection.isEmpty());
        QVERIFY(!canvas.hasWater);
        QCOMPARE(canvas.waterLevel, 0);
    }

    void gridLinesAtMultiplesOfTheGridSize_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("gridSize");
        QTest::addColumn<QList<int>>("linePixels");
        QTest::addColumn<QList<int>>("blankPixels");
        QTest::newRow("zoom 1, grid 32") << 1.0 << 32 << QList<int>{0, 32, 64, 96} << QList<int>{1, 31, 33, 63};
        QTest::newRow("zoom 1, grid 16") << 1.0 << 16 << QList<int>{0, 16, 32, 48} << QList<int>{8, 17, 40};
        // The spacing on screen is grid size times zoom: 32 * 0.5 = 16 pixels.
        QTest::newRow("zoom 0.5, grid 32") << 0.5 << 32 << QList<int>{0, 16, 32, 48} << QList<int>{8, 24, 40};
        // Lines closer than 8 pixels thin out to every second, fourth, ... one.
        QTest::newRow("zoom 0.25, grid 16: every second") << 0.25 << 16 << QList<int>{0, 8, 16, 24} << QList<int>{4, 12, 20};
        // 32 * 0.1 gives 3.2 pixels, doubled to 6.4 and again to 12.8, the first spacing of at
        // least 8. The blank pixels sit where the left-out lines would be, such as 3.2, 6.4 and
        // 9.6. Only pixel 0 is checked for a line, as the next ones fall on fractions.
        QTest::newRow("zoom 0.1, grid 32: every fourth") << 0.1 << 32 << QList<int>{0} << QList<int>{3, 6, 9, 16, 19, 22};
    }

    void gridLinesAtMultiplesOfTheGridSize()
    {
        QFETCH(double, zoom);
        QFETCH(int, gridSize);
        QFETCH(QList<int>, linePixels);
        QFETCH(QList<int>, blankPixels);
        auto window = TestSupport::showMainWindow();
        Canvas* canvas = window->canvas;
        Canvas::setScale(zoom);
        canvas->setGridSize(gridSize);
        canvas->setShowGrid(true);
        const QImage picture = canvas->grab(QRect(0, 0, 120, 120)).toImage();
        // At zoom 1 the line is the grid colour; zoomed out, the scaled pen is thinner than a pixel and only tints it.
        auto isLine = [zoom](QRgb pixel) {
            return zoom == 1.0 ? QColor(pixel) == QColor(150, 150, 150) : qGray(pixel) < 250;
        };
        for (int x : linePixels) {
            // Row 5 and column 5 lie between grid lines in every row of the table, so a hit at x
            // comes from the vertical line and not from a horizontal one crossing the sample.
            QVERIFY2(isLine(picture.pixel(x, 5)), qPrintable(QStringLiteral("no vertical grid line at pixel %1").arg(x)));
            QVERIFY2(isLine(picture.pixel(5, x)), qPrintable(QStringLiteral("no horizontal grid line at pixel %1").arg(x)));
        }
        for (int x : blankPixels)
            QCOMPARE(QColor(picture.pixel(x, 5)), QColor(Qt::white));

        canvas->setShowGrid(false);
        // Pixel 32 is on a line in every table row but the last, so white here shows that the grid
        // is really gone.
        QCOMPARE(TestSupport::pixelAt(canvas, QPoint(32, 5)), QColor(Qt::white));
    }

    // Zoomed far out, a link line is still a solid line of its own colour.
    void linkLinesStayVisibleAtAnyZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("zoom 1") << 1.0;
        QTest::newRow("zoom 0.25") << 0.25;
        QTest::newRow("zoom 0.1") << 0.1;
    }

    void linkLinesStayVisibleAtAnyZoom()
    {
        QFETCH(double, zoom);
        auto window = TestSupport::showMainWindow();
        Canvas* canvas = window->canvas;
        canvas->setShowGrid(false);
        auto* sw = new SwitchEntity(300, 300, QStringLiteral("Switch"));
        auto* door = new DoorEntity(QPoint(2000, 1000));
        canvas->addEntity(sw);
        sw->connect(door);
        canvas->addEntity(new DummyEntity(door));
        Canvas::setScale(zoom);
        const QPointF from = QPointF(sw->connectorPoint()) * zoom;
        const QPointF to = QPointF(door->center()) * zoom;
        // The rectangle is normalized because grab needs a positive size, and widened by 2 pixels
        // so that the search around each sample stays inside the picture.
        const QImage picture = canvas->grab(QRectF(from, to).normalized().toAlignedRect().adjusted(-2, -2, 2, 2))
                                   .toImage();
        // Top-left corner of the grabbed area. Subtracting it turns canvas pixels into picture
        // pixels, so it must be computed from the same rectangle as the grab.
        const QPoint offset = QRectF(from, to).normalized().toAlignedRect().adjusted(-2, -2, 2, 2).topLeft();
        // Along the middle part of the line, clear of the switch and the door.
        for (double t = 0.3; t <= 0.7; t += 0.1) {
            const QPoint p = (from + (to - from) * t).toPoint() - offset;
            bool red = false;
            // Looks at the 3 by 3 pixels around the point, as rounding may put the line one pixel
            // aside. The colour itself gets no tolerance: a line blended with the background
            // fails.
            for (int dy = -1; dy <= 1 && !red; ++dy) {
                for (int dx = -1; dx <= 1 && !red; ++dx)
                    red = QColor(picture.pixel(p + QPoint(dx, dy))) == QColor(255, 0, 0);
            }
            QVERIFY2(red, qPrintable(QStringLiteral("no solid red at %1 of the line").arg(t)));
        }
        Canvas::setScale(1.0);
    }

    void waterBandCoversTheFullWidthBelowTheSurface()
    {
        auto window = TestSupport::showMainWindow();
        Canvas* canvas = window->canvas;
        canvas->setShowGrid(false);
        Entity water(QStringLiteral("Water"), KindNone, QPoint(0, 500), false);
        canvas->addEntity(&water);
        const QImage picture = canvas->grab().toImage();
        // The surface is at 500, so row 499 is the last one above the water and row 500 the first
        // one in it.
        const QColor above(picture.pixel(10, 499));
        QCOMPARE(above, QColor(Qt::white));
        // White under blue at alpha 80 of 255.
        const QColor band(picture.pixel(10, 500));
        QVERIFY2(band.blue() == 255 && band.red() < 220 && band.red() > 180,
                 qPrintable(QStringLiteral("band colour %1").arg(band.name())));
        // The last pixel of the 7000 by 7000 canvas, and below it one in the first column. Both
        // must equal the first sample exactly, so the band is even and reaches both sides and the
        // bottom.
        QCOMPARE(QColor(picture.pixel(6999, 6999)), band);
        QCOMPARE(QColor(picture.pixel(0, 3000)), band);
        canvas->clearMap();
        QCOMPARE(TestSupport::pixelAt(canvas, QPoint(10, 600)), QColor(Qt::white));
    }

    void targetOfASwitchOffTheCanvasIsStillShownAndSaved()
    {
        // Undoing a switch's placement takes the switch off the canvas while its
        // linked door stays listed through its dummy: the door must not vanish.
        auto window = TestSupport::showMainWindow();
        Canvas* canvas = window->canvas;
        canvas->setShowGrid(false);
        auto* sw = new SwitchEntity(300, 300, QStringLiteral("Switch"));
        auto* door = new DoorEntity(QPoint(10, 10));
        QVERIFY2(!door->image.isNull(), "generated artwork for the door missing");
        canvas->addEntity(sw);
        sw->connect(door);
        canvas->addEntity(new DummyEntity(door));
        // Takes off the switch but not the link or the dummy, so the door is now reachable through
        // the dummy alone.
        canvas->removeEntity(sw);

        const QImage picture = canvas->grab(QRect(0, 0, 100, 120)).toImage();
        int painted = 0;
        // Counts the non-white pixels within the door's own rectangle, which starts at (10, 10).
        // The grab is 100 by 120, so it holds a door of at most 90 by 110; larger artwork needs a
        // larger grab.
        for (int y = 10; y < 10 + door->size().height(); ++y) {
            for (int x = 10; x < 10 + door->size().width(); ++x)
                painted += QColor(picture.pixel(x, y)) != QColor(Qt::white);
        }
        QVERIFY2(painted > 100, "the door of an undone switch is not painted");

        QDomDocument document;
        QDomElement root = document.createElement("Map");
        QDomElement vontrels = document.createElement("Vontrels");
        QDomElement entitiesNode = document.createElement("Entities");
        QDomElement images = document.createElement("Images");
        canvas->writeMap(document, root, entitiesNode, vontrels, images);
        // elementsByTagName searches at any depth, so this rules out a second copy anywhere. The
        // next check shows that the door is a direct child, as no switch is there to hold it.
        QCOMPARE(entitiesNode.elementsByTagName("Door").size(), 1);
        QCOMPARE(entitiesNode.firstChildElement().tagName(), QStringLiteral("Door"));

        canvas->addEntity(sw); // back on the canvas, the switch writes the door again
        // A fresh element, so that the door written by the first call is not counted again.
        QDomElement again = document.createElement("Entities");
        canvas->writeMap(document, root, again, vontrels, images);
        // One door in total and one inside the switch means it is the same one: the dummy must not
        // write a second copy while the switch is listed.
        QCOMPARE(again.elementsByTagName("Door").size(), 1);
        QCOMPARE(again.firstChildElement("Switch").elementsByTagName("Door").size(), 1);
    }

    void entitiesPaintBackToFront()
    {
        auto window = TestSupport::showMainWindow();
        Canvas* canvas = window->canvas;
        canvas->setShowGrid(false);
        auto* back = new Entity(QStringLiteral("Key"), KindEntity, QPoint(0, 0), false);
        QVERIFY2(!back->image.isNull(), "generated artwork for Key missing");
        auto* front = new Entity(QStringLiteral("Bomb"), KindEntity, QPoint(0, 0), false);
        canvas->addEntity(back);
        canvas->addEntity(front);
        const QImage picture = canvas->grab(QRect(0, 0, 64, 64)).toImage();
        // Rebuilds the wanted picture by hand: white, then the key, then the bomb at the same
        // spot. In the opposite order the key would cover the bomb.
        QImage expected(64, 64, QImage::Format_ARGB32);
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.drawImage(0, 0, back->image);
        painter.drawImage(0, 0, front->image);
        painter.end();
        // Both pictures go to the same format without alpha, so that only the visible colours are
        // compared.
        const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
        const QImage wanted = expected.convertToFormat(QImage::Format_RGB32);
        int worst = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = wanted.pixel(x, y);
                // Keeps the largest difference found in any one colour channel, so a single wrong
                // pixel is enough to fail.
                worst = qMax(worst, qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b)))));
            }
        }
        // Blending rounds differently on the widget's premultiplied surface; the bomb must still hide the key.
        QVERIFY2(worst <= 3, qPrintable(QStringLiteral("painted picture differs by %1").arg(worst)));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
