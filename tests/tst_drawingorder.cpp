#include "canvas.h"
#include "entity.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <memory>

namespace {

QAction* editAction(MainWindow* window, const QString& text)
{
    for (QAction* action : window->editMenu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class TestDrawingOrder : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    std::unique_ptr<MainWindow> window;

    // Entities named A, B, C ... with the given "z" texts, listed in this order
    // (the first at the back); a null text leaves the entity without "z".
    QList<Entity*> fill(const QStringList& layers)
    {
        QList<Entity*> made;
        for (int i = 0; i < layers.size(); ++i) {
            auto* e = new Entity(QString(QChar('A' + i)), KindEntity, QPoint(10 * i, 0), false);
            if (layers[i].isNull())
                e->attributes.remove(QStringLiteral("z"));
            else
                e->attributes.insert(QStringLiteral("z"), layers[i]);
            window->canvas->addEntity(e);
            made << e;
        }
        return made;
    }

    QString order() const
    {
        QString names;
        for (Entity* e : qAsConst(window->canvas->entities))
            names += e->typeName();
        return names;
    }

private slots:
    void init()
    {
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
    }
    void cleanup()
    {
        window.reset();
        scratch.reset();
    }

    void moveCommands_data()
    {
        QTest::addColumn<QStringList>("layers");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("newLayer");
        QTest::addColumn<QString>("newOrder");

        const QStringList equal{"60", "60", "60"};
        QTest::newRow("up with equal layers brings B to the front") << equal << "B" << "Move up" << "59" << "ACB";
        QTest::newRow("down with equal layers sends B to the back") << equal << "B" << "Move down" << "61" << "BAC";
        QTest::newRow("to top with equal layers changes nothing") << equal << "B" << "Move to top" << "60" << "ABC";
        QTest::newRow("to bottom with equal layers changes nothing") << equal << "B" << "Move to Bottom" << "60" << "ABC";
        const QStringList spread{"70", "60", "50"};
        QTest::newRow("to top copies the back layer and stops in front of it")
            << spread << "C" << "Move to top" << "70" << "ACB";
        QTest::newRow("to bottom copies the front layer and stops behind it")
            << spread << "A" << "Move to Bottom" << "50" << "BAC";
        QTest::newRow("up from a fraction") << QStringList{"0.5"} << "A" << "Move up" << "-0.5" << "A";
        QTest::newRow("text that is no number counts as 0")
            << QStringList{"abc", "60"} << "A" << "Move down" << "1" << "BA";
        QTest::newRow("six significant digits, shortest form")
            << QStringList{"1234567"} << "A" << "Move down" << "1.23457e+06" << "A";
    }

    void moveCommands()
    {
        QFETCH(QStringList, layers);
        QFETCH(QString, selected);
        QFETCH(QString, command);
        QFETCH(QString, newLayer);
        QFETCH(QString, newOrder);
        const QList<Entity*> made = fill(layers);
        Entity* chosen = made.at(selected.at(0).unicode() - 'A');
        window->canvas->setSelection({chosen});
        QAction* action = editAction(window.get(), command);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(chosen->attributes.value(QStringLiteral("z")), newLayer);
        QCOMPARE(order(), newOrder);
    }

    void commandsWithNothingSelected_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("newOrder");
        // The entity with "z" 80 was added last, so it starts in front.
        QTest::newRow("up still sorts") << "Move up" << "BA";
        QTest::newRow("to top still sorts") << "Move to top" << "BA";
        QTest::newRow("down does nothing") << "Move down" << "AB";
        QTest::newRow("to bottom does nothing") << "Move to Bottom" << "AB";
    }

    void commandsWithNothingSelected()
    {
        QFETCH(QString, command);
        QFETCH(QString, newOrder);
        fill({"60", "80"});
        editAction(window.get(), command)->trigger();
        QCOMPARE(order(), newOrder);
    }

    void sortIsStableAndDescending()
    {
        fill({"10", "60", "abc", "60", "-5", "", "70"});
        window->canvas->sortEntities();
        // 70 | 60 60 (B before D) | 10 | "abc" and "" count as 0, C before F | -5
        QCOMPARE(order(), QStringLiteral("GBDACFE"));
    }

    void sortReadsEveryFormOfNumber()
    {
        // Plain whole numbers are read directly; the other forms as before.
        fill({"+3", "1e1", " 7", "007", "2.5", "10", "-0", "1234567890"});
        window->canvas->sortEntities();
        // 1234567890 | 1e1 10 | " 7" 007 | +3 | 2.5 | -0
        QCOMPARE(order(), QStringLiteral("HBFCDAEG"));
    }

    void sortingGivesAMissingLayerAnEmptyOne()
    {
        const QList<Entity*> made = fill({QString(), "5"});
        QVERIFY(!made[0]->attributes.contains(QStringLiteral("z")));
        window->canvas->sortEntities();
        QVERIFY(made[0]->attributes.contains(QStringLiteral("z")));
        QCOMPARE(made[0]->attributes.value(QStringLiteral("z")), QString());
        QCOMPARE(order(), QStringLiteral("BA"));
    }

    void addingAndRemovingKeepTheOthersInOrder()
    {
        const QList<Entity*> made = fill({"10", "90", "50"});
        // Added regardless of "z": each new entity is in front.
        QCOMPARE(order(), QStringLiteral("ABC"));
        window->canvas->removeEntity(made[1]);
        QCOMPARE(order(), QStringLiteral("AC"));
        delete made[1];
    }
};

QTEST_MAIN(TestDrawingOrder)
#include "tst_drawingorder.moc"
