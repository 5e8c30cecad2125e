/*
 * Runs the drawing-order commands of the main window and the canvas's own sorting, then compares
 * the resulting list. Each test gets a fresh window from init(), puts one-letter entities on its
 * canvas with fill(), acts, and reads the result back as two short strings: order() gives the
 * names from back to front, layers() the "z" text of each name. A higher "z" lies further back,
 * and among equal ones the place in the list decides. Menu commands are found by their visible
 * text and triggered, so undo and redo are exercised as well.
 */
#include "canvas.h"
#include "entity.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <memory>

namespace {

// The comparison is exact, including case: "Move to Bottom" is found, "Move to bottom" is not.
// Gives null when no entry has the text.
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
        // Holds the entities in the order they were made, so index 0 is A and index 1 is B even
        // when the canvas lists them differently.
        QList<Entity*> made;
        for (int i = 0; i < layers.size(); ++i) {
            auto* e = new Entity(QString(QChar('A' + i)), KindEntity, QPoint(10 * i, 0), false);
            // With 32 units of width and steps of 10, A covers x 0 to 31 and D x 30 to 61, so even
            // four entities all overlap.
            e->setSize(32, 32);
            // A new entity already comes with a "z", so leaving it out means removing it.
            if (layers[i].isNull())
                e->attributes.remove(QStringLiteral("z"));
            else
                e->attributes.insert(QStringLiteral("z"), layers[i]);
            // The canvas picks the place by "z": texts 10, 90, 50 end up as BCA, not ABC.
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
        // The window goes before the scratch directory, so that the directory still exists while
        // the window is being destroyed.
        window.reset();
        scratch.reset();
    }

    // Qt Test runs only private slots that return void, so this one stays a helper although it
    // stands among them. Sorting by name makes the text independent of the drawing order, which
    // order() covers.
    QString layers() const
    {
        QStringList texts;
        for (Entity* e : qAsConst(window->canvas->entities))
            texts << e->typeName() + QLatin1Char('=') + e->attributes.value(QStringLiteral("z"));
        texts.sort();
        return texts.join(QLatin1Char(','));
    }

    // The entities overlap each other: each is 10 units right of the one before.
    void moveCommands_data()
    {
        QTest::addColumn<QStringList>("layers");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("newLayers");
        QTest::addColumn<QString>("newOrder");

        const QStringList equal{"60", "60", "60"};
        QTest::newRow("up with equal layers passes the next one") << equal << "B" << "Move up" << "A=60,B=60,C=60" << "ACB";
        QTest::newRow("down with equal layers passes the one behind") << equal << "B" << "Move down" << "A=60,B=60,C=60" << "BAC";
        QTest::newRow("to top with equal layers") << equal << "B" << "Move to top" << "A=60,B=60,C=60" << "ACB";
        QTest::newRow("to bottom with equal layers") << equal << "B" << "Move to Bottom" << "A=60,B=60,C=60" << "BAC";
        QTest::newRow("to top keeps the selection's own order")
            << QStringList{"60", "60", "60", "60"} << "AC" << "Move to top" << "A=60,B=60,C=60,D=60" << "BDAC";
        // From ABCD with A and C selected, BACD is expected: both end up directly in front of B,
        // and C does not pass D.
        QTest::newRow("up moves the selected ones behind the object passed")
            << QStringList{"60", "60", "60", "60"} << "AC" << "Move up" << "A=60,B=60,C=60,D=60" << "BACD";
        // The mirror case: B and D end up directly behind C, and B does not pass A.
        QTest::newRow("down moves the selected ones in front of the object passed")
            << QStringList{"60", "60", "60", "60"} << "BD" << "Move down" << "A=60,B=60,C=60,D=60" << "ABDC";
        // A is furthest back with 70 and C in front with 50, so a move past another object has to
        // change the "z" of the moved one too.
        const QStringList spread{"70", "60", "50"};
        QTest::newRow("to top takes the front layer") << spread << "A" << "Move to top" << "A=50,B=60,C=50" << "BCA";
        QTest::newRow("to bottom takes the back layer") << spread << "C" << "Move to Bottom" << "A=70,B=60,C=70" << "CAB";
        // B passes C and takes its 50; keeping 60 would contradict its new place in front.
        QTest::newRow("up takes the layer of the object passed") << spread << "B" << "Move up" << "A=70,B=50,C=50" << "ACB";
        QTest::newRow("down takes the layer of the object passed") << spread << "B" << "Move down" << "A=70,B=70,C=50" << "BAC";
    }

    void moveCommands()
    {
        // This local list hides the method of the same name, which is why the method is called
        // through this-> below.
        QFETCH(QStringList, layers);
        QFETCH(QString, selected);
        QFETCH(QString, command);
        QFETCH(QString, newLayers);
        QFETCH(QString, newOrder);
        const QList<Entity*> made = fill(layers);
        const QString layersBefore = this->layers();
        const QString orderBefore = order();
        QVector<Entity*> chosen;
        for (QChar name : selected)
            chosen << made.at(name.unicode() - 'A');
        window->canvas->setSelection(chosen);
        QAction* action = editAction(window.get(), command);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(this->layers(), newLayers);
        QCOMPARE(order(), newOrder);
        // One step, named as the entry, that gives back order and layers.
        QCOMPARE(window->undoAction->text(), QStringLiteral("Undo ") + command);
        window->onUndo();
        QCOMPARE(this->layers(), layersBefore);
        QCOMPARE(order(), orderBefore);
        window->onRedo();
        QCOMPARE(order(), newOrder);
    }

    // The list keeps the order that the file opens with: a new object goes in
    // front, but never before one further forward by its "z", and a linked
    // target's stand-in takes the target's place.
    void newObjectsKeepTheOrderOfTheirLayers()
    {
        fill({"60", "50"});
        auto* placed = new Entity(QStringLiteral("C"), KindEntity, QPoint(0, 0), false);
        // 55 lies between A's 60 and B's 50, so C goes behind B although it is added last.
        placed->attributes.insert(QStringLiteral("z"), QStringLiteral("55"));
        window->canvas->addEntity(placed);
        QCOMPARE(order(), QStringLiteral("ACB"));
        auto* front = new Entity(QStringLiteral("D"), KindEntity, QPoint(0, 0), false);
        // 10 is lower than every other "z" here, so D goes to the very end of the list.
        front->attributes.insert(QStringLiteral("z"), QStringLiteral("10"));
        window->canvas->addEntity(front);
        QCOMPARE(order(), QStringLiteral("ACBD"));
    }

    // Nothing selected, nothing overlapped or nowhere further to go: no step.
    void movesThatChangeNothing_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("apart");
        // The empty selection must leave all four commands without effect, even though the
        // entities overlap.
        for (const char* command : {"Move up", "Move down", "Move to top", "Move to Bottom"})
            QTest::newRow(command) << "" << command << false;
        QTest::newRow("up past nothing it overlaps") << "A" << "Move up" << true;
        QTest::newRow("down past nothing it overlaps") << "C" << "Move down" << true;
        QTest::newRow("to top when in front") << "C" << "Move to top" << false;
        QTest::newRow("to bottom when at the back") << "A" << "Move to Bottom" << false;
    }

    void movesThatChangeNothing()
    {
        QFETCH(QString, selected);
        QFETCH(QString, command);
        QFETCH(bool, apart);
        const QList<Entity*> made = fill({"60", "60", "60"});
        // At 500 units apart and 32 wide, no entity touches another.
        if (apart) {
            for (int i = 0; i < made.size(); ++i)
                made.at(i)->setPos(QPoint(500 * i, 0));
        }
        QVector<Entity*> chosen;
        for (QChar name : selected)
            chosen << made.at(name.unicode() - 'A');
        window->canvas->setSelection(chosen);
        // Counted after filling and selecting, so that only the command can change the number.
        const int steps = window->history.undoStack.size();
        editAction(window.get(), command)->trigger();
        QCOMPARE(order(), QStringLiteral("ABC"));
        QCOMPARE(window->history.undoStack.size(), steps);
        // This also relies on fill(), which adds straight to the canvas, not marking the window as
        // modified.
        QVERIFY(!window->isModified());
    }

    void sortIsStableAndDescending()
    {
        // The letters follow the texts: A is 10, B and D are 60, C is "abc", E is -5, F is empty
        // and G is 70.
        fill({"10", "60", "abc", "60", "-5", "", "70"});
        window->canvas->sortEntities();
        // 70 | 60 60 (B before D) | 10 | "abc" and "" count as 0, C before F | -5
        QCOMPARE(order(), QStringLiteral("GBDACFE"));
    }

    void sortReadsEveryFormOfNumber()
    {
        // Plain whole numbers are read directly; the other forms as before.
        fill({"+3", "1e1", " 7", "007", "2.5", "10", "-0", "1234567890"});
        // Equal values written differently keep the order they were added in: 1e1 (B) before 10
        // (F), and " 7" (C) before 007 (D).
        window->canvas->sortEntities();
        // 1234567890 | 1e1 10 | " 7" 007 | +3 | 2.5 | -0
        QCOMPARE(order(), QStringLiteral("HBFCDAEG"));
    }

    void sortingGivesAMissingLayerAnEmptyOne()
    {
        const QList<Entity*> made = fill({QString(), "5"});
        QVERIFY(!made[0]->attributes.contains(QStringLiteral("z")));
        window->canvas->sortEntities();
        // value() gives an empty text for a missing key as well, so only contains() can tell that
        // the key was really added.
        QVERIFY(made[0]->attributes.contains(QStringLiteral("z")));
        QCOMPARE(made[0]->attributes.value(QStringLiteral("z")), QString());
        // The missing layer counts as 0, which is less than 5, so A comes to lie in front of B.
        QCOMPARE(order(), QStringLiteral("BA"));
    }

    void addingAndRemovingKeepTheOthersInOrder()
    {
        const QList<Entity*> made = fill({"10", "90", "50"});
        // Each new entity in front of those further back by "z".
        QCOMPARE(order(), QStringLiteral("BCA"));
        // Removing takes B off the list without releasing it, so the test deletes it afterwards.
        window->canvas->removeEntity(made[1]);
        QCOMPARE(order(), QStringLiteral("CA"));
        delete made[1];
    }
};

QTEST_MAIN(TestDrawingOrder)
#include "tst_drawingorder.moc"
