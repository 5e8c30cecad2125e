#include "entity.h"
#include "spatialindex.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

// What the index must answer, worked out the slow way from the areas themselves.
struct Model {
    QMap<int, QVector<QRect>> areasOf;

    static bool touches(const QVector<QRect>& areas, const QRect& rect)
    {
        for (const QRect& area : areas) {
            if (area.normalized().intersects(rect))
                return true;
        }
        return false;
    }

    static QRect boundsOf(const QVector<QRect>& areas)
    {
        QRect bounds;
        for (const QRect& area : areas) {
            const QRect r = area.normalized();
            if (!r.isEmpty())
                bounds = bounds.isNull() ? r : bounds.united(r);
        }
        return bounds;
    }
};

// An item as the canvas makes them: a rectangle, perhaps with link lines cut
// into pieces, a frame around it, a degenerate or turned-around area, or a
// box long enough to be kept aside from the cells.
struct Shape {
    QRect rect;
    QVector<QPointF> lineEnds;
    bool framed = false;
    bool turned = false;
    bool huge = false;

    QVector<QRect> areas() const
    {
        QVector<QRect> areas;
        for (QPointF end : lineEnds)
            Entity::addLineBounds(areas, QRectF(rect).center(), end);
        if (framed)
            areas.append(rect.adjusted(-7, -7, 7, 7));
        if (turned)
            areas.append(QRect(rect.topLeft(), QSize(-40, -30)));
        areas.append(QRect(rect.topLeft(), QSize(0, 5)));
        areas.append(huge ? QRect(rect.topLeft(), QSize(8000000, 64)) : rect);
        return areas;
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
            if (!shape.lineEnds.isEmpty())
                shape.lineEnds[random.bounded(shape.lineEnds.size())] += QPointF(between(-40, 40), between(-40, 40));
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
        for (auto it = model.areasOf.cbegin(); it != model.areasOf.cend(); ++it) {
            if (Model::touches(it.value(), rect))
                QVERIFY2(reported.contains(it.key()),
                         when + ": an entity over the area was missed, so it would not be painted or hit");
        }
        for (int id : found) {
            QVERIFY2(model.areasOf.contains(id), when + ": a removed item was reported");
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
                model.areasOf.remove(id);
                QVERIFY2(!index.contains(id) && index.bounds(id).isNull(), when + ": a removed item is still listed");
            } else {
                Shape shape = shapes.value(id, makeShape());
                if (shapes.contains(id))
                    change(shape);
                shapes[id] = shape;
                model.areasOf[id] = shape.areas();
                index.insert(id, model.areasOf[id]);
                QCOMPARE(index.bounds(id), Model::boundsOf(model.areasOf[id]));
            }
            // Around the item just changed, somewhere at random, and now and
            // then around the whole map (answered by a pass over the items).
            const QRect near = Model::boundsOf(model.areasOf.value(id)).adjusted(-3, -3, 3, 3);
            if (!near.isNull())
                compare(index, model, near, when);
            const QPointF at = somewhere();
            compare(index, model, QRect(at.toPoint(), QSize(between(1, 3000), between(1, 3000))), when);
            if (step % 100 == 0)
                compare(index, model, QRect(-50000, -50000, 100000, 100000), when);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void emptyAndClearedIndexAnswerNothing()
    {
        SpatialIndex index;
        QVector<int> found;
        index.query(QRect(-10, -10, 20, 20), found);
        index.insert(3, {QRect(0, 0, 5, 5)});
        index.clear();
        index.query(QRect(-10, -10, 20, 20), found);
        QVERIFY(found.isEmpty());
        QVERIFY(!index.contains(3));
    }
};

QTEST_GUILESS_MAIN(TestSpatialIndex)
#include "tst_spatialindex.moc"
