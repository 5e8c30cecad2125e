// Benchmarks on large generated maps: every figure is a ratio against a
// baseline that is timed alternately with it in the same run, so that a noisy
// machine drifts both alike. One line per figure: what, the baseline, the
// median ratio with min and max, and the target. Run by hand with
// scripts/bench; ctest never runs it. -objects N maps only one map (0 none),
// -pairs N pastes that many linked pairs (20,000 unless told, 0 none).
// -write-map FILE writes the generated map of -objects (20,000 unless told)
// and does nothing else.
#include "areaconstraintentity.h"
#include "canvas.h"
#include "entity.h"
#include "mainwindow.h"
#include "mapview.h"
#include "mapfile.h"
#include "mapfragment.h"
#include "portalentity.h"
#include "switchentity.h"
#include "testsupport.h"
#include "xmlelement.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <type_traits>

namespace {

int rounds = 15;

// A realistic level: ground and platforms of boxes of many sizes, switches
// with one to three targets anywhere on the map, portals and area
// constraints reaching across it, enemies, mirrored spikes, pick-ups,
// pictures, creatures and water. objects counts the elements written.
QByteArray generatedMap(int objects, int* written)
{
    std::mt19937 random(20261215u + uint(objects));
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int width = objects * 4; // a level about as wide as a real one per object
    const int height = 9000;
    auto x = [&] { return between(0, width) / 32 * 32; };
    auto y = [&] { return -between(0, height) / 32 * 32; };

    QDomDocument document;
    QDomElement map = document.createElement(QStringLiteral("Map"));
    map.setAttribute(QStringLiteral("map_format"), 1);
    map.setAttribute(QStringLiteral("name"), QStringLiteral("Generated"));
    document.appendChild(map);
    QDomElement vontrels = document.createElement(QStringLiteral("Vontrels"));
    QDomElement entities = document.createElement(QStringLiteral("Entities"));
    QDomElement images = document.createElement(QStringLiteral("Images"));
    map.appendChild(vontrels);
    map.appendChild(entities);
    map.appendChild(images);
    int count = 0;
    auto element = [&](QDomElement parent, const QString& name, int ex, int ey) {
        QDomElement e = document.createElement(name);
        e.setAttribute(QStringLiteral("x"), ex);
        e.setAttribute(QStringLiteral("y"), ey);
        e.setAttribute(QStringLiteral("z"), QString::number(between(0, 6) * 10));
        parent.appendChild(e);
        ++count;
        return e;
    };
    QDomElement water = document.createElement(QStringLiteral("Water"));
    water.setAttribute(QStringLiteral("y"), -200);
    entities.appendChild(water);

    const int pictures = objects * 14 / 100;
    const int creatures = objects * 35 / 1000;
    const QStringList pictureNames = {"tree", "rock", "rock_small", "mushroom", "flower", "bone", "dirt", "stump", "hint"};
    const QStringList creatureNames = {"Vontrel", "Fat", "Ghost", "Small", "Pogo", "Diver", "Evil", "Wheelie", "Dandrel"};
    const QStringList pickUps = {"Key", "Bomb", "Burger", "Salad", "AirTank", "Trophy", "Egg", "Trampoline"};
    for (int i = 0; i < creatures; ++i) {
        QDomElement c = element(vontrels, QStringLiteral("Vontrel"), x(), y());
        c.setAttribute(QStringLiteral("type"), creatureNames.at(i % creatureNames.size()));
    }
    for (int i = 0; i < pictures; ++i) {
        QDomElement p = element(images, pictureNames.at(i % pictureNames.size()), between(0, width), -between(0, height));
        // A handful of sizes, as pictures are placed from a few stock ones.
        p.setAttribute(QStringLiteral("width"), 48 + (i % 7) * 40);
        p.setAttribute(QStringLiteral("height"), 40 + (i % 5) * 36);
        if (i % 3 == 0)
            p.setAttribute(QStringLiteral("mirrored_h"), 1);
        if (i % 11 == 0)
            p.setAttribute(QStringLiteral("mirrored_v"), 1);
    }
    while (count < objects) {
        const int kind = between(0, 99);
        if (kind < 45) {
            QDomElement b = element(entities, kind < 3 ? QStringLiteral("MovingBox") : kind < 6 ? QStringLiteral("IceBox")
                                                                                             : QStringLiteral("Box"),
                                    x(), y());
            b.setAttribute(QStringLiteral("width"), 32 * between(1, 12));
            b.setAttribute(QStringLiteral("height"), 32 * between(1, 4));
            if (kind < 3) {
                QDomElement pos = document.createElement(QStringLiteral("Pos"));
                pos.setAttribute(QStringLiteral("x"), x());
                pos.setAttribute(QStringLiteral("y"), y());
                b.appendChild(pos);
            }
        } else if (kind < 53) {
            QDomElement sw = element(entities, kind < 51 ? QStringLiteral("Switch") : QStringLiteral("Schalter"), x(), y());
            const int targets = between(1, 3);
            for (int t = 0; t < targets && count < objects; ++t) {
                // Most targets lie near their switch, some anywhere on the map.
                const bool far = between(0, 3) == 0;
                const int tx = far ? x() : qBound(0, sw.attribute("x").toInt() + between(-900, 900), width);
                const int ty = far ? y() : sw.attribute("y").toInt() + between(-400, 400);
                QDomElement target = element(sw, t == 1 ? QStringLiteral("Box") : QStringLiteral("Door"), tx, ty);
                if (t == 1) {
                    target.setAttribute(QStringLiteral("width"), 64);
                    target.setAttribute(QStringLiteral("height"), 64);
                }
            }
        } else if (kind < 56) {
            QDomElement p = document.createElement(QStringLiteral("Portal"));
            p.setAttribute(QStringLiteral("x1"), x());
            p.setAttribute(QStringLiteral("y1"), y());
            p.setAttribute(QStringLiteral("x2"), x());
            p.setAttribute(QStringLiteral("y2"), y());
            entities.appendChild(p);
            ++count;
        } else if (kind < 58) {
            QDomElement a = element(entities, QStringLiteral("AreaConstraint"), x(), y());
            a.setAttribute(QStringLiteral("ax"), x());
            a.setAttribute(QStringLiteral("ay"), y());
            a.setAttribute(QStringLiteral("aw"), between(200, 1500));
            a.setAttribute(QStringLiteral("ah"), between(100, 600));
        } else if (kind < 68) {
            const QString names[] = {QStringLiteral("Shark"), QStringLiteral("BanBan"), QStringLiteral("HerpDerp")};
            QDomElement e = element(entities, names[kind % 3], x(), y());
            e.setAttribute(QStringLiteral("range"), between(64, 600));
        } else if (kind < 78) {
            QDomElement s = element(entities, kind < 76 ? QStringLiteral("Spikes") : QStringLiteral("NoJump"), x(), y());
            s.setAttribute(QStringLiteral("width"), 32 * between(1, 8));
            if (kind % 2)
                s.setAttribute(QStringLiteral("mirror_v"), 1);
        } else if (kind < 80) {
            QDomElement s = element(entities, QStringLiteral("GreenSlime"), x(), y());
            s.setAttribute(QStringLiteral("width"), 32 * between(1, 6));
            s.setAttribute(QStringLiteral("height"), 32 * between(1, 3));
        } else {
            QDomElement p = element(entities, pickUps.at(kind % pickUps.size()), x(), y());
            if (p.tagName() == QLatin1String("Trophy"))
                p.setAttribute(QStringLiteral("name"), QStringLiteral("cup"));
        }
    }
    if (written)
        *written = count;
    return document.toByteArray(1);
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Stands where the canvas stands and paints only what any canvas would have
// to: the dirty area's background and, when given, lines in map units. Its
// repaint is a floor under the canvas's: Qt's own repaint of a widget in that
// place, and the lines to linked objects that cross a view, which must all be drawn.
class FloorWidget : public QWidget
{
public:
    FloorWidget(Canvas* canvas, QVector<QLine> mapLines = {})
        : QWidget(canvas->parentWidget()), lines(std::move(mapLines))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(canvas->geometry());
        show();
        raise();
        QApplication::processEvents();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        if (lines.isEmpty())
            return;
        // Clipped as the canvas clips, which Qt's raster engine draws thin lines fastest under.
        painter.setClipRect(event->rect());
        painter.scale(Canvas::scale(), Canvas::scale());
        painter.setPen(Entity::linkPen());
        painter.drawLines(lines);
    }

private:
    QVector<QLine> lines;
};

// Every line a switch, a portal or an area constraint draws to what it is
// linked to, where it reaches into mapArea: all of them show in the view.
QVector<QLine> linesNear(Canvas* canvas, const QRect& mapArea)
{
    QVector<QLine> lines;
    auto add = [&](Entity* from, QPoint to) {
        const QLine line(from->center(), to);
        if (QRect(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1).intersects(mapArea))
            lines.append(line);
    };
    for (Entity* e : qAsConst(canvas->entities)) {
        if (auto* sw = dynamic_cast<SwitchEntity*>(e)) {
            for (Entity* target : qAsConst(sw->targets))
                add(target, sw->connectorPoint());
        } else if (auto* portal = dynamic_cast<PortalEntity*>(e); portal && !portal->isSecondary && portal->partner()) {
            add(portal, portal->partner()->center());
        } else if (auto* area = dynamic_cast<AreaConstraintEntity*>(e); area && !area->isSecondary && area->partner()) {
            add(area, area->partner()->center());
        }
    }
    return lines;
}

// Seconds for one call of work, repeated until a few milliseconds have passed.
double timeOf(const std::function<void()>& work, int minimumRepeats = 1)
{
    QElapsedTimer timer;
    timer.start();
    int repeats = 0;
    do {
        work();
        ++repeats;
    } while (repeats < minimumRepeats || timer.nsecsElapsed() < 3000000);
    return timer.nsecsElapsed() / 1e9 / repeats;
}

struct Figure {
    QString what;
    QString baseline;
    QString target;
};

void report(const Figure& figure, const QString& map, const QVector<double>& ratios, const QString& note = QString())
{
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%-58s %-6s vs %-46s %8.2fx (min %.2f, max %.2f)  target %s%s\n", qPrintable(figure.what),
                qPrintable(map), qPrintable(figure.baseline), median(ratios), *low, *high, qPrintable(figure.target),
                qPrintable(note));
    std::fflush(stdout);
}

// Baseline and subject alternately, `rounds` times; the ratio of each pair.
QVector<double> alternate(const std::function<double()>& baseline, const std::function<double()>& subject)
{
    QVector<double> ratios;
    for (int i = 0; i < rounds; ++i) {
        const double base = baseline();
        const double cost = subject();
        ratios.append(cost / base);
    }
    return ratios;
}

long residentKilobytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * 4 : 0;
}

// Bytes of heap in use; -1 where the C library does not tell.
qint64 heapInUse()
{
#ifdef __GLIBC__
    return qint64(mallinfo2().uordblks);
#else
    return -1;
#endif
}

// One run of the map tool as a whole process: its wall time in seconds and
// its peak resident memory in megabytes, as the system accounts them. Taken
// by /usr/bin/time, a small process the tool is forked from: a child of this
// one would start its count of peak memory at this whole benchmark's.
bool runTool(const QString& scratch, const QStringList& arguments, double& seconds, double& peakMegabytes)
{
    const QString report = scratch + QStringLiteral("/time.txt");
    QStringList words{QStringLiteral("-f"), QStringLiteral("%e %M"), QStringLiteral("-o"), report,
                      QStringLiteral(STAGECRAFTER_BINDIR "/tools/stagecrafter-map")};
    words += arguments;
    QProcess process;
    process.start(QStringLiteral("/usr/bin/time"), words);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> figures = file.readAll().trimmed().split(' ');
    if (figures.size() != 2)
        return false;
    seconds = figures.at(0).toDouble();
    peakMegabytes = figures.at(1).toDouble() / 1024.0;
    return true;
}

// Wall seconds of one run of the map tool, timed here to the nanosecond:
// the ratios below compare runs of a fraction of a second.
double toolSeconds(const QStringList& arguments)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(STAGECRAFTER_BINDIR "/tools/stagecrafter-map"), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

void runMap(int objects)
{
    auto scratch = TestSupport::enterScratchWorkdir();
    int written = 0;
    const QByteArray bytes = generatedMap(objects, &written);
    const QString mapName = QStringLiteral("%1k").arg(objects / 1000);
    const QString fileName = scratch->filePath(QStringLiteral("map.xml"));
    {
        QFile file(fileName);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    std::printf("\n== map of %d objects, %.2f MB ==\n", written, bytes.size() / 1e6);

    // Memory: the same editor with an empty map, then with the map open.
    auto window = TestSupport::showMainWindow();
    window->resize(1280 + (window->width() - window->scrollArea->viewport()->width()),
                   800 + (window->height() - window->scrollArea->viewport()->height()));
    QApplication::processEvents();
    window->newMap();
    QApplication::processEvents();
#ifdef __GLIBC__
    // Whatever an earlier map left in the heap must not hide this one's growth.
    malloc_trim(0);
#endif
    const long before = residentKilobytes();
    const qint64 heapBefore = heapInUse();
    window->loadFromFile(fileName);
    QApplication::processEvents();
    const long after = residentKilobytes();
    const qint64 heapAfter = heapInUse();
    Canvas* canvas = window->canvas;
    std::printf("canvas entries: %d, viewport %dx%d\n", canvas->entities.size(), window->scrollArea->viewport()->width(),
                window->scrollArea->viewport()->height());
    std::printf("%-58s %-6s %+.2f KB per object (%ld KB in all)  target +1 KB per object\n",
                "editor memory after opening the map", qPrintable(mapName), double(after - before) / written,
                after - before);
    // The rest of the growth is heap pages that still hold something and so
    // cannot go back to the system.
    if (heapBefore >= 0)
        std::printf("%-58s %-6s %+.2f KB per object\n", "  of it: heap in use", qPrintable(mapName),
                    double(heapAfter - heapBefore) / 1024 / written);

    QImage screen(1280, 800, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::gray);
    QImage tile(64, 64, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::gray);
    auto blit = [&] {
        return timeOf([&] {
            QPainter painter(&screen);
            painter.drawImage(0, 0, frame);
        });
    };
    const QRect shown(canvas->mapFrom(window->scrollArea->viewport(), QPoint(0, 0)), window->scrollArea->viewport()->size());

    // Repaints of the shown part at both zooms, and of a small dirty rectangle.
    for (double zoom : {1.0, 0.1}) {
        Canvas::setScale(zoom);
        const Figure figure{QStringLiteral("full repaint, zoom %1").arg(zoom), QStringLiteral("drawImage of 1280x800"),
                            zoom == 1.0 ? QStringLiteral("6x") : QStringLiteral("10x")};
        report(figure, mapName, alternate(blit, [&] { return timeOf([&] { canvas->repaint(shown); }); }));
        if (zoom < 1.0) {
            // Zoomed out the view paints from tiles it keeps; without them, as
            // right after a zoom, everything in view is painted anew.
            report({QStringLiteral("  the same without kept tiles (the first paint at a zoom)"), figure.baseline,
                    QStringLiteral("-")},
                   mapName, alternate(blit, [&] { return timeOf([&] {
                                                     canvas->dropPaintedTiles();
                                                     canvas->repaint(shown);
                                                 }); }));
            const double s = Canvas::scale();
            const QRect mapShown(QPoint(int(shown.left() / s), int(shown.top() / s)),
                                 QPoint(int((shown.right() + 1) / s), int((shown.bottom() + 1) / s)));
            const QVector<QLine> lines = linesNear(canvas, mapShown);
            FloorWidget floor(canvas, lines);
            report({QStringLiteral("  floor: only the %1 lines to linked objects in view").arg(lines.size()), figure.baseline,
                    QStringLiteral("-")},
                   mapName, alternate(blit, [&] { return timeOf([&] { floor.repaint(shown); }); }));
        }
    }
    Canvas::setScale(1.0);
    {
        const Figure figure{QStringLiteral("repaint of a 64x64 dirty rectangle"), QStringLiteral("drawImage of 64x64"),
                            QStringLiteral("3x")};
        const QRect dirty(shown.center(), QSize(64, 64));
        report(figure, mapName, alternate([&] { return timeOf([&] {
                                                 QPainter painter(&screen);
                                                 painter.drawImage(100, 100, tile);
                                             }); },
                                          [&] { return timeOf([&] { canvas->repaint(dirty); }); }));
        FloorWidget floor(canvas);
        report({QStringLiteral("  floor: an empty widget in its place"), figure.baseline, QStringLiteral("-")}, mapName,
               alternate([&] { return timeOf([&] {
                             QPainter painter(&screen);
                             painter.drawImage(100, 100, tile);
                         }); },
                         [&] { return timeOf([&] { floor.repaint(dirty); }); }));
    }

    // Hit testing where nothing is hit, and a rubber band over the whole map.
    QVector<QRect> rects;
    for (Entity* e : qAsConst(canvas->entities))
        rects.append(e->rect());
    QPoint empty;
    for (int tries = 0; tries < 100000; ++tries) {
        const QPoint p(shown.left() + tries % 1280, shown.top() + (tries / 1280) % 800);
        if (!canvas->entityAt(p)) {
            empty = p;
            break;
        }
    }
    volatile int sink = 0;
    auto scan = [&](const QRect& band) {
        return timeOf([&] {
            int hits = 0;
            for (const QRect& r : qAsConst(rects))
                hits += band.contains(r) ? 1 : 0;
            sink = hits;
        });
    };
    auto pointScan = [&] {
        return timeOf([&] {
            int hits = 0;
            for (const QRect& r : qAsConst(rects))
                hits += r.contains(empty) ? 1 : 0;
            sink = hits;
        });
    };
    report({QStringLiteral("entityAt where nothing is hit"), QStringLiteral("scan of a vector of rectangles"),
            QStringLiteral("2x")},
           mapName, alternate(pointScan, [&] { return timeOf([&] { sink = canvas->entityAt(empty) ? 1 : 0; }); }));
    {
        QRect whole;
        for (const QRect& r : qAsConst(rects))
            whole = whole.united(r);
        whole.adjust(-10, -10, 10, 10);
        canvas->selectOnly(nullptr);
        QApplication::processEvents();
        QVector<double> ratios;
        for (int i = 0; i < rounds; ++i) {
            const double base = scan(whole);
            canvas->rubberBand = whole;
            QElapsedTimer timer;
            timer.start();
            canvas->selectInRubberBand();
            const double cost = timer.nsecsElapsed() / 1e9;
            canvas->selectOnly(nullptr);
            QApplication::processEvents();
            ratios.append(cost / base);
        }
        report({QStringLiteral("rubber band over the whole map (selection only)"),
                QStringLiteral("scan of a vector of rectangles"), QStringLiteral("3x")},
               mapName, ratios);
        // What filling the selection's own list type costs alone.
        QVector<Entity*> inBand;
        for (Entity* e : qAsConst(canvas->entities)) {
            if (whole.contains(e->rect()))
                inBand.append(e);
        }
        QVector<double> listRatios;
        for (int i = 0; i < rounds; ++i) {
            const double base = scan(whole);
            std::decay_t<decltype(canvas->selection)> list;
            QElapsedTimer timer;
            timer.start();
            list.reserve(inBand.size());
            for (Entity* e : qAsConst(inBand))
                list.append(e);
            listRatios.append(timer.nsecsElapsed() / 1e9 / base);
        }
        report({QStringLiteral("  floor: only appending its %1 entities to the selection").arg(inBand.size()),
                QStringLiteral("the same scan"), QStringLiteral("-")},
               mapName, listRatios);
        canvas->rubberBand = QRect();
    }

    // Dragging 1000 selected objects spread over the shown part of the map.
    {
        Canvas::setScale(1.0);
        QVector<Entity*> chosen;
        QSet<Entity*> taken;
        for (Entity* e : qAsConst(canvas->entities)) {
            if (e->kind() == KindEntity && shown.contains(e->rect()) && chosen.size() < 1000) {
                chosen.append(e);
                taken.insert(e);
            }
        }
        for (Entity* e : qAsConst(canvas->entities)) {
            if (chosen.size() >= 1000)
                break;
            if (e->kind() == KindEntity && !taken.contains(e))
                chosen.append(e);
        }
        // Selected as the canvas's own selection operations do it, anew for
        // every round: undo and redo may leave another selection.
        auto selectChosen = [&] {
            canvas->selectOnly(nullptr);
            for (Entity* e : qAsConst(chosen)) {
                e->setSelected(true);
                canvas->selection.append(e);
            }
            canvas->update();
            QApplication::processEvents();
        };
        // Grabbed where one of them is the topmost entity, so the press keeps
        // the selection.
        auto grabPoint = [&] {
            for (Entity* e : qAsConst(chosen)) {
                const QPoint centre = e->rect().center();
                if (shown.contains(e->rect()) && canvas->entityAt(centre) == e && e->handleAt(centre) == HandleNone)
                    return centre;
            }
            return chosen.first()->rect().center();
        };
        QPoint start;
        TestSupport::PaintCounter counter(canvas);
        auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(p), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(canvas, &event);
        };
        // Until the change is on screen: the canvas hands its areas to update()
        // from a queued call, and the update request that posts may wait for
        // the next turn of the loop, which would bill this repaint to whatever
        // is timed next.
        auto settle = [&] {
            QApplication::processEvents();
            QApplication::sendPostedEvents();
        };
        int step = 0;
        QVector<double> moveRatios, releaseRatios, undoRatios, redoRatios;
        int paintsPerStep = 0;
        for (int i = 0; i < rounds; ++i) {
            selectChosen();
            start = grabPoint();
            send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
            settle();
            double base = blit();
            counter.count = 0;
            QElapsedTimer timer;
            timer.start();
            const int moves = 5;
            for (int m = 0; m < moves; ++m) {
                ++step;
                send(QEvent::MouseMove, start + QPoint(3 * (step % 40), 2 * (step % 30)), Qt::NoButton, Qt::LeftButton);
                settle();
            }
            moveRatios.append(timer.nsecsElapsed() / 1e9 / moves / base);
            paintsPerStep = qMax(paintsPerStep, (counter.count + moves - 1) / moves);
            base = blit();
            timer.restart();
            send(QEvent::MouseButtonRelease, start + QPoint(3 * (step % 40), 2 * (step % 30)), Qt::LeftButton, Qt::NoButton);
            settle();
            releaseRatios.append(timer.nsecsElapsed() / 1e9 / base);
            if (canvas->selection.size() != chosen.size())
                std::printf("  (the press changed the selection: the drag moved %d objects)\n", int(canvas->selection.size()));
            base = blit();
            timer.restart();
            window->onUndo();
            settle();
            undoRatios.append(timer.nsecsElapsed() / 1e9 / base);
            base = blit();
            timer.restart();
            window->onRedo();
            settle();
            redoRatios.append(timer.nsecsElapsed() / 1e9 / base);
            // Back where they started, untimed: drags that added up would carry
            // the objects out of view, and later rounds would repaint less.
            window->onUndo();
            settle();
        }
        canvas->removeEventFilter(&counter);
        report({QStringLiteral("one mouse-move step dragging 1000 selected objects"), QStringLiteral("the 1280x800 blit"),
                QStringLiteral("12x, one repaint")},
               mapName, moveRatios, QStringLiteral("  (%1 repaint(s) per step)").arg(paintsPerStep));
        report({QStringLiteral("mouse release of that drag"), QStringLiteral("the 1280x800 blit"), QStringLiteral("12x")},
               mapName, releaseRatios);
        report({QStringLiteral("its undo"), QStringLiteral("the 1280x800 blit"), QStringLiteral("12x")}, mapName, undoRatios);
        report({QStringLiteral("its redo"), QStringLiteral("the 1280x800 blit"), QStringLiteral("12x")}, mapName, redoRatios);
        canvas->selectOnly(nullptr);
        settle();
    }

    // Open and save against the bare parser and writer. Both sides run under
    // the editor's heap policy, without glibc's fast bins: with them, the
    // bare parse left its freed document unmerged and Open paid for merging
    // it, while Save's freed document was merged inside the bare writer's
    // timing, and both figures were off by half the baseline or more.
    {
        auto bareParse = [&] {
            QElapsedTimer timer;
            timer.start();
            {
                QDomDocument document;
                document.setContent(bytes);
            }
            return timer.nsecsElapsed() / 1e9;
        };
        QVector<double> ratios, paintedRatios;
        // As many rounds as every other figure: with three, one slow run on a
        // noisy machine moved the median.
        const int loops = rounds;
        for (int i = 0; i < loops; ++i) {
            const double base = bareParse();
            QElapsedTimer timer;
            timer.start();
            window->loadFromFile(fileName);
            ratios.append(timer.nsecsElapsed() / 1e9 / base);
            // What the designer waits for: the map shown, its first paint
            // included (which builds the paint index unless Open did).
            canvas->repaint(shown);
            paintedRatios.append(timer.nsecsElapsed() / 1e9 / base);
            // The replaced map is freed on a thread after Open: the next
            // baseline must not share the heap with it.
            window->document.finishFreeing();
        }
        report({QStringLiteral("Open (loadFromFile)"), QStringLiteral("QDomDocument::setContent of the bytes"),
                QStringLiteral("1.0x")},
               mapName, ratios);
        report({QStringLiteral("  Open until the view is painted"), QStringLiteral("the same"), QStringLiteral("-")},
               mapName, paintedRatios);
        // Open without a view: the checked reading and the entities alone.
        QVector<double> loadRatios;
        for (int i = 0; i < loops; ++i) {
            const double base = bareParse();
            MapDocument map;
            MapFile file;
            QElapsedTimer timer;
            timer.start();
            file.load(fileName, map);
            loadRatios.append(timer.nsecsElapsed() / 1e9 / base);
        }
        report({QStringLiteral("  of it: MapFile::load into a MapDocument"), QStringLiteral("the same"),
                QStringLiteral("-")},
               mapName, loadRatios);
    }
    {
        QDomDocument equal;
        equal.setContent(bytes);
        const QString saved = scratch->filePath(QStringLiteral("saved.xml"));
        const QString bare = scratch->filePath(QStringLiteral("bare.xml"));
        QVector<double> ratios, textRatios, elementRatios, bases;
        // As many rounds as every other figure: with three, one slow run on a
        // noisy machine moved the median.
        const int loops = rounds;
        for (int i = 0; i < loops; ++i) {
            QElapsedTimer timer;
            timer.start();
            {
                QFile file(bare);
                file.open(QIODevice::WriteOnly);
                file.write(equal.toByteArray(1));
            }
            const double base = timer.nsecsElapsed() / 1e9;
            bases.append(base);
            timer.restart();
            window->saveToFile(saved, false);
            ratios.append(timer.nsecsElapsed() / 1e9 / base);
            // The text alone: Save then writes it to a temporary file, has
            // the disk take it (QSaveFile's commit), and renames it.
            timer.restart();
            {
                QByteArray text;
                MapFile::mapText(window->document, text);
            }
            textRatios.append(timer.nsecsElapsed() / 1e9 / base);
            // What the objects' own elements cost before any text is written;
            // a switch's element holds its targets, which have no kind of their own.
            timer.restart();
            for (Entity* e : qAsConst(canvas->entities)) {
                XmlElement element;
                if (e->kind() == KindEntity || e->kind() == KindVontrel || e->kind() == KindImage)
                    e->writeXml(element);
            }
            elementRatios.append(timer.nsecsElapsed() / 1e9 / base);
        }
        report({QStringLiteral("Save (saveToFile)"), QStringLiteral("toByteArray(1) of an equal document + write"),
                QStringLiteral("1.0x")},
               mapName, ratios,
               QStringLiteral("  (baseline %1 ms; Save also waits for the disk)").arg(median(bases) * 1e3, 0, 'f', 1));
        report({QStringLiteral("  of it: the text (MapFile::mapText)"), QStringLiteral("the same"), QStringLiteral("-")},
               mapName, textRatios);
        report({QStringLiteral("  floor: only building and freeing each object's element"), QStringLiteral("the same"),
                QStringLiteral("-")},
               mapName, elementRatios);
    }
    window.reset();
    Canvas::setScale(1.0);

    // The map tool's resave as a whole process, which libtiled's reading and
    // writing of a map of as many objects does in about 0.31 s and 29 MB here.
    {
        QVector<double> times, peaks;
        const QString resaved = scratch->filePath(QStringLiteral("resaved.xml"));
        for (int i = 0; i < qMax(5, rounds / 3); ++i) {
            double seconds = 0;
            double peak = 0;
            if (!runTool(scratch->path(), {QStringLiteral("resave"), fileName, resaved}, seconds, peak)) {
                std::printf("stagecrafter-map resave failed (is /usr/bin/time there?)\n");
                break;
            }
            times.append(seconds);
            peaks.append(peak);
        }
        if (!times.isEmpty()) {
            std::sort(times.begin(), times.end());
            std::sort(peaks.begin(), peaks.end());
            std::printf("%-58s %-6s %.3f s (min %.3f, max %.3f), peak %.1f MB (min %.1f, max %.1f)  "
                        "target 0.3 s, 29 MB\n",
                        "stagecrafter-map resave, whole process", qPrintable(mapName), times.at(times.size() / 2),
                        times.first(), times.last(), peaks.at(peaks.size() / 2), peaks.first(), peaks.last());
        }
    }
    // check reads the same file as resave and writes nothing. A run that
    // failed counts as a negative ratio.
    {
        const QString resaved = scratch->filePath(QStringLiteral("resaved.xml"));
        const QVector<double> ratios = alternate(
            [&] { return toolSeconds({QStringLiteral("resave"), fileName, resaved}); },
            [&] { return toolSeconds({QStringLiteral("check"), fileName}); });
        report({QStringLiteral("stagecrafter-map check, whole process"), QStringLiteral("its resave, whole process"),
                QStringLiteral("1.5x")},
               mapName, ratios);
    }
}

// A map of `pairs` switches, each linked to a door near it: a map file, and
// the text the clipboard carries when they are copied.
QByteArray linkedPairs(int pairs)
{
    std::mt19937 random(20261216u + uint(pairs));
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    QByteArray text = "<Map map_format=\"1\">\n <Entities>\n";
    for (int i = 0; i < pairs; ++i) {
        const int x = between(0, pairs * 8) / 32 * 32;
        const int y = -between(0, 9000) / 32 * 32;
        // Layers as a copied part of a real map has them, a few of them
        // mixed: each pasted object lands among the ones before it.
        text += "  <Switch x=\"" + QByteArray::number(x) + "\" y=\"" + QByteArray::number(y) + "\" z=\""
                + QByteArray::number(between(0, 6) * 10) + "\">\n   <Door x=\"" + QByteArray::number(x + 96)
                + "\" y=\"" + QByteArray::number(y) + "\" z=\"" + QByteArray::number(between(0, 6) * 10)
                + "\"/>\n  </Switch>\n";
    }
    text += " </Entities>\n</Map>\n";
    return text;
}

// Pasting linked pairs into an empty map, and undoing it, until the view has
// shown it, against the map tool's resave of a file of the same objects.
void runPaste(int pairs)
{
    auto scratch = TestSupport::enterScratchWorkdir();
    const QByteArray text = linkedPairs(pairs);
    const QString fileName = scratch->filePath(QStringLiteral("pairs.xml"));
    const QString resaved = scratch->filePath(QStringLiteral("resaved.xml"));
    {
        QFile file(fileName);
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }
    const QString what = QStringLiteral("%1k").arg(pairs / 1000);
    std::printf("\n== pasting %d linked switch+door pairs ==\n", pairs);
    auto window = TestSupport::showMainWindow();
    auto settle = [] {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    };
    QVector<double> pasteRatios, undoRatios;
    for (int i = 0; i < qMax(5, rounds / 3); ++i) {
        // A map of its own each round, untimed: the round before left its
        // undone paste in the history, which the next paste would drop.
        window->newMap();
        auto* data = new QMimeData;
        data->setData(MapFragment::MimeType, text);
        QApplication::clipboard()->setMimeData(data);
        settle();
        const double base = toolSeconds({QStringLiteral("resave"), fileName, resaved});
        if (base <= 0) {
            std::printf("stagecrafter-map resave failed\n");
            return;
        }
        QElapsedTimer timer;
        timer.start();
        window->onPaste();
        settle();
        pasteRatios.append(timer.nsecsElapsed() / 1e9 / base);
        if (window->document.selection.size() != 2 * pairs)
            std::printf("  (the paste selected %d objects, not %d)\n", int(window->document.selection.size()), 2 * pairs);
        timer.restart();
        window->onUndo();
        settle();
        undoRatios.append(timer.nsecsElapsed() / 1e9 / base);
        if (!window->document.entities.isEmpty())
            std::printf("  (the undo left %d entries)\n", int(window->document.entities.size()));
    }
    const QString baseline = QStringLiteral("the map tool's resave of them");
    report({QStringLiteral("Paste"), baseline, QStringLiteral("3x")}, what, pasteRatios);
    report({QStringLiteral("its undo"), baseline, QStringLiteral("3x")}, what, undoRatios);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<int> sizes = {20000, 40000};
    int pastedPairs = 20000;
    QString mapOut;
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("-rounds") && i + 1 < arguments.size())
            rounds = qMax(3, arguments.at(++i).toInt());
        else if (arguments.at(i) == QLatin1String("-objects") && i + 1 < arguments.size())
            sizes = arguments.at(++i).toInt() > 0 ? QList<int>{arguments.at(i).toInt()} : QList<int>{};
        else if (arguments.at(i) == QLatin1String("-pairs") && i + 1 < arguments.size())
            pastedPairs = arguments.at(++i).toInt();
        else if (arguments.at(i) == QLatin1String("-write-map") && i + 1 < arguments.size())
            mapOut = arguments.at(++i);
    }
    // Only the first map, for profiling a tool on it.
    if (!mapOut.isEmpty() && !sizes.isEmpty()) {
        int written = 0;
        QFile file(mapOut);
        const bool saved = file.open(QIODevice::WriteOnly) && file.write(generatedMap(sizes.first(), &written)) > 0;
        return saved ? 0 : 1;
    }
    std::printf("median ratio of %d alternate timings against each baseline in the same run\n", rounds);
    for (int objects : sizes)
        runMap(objects);
    if (pastedPairs > 0)
        runPaste(pastedPairs);
    return 0;
}
