// The map core on its own: this program links no Qt Widgets, so everything
// here runs as the map tool and any other program without a window would.
#include "boxentity.h"
#include "commandaddentity.h"
#include "commanddeleteentity.h"
#include "commandlinkentity.h"
#include "commandpasteentities.h"
#include "documentobserver.h"
#include "domcompare.h"
#include "dummyentity.h"
#include "mapdocument.h"
#include "mapfile.h"
#include "mapfragment.h"
#include "maprenderer.h"
#include "switchentity.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <limits>

namespace {

QByteArray readFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fixture(const QString& name)
{
    return QStringLiteral(STAGECRAFTER_TESTDATA "/maps/") + name;
}

int indexOf(const MapDocument& map, Entity* e)
{
    int i = 0;
    for (Entity* listed : map.entities) {
        if (listed == e)
            return i;
        ++i;
    }
    return -1;
}

// Switches each linked to a door, their layers mixed as in a copied part of
// a real map, so that the pasted entries land among one another.
QByteArray linkedPairs(int pairs)
{
    QByteArray text = "<Map><Entities>";
    for (int i = 0; i < pairs; ++i) {
        const QByteArray x = QByteArray::number(i * 64);
        text += "<Switch x=\"" + x + "\" y=\"0\" z=\"" + QByteArray::number(i % 7 * 10) + "\"><Door x=\"" + x
                + "\" y=\"-96\" z=\"" + QByteArray::number(i % 5 * 10) + "\"/></Switch>";
    }
    return text + "</Entities></Map>";
}

// A paste into an empty map, or what follows it.
enum class Step { Paste, UndoPaste, DeletePasted, UndoDelete };

// Seconds that a step takes on the pairs, the least of a few tries;
// negative when the text does not paste.
double stepSeconds(int pairs, Step step)
{
    const QByteArray text = linkedPairs(pairs);
    double least = std::numeric_limits<double>::max();
    for (int attempt = 0; attempt < 5; ++attempt) {
        QVector<Entity*> entries;
        QString error;
        if (!MapFragment::read(text, entries, error))
            return -1;
        MapDocument map;
        QElapsedTimer timer;
        timer.start();
        map.history.push(new CommandPasteEntities(&map, entries, QStringLiteral("Paste")));
        if (step == Step::UndoPaste) {
            timer.restart();
            map.history.undo();
        }
        if (step == Step::DeletePasted || step == Step::UndoDelete) {
            const QVector<Entity*> pasted = map.selection;
            timer.restart();
            map.history.push(new CommandDeleteEntity(&map, pasted));
        }
        if (step == Step::UndoDelete) {
            timer.restart();
            map.history.undo();
        }
        least = qMin(least, timer.nsecsElapsed() / 1e9);
    }
    return least;
}

} // namespace

Q_DECLARE_METATYPE(Step)

namespace {

// Writes down what a view would be told.
class Recorder : public DocumentObserver
{
public:
    explicit Recorder(MapDocument& map)
        : map(map)
    {
        map.setObserver(this);
    }
    ~Recorder() { map.setObserver(nullptr); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    void entityListChanged() override { calls << QStringLiteral("list"); }
    void entityAreaChanged(Entity*) override { calls << QStringLiteral("area"); }
    void mapChanged() override { calls << QStringLiteral("map"); }
    void documentCleared() override { calls << QStringLiteral("cleared with %1 listed").arg(map.entities.size()); }
    void layoutSizeChanged() override { calls << QStringLiteral("layout"); }
    void entityReplaced(Entity*, Entity*) override { calls << QStringLiteral("replaced"); }
    void selectionMarked(const QVector<Entity*>& entries) override
    {
        calls << QStringLiteral("marked %1").arg(entries.size());
    }
    void entitiesReleased(const std::function<bool(Entity*)>& isReleased) override
    {
        for (Entity* e : qAsConst(watched)) {
            if (isReleased(e))
                released << e;
        }
    }

    MapDocument& map;
    QStringList calls;
    // Entities whose release is written down in `released`.
    QList<Entity*> watched;
    QList<Entity*> released;
};

// A box that counts the living instances, so a test can see when one is freed.
class CountedBox : public BoxEntity
{
public:
    CountedBox()
        : BoxEntity(QStringLiteral("Box"), false)
    {
        ++living;
    }
    ~CountedBox() override { --living; }
    // A replaced map's entities are freed on a thread of their own.
    static std::atomic<int> living;
};
std::atomic<int> CountedBox::living{0};

// Counts what entities tell it, from whichever thread they do.
class CountingWatcher : public EntityWatcher
{
public:
    void entityChanged(Entity*) override { ++told; }
    void entityDestroyed(Entity*) override { ++told; }
    std::atomic<int> told{0};
};

} // namespace

class TestMapDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The generated artwork, for the entities' pictures; nothing is written there.
        QVERIFY(QDir::setCurrent(QStringLiteral(STAGECRAFTER_WORKDIR)));
    }

    void goldenFilesReadAndWriteWithoutAWindow_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"everyrule", "switches", "twosections", "wateronly", "withoutmap"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void goldenFilesReadAndWriteWithoutAWindow()
    {
        QFETCH(QString, name);
        MapFile file;
        MapDocument map;
        QVERIFY2(file.load(fixture(name + QStringLiteral(".xml")), map), qPrintable(file.error().describe()));
        QByteArray written;
        QVERIFY(MapFile::mapText(map, written));
        QString error;
        const QDomDocument expected = DomCompare::load(
            fixture(name + QStringLiteral(".expected.xml")),
            {{QStringLiteral("@TODAY@"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}}, &error);
        QVERIFY2(!expected.isNull(), qPrintable(error));
        const QDomDocument actual = DomCompare::parse(QString::fromUtf8(written), {}, &error);
        QVERIFY2(!actual.isNull(), qPrintable(error));
        const QString difference = DomCompare::difference(actual, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A line break written as such in a value is white space to XML, and the
    // game reads a space; only a character reference makes a line break.
    void lineBreaksInValuesReadAsXmlReadsThem()
    {
        const QByteArray text = "<Map name=\"two\nlines\" description=\"two&#xa;lines\"/>";
        MapFile file;
        MapDocument map;
        QVERIFY2(file.parse(text, map), qPrintable(file.error().describe()));
        QCOMPARE(map.properties().name, QStringLiteral("two lines"));
        QCOMPARE(map.properties().description, QStringLiteral("two\nlines"));
        QByteArray written;
        QVERIFY(MapFile::mapText(map, written));
        QVERIFY(written.contains("name=\"two lines\""));
        QVERIFY(written.contains("description=\"two&#xa;lines\""));
    }

    // Every step goes back and forth exactly, and the clean mark says
    // whether the map differs from its file.
    void historyWorksWithoutAView()
    {
        MapDocument map;
        auto* back = new BoxEntity(QStringLiteral("Box"), false);
        auto* front = new BoxEntity(QStringLiteral("Box"), false);
        map.history.push(new CommandAddEntity(&map, back, QPoint(0, 0)));
        map.history.push(new CommandAddEntity(&map, front, QPoint(100, 0)));
        map.markClean();
        QVERIFY(!map.isModified());

        map.history.push(new CommandDeleteEntity(&map, {back}));
        QCOMPARE(indexOf(map, back), -1);
        QVERIFY(map.isModified());
        map.history.undo();
        QCOMPARE(indexOf(map, back), 0); // back in its layer, behind the other
        QCOMPARE(indexOf(map, front), 1);
        QVERIFY(!map.isModified());
        map.history.undo();
        QCOMPARE(indexOf(map, front), -1);
        QVERIFY(map.isModified());
        map.history.redo();
        QCOMPARE(front->pos(), QPoint(100, 0));
        QVERIFY(!map.isModified());
    }

    void linkingPutsAStandInAndUndoTakesItBack()
    {
        MapDocument map;
        auto* sw = new SwitchEntity(0, 0, QStringLiteral("Switch"));
        auto* door = new BoxEntity(QStringLiteral("BombDoor"), false);
        map.history.push(new CommandAddEntity(&map, sw, QPoint(0, 0)));
        map.history.push(new CommandAddEntity(&map, door, QPoint(200, 0)));
        const int doorIndex = indexOf(map, door);
        map.history.push(new CommandLinkEntity(&map, sw, door));
        QCOMPARE(indexOf(map, door), -1);
        QVERIFY(map.contains(door));
        QCOMPARE(sw->targets.size(), 1);
        QCOMPARE(MapDocument::linkedSwitch(map.entities.last()), sw);
        map.history.undo();
        QCOMPARE(indexOf(map, door), doorIndex);
        QVERIFY(sw->targets.isEmpty());
    }

    // A view hears of every change, and of a clearing before the entities go.
    void observerHearsOfChanges()
    {
        MapDocument map;
        Recorder view(map);
        map.addEntity(new BoxEntity(QStringLiteral("Box"), false));
        QCOMPARE(view.calls, (QStringList{"area", "list"}));
        view.calls.clear();
        map.clearMap();
        QVERIFY(view.calls.contains(QStringLiteral("cleared with 0 listed")));
        QVERIFY(map.entities.isEmpty());
    }

    // A command owns what it holds out of the map, and the view and the
    // selection let go of it before it is freed.
    void commandsOwnWhatTheyTakeOut()
    {
        MapDocument map;
        Recorder view(map);
        auto* placed = new CountedBox;
        auto* deleted = new CountedBox;
        view.watched = {placed, deleted};
        map.history.push(new CommandAddEntity(&map, placed, QPoint(0, 0)));
        map.history.push(new CommandAddEntity(&map, deleted, QPoint(50, 0)));
        map.history.push(new CommandDeleteEntity(&map, {deleted}));
        QVERIFY(!map.contains(deleted));
        // Undone and redone, everything stays alive.
        map.history.undo();
        map.history.undo();
        map.history.undo();
        map.history.redo();
        map.history.redo();
        map.history.redo();
        QCOMPARE(CountedBox::living, 2);
        QVERIFY(view.released.isEmpty());

        // Dropped while undone, a placement frees its entity.
        map.history.undo();
        map.history.undo();
        map.history.undo();
        map.history.redo();
        map.selectOnly(placed);
        map.history.push(new CommandAddEntity(&map, new BoxEntity(QStringLiteral("Box"), false), QPoint(5, 5)));
        QCOMPARE(CountedBox::living, 1);
        QCOMPARE(view.released, QList<Entity*>{deleted});
        QVERIFY(map.contains(placed));

        // Done, a deletion holds its entity until the history forgets it.
        view.released.clear();
        map.history.push(new CommandDeleteEntity(&map, {placed}));
        map.selection = {placed};
        QCOMPARE(CountedBox::living, 1);
        map.history.clear();
        QCOMPARE(CountedBox::living, 0);
        QCOMPARE(view.released, QList<Entity*>{placed});
        QVERIFY(map.selection.isEmpty());
    }

    // A large map taken out by clearMap is freed on a thread once asked, and
    // what is made meanwhile starts unselected, whatever the freed were.
    void clearedEntitiesAreFreedWithTheirMarksUnset_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("livingAfterClear");
        QTest::newRow("a small map goes at once") << 10 << 0;
        QTest::newRow("a large map waits to be freed") << 3000 << 3000;
    }

    void clearedEntitiesAreFreedWithTheirMarksUnset()
    {
        QFETCH(int, count);
        QFETCH(int, livingAfterClear);
        auto fill = [](MapDocument& map, int n) {
            QVector<Entity*> made;
            for (int i = 0; i < n; ++i) {
                auto* box = new CountedBox;
                box->setPos(i * 70, 0);
                map.entities.append(box);
                made.append(box);
            }
            map.entitiesChanged();
            return made;
        };
        {
            MapDocument map;
            map.setSelection(fill(map, count));
            map.clearMap();
            QCOMPARE(CountedBox::living.load(), livingAfterClear);
            map.freeClearedEntities();
            map.finishFreeing();
            QCOMPARE(CountedBox::living.load(), 0);
            for (Entity* e : fill(map, count))
                QVERIFY2(!e->isSelected(), "a new object shows as selected");
            // Taken out and never freed by a thread: the document frees them.
            map.clearMap();
        }
        QCOMPARE(CountedBox::living.load(), 0);
    }

    // The view lets go of a cleared map without visiting its entities, so
    // none may tell it anything as they go: not their end, and not what a
    // switch changes in its targets on its way.
    void aClearedMapGoesWithoutTellingItsWatcher_data()
    {
        QTest::addColumn<int>("switches");
        QTest::newRow("a small map, freed at once") << 10;
        QTest::newRow("a large map, freed on a thread") << 1000;
    }

    void aClearedMapGoesWithoutTellingItsWatcher()
    {
        QFETCH(int, switches);
        QByteArray text = "<Map><Entities>";
        for (int i = 0; i < switches; ++i)
            text += QByteArray("<Switch x=\"") + QByteArray::number(i * 200) + "\" y=\"0\"><Box x=\""
                    + QByteArray::number(i * 200 + 100) + "\" y=\"0\"/></Switch>";
        text += "</Entities></Map>";
        MapDocument map;
        MapFile file;
        QVERIFY(file.parse(text, map));
        CountingWatcher watcher;
        int watched = 0;
        for (Entity* e : qAsConst(map.entities)) {
            e->watcher = &watcher;
            if (DummyEntity* dummy = asDummy(e)) {
                dummy->wrappedEntity->watcher = &watcher;
                ++watched;
            }
            ++watched;
        }
        QCOMPARE(watched, 4 * switches); // switch, connector, stand-in, target
        map.clearMap();
        map.freeClearedEntities();
        map.finishFreeing();
        QCOMPARE(watcher.told.load(), 0);
    }

    // A link undone and dropped frees its stand-in; a deleted stand-in goes
    // with its target, which the switch no longer lists.
    void linkedTargetsGoWithTheirStandIns()
    {
        MapDocument map;
        auto* sw = new SwitchEntity(0, 0, QStringLiteral("Switch"));
        auto* target = new CountedBox;
        map.history.push(new CommandAddEntity(&map, sw, QPoint(0, 0)));
        map.history.push(new CommandAddEntity(&map, target, QPoint(100, 0)));
        map.history.push(new CommandLinkEntity(&map, sw, target));
        map.history.undo();
        map.history.push(new CommandLinkEntity(&map, sw, target));
        QCOMPARE(sw->targets.size(), 1);
        // The stand-in takes the target's place in the list.
        Entity* standIn = map.entities.last();
        QVERIFY(asDummy(standIn));
        map.history.push(new CommandDeleteEntity(&map, {standIn}));
        QVERIFY(sw->targets.isEmpty());
        map.history.clear();
        QCOMPARE(CountedBox::living, 0);
        QVERIFY(sw->targets.isEmpty());
    }

    // Large edits take time in proportion to what they change, not to the
    // map times that: ten times the pairs may take twenty times as long at
    // most, where a walk of the whole list for each entry took a hundred
    // times as long.
    void largeEditsGrowWithWhatTheyChange_data()
    {
        QTest::addColumn<Step>("step");
        QTest::newRow("pasting") << Step::Paste;
        QTest::newRow("undoing the paste") << Step::UndoPaste;
        QTest::newRow("deleting what was pasted") << Step::DeletePasted;
        QTest::newRow("undoing the delete") << Step::UndoDelete;
    }

    void largeEditsGrowWithWhatTheyChange()
    {
        QFETCH(Step, step);
        const double few = stepSeconds(400, step);
        const double many = stepSeconds(4000, step);
        QVERIFY2(few > 0 && many > 0, "the pairs must paste");
        QVERIFY2(many < 20 * few, qPrintable(QStringLiteral("4000 pairs took %1 ms, 400 pairs %2 ms")
                                                  .arg(many * 1e3, 0, 'f', 1)
                                                  .arg(few * 1e3, 0, 'f', 1)));
    }

    void onlyAWrittenSaveStampsTheMap()
    {
        MapDocument map;
        MapProperties p = map.properties();
        p.version = 6;
        p.date = QDate(2001, 1, 1);
        map.setProperties(p);
        const MapProperties stamped = map.propertiesToSave();
        QCOMPARE(stamped.version, 7);
        QCOMPARE(stamped.date, QDate::currentDate());
        QCOMPARE(map.properties().version, 6);

        QTemporaryDir dir;
        MapFile file;
        QVERIFY(!file.save(dir.path(), map)); // a folder: refused
        QCOMPARE(map.properties().version, 6);
        const QString target = dir.filePath(QStringLiteral("map.xml"));
        QVERIFY(file.save(target, map));
        map.markSaved(stamped);
        QCOMPARE(map.properties().version, 7);
        QVERIFY(readFile(target).contains("version=\"7\""));

        p.version = std::numeric_limits<int>::max();
        map.setProperties(p);
        QCOMPARE(map.propertiesToSave().version, std::numeric_limits<int>::max());
    }

    // The renderer the map tool and the canvas share.
    void rendererPaintsObjectsAndWater()
    {
        MapDocument map;
        auto* box = new BoxEntity(QStringLiteral("Box"), false);
        box->setPos(QPoint(10, 10));
        map.addEntity(box);
        map.hasWater = true;
        map.waterLevel = 150;
        QImage picture(200, 200, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        {
            QPainter painter(&picture);
            MapRenderer::paintMap(painter, map, picture.size());
        }
        QCOMPARE(QColor(picture.pixel(150, 50)), QColor(Qt::white));
        QVERIFY(QColor(picture.pixel(40, 40)) != QColor(Qt::white));
        const QColor water(picture.pixel(100, 180));
        QVERIFY2(water.blue() > water.red() && water != QColor(Qt::white), "no water band below the surface");
        QCOMPARE(QColor(picture.pixel(100, 140)), QColor(Qt::white));
    }
};

QTEST_MAIN(TestMapDocument)
#include "tst_mapdocument.moc"
