// Benchmarks on a large generated map: reading, writing, painting, hit testing
// and sorting. Run by hand with scripts/bench; ctest never runs it.
#include "canvas.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QDomDocument>
#include <QPainter>
#include <QTest>

namespace {

// About twelve thousand objects: rows of boxes, switches with doors, enemies and pictures.
QDomDocument hugeMap()
{
    QDomDocument document;
    QDomElement map = document.createElement("Map");
    map.setAttribute("map_format", 1);
    document.appendChild(map);
    QDomElement vontrels = document.createElement("Vontrels");
    QDomElement entities = document.createElement("Entities");
    QDomElement images = document.createElement("Images");
    map.appendChild(vontrels);
    map.appendChild(entities);
    map.appendChild(images);
    for (int i = 0; i < 8000; ++i) {
        QDomElement box = document.createElement("Box");
        box.setAttribute("x", (i % 200) * 96);
        box.setAttribute("y", -(i / 200) * 64);
        box.setAttribute("width", 96);
        box.setAttribute("height", 32);
        box.setAttribute("z", QString::number(i % 7 * 10));
        entities.appendChild(box);
    }
    for (int i = 0; i < 1000; ++i) {
        QDomElement sw = document.createElement("Switch");
        sw.setAttribute("x", (i % 100) * 190);
        sw.setAttribute("y", -(i / 100) * 300 - 64);
        QDomElement door = document.createElement("Door");
        door.setAttribute("x", (i % 100) * 190 + 80);
        door.setAttribute("y", -(i / 100) * 300 - 96);
        sw.appendChild(door);
        entities.appendChild(sw);
        QDomElement shark = document.createElement("Shark");
        shark.setAttribute("x", (i % 100) * 190);
        shark.setAttribute("y", -(i / 100) * 300 - 150);
        entities.appendChild(shark);
    }
    for (int i = 0; i < 2000; ++i) {
        QDomElement tree = document.createElement("tree");
        tree.setAttribute("x", (i % 100) * 190);
        tree.setAttribute("y", -(i / 100) * 200 - 160);
        tree.setAttribute("width", 96);
        tree.setAttribute("height", 160);
        images.appendChild(tree);
    }
    for (int i = 0; i < 200; ++i) {
        QDomElement creature = document.createElement("Vontrel");
        creature.setAttribute("type", "Vontrel");
        creature.setAttribute("x", i * 64);
        creature.setAttribute("y", -120);
        vontrels.appendChild(creature);
    }
    return document;
}

} // namespace

class BenchHugeMap : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    std::unique_ptr<MainWindow> window;
    QDomDocument document;

private slots:
    void initTestCase()
    {
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
        document = hugeMap();
        window->canvas->readMap(document);
    }

    void cleanupTestCase()
    {
        window.reset();
        scratch.reset();
    }

    void readMap()
    {
        QBENCHMARK_ONCE {
            window->canvas->readMap(document);
        }
        QVERIFY(window->canvas->entities.size() > 12000);
    }

    void writeMap()
    {
        QString text;
        QBENCHMARK {
            QDomDocument out;
            QDomElement root = out.createElement("Map");
            QDomElement vontrels = out.createElement("Vontrels");
            QDomElement entities = out.createElement("Entities");
            QDomElement images = out.createElement("Images");
            window->canvas->writeMap(out, root, entities, vontrels, images);
            out.appendChild(root);
            root.appendChild(vontrels);
            root.appendChild(entities);
            root.appendChild(images);
            text = out.toString(1);
        }
        QVERIFY(!text.isEmpty());
    }

    void paintViewport_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("zoom 1") << 1.0;
        QTest::newRow("zoom 0.1") << 0.1;
    }

    void paintViewport()
    {
        QFETCH(double, zoom);
        Canvas::setScale(zoom);
        QImage target(1280, 720, QImage::Format_ARGB32_Premultiplied);
        Canvas* canvas = window->canvas;
        // What a repaint of the visible part costs: the viewport over the middle of the map.
        const QPoint middle(0, 3400);
        QBENCHMARK {
            QPainter painter(&target);
            painter.translate(-middle * zoom);
            canvas->paintMap(painter, QSize(7000, 7000), true);
        }
        Canvas::setScale(1.0);
    }

    void hitTest()
    {
        Canvas* canvas = window->canvas;
        QBENCHMARK {
            for (int x = 0; x < 7000; x += 700)
                canvas->entityAt(QPoint(x, 3500));
        }
    }

    void sortEntities()
    {
        QBENCHMARK {
            window->canvas->sortEntities();
        }
    }
};

QTEST_MAIN(BenchHugeMap)
#include "bench_hugemap.moc"
