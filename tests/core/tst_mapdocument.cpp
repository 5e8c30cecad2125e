// The map core on its own: this program links no Qt Widgets, so everything
// here runs as the map tool and any other program without a window would.
#include "boxentity.h"
#include "commandaddentity.h"
#include "commanddeleteentity.h"
#include "commandlinkentity.h"
#include "documentobserver.h"
#include "domcompare.h"
#include "dummyentity.h"
#include "mapdocument.h"
#include "mapfile.h"
#include "maprenderer.h"
#include "switchentity.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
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
    void addEntitiesInUse(QList<Entity*>& inUse) override { inUse += held; }
    void entitiesReleased(const std::function<bool(Entity*)>&) override { calls << QStringLiteral("released"); }

    MapDocument& map;
    QStringList calls;
    QList<Entity*> held;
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

    // Dropping commands frees what only they held, and never what the view
    // still holds for a gesture in progress.
    void historyKeepsWhatTheViewHolds()
    {
        MapDocument map;
        Recorder view(map);
        auto* held = new BoxEntity(QStringLiteral("Box"), false);
        map.history.push(new CommandAddEntity(&map, held, QPoint(0, 0)));
        map.history.undo();
        view.held = {held};
        map.history.push(new CommandAddEntity(&map, new BoxEntity(QStringLiteral("Box"), false), QPoint(5, 5)));
        QVERIFY(!view.calls.contains(QStringLiteral("released")));
        QCOMPARE(held->pos(), QPoint(0, 0)); // freed, AddressSanitizer would stop here
        view.held.clear();
        // The gesture ends by recording it again, as the canvas's do.
        map.history.push(new CommandAddEntity(&map, held, QPoint(10, 0)));
        QCOMPARE(indexOf(map, held), 1);

        map.history.undo();
        map.history.undo();
        map.history.push(new CommandAddEntity(&map, new BoxEntity(QStringLiteral("Box"), false), QPoint(5, 5)));
        QVERIFY(view.calls.contains(QStringLiteral("released")));
        // Both undone boxes are gone with their commands; LeakSanitizer would tell.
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
