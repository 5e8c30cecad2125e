#include "entity.h"
#include "spatialindex.h"

#include <QLineF>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

// Whether the line from a to b passes through rect, clipped the slow,
// well-known way (Liang and Barsky) rather than as the index lists it.
bool crosses(QPointF a, QPointF b, const QRect& rect)
{
    const QRectF r(rect.normalized());
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = qMax(t0, t);
        else
            t1 = qMin(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// What the index must answer, worked out the slow way from what is painted:
// the areas, and the link lines themselves.
struct Painted {
    PaintedBounds bounds;
    QVector<QLineF> lines;

    bool touches(const QRect& rect) const
    {
        for (const QRect& area : bounds.areas) {
            if (area.normalized().intersects(rect))
                return true;
        }
        for (const QLineF& line : lines) {
            if (crosses(line.p1(), line.p2(), rect))
                return true;
        }
        return false;
    }
};

struct Model {
    QMap<int, Painted> paintedOf;
};

// An item as the canvas makes them: a rectangle, perhaps with link lines, a
// frame around it, a degenerate or turned-around area, or a box long enough
// to be kept aside from the cells.
struct Shape {
    QRect rect;
    QVector<QPointF> lineEnds;
    bool framed = false;
    bool turned = false;
    bool huge = false;

    Painted painted() const
    {
        Painted painted;
        for (QPointF end : lineEnds) {
            Entity::addLineBounds(painted.bounds, QRectF(rect).center(), end);
            painted.lines.append(QLineF(QRectF(rect).center(), end));
        }
        QVector<QRect>& areas = painted.bounds.areas;
        if (framed)
            areas.append(rect.adjusted(-7, -7, 7, 7));
        if (turned)
            areas.append(QRect(rect.topLeft(), QSize(-40, -30)));
        areas.append(QRect(rect.topLeft(), QSize(0, 5)));
        areas.append(huge ? QRect(rect.topLeft(), QSize(8000000, 64)) : rect);
        return painted;
    }
};

} // namespace

class TestSpatialIndex : public QObject
{
    Q_OBJECT

    QRandomGenerator random{20261215};

    int between(int low, int high) { return low + int(random.bounded(quint32(high - low + 1))); }

    QPointF somewhere() { return QPointF(between(-30000, 30000), between(-12000, 12000)); }

    Shape makeShape()
    {
        Shape shape;
        shape.rect = QRect(QPoint(between(-30000, 30000), between(-12000, 12000)), QSize(between(1, 900), between(1, 900)));
        const int lines = random.bounded(4) == 0 ? between(1, 3) : 0;
        for (int i = 0; i < lines; ++i)
            shape.lineEnds.append(somewhere());
        shape.framed = random.bounded(3) == 0;
        shape.turned = random.bounded(10) == 0;
        shape.huge = random.bounded(40) == 0;
        return shape;
    }

    // A change the editor makes: a drag step, a far end of a line moving, a
    // resize, a jump elsewhere, a new look altogether.
    void change(Shape& shape)
    {
        switch (random.bounded(5)) {
        case 0:
            shape.rect.translate(between(-6, 6), between(-6, 6));
            break;
        case 1:
            // A step of a drag, or a jump of an undo to other cells.
            if (!shape.lineEnds.isEmpty()) {
                const int reach = random.bounded(3) == 0 ? 1500 : 40;
                shape.lineEnds[random.bounded(shape.lineEnds.size())] += QPointF(between(-reach, reach), between(-reach, reach));
            }
            break;
        case 2:
            shape.rect.setSize(QSize(between(1, 2500), between(1, 2500)));
            break;
        case 3:
            shape.rect.moveTo(between(-30000, 30000), between(-12000, 12000));
            break;
        default:
            shape = makeShape();
        }
    }

    void compare(const SpatialIndex& index, const Model& model, const QRect& rect, const QByteArray& when)
    {
        QVector<int> found;
        index.query(rect, found);
        const QSet<int> reported(found.cbegin(), found.cend());
        QVERIFY2(reported.size() == found.size(), when + ": an item was reported twice");
        for (auto it = model.paintedOf.cbegin(); it != model.paintedOf.cend(); ++it) {
            if (it.value().touches(rect))
                QVERIFY2(reported.contains(it.key()),
                         when + ": an entity over the area was missed, so it would not be painted or hit");
        }
        for (int id : found) {
            QVERIFY2(model.paintedOf.contains(id), when + ": a removed item was reported");
            QVERIFY2(index.bounds(id).intersects(rect.normalized()), when + ": an item far from the area was reported");
        }
    }

private slots:
    void answersEveryQueryAsTheAreasDo()
    {
        SpatialIndex index;
        Model model;
        QMap<int, Shape> shapes;
        for (int step = 0; step < 2500; ++step) {
            const int id = between(0, 119);
            const QByteArray when = "step " + QByteArray::number(step);
            if (shapes.contains(id) && random.bounded(12) == 0) {
                index.remove(id);
                shapes.remove(id);
                model.paintedOf.remove(id);
                QVERIFY2(!index.contains(id) && index.bounds(id).isNull(), when + ": a removed item is still listed");
            } else {
                Shape shape = shapes.value(id, makeShape());
                if (shapes.contains(id))
                    change(shape);
                shapes[id] = shape;
                model.paintedOf[id] = shape.painted();
                index.insert(id, model.paintedOf[id].bounds);
                QCOMPARE(index.bounds(id), model.paintedOf[id].bounds.united());
            }
            // Around the item just changed, somewhere at random, and now and
            // then around the whole map (answered by a pass over the items).
            const QRect near = model.paintedOf.value(id).bounds.united().adjusted(-3, -3, 3, 3);
            if (!near.isNull())
                compare(index, model, near, when);
            // Small areas along its lines, where a listing left behind would show.
            for (const QLineF& line : model.paintedOf.value(id).lines) {
                for (double t : {0.0, 0.3, 0.7, 1.0})
                    compare(index, model, QRect(line.pointAt(t).toPoint() - QPoint(2, 2), QSize(4, 4)), when);
            }
            const QPointF at = somewhere();
            compare(index, model, QRect(at.toPoint(), QSize(between(1, 3000), between(1, 3000))), when);
            if (step % 100 == 0)
                compare(index, model, QRect(-50000, -50000, 100000, 100000), when);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void aLongLineIsFoundAlongItAndNowhereElse_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::newRow("diagonal") << QPointF(0.5, 0.5) << QPointF(40000, 40000);
        QTest::newRow("shallow") << QPointF(0, 0) << QPointF(40000, 9000.5);
        QTest::newRow("steep, drawn upwards") << QPointF(3000, 25000) << QPointF(-2000, -20000);
        QTest::newRow("backwards") << QPointF(40000, 30000) << QPointF(-5000, -1000);
        QTest::newRow("along a cell edge") << QPointF(1024, -3000) << QPointF(1024, 30000);
    }

    // A link across the map: found under every part of it, but not listed in
    // the cells of the whole region around it, where a small repaint would
    // then have to paint it.
    void aLongLineIsFoundAlongItAndNowhereElse()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        SpatialIndex index;
        PaintedBounds painted;
        Entity::addLineBounds(painted, from, to);
        index.insert(7, painted);
        const QLineF line(from, to);
        const QPointF away = QPointF(line.normalVector().unitVector().dx(), line.normalVector().unitVector().dy()) * 4096;
        for (double t = 0; t <= 1.0; t += 1.0 / 64) {
            const QPointF at = line.pointAt(t);
            QVector<int> found;
            index.query(QRect(at.toPoint() - QPoint(2, 2), QSize(4, 4)), found);
            QVERIFY2(found == QVector<int>{7}, qPrintable(QStringLiteral("missed at t = %1").arg(t)));
            for (const QPointF& beside : {at + away, at - away}) {
                found.clear();
                index.query(QRect(beside.toPoint() - QPoint(2, 2), QSize(4, 4)), found);
                QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("found four cells beside it at t = %1").arg(t)));
            }
        }
    }

    void emptyAndClearedIndexAnswerNothing()
    {
        SpatialIndex index;
        QVector<int> found;
        index.query(QRect(-10, -10, 20, 20), found);
        PaintedBounds painted;
        painted.areas.append(QRect(0, 0, 5, 5));
        index.insert(3, painted);
        index.clear();
        index.query(QRect(-10, -10, 20, 20), found);
        QVERIFY(found.isEmpty());
        QVERIFY(!index.contains(3));
    }
};

QTEST_GUILESS_MAIN(TestSpatialIndex)
#include "tst_spatialindex.moc"
