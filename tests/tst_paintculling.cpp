// Painting only what an exposed area touches must not change a single pixel:
// every view is painted once with culling and once painting every entity, and
// the two must agree. Changes must also leave no stale pixels on screen.
#include "canvas.h"
#include "canvasdriver.h"
#include "entity.h"
#include "entitycatalog.h"
#include "mainwindow.h"
#include "mapview.h"
#include "path.h"
#include "switchentity.h"
#include "testsupport.h"

#include <QDomDocument>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <algorithm>
#include <memory>
#include <utility>

namespace {

enum Edit { EditNone, EditDeselect, EditPaste, EditUndoPointDrag };

QDomElement add(QDomDocument& document, QDomElement parent, const QString& name,
                std::initializer_list<std::pair<const char*, int>> attributes)
{
    QDomElement element = document.createElement(name);
    for (const auto& attribute : attributes)
        element.setAttribute(QString::fromLatin1(attribute.first), attribute.second);
    parent.appendChild(element);
    return element;
}

// Every kind, links and portal exits across the map, objects on its edges, an
// area marker whose predecessor in the drawing order lies far away (the marker
// is outlined with whatever pen that predecessor left), water.
QDomDocument scene()
{
    QDomDocument document;
    QDomElement map = document.createElement(QStringLiteral("Map"));
    map.setAttribute(QStringLiteral("map_format"), 0);
    document.appendChild(map);
    QDomElement vontrels = add(document, map, QStringLiteral("Vontrels"), {});
    QDomElement entities = add(document, map, QStringLiteral("Entities"), {});
    QDomElement images = add(document, map, QStringLiteral("Images"), {});

    add(document, entities, QStringLiteral("Water"), {{"y", 5200}});
    add(document, entities, QStringLiteral("Box"), {{"x", 0}, {"y", 0}, {"width", 96}, {"height", 64}});
    add(document, entities, QStringLiteral("Box"), {{"x", 6904}, {"y", 6936}, {"width", 160}, {"height", 96}});
    add(document, entities, QStringLiteral("Box"), {{"x", 400}, {"y", 150}, {"width", 230}, {"height", 133}});
    add(document, entities, QStringLiteral("IceBox"), {{"x", 700}, {"y", 420}, {"width", 20}, {"height", 10}});
    QDomElement moving = add(document, entities, QStringLiteral("MovingBox"), {{"x", 1200}, {"y", 300}, {"width", 64}, {"height", 64}});
    add(document, moving, QStringLiteral("Pos"), {{"x", 1800}, {"y", 900}});
    add(document, entities, QStringLiteral("Spikes"), {{"x", 160}, {"y", 520}, {"width", 256}, {"mirror_v", 1}});
    add(document, entities, QStringLiteral("Shark"), {{"x", 620}, {"y", 700}, {"range", 300}});
    add(document, entities, QStringLiteral("GreenSlime"), {{"x", 60}, {"y", 760}, {"width", 96}, {"height", 64}});
    add(document, entities, QStringLiteral("Trophy"), {{"x", 900}, {"y", 200}});
    add(document, entities, QStringLiteral("Lamp"), {{"x", 6980}, {"y", 10}});
    add(document, entities, QStringLiteral("Portal"), {{"x1", 250}, {"y1", 900}, {"x2", 6500}, {"y2", 300}});

    // A switch far down the map, then right behind it in the drawing order an
    // area marker near the top: views of the marker do not show the switch.
    QDomElement sw = add(document, entities, QStringLiteral("Switch"), {{"x", 5800}, {"y", 6100}});
    add(document, sw, QStringLiteral("Door"), {{"x", 300}, {"y", 1200}});
    add(document, sw, QStringLiteral("Box"), {{"x", 5000}, {"y", 6400}, {"width", 64}, {"height", 64}});
    QDomElement inner = add(document, sw, QStringLiteral("Switch"), {{"x", 3000}, {"y", 200}});
    add(document, inner, QStringLiteral("Door"), {{"x", 100}, {"y", 4000}});
    add(document, entities, QStringLiteral("AreaConstraint"),
        {{"x", 1000}, {"y", 1000}, {"ax", 40}, {"ay", 1400}, {"aw", 3100}, {"ah", 410}});

    add(document, images, QStringLiteral("tree"), {{"x", 1500}, {"y", 1100}, {"width", 310}, {"height", 170}, {"mirrored_h", 1}});
    add(document, images, QStringLiteral("tree"), {{"x", 6900}, {"y", 3000}, {"width", 250}, {"height", 90}, {"mirrored_v", 1}});
    add(document, images, QStringLiteral("tree"), {{"x", 2500}, {"y", 5100}});

    for (int i = 0; i < 6; ++i) {
        const char* types[] = {"Vontrel", "Fat", "Ghost", "Diver", "Pogo", "Dandrel"};
        QDomElement creature = add(document, vontrels, QStringLiteral("Vontrel"), {{"x", 2000 + i * 170}, {"y", 2400}});
        creature.setAttribute(QStringLiteral("type"), QString::fromLatin1(types[i]));
    }
    return document;
}

Entity* listedOfType(Canvas* canvas, const QString& typeName, int skip = 0)
{
    for (Entity* e : qAsConst(canvas->entities)) {
        if (e->typeName() == typeName && skip-- == 0)
            return e;
    }
    return nullptr;
}

// The canvas area in widget pixels that the scroll area's viewport shows.
QRect shownArea(MainWindow* window)
{
    QWidget* viewport = window->scrollArea->viewport();
    return QRect(window->canvas->mapFrom(viewport, QPoint(0, 0)), viewport->size());
}

bool hasColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                return true;
        }
    }
    return false;
}

} // namespace

class TestPaintCulling : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    std::unique_ptr<MainWindow> window;

    void compareViews(const QList<QRect>& views)
    {
        Canvas* canvas = window->canvas;
        for (const QRect& view : views) {
            const QImage everything = TestSupport::everythingIn(canvas, view);
            const QImage culled = TestSupport::culledView(canvas, view);
            QCOMPARE(culled.size(), view.size());
            if (culled != everything) {
                const QPoint first = view.topLeft() + TestSupport::firstDifferingPixel(culled, everything);
                QFAIL(qPrintable(QStringLiteral("the view %1,%2 %3x%4 at zoom %5 shows other pixels than a full "
                                                "repaint, first at canvas pixel %6,%7")
                                     .arg(view.x()).arg(view.y()).arg(view.width()).arg(view.height())
                                     .arg(Canvas::scale()).arg(first.x()).arg(first.y())));
            }
        }
    }

    // What the window shows of area (canvas pixels), then what a repaint of
    // the area with every entity gives; culling stays off afterwards.
    std::pair<QImage, QImage> screenAndFullRepaint(const QRect& area)
    {
        Canvas* canvas = window->canvas;
        const QPoint origin = canvas->mapTo(window.get(), area.topLeft());
        QScreen* screen = window->windowHandle()->screen();
        const QImage onScreen = screen->grabWindow(window->winId(), origin.x(), origin.y(), area.width(), area.height())
                                    .toImage().convertToFormat(QImage::Format_RGB32);
        canvas->cullPainting = false;
        const QImage repainted = canvas->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        return {onScreen, repainted};
    }

    void checkCoverage(const QRect& rect, double zoom)
    {
        const QRectF shrunk(rect.x() * zoom, rect.y() * zoom, rect.width() * zoom, rect.height() * zoom);
        // The last pieces may run up to a piece past the right and bottom edges.
        const QRectF reach = shrunk.adjusted(-2, -2, 32 * zoom + 2, 32 * zoom + 2);
        const QRect view = reach.toAlignedRect().adjusted(-8, -8, 8, 8);
        const QImage image = window->canvas->grab(view).toImage();
        const QRgb background = image.pixel(0, 0);
        int covered = 0, inside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QPointF centre(view.x() + x + 0.5, view.y() + y + 0.5);
                const bool painted = image.pixel(x, y) != background;
                if (shrunk.adjusted(1.5, 1.5, -1.5, -1.5).contains(centre)) {
                    ++inside;
                    covered += painted ? 1 : 0;
                } else if (!reach.contains(centre) && painted) {
                    QFAIL(qPrintable(QStringLiteral("painted at %1,%2, outside the box %3,%4 %5x%6")
                                         .arg(centre.x()).arg(centre.y()).arg(rect.x()).arg(rect.y())
                                         .arg(rect.width()).arg(rect.height())));
                }
            }
        }
        QVERIFY2(inside > 0, "the box shrinks to nothing to check");
        // A few of the sheet's own pixels may have the background's colour.
        QVERIFY2(covered >= inside * 98 / 100, qPrintable(QStringLiteral("%1 of %2 pixels inside the box %3,%4 %5x%6 painted")
                                                                .arg(covered).arg(inside).arg(rect.x()).arg(rect.y())
                                                                .arg(rect.width()).arg(rect.height())));
    }

    // Small dirty rectangles all over the painted part of the map, as the
    // updates of a drag produce them, plus the larger views.
    QList<QRect> viewsAt(double zoom)
    {
        // Zoomed in, the canvas of a fixed 7000 pixels shows the map's top-left part.
        const int extent = qMin(7000, int(7100 * zoom));
        const int step = zoom < 1 ? 61 : 347;
        QList<QRect> views;
        for (int y = 0; y < extent; y += step) {
            for (int x = 0; x < extent; x += step)
                views << QRect(x, y, 64, 64);
        }
        views << QRect(0, 0, 1280, 800) << QRect(5720, 6200, 1280, 800) << QRect(0, 0, 7000, 7000).intersected(QRect(0, 0, extent, extent))
              << QRect(int(960 * zoom), int(960 * zoom), 90, 90) << QRect(int(3000 * zoom), int(3000 * zoom), 7, 700);
        QList<QRect> onCanvas;
        for (const QRect& view : qAsConst(views)) {
            if (view.right() < 7000 && view.bottom() < 7000)
                onCanvas << view;
        }
        return onCanvas;
    }

private slots:
    void init()
    {
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
        window->canvas->readMap(scene());
    }

    void cleanup()
    {
        window.reset();
        Canvas::setScale(1.0);
        scratch.reset();
    }

    void viewsMatchAFullRepaint_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("selection");
        QTest::newRow("zoom 1") << 1.0 << true << false;
        QTest::newRow("zoom 1, selection and handles") << 1.0 << true << true;
        QTest::newRow("zoom 1, no grid") << 1.0 << false << true;
        QTest::newRow("zoom 0.1") << 0.1 << true << false;
        QTest::newRow("zoom 0.1, selection and handles") << 0.1 << true << true;
        QTest::newRow("zoom 0.55, selection and handles") << 0.55 << false << true;
        QTest::newRow("zoom 2, selection and handles") << 2.0 << true << true;
        QTest::newRow("zoom 8, selection and handles") << 8.0 << true << true;
    }

    void viewsMatchAFullRepaint()
    {
        QFETCH(double, zoom);
        QFETCH(bool, grid);
        QFETCH(bool, selection);
        Canvas* canvas = window->canvas;
        Canvas::setScale(zoom);
        canvas->setShowGrid(grid);
        if (selection) {
            // Everything selected: frames, handles and both paths show.
            canvas->setSelection(QVector<Entity*>(canvas->entities.begin(), canvas->entities.end()));
        }
        QVERIFY2(hasColour(canvas->grab(QRect(0, 0, 1280, 800)).toImage()), "the scene shows nothing to compare");
        compareViews(viewsAt(zoom));
    }

    // Zoomed out the view keeps what it painted in tiles: a change, and its
    // undoing, show in them at once, exactly as a paint of everything.
    void keptTilesShowChangesAtOnce()
    {
        Canvas* canvas = window->canvas;
        Canvas::setScale(0.25);
        const QRect view(0, 0, 700, 500);
        QVERIFY2(hasColour(canvas->grab(view).toImage()), "the view shows nothing to compare");
        Entity* moved = nullptr;
        for (Entity* e : qAsConst(canvas->entities)) {
            if (e->kind() == KindEntity && view.contains(canvas->pixelOf(e->pos()).toPoint()))
                moved = e;
        }
        QVERIFY(moved);
        const QPoint from = moved->pos();
        const QImage before = canvas->grab(view).toImage();
        moved->setPos(from.x() + 160, from.y() + 96);
        compareViews({view});
        QVERIFY2(canvas->grab(view).toImage() != before, "the move shows nowhere");
        moved->setPos(from.x(), from.y());
        compareViews({view});
        QCOMPARE(canvas->grab(view).toImage(), before);
    }

    // An area constraint's marker is outlined with the pen the entry drawn
    // before it leaves (a selected route's green one, say): an entry put in
    // before it or taken away repaints the marker as well.
    void markerOutlineFollowsTheEntryBeforeIt()
    {
        Canvas* canvas = window->canvas;
        MapDocument* map = canvas->document();
        Canvas::setScale(0.25);
        auto marker = std::find_if(map->entities.begin(), map->entities.end(),
                                   [](Entity* e) { return e->typeName() == QLatin1String("AreaConstraint"); });
        QVERIFY(marker != map->entities.end());
        const QRect view(0, 0, 700, 500);
        QVERIFY(view.contains(canvas->pixelOf((*marker)->pos()).toPoint()));
        compareViews({view});
        std::unique_ptr<Entity> shark(EntityCatalog::create(QStringLiteral("Shark"), KindEntity, false));
        QVERIFY(shark && shark->path);
        shark->setPos(3000, 3000);
        shark->setSelected(true);
        map->entities.insert(marker, shark.get());
        map->entitiesChanged();
        compareViews({view});
        map->removeEntity(shark.get());
        compareViews({view});
    }

    void keptTilesFollowEdits_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QPoint>("routeEnd"); // a point added to the moving box's route
        QTest::newRow("marker behind a linked object, in a tile without the entry before that") << int(EditNone) << QPoint();
        QTest::newRow("the entry before the linked object let go of") << int(EditDeselect) << QPoint();
        QTest::newRow("a long route pasted, and selected") << int(EditPaste) << QPoint(352, 672);
        QTest::newRow("dragging the far end of a route undone") << int(EditUndoPointDrag) << QPoint(928, 672);
    }

    // Zoomed out to 0.5 the view keeps tiles of 512 map units. A switch at
    // the bottom right is linked to a box at the top right, which an area
    // marker follows in the drawing order; between the switch and the box
    // comes a moving box, far off at the bottom left. The linked box's
    // stand-in paints nothing, so the marker is outlined with the moving
    // box's pen: also in the top right tile, which does not show the moving
    // box, and anew when letting go of the moving box changes that pen. A
    // pasted object is selected once it is in the map, and its whole route
    // shows; so does a route whose point went back when Undo cut its drag
    // short. A press repaints everything, so the edits under test are keys.
    void keptTilesFollowEdits()
    {
        QFETCH(int, edit);
        QFETCH(QPoint, routeEnd);
        Canvas* canvas = window->canvas;
        CanvasDriver driver(window.get());
        canvas->clearMap();
        canvas->zoomTo(0.5, QPointF(0, 0));
        const QRect shown = canvas->visibleRegion().boundingRect();
        QVERIFY2(shown.contains(QRect(0, 0, 500, 500)), "the view shows too little of the map");
        const QString entities = QStringLiteral("Entities");
        auto* sw = dynamic_cast<SwitchEntity*>(driver.place(entities, QStringLiteral("Switch"), {640, 768}));
        Entity* walker = driver.place(entities, QStringLiteral("MovingBox"), {64, 640});
        Entity* linked = driver.place(entities, QStringLiteral("Box"), {704, 256});
        Entity* marker = driver.place(entities, QStringLiteral("AreaConstraint"), {832, 128});
        QVERIFY(sw && walker && walker->path && linked && marker);
        driver.drag(sw->connectorPoint(), linked->rect().center());
        QCOMPARE(linked->connectedSwitch, sw);
        if (edit != EditNone)
            driver.click(walker->rect().center());
        if (!routeEnd.isNull())
            driver.click(routeEnd, Qt::ShiftModifier);
        QCOMPARE(walker->path->points.size(), routeEnd.isNull() ? 2 : 3);
        compareViews({shown});
        QVERIFY(!QTest::currentTestFailed());
        if (edit == EditDeselect) {
            QTest::keyClick(canvas, Qt::Key_Escape);
            QVERIFY(!walker->isSelected());
        } else if (edit == EditPaste) {
            driver.key(QKeySequence::Copy);
            driver.move({320, 832});
            driver.key(QKeySequence::Paste);
            QCOMPARE(canvas->selection.size(), 1);
            QVERIFY(canvas->selection.first() != walker && canvas->selection.first()->path);
        } else if (edit == EditUndoPointDrag) {
            driver.press(routeEnd);
            driver.move({96, 96});
            QVERIFY2(walker->path->points.last().x() < routeEnd.x(), "the drag took the route's end nowhere");
            driver.key(QKeySequence::Undo);
            driver.release({96, 96});
            QCOMPARE(walker->path->origin() + walker->path->points.last(), routeEnd);
        }
        compareViews({shown});
    }

    void viewsTouchingAnObjectByOnePixel_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("zoom 1") << 1.0;
        QTest::newRow("zoom 0.55") << 0.55;
        QTest::newRow("zoom 0.2") << 0.2;
        QTest::newRow("zoom 2") << 2.0;
        QTest::newRow("zoom 8") << 8.0;
    }

    // A repaint that covers only the outermost pixels of a picture, a box or
    // a dot must still draw them.
    void viewsTouchingAnObjectByOnePixel()
    {
        QFETCH(double, zoom);
        Canvas* canvas = window->canvas;
        Canvas::setScale(zoom);
        QList<QRect> views;
        for (const char* type : {"Trophy", "tree", "Box", "Shark", "GreenSlime"}) {
            Entity* e = listedOfType(canvas, QString::fromLatin1(type));
            QVERIFY2(e, type);
            const QRectF r = e->rect();
            const QRect pixels = QRectF(r.x() * zoom, r.y() * zoom, r.width() * zoom, r.height() * zoom).toAlignedRect();
            views << QRect(pixels.right(), pixels.top(), 64, 64) << QRect(pixels.left() - 63, pixels.top(), 64, 64)
                  << QRect(pixels.left(), pixels.bottom(), 64, 64) << QRect(pixels.left(), pixels.top() - 63, 64, 64);
        }
        // Small views swept across the dots of the switches' links.
        int dots = 0;
        for (Entity* e : qAsConst(canvas->entities)) {
            auto* connector = dynamic_cast<ConnectorEntity*>(e);
            if (!connector || !connector->switchEntity)
                continue;
            ++dots;
            const QPoint centre = (QPointF(connector->switchEntity->connectorPoint()) * zoom).toPoint();
            for (int d = -12; d <= 12; d += 2)
                views << QRect(centre + QPoint(d, -3), QSize(4, 4)) << QRect(centre + QPoint(-3, d), QSize(4, 4));
        }
        QVERIFY2(dots > 0, "the scene has no switch dot");
        // Beyond the canvas a grab shows nothing of it to compare.
        QList<QRect> onCanvas;
        for (const QRect& view : qAsConst(views)) {
            if (canvas->rect().intersects(view))
                onCanvas << view.intersected(canvas->rect());
        }
        compareViews(onCanvas);
    }

    void rubberBandMatchesAFullRepaint()
    {
        Canvas* canvas = window->canvas;
        CanvasDriver driver(window.get());
        const QRect shown = shownArea(window.get());
        const QPoint from = shown.topLeft() + QPoint(150, 330);
        const QPoint to = from + QPoint(230, 140);
        driver.press(from);
        QTest::mouseMove(window->windowHandle(), driver.windowPoint(to));
        QVERIFY2(canvas->rubberBandActive, "pressing on empty canvas started no rubber band");
        QMouseEvent held(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &held);
        compareViews({QRect(from, to).adjusted(-20, -20, 20, 20), QRect(to - QPoint(32, 32), QSize(64, 64)), shown});
        driver.release(to);
    }

    // Qt paints nothing beneath the canvas, so the canvas must paint every
    // pixel it covers, also where a zoom between whole units ends the map's
    // background most of a pixel short of the right or bottom edge.
    void canvasPaintsUpToItsEdges()
    {
        Canvas* canvas = window->canvas;
        QVERIFY(canvas->testAttribute(Qt::WA_OpaquePaintEvent));
        const QSize size = canvas->size();
        auto endingShort = [](int pixels) { return pixels / (int(pixels / 0.9) + 0.9); };
        for (double zoom : {endingShort(size.width()), endingShort(size.height())}) {
            Canvas::setScale(zoom);
            for (const QRect& edge : {QRect(size.width() - 3, 0, 3, size.height()), QRect(0, size.height() - 3, size.width(), 3)}) {
                QImage image(edge.size(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::magenta);
                canvas->render(&image, QPoint(), QRegion(edge), QWidget::DrawChildren);
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        if (image.pixel(x, y) == QColor(Qt::magenta).rgb())
                            QFAIL(qPrintable(QStringLiteral("canvas pixel %1,%2 left unpainted at zoom %3")
                                                 .arg(edge.x() + x).arg(edge.y() + y).arg(zoom)));
                    }
                }
            }
        }
    }

    // A canvas that the view shows whole, as on a large screen, paints up to
    // its far edges at its place in the window, tiles and box pieces too.
    void canvasSmallerThanItsViewShowsItsFarEdges()
    {
        Canvas* canvas = window->canvas;
        Entity* slime = listedOfType(canvas, QStringLiteral("GreenSlime"));
        QVERIFY(slime);
        window->resize(1400, 1100);
        QApplication::processEvents();
        const QSize viewport = window->scrollArea->viewport()->size();
        // The slime's first row of tiles starts 20 pixels above the bottom edge.
        const QSize small(qMin(1000, viewport.width() - 40), slime->pos().y() + 20);
        QVERIFY2(small.height() < viewport.height(), "the view is too low for the test");
        canvas->resize(small);
        canvas->update();
        QApplication::processEvents();
        const QPoint origin = canvas->mapTo(window.get(), QPoint(0, 0));
        QVERIFY2(origin.x() > 0 && origin.y() > 0, "the canvas lies at the window's corner");
        const auto [onScreen, repainted] = screenAndFullRepaint(canvas->rect());
        QCOMPARE(onScreen.size(), repainted.size());
        const QPoint at = TestSupport::firstDifferingPixel(onScreen, repainted);
        if (at.x() >= 0)
            QFAIL(qPrintable(QStringLiteral("canvas pixel %1,%2 on screen is %3, a full repaint has %4")
                                 .arg(at.x()).arg(at.y())
                                 .arg(QColor(onScreen.pixel(at)).name(), QColor(repainted.pixel(at)).name())));
    }

    void zoomedOutBoxCoversItsRectangle_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("resized");
        QTest::newRow("one piece") << 0.1 << QSize(64, 64) << QSize(128, 64);
        QTest::newRow("platform") << 0.1 << QSize(320, 96) << QSize(320, 192);
        QTest::newRow("zoom 0.25") << 0.25 << QSize(224, 96) << QSize(96, 160);
        QTest::newRow("long") << 0.1 << QSize(8000, 64) << QSize(4000, 64);
        QTest::newRow("too long to compose") << 0.25 << QSize(6000, 64) << QSize(7000, 96);
    }

    // Zoomed far out a box is drawn as one picture composed at its size and
    // zoom: it must cover what its rectangle shrinks to and nothing beyond its
    // last pieces, also once it has been resized.
    void zoomedOutBoxCoversItsRectangle()
    {
        QFETCH(double, zoom);
        QFETCH(QSize, size);
        QFETCH(QSize, resized);
        Canvas* canvas = window->canvas;
        QDomDocument document;
        QDomElement map = document.createElement(QStringLiteral("Map"));
        document.appendChild(map);
        QDomElement entities = add(document, map, QStringLiteral("Entities"), {});
        add(document, entities, QStringLiteral("Box"), {{"x", 320}, {"y", 320}, {"width", size.width()}, {"height", size.height()}});
        canvas->readMap(document);
        canvas->setShowGrid(false);
        Canvas::setScale(zoom);
        Entity* box = listedOfType(canvas, QStringLiteral("Box"));
        QVERIFY(box);
        checkCoverage(box->rect(), zoom);
        QVERIFY(!QTest::currentTestFailed());
        box->setSize(resized.width(), resized.height());
        QApplication::processEvents();
        checkCoverage(box->rect(), zoom);
    }

    void screenAfterChangesMatchesAFullRepaint_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("step");
        QTest::newRow("zoom 1") << 1.0 << QPoint(37, 23);
        QTest::newRow("zoom 0.25") << 0.25 << QPoint(37, 23);
        // Steps that carry the box into the next cells of the paint index.
        QTest::newRow("zoom 0.25, across index cells") << 0.25 << QPoint(300, 290);
    }

    // Changes repaint only the areas they touch; what is on screen afterwards
    // must still be what a complete repaint shows.
    void screenAfterChangesMatchesAFullRepaint()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, step);
        Canvas* canvas = window->canvas;
        CanvasDriver driver(window.get());
        Canvas::setScale(zoom);
        canvas->update();
        QApplication::processEvents();

        // Drag the box at the top-left corner through real events, one held move at a time.
        Entity* box = listedOfType(canvas, QStringLiteral("Box"));
        QVERIFY(box);
        const QPoint grab = box->pos() + QPoint(40, 30);
        driver.press(grab);
        const QPoint start = box->pos();
        for (int n = 1; n <= 4; ++n) {
            const QPointF local = QPointF(grab + n * step) * zoom;
            QMouseEvent held(QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(canvas, &held);
            QApplication::processEvents();
        }
        driver.release(grab + 4 * step);
        QApplication::processEvents();
        QVERIFY2(box->pos() != start, "the drag moved nothing");
        // Hit tests find it where it went, through the index.
        QCOMPARE(canvas->entityAt(box->rect().center()), box);

        // Undo, redo, a selection change and a mirrored picture.
        window->onUndo();
        QApplication::processEvents();
        window->onRedo();
        QApplication::processEvents();
        QCOMPARE(canvas->entityAt(box->rect().center()), box);
        Entity* tree = listedOfType(canvas, QStringLiteral("tree"));
        canvas->selectOnly(tree);
        window->onMirrorHorizontally();
        QApplication::processEvents();
        Entity* spikes = listedOfType(canvas, QStringLiteral("Spikes"));
        canvas->selectOnly(spikes);
        window->onMirrorVertically();
        QApplication::processEvents();

        const auto [onScreen, repainted] = screenAndFullRepaint(shownArea(window.get()));
        QCOMPARE(onScreen.size(), repainted.size());
        QVERIFY2(hasColour(repainted), "the shown part of the map is empty");
        int differing = 0;
        for (int y = 0; y < onScreen.height(); ++y) {
            for (int x = 0; x < onScreen.width(); ++x)
                differing += onScreen.pixel(x, y) != repainted.pixel(x, y) ? 1 : 0;
        }
        // At a fractional zoom the raster engine steps a long thin line from
        // where the clip cuts it, so a partial repaint may put a pixel or two
        // of such a line one pixel aside; anything stale covers far more.
        const int tolerated = zoom == 1.0 ? 0 : 8;
        QVERIFY2(differing <= tolerated,
                 qPrintable(QStringLiteral("after the changes %1 pixels on screen differ from a full repaint").arg(differing)));
    }
};

QTEST_MAIN(TestPaintCulling)
#include "tst_paintculling.moc"
