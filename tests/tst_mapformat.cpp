/*
 * Checks how map files become canvas entities and how the canvas is written back to XML. The tests
 * feed XML text or fixture files to the reader, look at the entities and properties that result,
 * and compare what is saved with an expected document. Reading brings content onto the canvas by a
 * shift and adds the map's adjustments; writing takes both off again, so the lowest bottom edge of
 * an unadjusted map lands on 0. Much of the arithmetic in the rows follows from this, from a
 * canvas of 7000 by 7000 and from shifts in whole steps of 64. A fresh window and scratch
 * directory are made before each test and each data row.
 */
#include "areaconstraintentity.h"
#include "boxentity.h"
#include "canvas.h"
#include "domcompare.h"
#include "doorentity.h"
#include "dummyentity.h"
#include "entity.h"
#include "imageentity.h"
#include "mainwindow.h"
#include "mapfile.h"
#include "mapreader.h"
#include "mapformat.h"
#include "mappropertiesdialog.h"
#include "movingenemy.h"
#include "path.h"
#include "portalentity.h"
#include "switchentity.h"
#include "testsupport.h"
#include "trophyentity.h"

#include <QDomDocument>
#include <QDomNodeList>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <limits>

// Lets QtTest keep a MapProperties in a QVariant, which addColumn and QFETCH need for the column
// of expected properties.
Q_DECLARE_METATYPE(MapProperties)

namespace {

const int intMax = std::numeric_limits<int>::max();
const int intMin = std::numeric_limits<int>::min();

// In the form in which the writer stores a map's date, so it can be compared with the attribute or
// put into an expected document.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Text that does not parse only gives a warning here, and the null document is returned. The
// failure itself has to come from the check the caller makes afterwards.
QDomDocument parseOrFail(const QString& text)
{
    QString error;
    const QDomDocument document = DomCompare::parse(text, {}, &error);
    if (document.isNull())
        qWarning("test document does not parse: %s", qPrintable(error));
    return document;
}

// What saving does with the document, minus the file.
QDomDocument save(Canvas* canvas)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Map"));
    QDomElement vontrels = document.createElement(QStringLiteral("Vontrels"));
    QDomElement entities = document.createElement(QStringLiteral("Entities"));
    QDomElement images = document.createElement(QStringLiteral("Images"));
    // Fills the sections before they are attached to anything. The order in which they are
    // appended below is the order of the saved file: Vontrels, Entities, Images.
    canvas->writeMap(document, root, entities, vontrels, images);
    document.appendChild(root);
    root.appendChild(vontrels);
    root.appendChild(entities);
    root.appendChild(images);
    return document;
}

// A short name for what the reader made of an element.
QString classOf(Entity* e)
{
    // The first cast that succeeds decides, so a class that derives from another one in this chain
    // has to be tested before its base.
    if (dynamic_cast<BoxEntity*>(e))
        return QStringLiteral("box");
    if (dynamic_cast<PortalEntity*>(e))
        return QStringLiteral("portal");
    if (dynamic_cast<AreaConstraintEntity*>(e))
        return QStringLiteral("area constraint");
    if (dynamic_cast<SwitchEntity*>(e))
        return QStringLiteral("switch");
    if (dynamic_cast<MovingEnemy*>(e))
        return QStringLiteral("enemy");
    if (dynamic_cast<TrophyEntity*>(e))
        return QStringLiteral("trophy");
    if (dynamic_cast<DoorEntity*>(e))
        return QStringLiteral("door");
    if (dynamic_cast<ImageEntity*>(e))
        return QStringLiteral("image");
    return QStringLiteral("plain");
}

// The drawing order as text: representatives name what they stand for,
// connectors the switch they belong to.
QStringList describeOrder(const QLinkedList<Entity*>& list)
{
    QStringList order;
    for (Entity* e : list) {
        // Representatives and connectors are tested before the general case because they are
        // entities too, and their own type name would not say which object they belong to.
        if (auto* dummy = dynamic_cast<DummyEntity*>(e))
            order << QStringLiteral("dummy ") + dummy->wrappedEntity->typeName();
        else if (auto* connector = dynamic_cast<ConnectorEntity*>(e))
            order << QStringLiteral("connector ") + connector->switchEntity->typeName();
        else
            order << e->typeName();
    }
    return order;
}

// Empty root attributes are fine: "<Map >" is well-formed. Both parts go into one arg call, so a
// percent sign inside the attributes is not taken for the second placeholder.
QString mapWith(const QString& rootAttributes, const QString& entities)
{
    return QStringLiteral("<Map %1><Entities>%2</Entities></Map>").arg(rootAttributes, entities);
}

// The box as the writer is expected to put it out, defaults included. The seed is fixed at 7, so a
// test that compares with this must give its box the same seed.
QString boxElement(int x, int y, int w, int h)
{
    return QStringLiteral("<Box x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" top=\"1\" left=\"1\" bottom=\"1\" "
                          "right=\"1\" invisible=\"0\" seed=\"7\" z=\"60\"/>")
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h);
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray readBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Comparing the count of bytes also catches a write that was cut short, not only one that failed.
bool writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every saving raises the map's version; apart from it a file that is read
// and saved again must not change.
QByteArray withoutVersion(const QByteArray& text)
{
    // The leading blank keeps attributes whose names merely end in "version" out of it, and the
    // digits-only pattern leaves an XML declaration's version="1.0" alone.
    return QString::fromUtf8(text).remove(QRegularExpression(QStringLiteral(" version=\"\\d+\""))).toUtf8();
}

// Where every element of a map file sits: tag and coordinates, sorted, as
// the drawing order may write the elements of a section in another order.
QStringList coordinatesOf(const QByteArray& text)
{
    QDomDocument document;
    document.setContent(text);
    QStringList out;
    // The asterisk matches elements of all names at any depth, so the Pos points of a path and
    // objects inside switches would be listed too.
    const QDomNodeList all = document.elementsByTagName(QStringLiteral("*"));
    for (int i = 0; i < all.count(); ++i) {
        const QDomElement e = all.item(i).toElement();
        // One of the two attributes is enough; a missing one shows as an empty place. Elements
        // with neither, such as the root and the sections, are left out.
        if (e.hasAttribute(QStringLiteral("x")) || e.hasAttribute(QStringLiteral("y")))
            out << QStringLiteral("%1 %2,%3").arg(e.tagName(), e.attribute(QStringLiteral("x")), e.attribute(QStringLiteral("y")));
    }
    out.sort();
    return out;
}

// Entities whose bottom edge or left edge lies off a grid of 64 lines.
QStringList offTheGrid(const QLinkedList<Entity*>& list)
{
    QStringList off;
    for (Entity* e : list) {
        // A connector has no place of its own to keep on the grid: it follows its switch.
        if (e->kind() == KindConnector)
            continue;
        const QRect r = e->rect();
        // QRect's bottom is the last row inside the rectangle, so one is added to get the edge. A
        // box at 3456 with height 64 has bottom 3519, and 3520 is 55 times 64. The test for a
        // non-zero remainder works for negative coordinates as well.
        if (r.left() % 64 != 0 || (r.bottom() + 1) % 64 != 0)
            off << QStringLiteral("%1 at %2,%3").arg(e->typeName()).arg(r.left()).arg(r.top());
    }
    return off;
}

// Keeps the order of the list, unlike coordinatesOf, so comparing two of these also compares the
// drawing order. Connectors are included.
QStringList placesOf(const QLinkedList<Entity*>& list)
{
    QStringList out;
    for (Entity* e : list)
        out << QStringLiteral("%1 %2,%3").arg(e->typeName()).arg(e->pos().x()).arg(e->pos().y());
    return out;
}

} // namespace

// The window, its canvas and the scratch directory are members because init and cleanup, which
// QtTest runs around each test and data row, have to share them with the tests.
class TestMapFormat : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    // Declared after the scratch directory, so that even without cleanup the window would be
    // destroyed first.
    std::unique_ptr<MainWindow> window;
    // Borrowed from the window, which owns it; valid only between init and cleanup.
    Canvas* canvas = nullptr;

    MapPropertiesDialog* dialog() { return window->mapPropertiesDialog; }

    // Lists the objects an "Entities" section of these elements reads as, in
    // file order and where the file puts them: neither placed nor sorted.
    void readObjects(const QString& elements)
    {
        MapFile file;
        MapReader reader;
        const QByteArray text = QStringLiteral("<Entities>%1</Entities>").arg(elements).toUtf8();
        // A failed check leaves only this helper, not the test that called it, so callers verify
        // the number of entities next.
        QVERIFY2(file.parse(text, reader), qPrintable(file.error().describe()));
        canvas->entities += reader.takeFragment().entries;
        // The list was extended directly instead of through addEntity, so the canvas has to be
        // told of the change.
        canvas->entitiesChanged();
    }

    // The full way in, with placement and sorting, in contrast to readObjects. Coordinates seen
    // after this may therefore differ from those in the text.
    void read(const QString& text)
    {
        canvas->readMap(parseOrFail(text));
    }

private slots:
    void init()
    {
        // The scratch directory must be entered before the window is constructed, so that whatever
        // the window looks up in the working directory is looked up there.
        scratch = TestSupport::enterScratchWorkdir();
        window = std::make_unique<MainWindow>();
        canvas = window->canvas;
    }

    void cleanup()
    {
        // Undoes init backwards: the borrowed pointer is dropped before its owner goes, and the
        // directory goes last.
        canvas = nullptr;
        window.reset();
        scratch.reset();
    }

    // The reader finds the root and sections in one walk; it must find what
    // elementsByTagName finds, in the same order, wherever they stand.
    void mapElementsAreThoseElementsByTagNameFinds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("usual map") << QByteArray("<Map><Vontrels/><Entities><Box/></Entities><Images/></Map>");
        // Sections stand outside the map, inside a switch and inside another section. The document
        // has three Entities, two Images and one Vontrels, and of the two Map elements the first
        // in document order must become the root.
        QTest::newRow("nested and repeated")
            << QByteArray("<!-- c --><Outer><Images/><Map name=\"first\"><Entities><Switch><Entities><Box/></Entities>"
                          "</Switch></Entities><Map name=\"second\"/><Vontrels><Images/></Vontrels></Map>"
                          "<Entities/></Outer>");
        QTest::newRow("no map element") << QByteArray("<Entities><Box/></Entities>");
    }

    void mapElementsAreThoseElementsByTagNameFinds()
    {
        QFETCH(QByteArray, text);
        const QDomDocument document = parseOrFail(QString::fromUtf8(text));
        const MapFormat::MapElements found = MapFormat::mapElementsOf(document);
        // Without a Map element item(0) is a null node, and the reader's root must then be null
        // too. The comparison is one of identity, as for the sections below.
        QVERIFY(found.root == document.elementsByTagName(QStringLiteral("Map")).item(0).toElement());
        // Pairs each list with its tag name, so that one loop can check all three and name the
        // section that failed.
        const std::pair<const QVector<QDomElement>*, const char*> lists[] = {
            {&found.vontrels, "Vontrels"}, {&found.entities, "Entities"}, {&found.images, "Images"}};
        for (const auto& [list, name] : lists) {
            const QDomNodeList expected = document.elementsByTagName(QString::fromLatin1(name));
            QCOMPARE(list->size(), expected.count());
            // Comparing QDom nodes asks whether both refer to the same node in the document. Two
            // empty Images elements look alike, but swapping them would still fail here.
            for (int i = 0; i < expected.count(); ++i)
                QVERIFY2(list->at(i) == expected.item(i), name);
        }
    }

    // ---- whole maps, read and written again ----

    void roundTripGivesExpectedDocument_data()
    {
        // Each name stands for a pair of files in the test data: the map itself and, with
        // ".expected" before the suffix, what saving it must give.
        QTest::addColumn<QString>("fixture");
        QTest::newRow("one object of every element rule") << QStringLiteral("everyrule");
        QTest::newRow("switches inside switches") << QStringLiteral("switches");
        QTest::newRow("two entity sections") << QStringLiteral("twosections");
        QTest::newRow("water alone") << QStringLiteral("wateronly");
        QTest::newRow("no Map element") << QStringLiteral("withoutmap");
    }

    void roundTripGivesExpectedDocument()
    {
        QFETCH(QString, fixture);
        QString error;
        const QDomDocument input = DomCompare::load(TestSupport::testDataPath(QStringLiteral("maps/%1.xml").arg(fixture)), {}, &error);
        QVERIFY2(!input.isNull(), qPrintable(error));
        // The expected files contain a placeholder instead of a date, because saving stamps the
        // current day; it is filled in while loading.
        const QDomDocument expected = DomCompare::load(
            TestSupport::testDataPath(QStringLiteral("maps/%1.expected.xml").arg(fixture)),
            {{QStringLiteral("@TODAY@"), today()}}, &error);
        QVERIFY2(!expected.isNull(), qPrintable(error));

        canvas->readMap(input);
        COMPARE_DOM(save(canvas), expected);
    }

    // Save moves the coordinates as it writes the text, not in the document:
    // the bytes must be those of the document shifted in place, for every
    // fixture and for free attributes named like coordinates.
    void savedTextEqualsTheShiftedDocument_data()
    {
        // The second column asks for extra objects whose free attributes bear the names of
        // coordinates. An empty fixture name stands for a cleared canvas.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("oddAttributes");
        for (const char* fixture : {"everyrule", "switches", "twosections", "wateronly", "withoutmap"})
            QTest::newRow(fixture) << QString::fromLatin1(fixture) << false;
        QTest::newRow("free attributes named like coordinates") << QStringLiteral("everyrule") << true;
        QTest::newRow("empty map, every section empty") << QString() << false;
    }

    void savedTextEqualsTheShiftedDocument()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, oddAttributes);
        if (fixture.isEmpty()) {
            canvas->clearMap();
        } else {
            QString error;
            const QDomDocument input =
                DomCompare::load(TestSupport::testDataPath(QStringLiteral("maps/%1.xml").arg(fixture)), {}, &error);
            QVERIFY2(!input.isNull(), qPrintable(error));
            canvas->readMap(input);
        }
        if (oddAttributes) {
            auto* image = new ImageEntity(QStringLiteral("Bush"), QPoint(40, 50), false, false);
            // The "x" is shifted like a real coordinate, counting as 0 because it is no number.
            // The "ax" must stay 7, since only an area constraint has an "ax" that is a
            // coordinate.
            image->attributes.insert(QStringLiteral("x"), QStringLiteral("not a number"));
            image->attributes.insert(QStringLiteral("ax"), QStringLiteral("7"));
            canvas->addEntity(image);
            auto* box = new BoxEntity(QStringLiteral("Box"), false);
            // The same question for a box: "x1" belongs to portals and "ay" to area constraints,
            // so neither moves here. The "y" close to the largest int puts a very big number
            // through both ways of shifting.
            box->attributes.insert(QStringLiteral("x1"), QStringLiteral("9"));
            box->attributes.insert(QStringLiteral("ay"), QStringLiteral("11"));
            box->attributes.insert(QStringLiteral("y"), QStringLiteral("2147483600"));
            canvas->addEntity(box);
            auto* portal = new PortalEntity(10, 20, 300, 400);
            portal->attributes.insert(QStringLiteral("ax"), QStringLiteral("3"));
            canvas->addEntity(portal);
        }
        // The slow way, used as the reference: build the document with shifted coordinates and
        // turn it into text. The text written directly, below, must match it to the letter.
        QDomDocument shifted;
        MapFile::buildDocument(*canvas->document(), shifted);
        QByteArray expected;
        QVERIFY(MapFile::documentText(shifted, expected));
        QByteArray written;
        QVERIFY(MapFile::mapText(*canvas->document(), written));
        QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(expected));
        if (oddAttributes) {
            // Both ways could be wrong in the same manner and still agree, so the reference itself
            // is checked for the values that must stay and the one that must not.
            QVERIFY2(expected.contains("ax=\"7\"") && expected.contains("x1=\"9\""),
                     "free attributes that the reader keeps as they stand moved");
            QVERIFY2(!expected.contains("not a number"), "a free \"x\" was not shifted with the others");
        }
    }

    void writtenMapReadsBackUnchanged()
    {
        QString error;
        const QDomDocument input = DomCompare::load(TestSupport::testDataPath(QStringLiteral("maps/everyrule.xml")), {}, &error);
        QVERIFY2(!input.isNull(), qPrintable(error));
        canvas->readMap(input);
        // Not const, as its version is changed further down. This first text carries version 7, so
        // the map read from it is saved as 8.
        QDomDocument first = save(canvas);
        canvas->readMap(first);
        const QDomDocument second = save(canvas);
        // Only the version moves on with the second save.
        QCOMPARE(second.documentElement().attribute(QStringLiteral("version")), QStringLiteral("8"));
        // Brings the one permitted difference into line, after which the two documents have to be
        // equal in everything else.
        first.documentElement().setAttribute(QStringLiteral("version"), 8);
        COMPARE_DOM(second, first);
    }

    // ---- map properties ----

    void readsMapProperties_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<MapProperties>("expected");

        // Each value differs from the default listed further down, so an attribute the reader
        // forgot would show up as its default.
        MapProperties all;
        all.pointsNeeded = 12;
        all.seed = 4242;
        all.version = 6;
        all.visible = false;
        all.unlocked = true;
        all.completed = true;
        all.name = QStringLiteral("Caves");
        all.author = QStringLiteral("Someone");
        all.difficulty = 14;
        all.description = QStringLiteral("dark");
        all.date = QDate(2021, 3, 4);
        all.bgm = QStringLiteral("drip");
        all.mapFormat = 1;
        all.xAdjust = -5;
        all.yAdjust = 7;
        QTest::newRow("every property as written")
            << QStringLiteral("<Map points_needed=\"12\" seed=\"4242\" version=\"6\" visible=\"0\" unlocked=\"1\" "
                              "completed=\"1\" name=\"Caves\" author=\"Someone\" difficulty=\"14\" description=\"dark\" "
                              "date=\"2021-03-04\" bgm=\"drip\" map_format=\"1\" x_adjust=\"-5\" y_adjust=\"7\"/>")
            << all;

        // What the reader must supply for a map that says nothing. The same values are expected
        // when there is no Map element at all, and they are the base the later rows change.
        MapProperties defaults;
        defaults.pointsNeeded = 0;
        defaults.seed = 0;
        defaults.version = 0;
        defaults.visible = true;
        defaults.unlocked = false;
        defaults.completed = false;
        defaults.name = QStringLiteral("new map");
        defaults.author = QStringLiteral("Quillmoor Works");
        defaults.difficulty = 3;
        defaults.description = QStringLiteral("a new level");
        defaults.date = QDate::currentDate();
        defaults.bgm = QString();
        defaults.mapFormat = 0;
        defaults.xAdjust = 0;
        defaults.yAdjust = 0;
        QTest::newRow("absent attributes take the defaults") << QStringLiteral("<Map/>") << defaults;
        QTest::newRow("no Map element gives the defaults")
            << QStringLiteral("<Level><Entities/></Level>") << defaults;
        QTest::newRow("an empty date is today") << QStringLiteral("<Map date=\"\"/>") << defaults;

        // Visible is true by default, yet "2" makes it false: a flag that is present counts as set
        // only when it is 1, and the default applies only to an absent one.
        MapProperties flags = defaults;
        flags.visible = false;
        flags.unlocked = true;
        flags.completed = false;
        QTest::newRow("flags are set only by 1")
            << QStringLiteral("<Map visible=\"2\" unlocked=\"1\" completed=\"-1\"/>") << flags;

        // Shows the difference between absent and unreadable. A missing difficulty would be 3, but
        // "3.5" is no int and gives 0. The seed and both adjustments are numbers outside the range
        // of int, the adjustments by just one.
        MapProperties numbers = defaults;
        numbers.difficulty = 0;
        numbers.mapFormat = 0;
        QTest::newRow("numbers that are no int count as 0")
            << QStringLiteral("<Map points_needed=\"lots\" seed=\"99999999999\" version=\"\" difficulty=\"3.5\" "
                              "map_format=\"one\" x_adjust=\"2147483648\" y_adjust=\"-2147483649\"/>")
            << numbers;

        // The slashes are never looked at: year, month and day are taken from their places in the
        // text, so this reads as 9 July 2020.
        MapProperties byPosition = defaults;
        byPosition.date = QDate(2020, 7, 9);
        QTest::newRow("the date is read by character positions")
            << QStringLiteral("<Map date=\"2020/07/09\"/>") << byPosition;
    }

    void readsMapProperties()
    {
        QFETCH(QString, document);
        QFETCH(MapProperties, expected);
        read(document);
        // Compared property by property, so that a failure points at the one that is wrong.
        const MapProperties got = window->document.properties();
        QCOMPARE(got.pointsNeeded, expected.pointsNeeded);
        QCOMPARE(got.seed, expected.seed);
        QCOMPARE(got.version, expected.version);
        QCOMPARE(got.visible, expected.visible);
        QCOMPARE(got.unlocked, expected.unlocked);
        QCOMPARE(got.completed, expected.completed);
        QCOMPARE(got.name, expected.name);
        QCOMPARE(got.author, expected.author);
        QCOMPARE(got.difficulty, expected.difficulty);
        QCOMPARE(got.description, expected.description);
        QCOMPARE(got.date, expected.date);
        QCOMPARE(got.bgm, expected.bgm);
        QCOMPARE(got.mapFormat, expected.mapFormat);
        QCOMPARE(got.xAdjust, expected.xAdjust);
        QCOMPARE(got.yAdjust, expected.yAdjust);
    }

    void everySaveRaisesTheVersionAndStampsToday_data()
    {
        // The second column is the version in the file after the first save; the following save
        // must write one more.
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("firstVersion");
        QTest::newRow("map of version 6") << QStringLiteral("<Map version=\"6\" date=\"2001-01-01\"/>") << 7;
        QTest::newRow("map without a version") << QStringLiteral("<Map/>") << 1;
    }

    void everySaveRaisesTheVersionAndStampsToday()
    {
        QFETCH(QString, document);
        QFETCH(int, firstVersion);
        read(document);
        // Writing the map stamps nothing; a save that reached its file does.
        QCOMPARE(save(canvas).documentElement().attribute(QStringLiteral("version")),
                 save(canvas).documentElement().attribute(QStringLiteral("version")));
        // Saves through the window and reads the file back from disk. When a step fails it returns
        // a null element, whose attributes are empty strings, so the comparisons below fail
        // instead of passing unnoticed.
        auto saved = [&](const QString& name) {
            const QString file = scratch->filePath(name);
            if (!window->saveToFile(file, true))
                return QDomElement();
            QFile in(file);
            QDomDocument written;
            if (!in.open(QIODevice::ReadOnly) || !written.setContent(&in))
                return QDomElement();
            return written.documentElement();
        };
        const QDomElement first = saved(QStringLiteral("first.xml"));
        // Must see the version the first save left in the document: a map of version 6 gives 7 in
        // the first file and 8 in the second.
        const QDomElement second = saved(QStringLiteral("second.xml"));
        QCOMPARE(first.attribute(QStringLiteral("version")), QString::number(firstVersion));
        QCOMPARE(second.attribute(QStringLiteral("version")), QString::number(firstVersion + 1));
        QCOMPARE(first.attribute(QStringLiteral("date")), today());
        QCOMPARE(second.attribute(QStringLiteral("date")), today());
        // The map that was read had no format, which means format 0, but what is saved is in
        // format 1.
        QCOMPARE(first.attribute(QStringLiteral("map_format")), QStringLiteral("1"));
    }

    // ---- element rules ----

    // The fast reading of numbers must agree with QString::toInt everywhere,
    // or a map would read differently from one file to the next.
    void decimalIntReadsAsToIntDoes_data()
    {
        QTest::addColumn<QString>("text");
        // The rows gather around the places where a shortcut could go wrong: nine digits fit into
        // an int in all cases while ten may not, both limits are met and passed by one, and signs,
        // blanks, hexadecimal and exponents stand where toInt has its own opinion.
        for (const char* text : {"0", "-0", "7", "007", "-42", "123456789", "-123456789", "999999999", "1234567890",
                                 "2147483647", "2147483648", "-2147483648", "-2147483649", "", "-", "--1", "+5", " 5",
                                 "5 ", "1e3", "0x10", "12a", "a12", "3.0"})
            QTest::newRow(text[0] ? text : "empty") << QString::fromLatin1(text);
        // Digits outside ASCII are digits to QChar. Whatever toInt makes of them is the expected
        // answer here; the row does not fix it.
        QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662");
        QTest::newRow("fullwidth digit") << QStringLiteral("\uFF15");
    }

    void decimalIntReadsAsToIntDoes()
    {
        QFETCH(QString, text);
        bool expectedOk = false;
        const int expected = text.toInt(&expectedOk, 10);
        // Starts as the opposite of what is expected, so a function that forgets to set it is
        // caught in both directions.
        bool ok = !expectedOk;
        const int value = MapFormat::decimalInt(QStringRef(&text), &ok);
        QCOMPARE(ok, expectedOk);
        // After a refusal the value has no meaning to compare.
        if (ok)
            QCOMPARE(value, expected);
    }

    void elementRules_data()
    {
        QTest::addColumn<QString>("element");
        // One of the short names that classOf returns. Further columns hold "name=value" pairs
        // that must be free attributes and names that must not be.
        QTest::addColumn<QString>("kindOfObject");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size"); // invalid: the image decides
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<bool>("flipped");

        // "top=1" is not in the element: it shows that a box gets its defaults as free attributes.
        // The width is taken into the size and must not remain as an attribute.
        QTest::newRow("a name ending in Box is a box")
            << QStringLiteral("<RedBox x=\"1\" y=\"2\" width=\"96\" height=\"32\" seed=\"9\"/>") << QStringLiteral("box")
            << QStringLiteral("RedBox") << QPoint(1, 2) << QSize(96, 32)
            << QStringList{QStringLiteral("seed=9"), QStringLiteral("top=1")} << QStringList{QStringLiteral("width")} << false;
        // The name ends in "Door", but this one is claimed by the box rule, with the default size
        // of 64 by 64.
        QTest::newRow("BombDoor is a box, not a door")
            << QStringLiteral("<BombDoor x=\"1\" y=\"2\"/>") << QStringLiteral("box") << QStringLiteral("BombDoor")
            << QPoint(1, 2) << QSize(64, 64) << QStringList() << QStringList() << false;
        // Doors with a longer name lose it on reading, so this one would be written back as a
        // Door. Its size is left unchecked.
        QTest::newRow("another name ending in Door is a door called Door")
            << QStringLiteral("<SecretDoor x=\"3\" y=\"4\" is_open=\"1\"/>") << QStringLiteral("door")
            << QStringLiteral("Door") << QPoint(3, 4) << QSize() << QStringList{QStringLiteral("is_open=1")}
            << QStringList() << false;
        // Only the exact name makes a portal. The expected "type=normal" is a default, as the
        // element has no such attribute.
        QTest::newRow("SmallPortal is no portal")
            << QStringLiteral("<SmallPortal x=\"3\" y=\"4\"/>") << QStringLiteral("plain") << QStringLiteral("SmallPortal")
            << QPoint(3, 4) << QSize() << QStringList{QStringLiteral("type=normal")} << QStringList() << false;
        QTest::newRow("Portal pairs its two ends")
            << QStringLiteral("<Portal x1=\"5\" y1=\"6\" x2=\"70\" y2=\"80\"/>") << QStringLiteral("portal")
            << QStringLiteral("Portal") << QPoint(5, 6) << QSize() << QStringList()
            << QStringList{QStringLiteral("x1"), QStringLiteral("y2")} << false;
        // The height of 64 in the text is ignored and 32 is used, while the width of 128 is kept.
        // A mirror_v of 1 turns into the flipped flag.
        QTest::newRow("Spikes with a height keep one tile of height")
            << QStringLiteral("<Spikes x=\"5\" y=\"6\" width=\"128\" height=\"64\" mirror_v=\"1\"/>")
            << QStringLiteral("plain") << QStringLiteral("Spikes") << QPoint(5, 6) << QSize(128, 32) << QStringList()
            << QStringList{QStringLiteral("height"), QStringLiteral("mirror_v")} << true;
        // Without a width the default of 64 by 32 applies. The value 2 is not 1, so the entity is
        // not flipped.
        QTest::newRow("NoJump is flipped only by 1")
            << QStringLiteral("<NoJump x=\"5\" y=\"6\" mirror_v=\"2\"/>") << QStringLiteral("plain")
            << QStringLiteral("NoJump") << QPoint(5, 6) << QSize(64, 32) << QStringList() << QStringList() << false;
        QTest::newRow("GreenSlime takes its width and height")
            << QStringLiteral("<GreenSlime x=\"5\" y=\"6\" width=\"96\" height=\"64\"/>") << QStringLiteral("plain")
            << QStringLiteral("GreenSlime") << QPoint(5, 6) << QSize(96, 64) << QStringList() << QStringList() << false;
        QTest::newRow("a Shark reads its free attributes")
            << QStringLiteral("<Shark x=\"7\" y=\"8\" range=\"120\" z=\"10\" hunger=\"5\"/>") << QStringLiteral("enemy")
            << QStringLiteral("Shark") << QPoint(7, 8) << QSize() << QStringList{QStringLiteral("z=10"), QStringLiteral("hunger=5")}
            << QStringList{QStringLiteral("range")} << false;
        QTest::newRow("Egg is a trophy")
            << QStringLiteral("<Egg x=\"7\" y=\"8\" name=\"gold\"/>") << QStringLiteral("trophy") << QStringLiteral("Egg")
            << QPoint(7, 8) << QSize() << QStringList() << QStringList{QStringLiteral("name")} << false;
        // The width is dropped altogether: it neither sets the size nor survives as an attribute,
        // whereas the unknown "color" is kept.
        QTest::newRow("an unknown name with a width is a plain entity without it")
            << QStringLiteral("<Lamp x=\"10\" y=\"20\" width=\"5\" color=\"red\"/>") << QStringLiteral("plain")
            << QStringLiteral("Lamp") << QPoint(10, 20) << QSize() << QStringList{QStringLiteral("color=red"), QStringLiteral("z=60")}
            << QStringList{QStringLiteral("width")} << false;
        // Position comes from x and y, not from x1 and y1. On this element mirror_v has no effect
        // beyond being dropped, hence false at the end. "ax" is not one of the reserved names and
        // stays, which matters to the writer's shift.
        QTest::newRow("the thirteen fixed names never become free attributes")
            << QStringLiteral("<Lamp x=\"1\" y=\"2\" width=\"3\" height=\"4\" x1=\"5\" x2=\"6\" y1=\"7\" y2=\"8\" open=\"1\" "
                              "mirror_v=\"1\" range=\"9\" invisible=\"1\" name=\"n\" ax=\"10\" extra=\"e\"/>")
            << QStringLiteral("plain") << QStringLiteral("Lamp") << QPoint(1, 2) << QSize()
            << QStringList{QStringLiteral("ax=10"), QStringLiteral("extra=e")}
            << QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"), QStringLiteral("height"),
                           QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("y1"), QStringLiteral("y2"),
                           QStringLiteral("open"), QStringLiteral("mirror_v"), QStringLiteral("range"),
                           QStringLiteral("invisible"), QStringLiteral("name")}
            << false;
        // Free attributes are laid over the defaults: "on" and "z" take the file's values and
        // "off", which the file does not mention, keeps 150.
        QTest::newRow("a free attribute replaces a default")
            << QStringLiteral("<Firetrap x=\"1\" y=\"2\" on=\"5\" z=\"30\"/>") << QStringLiteral("plain")
            << QStringLiteral("Firetrap") << QPoint(1, 2) << QSize()
            << QStringList{QStringLiteral("on=5"), QStringLiteral("off=150"), QStringLiteral("z=30")} << QStringList() << false;
    }

    void elementRules()
    {
        QFETCH(QString, element);
        QFETCH(QString, kindOfObject);
        QFETCH(QString, typeName);
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QFETCH(bool, flipped);

        // Goes round the placement, so the positions in the rows are exactly those in the text.
        readObjects(element);
        QCOMPARE(canvas->entities.size(), 1);
        Entity* e = canvas->entities.first();
        QCOMPARE(classOf(e), kindOfObject);
        QCOMPARE(e->kind(), int(KindEntity));
        QCOMPARE(e->typeName(), typeName);
        QCOMPARE(e->pos(), position);
        // A default-constructed QSize is invalid, which the rows use to say that the size is not
        // theirs to decide.
        if (size.isValid())
            QCOMPARE(e->size(), size);
        for (const QString& pair : present) {
            // Splits at the first equals sign: this part is the name, and everything after it is
            // the value.
            const QString name = pair.section(QLatin1Char('='), 0, 0);
            QVERIFY2(e->attributes.contains(name), qPrintable(QStringLiteral("free attribute %1 is missing").arg(name)));
            QCOMPARE(e->attributes.value(name), pair.section(QLatin1Char('='), 1));
        }
        for (const QString& name : absent)
            QVERIFY2(!e->attributes.contains(name), qPrintable(QStringLiteral("%1 became a free attribute").arg(name)));
        QCOMPARE(e->flippedVertically, flipped);
        QVERIFY(e->connectedSwitch == nullptr);
    }

    void portalAndAreaConstraintReadBothHalves()
    {
        // None of the coordinates is negative and the map has no format or adjustment, so the full
        // reader leaves them as they are and they can be compared directly.
        read(mapWith(QString(),
                     QStringLiteral("<Portal x1=\"5\" y1=\"6\" x2=\"70\" y2=\"80\"/>"
                                    "<AreaConstraint x=\"1\" y=\"2\" ax=\"30\" ay=\"40\" aw=\"300\" ah=\"120\"/>"
                                    "<AreaConstraint/>")));
        QCOMPARE(canvas->entities.size(), 3);
        auto* portal = dynamic_cast<PortalEntity*>(canvas->entities.first());
        QVERIFY(portal);
        QCOMPARE(portal->pos(), QPoint(5, 6));
        // One Portal element yields a single entry in the list; its other end is reached only
        // through partner. The area constraint's rectangle is held in the same way.
        QCOMPARE(portal->partner()->pos(), QPoint(70, 80));
        auto* area = dynamic_cast<AreaConstraintEntity*>(*(++canvas->entities.begin()));
        QVERIFY(area);
        QCOMPARE(area->pos(), QPoint(1, 2));
        QCOMPARE(area->partner()->rect(), QRect(30, 40, 300, 120));
        auto* defaults = dynamic_cast<AreaConstraintEntity*>(canvas->entities.last());
        QVERIFY(defaults);
        // An area constraint without attributes still gets an area, 100 by 100 at the origin.
        QCOMPARE(defaults->partner()->rect(), QRect(0, 0, 100, 100));
    }

    void creaturesReadBackTheirAttributes_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QStringList>("attributes");

        // The expected attributes are complete and sorted. Type and position are therefore shown
        // not to remain as free attributes, and "leader=0" is shown to be filled in.
        QTest::newRow("z and added attributes come back")
            << QStringLiteral("<Vontrel type=\"Pogo\" x=\"3\" y=\"4\" z=\"10\" mood=\"calm\"/>") << QStringLiteral("Pogo")
            << QPoint(3, 4) << QStringList{QStringLiteral("leader=0"), QStringLiteral("mood=calm"), QStringLiteral("z=10")};
        QTest::newRow("the leader is kept")
            << QStringLiteral("<Vontrel type=\"Vontrel\" x=\"3\" y=\"4\" leader=\"1\"/>") << QStringLiteral("Vontrel")
            << QPoint(3, 4) << QStringList{QStringLiteral("leader=1"), QStringLiteral("z=60")};
        QTest::newRow("absent type and position take the defaults")
            << QStringLiteral("<Vontrel/>") << QString() << QPoint(0, 0)
            << QStringList{QStringLiteral("leader=0"), QStringLiteral("z=60")};
    }

    void creaturesReadBackTheirAttributes()
    {
        QFETCH(QString, element);
        QFETCH(QString, typeName);
        QFETCH(QPoint, position);
        QFETCH(QStringList, attributes);

        // The Visitor beside the creature checks that other tags in this section are passed over,
        // even with a familiar type; the count of one below depends on it.
        read(QStringLiteral("<Map><Vontrels>%1<Visitor type=\"Pogo\"/></Vontrels></Map>").arg(element));
        QCOMPARE(canvas->entities.size(), 1);
        Entity* creature = canvas->entities.first();
        QCOMPARE(creature->kind(), int(KindVontrel));
        QCOMPARE(creature->typeName(), typeName);
        QCOMPARE(creature->pos(), position);
        QStringList got;
        for (auto it = creature->attributes.constBegin(); it != creature->attributes.constEnd(); ++it)
            got << it.key() + QLatin1Char('=') + it.value();
        // Makes the comparison independent of the order in which the container hands out its
        // attributes.
        got.sort();
        QCOMPARE(got, attributes);
    }

    void imagesReadEveryImageAttribute()
    {
        // Here -1 and 5 count as set and 0 as not, unlike the map's own flags, where only 1 does.
        // The second element shows that a tag with another name is also read as an image in this
        // section.
        read(QStringLiteral("<Map><Images><DrawableImage x=\"1\" y=\"2\" width=\"33\" height=\"200\" mirrored_h=\"-1\" "
                            "mirrored_v=\"0\" background=\"0\" x_offset=\"3\" y_offset=\"-4\" frames=\"8\" animation_speed=\"12\" "
                            "backwords_animation=\"5\" image_name=\"oak\" file_name=\"oak.png\" sway=\"gentle\"/>"
                            "<tree/></Images></Map>"));
        QCOMPARE(canvas->entities.size(), 2);
        auto* image = dynamic_cast<ImageEntity*>(canvas->entities.first());
        QVERIFY(image);
        QCOMPARE(image->kind(), int(KindImage));
        QCOMPARE(image->typeName(), QStringLiteral("DrawableImage"));
        QCOMPARE(image->rect(), QRect(1, 2, 33, 200));
        QVERIFY(image->mirroredHorizontally);
        QVERIFY(!image->mirroredVertically);
        QVERIFY(!image->background);
        QCOMPARE(image->xOffset, 3);
        QCOMPARE(image->yOffset, -4);
        QCOMPARE(image->frames, 8);
        QCOMPARE(image->animationSpeed, 12);
        QVERIFY(image->backwardsAnimation);
        QCOMPARE(image->imageName, QStringLiteral("oak"));
        QCOMPARE(image->fileName, QStringLiteral("oak.png"));
        QCOMPARE(image->attributes.value(QStringLiteral("sway")), QStringLiteral("gentle"));
        // The offset is held twice: as a number in the field and as text among the free
        // attributes. The width, in contrast, lives only in the size.
        QCOMPARE(image->attributes.value(QStringLiteral("x_offset")), QStringLiteral("3"));
        QVERIFY(!image->attributes.contains(QStringLiteral("width")));

        auto* plain = dynamic_cast<ImageEntity*>(canvas->entities.last());
        QVERIFY(plain);
        // With nothing given an image is 64 by 64 and in the background, neither mirrored nor
        // running backwards.
        QCOMPARE(plain->rect(), QRect(0, 0, 64, 64));
        QVERIFY(plain->background);
        QVERIFY(!plain->mirroredHorizontally);
        QVERIFY(!plain->backwardsAnimation);
    }

    // ---- switches and the drawing order before sorting ----

    void switchChildrenKeepDocumentOrder_data()
    {
        // The rule behind the rows: the representatives of a switch's children come first, then
        // its connector, then the switch itself. A switch that is a child is itself replaced by a
        // representative.
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("outerTargets");

        QTest::newRow("a switch with two children")
            << QStringLiteral("<Switch x=\"100\" y=\"200\"><Box/>text<SecretDoor/></Switch>")
            << QStringList{QStringLiteral("dummy Box"), QStringLiteral("dummy Door"), QStringLiteral("connector Switch"),
                           QStringLiteral("Switch")}
            << QStringList{QStringLiteral("Box"), QStringLiteral("Door")};
        // The inner switch comes out complete, with its box, its connector and its own
        // representative, before the outer one goes on with the door. The outer switch counts only
        // its direct children as targets, so the box is not among them.
        QTest::newRow("a switch inside a switch")
            << QStringLiteral("<Switch><Schalter><Box/></Schalter><Door/></Switch>")
            << QStringList{QStringLiteral("dummy Box"), QStringLiteral("connector Schalter"), QStringLiteral("dummy Schalter"),
                           QStringLiteral("dummy Door"), QStringLiteral("connector Switch"), QStringLiteral("Switch")}
            << QStringList{QStringLiteral("Schalter"), QStringLiteral("Door")};
    }

    void switchChildrenKeepDocumentOrder()
    {
        QFETCH(QString, elements);
        QFETCH(QStringList, order);
        QFETCH(QStringList, outerTargets);

        readObjects(elements);
        QCOMPARE(describeOrder(canvas->entities), order);

        // The outermost switch stands last, after all that belongs to it.
        auto* outer = dynamic_cast<SwitchEntity*>(canvas->entities.last());
        QVERIFY(outer);
        QVERIFY(outer->connectedSwitch == nullptr);
        QStringList targets;
        for (Entity* target : qAsConst(outer->targets)) {
            targets << target->typeName();
            // The link has to exist in both directions: the switch lists the target and the target
            // names the switch.
            QCOMPARE(target->connectedSwitch, outer);
        }
        QCOMPARE(targets, outerTargets);
        // Nothing has moved the switch yet, so its connector still lies at the origin.
        QCOMPARE(outer->connector->pos(), QPoint(0, 0));
        QCOMPARE(outer->connector->size(), QSize(0, 0));
        // Holds for inner switches as well: whatever a representative stands for must be a target
        // of the switch it names.
        for (Entity* e : qAsConst(canvas->entities)) {
            if (auto* dummy = dynamic_cast<DummyEntity*>(e))
                QVERIFY(dummy->wrappedEntity->connectedSwitch->targets.contains(dummy->wrappedEntity));
        }
    }

    void switchConnectorCountsAtTheOriginWhenCentring()
    {
        // The figures below are for this canvas height; with another one they would not apply.
        QCOMPARE(canvas->height(), 7000);
        // The switch spans y -1000 to less than 0, the connector sits at 0: the
        // content is 1000 high and its middle, -500, would go to 3500; the
        // shift of 4000 that does it rounds to 4032, a multiple of 64.
        read(mapWith(QStringLiteral("map_format=\"1\""), QStringLiteral("<Switch x=\"400\" y=\"-1000\"/>")));
        auto* sw = dynamic_cast<SwitchEntity*>(canvas->entities.last());
        QVERIFY(sw);
        // 4000 is exactly 62 and a half steps of 64, and the half goes up to 63 steps, 4032. From
        // -1000 that leads to 3032.
        QCOMPARE(sw->pos(), QPoint(400, 3032));
        QCOMPARE(sw->connector->pos(), sw->pos());
    }

    void connectorFollowsItsSwitchAlsoWithoutAShift()
    {
        // Nothing needs shifting here, so a connector that is moved only together with the content
        // would be left at the origin.
        read(mapWith(QStringLiteral("map_format=\"0\""), QStringLiteral("<Switch x=\"400\" y=\"500\"/>")));
        auto* sw = dynamic_cast<SwitchEntity*>(canvas->entities.last());
        QVERIFY(sw);
        QCOMPARE(sw->pos(), QPoint(400, 500));
        QCOMPARE(sw->connector->pos(), QPoint(400, 500));
    }

    void readingKeepsDocumentOrderForEqualDepth()
    {
        // Sorting must be stable: the door, the switch with its parts and the lamp come out as
        // they went in. The connector and the representative keep the places they had before
        // sorting.
        read(mapWith(QString(), QStringLiteral("<Door x=\"1\"/><Switch x=\"2\"><Box/></Switch><Lamp x=\"3\"/>")));
        QCOMPARE(describeOrder(canvas->entities),
                 (QStringList{QStringLiteral("Door"), QStringLiteral("dummy Box"), QStringLiteral("connector Switch"),
                              QStringLiteral("Switch"), QStringLiteral("Lamp")}));
    }

    // ---- placement ----

    void placesContentOnTheCanvas_data()
    {
        QTest::addColumn<QString>("rootAttributes");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QPoint>("position");

        // Centring would shift by 3550; the nearest multiple of 64 is 3520.
        QTest::newRow("format 1 centres the content vertically by whole steps of 64")
            << QStringLiteral("map_format=\"1\" y_adjust=\"0\"")
            << QStringLiteral("<Box x=\"0\" y=\"-100\" width=\"64\" height=\"100\"/>") << QPoint(0, 3420);
        // The adjustments come on top of the rounded shift: 3420 plus 20 is 3440. If y_adjust went
        // into the rounding, 3570 would become 3584 and the box would land at 3484.
        QTest::newRow("format 1 adds the adjustments too")
            << QStringLiteral("map_format=\"1\" x_adjust=\"7\" y_adjust=\"20\"")
            << QStringLiteral("<Box x=\"0\" y=\"-100\" width=\"64\" height=\"100\"/>") << QPoint(7, 3440);
        // The middle of an odd height lies between two units. That must not tip the result: the
        // shift is still 55 steps, and -101 plus 3520 is 3419.
        QTest::newRow("3551 rounds to 3520 as well")
            << QStringLiteral("map_format=\"1\"") << QStringLiteral("<Box x=\"0\" y=\"-101\" width=\"64\" height=\"101\"/>")
            << QPoint(0, 3419);
        QTest::newRow("format 0 adds the adjustments only")
            << QStringLiteral("map_format=\"0\" x_adjust=\"10\"") << QStringLiteral("<Box x=\"5\" y=\"100\"/>")
            << QPoint(15, 100);
        // Two steps, 128, are the fewest that bring -100 to 0 or below it on the canvas, which
        // gives 28. The remainder against the grid is preserved, and x only receives its
        // adjustment.
        QTest::newRow("format 0 content above the canvas comes down by whole steps of 64")
            << QStringLiteral("map_format=\"0\" x_adjust=\"10\"") << QStringLiteral("<Box x=\"5\" y=\"-100\"/>")
            << QPoint(15, 28);
        QTest::newRow("no format is format 0")
            << QStringLiteral("x_adjust=\"10\" y_adjust=\"-3\"") << QStringLiteral("<Box x=\"5\" y=\"7\"/>") << QPoint(15, 4);
    }

    void placesContentOnTheCanvas()
    {
        QFETCH(QString, rootAttributes);
        QFETCH(QString, element);
        QFETCH(QPoint, position);
        // The expected positions are worked out for this height, so a changed start size fails
        // here with a clear cause.
        QCOMPARE(canvas->height(), 7000);
        read(mapWith(rootAttributes, element));
        QCOMPARE(canvas->entities.size(), 1);
        QCOMPARE(canvas->entities.first()->pos(), position);
    }

    void readSaveReadKeepsTheGrid_data()
    {
        QTest::addColumn<QByteArray>("map");
        // Built on a grid of 64 with snap bottom: left and bottom edges on grid
        // lines, the lowest bottom edge at -y_adjust in the file, as the editor writes it.
        QTest::newRow("a creature and two boxes")
            << QByteArray("<Map map_format=\"1\">\n <Vontrels>\n  <Vontrel type=\"Vontrel\" x=\"64\" y=\"-56\"/>\n </Vontrels>\n"
                          " <Entities>\n  <Box x=\"128\" y=\"-64\" width=\"64\" height=\"64\"/>\n"
                          "  <Box x=\"256\" y=\"-192\" width=\"128\" height=\"64\"/>\n </Entities>\n</Map>\n");
        // Spikes are 32 high, so -52 ends at -20, which is the negative y_adjust; adding 20 puts
        // that edge on 0. The image ends at -372 plus 160, or -212, and with the 20 at -192, three
        // grid steps up.
        QTest::newRow("spikes, a door, an image and a y_adjust")
            << QByteArray("<Map map_format=\"1\" y_adjust=\"20\">\n <Entities>\n"
                          "  <Spikes x=\"0\" y=\"-52\" width=\"128\"/>\n  <Door x=\"192\" y=\"-180\"/>\n </Entities>\n"
                          " <Images>\n  <tree x=\"512\" y=\"-372\" width=\"96\" height=\"160\"/>\n </Images>\n</Map>\n");
    }

    void readSaveReadKeepsTheGrid()
    {
        QFETCH(QByteArray, map);
        QStringList messages;
        // Collects error messages in place of the window's usual way of showing them; the list has
        // to be empty at the end.
        window->showFileError = [&](const QString&, const QString& text) { messages << text; };
        const QString first = scratch->filePath(QStringLiteral("first.xml"));
        const QString second = scratch->filePath(QStringLiteral("second.xml"));
        const QString third = scratch->filePath(QStringLiteral("third.xml"));
        QVERIFY(writeBytes(first, map));

        QVERIFY(window->loadFromFile(first));
        QCOMPARE(offTheGrid(canvas->entities), QStringList());
        const QStringList placed = placesOf(canvas->entities);
        QVERIFY(window->saveToFile(second, false));
        // Whatever shift loading chose, saving must take off the same amount, so the file has the
        // coordinates it started with.
        QCOMPARE(coordinatesOf(readBytes(second)), coordinatesOf(map));

        QVERIFY(window->loadFromFile(second));
        QCOMPARE(offTheGrid(canvas->entities), QStringList());
        // The second load must choose the same shift again. If it did not, the map would wander a
        // little with each cycle of saving and opening.
        QCOMPARE(placesOf(canvas->entities), placed);
        QVERIFY(window->saveToFile(third, false));
        // The two saved texts are compared whole, not just their coordinates, apart from the
        // version that rises with each save.
        QCOMPARE(withoutVersion(readBytes(third)), withoutVersion(readBytes(second)));
        QCOMPARE(messages, QStringList());
    }

    void contentStaysReachable_data()
    {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QSize>("canvasSize"); // at least this

        // The canvas size at the start, which these maps need not exceed. The last two rows do
        // exceed it, each in one direction.
        const QSize start(7000, 7000);
        // The bottom edge, -100064 plus 64, is -100000 and cancels the adjustment exactly.
        // Centring first and then adding 100000 would put the box far below the canvas.
        QTest::newRow("a large y_adjust")
            << QByteArray("<Map map_format=\"1\" y_adjust=\"100000\"><Entities>"
                          "<Box x=\"0\" y=\"-100064\" width=\"64\" height=\"64\"/></Entities></Map>")
            << start;
        QTest::newRow("a large negative y_adjust")
            << QByteArray("<Map map_format=\"1\" y_adjust=\"-100000\"><Entities>"
                          "<Box x=\"0\" y=\"99936\" width=\"64\" height=\"64\"/></Entities></Map>")
            << start;
        QTest::newRow("format 0 content above the canvas")
            << QByteArray("<Map map_format=\"0\"><Entities><Box x=\"0\" y=\"-64\" width=\"64\" height=\"64\"/>"
                          "</Entities></Map>")
            << start;
        // From -9088 to 0 the content is 9088 high, so no shift can fit it into 7000 and the
        // canvas has to grow to at least that.
        QTest::newRow("a level taller than the canvas")
            << QByteArray("<Map map_format=\"1\"><Entities><Box x=\"0\" y=\"-64\" width=\"64\" height=\"64\"/>"
                          "<Box x=\"0\" y=\"-9088\" width=\"64\" height=\"64\"/></Entities></Map>")
            << QSize(7000, 9088);
        // The right-hand box ends at 8960 plus 64, which is 9024.
        QTest::newRow("a level wider than the canvas")
            << QByteArray("<Map map_format=\"1\"><Entities><Box x=\"0\" y=\"-64\" width=\"64\" height=\"64\"/>"
                          "<Box x=\"8960\" y=\"-64\" width=\"64\" height=\"64\"/></Entities></Map>")
            << QSize(9024, 7000);
    }

    void contentStaysReachable()
    {
        QFETCH(QByteArray, map);
        QFETCH(QSize, canvasSize);
        const QString first = scratch->filePath(QStringLiteral("first.xml"));
        const QString second = scratch->filePath(QStringLiteral("second.xml"));
        QVERIFY(writeBytes(first, map));
        QCOMPARE(canvas->size(), QSize(7000, 7000));

        QVERIFY(window->loadFromFile(first));
        QVERIFY2(canvas->width() >= canvasSize.width() && canvas->height() >= canvasSize.height(),
                 qPrintable(QStringLiteral("the canvas is only %1 by %2").arg(canvas->width()).arg(canvas->height())));
        // Contains asks for the whole rectangle of an entity, so one that sticks out at an edge
        // fails as well.
        const QRect area(QPoint(0, 0), canvas->size());
        for (Entity* e : qAsConst(canvas->entities))
            QVERIFY2(area.contains(e->rect()), qPrintable(QStringLiteral("out of reach at %1,%2").arg(e->pos().x()).arg(e->pos().y())));
        // Bringing content back onto the canvas must be done in whole grid steps too, or all of it
        // would sit beside the grid lines.
        QCOMPARE(offTheGrid(canvas->entities), QStringList());
        QVERIFY(window->saveToFile(second, false));
        QCOMPARE(coordinatesOf(readBytes(second)), coordinatesOf(map));

        // Growth belongs to the map that needed it; an empty map gets the start size back.
        window->newMap();
        QCOMPARE(canvas->size(), QSize(7000, 7000));
    }

    void waterSurface_data()
    {
        QTest::addColumn<QString>("rootAttributes");
        QTest::addColumn<QString>("elements");
        QTest::addColumn<bool>("hasWater");
        QTest::addColumn<int>("waterLevel");

        // A level of 0 is the mark for no water. It is not shifted with the content, so the level
        // stays 0 even though format 1 moves everything else.
        QTest::newRow("water at 0 is no water")
            << QStringLiteral("map_format=\"1\"") << QStringLiteral("<Water y=\"0\"/>") << false << 0;
        QTest::newRow("water without y is no water")
            << QStringLiteral("map_format=\"1\"") << QStringLiteral("<Water/>") << false << 0;
        // The box moves by 3520, as in the placement rows, and -20 plus 3520 is 3500.
        QTest::newRow("negative water moves with the content")
            << QStringLiteral("map_format=\"1\"")
            << QStringLiteral("<Water y=\"-20\"/><Box x=\"0\" y=\"-100\" width=\"64\" height=\"100\"/>") << true << 3500;
        // With no content the middle of the canvas, 3500, is rounded to 3520; 300 plus 3520 plus
        // the adjustment of 5 makes 3825.
        QTest::newRow("water of an empty format 1 map moves by half the canvas, rounded to 64")
            << QStringLiteral("map_format=\"1\" y_adjust=\"5\"") << QStringLiteral("<Water y=\"300\"/>") << true << 3825;
        QTest::newRow("format 0 water moves by the adjustment")
            << QStringLiteral("y_adjust=\"5\"") << QStringLiteral("<Water y=\"300\"/>") << true << 305;
        // A later Water element replaces an earlier one completely, so the final 0 removes the
        // water that the first one set.
        QTest::newRow("the last water wins, even when it is 0")
            << QStringLiteral("") << QStringLiteral("<Water y=\"300\"/><Water y=\"0\"/>") << false << 0;
    }

    void waterSurface()
    {
        QFETCH(QString, rootAttributes);
        QFETCH(QString, elements);
        QFETCH(bool, hasWater);
        QFETCH(int, waterLevel);
        read(mapWith(rootAttributes, elements));
        QCOMPARE(canvas->hasWater, hasWater);
        QCOMPARE(canvas->waterLevel, waterLevel);
    }

    void readingReplacesTheWholeCanvas()
    {
        read(mapWith(QString(), QStringLiteral("<Water y=\"50\"/><Box/><Switch><Door/></Switch>")));
        // Gives the second reading something to clean up: a selected entity, water and several
        // entries. A selection that survived would point at an object of the old map.
        canvas->selectOnly(canvas->entities.first());
        QVERIFY(canvas->hasWater);
        read(mapWith(QString(), QStringLiteral("<Lamp x=\"4\" y=\"5\"/>")));
        QCOMPARE(describeOrder(canvas->entities), QStringList{QStringLiteral("Lamp")});
        QVERIFY(canvas->selection.isEmpty());
        QVERIFY(!canvas->hasWater);
        QCOMPARE(canvas->waterLevel, 0);
    }

    // ---- moving box paths ----

    void movingBoxPath_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("hasPath");
        QTest::addColumn<QList<QPoint>>("points");

        // Points are relative to the box, and the list opens with the box's own point, (0,0). A
        // Pos on the box adds a second (0,0), and 300 minus 100 gives the last one.
        QTest::newRow("two points, the first on the box")
            << QStringLiteral("<MovingBox x=\"100\" y=\"200\"><Pos x=\"100\" y=\"200\"/><Pos x=\"300\" y=\"200\"/></MovingBox>")
            << true << QList<QPoint>{QPoint(0, 0), QPoint(0, 0), QPoint(200, 0)};
        QTest::newRow("no Pos leaves the box's own point")
            << QStringLiteral("<MovingBox x=\"100\" y=\"200\"/>") << true << QList<QPoint>{QPoint(0, 0)};
        // Missing coordinates of a Pos count as 0 in the file, not as the box's place, so the
        // empty one becomes (-10,-20) and x=15 becomes (5,-20).
        QTest::newRow("other children are skipped")
            << QStringLiteral("<MovingBox x=\"10\" y=\"20\"><Spot x=\"1\"/><Pos/><!-- c --><Pos x=\"15\"/></MovingBox>")
            << true << QList<QPoint>{QPoint(0, 0), QPoint(-10, -20), QPoint(5, -20)};
        // The smallest int minus 1000 cannot be represented and stops at the minimum; the vertical
        // distance from 0 still fits.
        QTest::newRow("a point beyond int saturates")
            << QStringLiteral("<MovingBox x=\"1000\" y=\"0\"><Pos x=\"-2147483648\" y=\"2147483647\"/></MovingBox>")
            << true << QList<QPoint>{QPoint(0, 0), QPoint(intMin, intMax)};
        QTest::newRow("Pos children of other boxes are ignored")
            << QStringLiteral("<RedBox x=\"100\" y=\"200\"><Pos x=\"1\" y=\"2\"/></RedBox>") << false << QList<QPoint>();
    }

    void movingBoxPath()
    {
        QFETCH(QString, element);
        QFETCH(bool, hasPath);
        QFETCH(QList<QPoint>, points);

        read(mapWith(QString(), element));
        QCOMPARE(canvas->entities.size(), 1);
        Entity* box = canvas->entities.first();
        QCOMPARE(box->path != nullptr, hasPath);
        if (!hasPath)
            return;
        // The points only make sense with the origin they are measured from, which is the box's
        // position after placement.
        QCOMPARE(box->path->origin(), box->pos());
        QList<QPoint> got;
        for (const QPoint& p : qAsConst(box->path->points))
            got << p;
        QCOMPARE(got, points);
    }

    void movingBoxWritesItsPointsBack()
    {
        read(mapWith(QString(), QStringLiteral("<MovingBox x=\"100\" y=\"200\" width=\"64\" height=\"32\">"
                                               "<Pos x=\"100\" y=\"200\"/><Pos x=\"300\" y=\"200\"/></MovingBox>")));
        const QDomElement box = save(canvas).documentElement().firstChildElement(QStringLiteral("Entities")).firstChildElement();
        // The box's bottom edge, 232, becomes 0 in the file.
        QCOMPARE(box.attribute(QStringLiteral("y")), QStringLiteral("-32"));
        const QDomNodeList pos = box.elementsByTagName(QStringLiteral("Pos"));
        // The path holds three points, but the box's own one is implied by its position and is not
        // written. Otherwise each save would add a point.
        QCOMPARE(pos.count(), 2);
        QCOMPARE(pos.item(0).toElement().attribute(QStringLiteral("x")), QStringLiteral("100"));
        // Points are shifted with their box: 200 minus 232 is -32, as for the box itself.
        QCOMPARE(pos.item(0).toElement().attribute(QStringLiteral("y")), QStringLiteral("-32"));
        QCOMPARE(pos.item(1).toElement().attribute(QStringLiteral("x")), QStringLiteral("300"));
        QCOMPARE(pos.item(1).toElement().attribute(QStringLiteral("y")), QStringLiteral("-32"));
    }

    // ---- integer limits ----

    void coordinatesSaturateAtTheLimitsOfInt_data()
    {
        // For the first row: the largest int leaves a remainder of 63 when divided by 64. Of the
        // places with that remainder 6911 is the lowest at which a box of height 64 still fits
        // into 7000. Horizontally nothing is brought back, so x stays at the maximum.
        QTest::addColumn<QString>("rootAttributes");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QPoint>("position");

        // Vertically the reader brings the content onto the canvas by whole
        // steps of 64; the arithmetic must stay exact all the same.
        QTest::newRow("a coordinate at the int maximum is read exactly, then brought onto the canvas")
            << QString() << QStringLiteral("<Box x=\"2147483647\" y=\"2147483647\"/>") << QPoint(intMax, 6911);
        // Both numbers miss the range by one. They are not clipped to the limit but count as
        // unreadable.
        QTest::newRow("a number beyond int counts as 0")
            << QString() << QStringLiteral("<Box x=\"2147483648\" y=\"-2147483649\"/>") << QPoint(0, 0);
        QTest::newRow("text that is no number counts as 0")
            << QString() << QStringLiteral("<Box x=\"12abc\" y=\"\"/>") << QPoint(0, 0);
        // The vertical sum is 2147483648, a multiple of 64, and so the box arrives at 6912. Had
        // the sum stopped at the largest int first, the result would be 6911. Horizontally it does
        // stop.
        QTest::newRow("an adjustment past the maximum stops there, and beyond int comes onto the canvas")
            << QStringLiteral("x_adjust=\"2147483647\" y_adjust=\"1\"") << QStringLiteral("<Box x=\"100\" y=\"2147483647\"/>")
            << QPoint(intMax, 6912);
        QTest::newRow("an adjustment past the minimum stops there")
            << QStringLiteral("x_adjust=\"-2147483648\"") << QStringLiteral("<Box x=\"-100\" y=\"0\"/>") << QPoint(intMin, 0);
        // Centring a height of 64 asks for a top of 3468. The smallest int is a multiple of 64, so
        // only multiples can be reached, and the nearest is 3456.
        QTest::newRow("content at the int minimum is centred exactly, by steps of 64")
            << QStringLiteral("map_format=\"1\"") << QStringLiteral("<Box y=\"-2147483648\" height=\"64\"/>")
            << QPoint(0, 3456);
        // The adjustment carries the centred box far past the canvas, and its remainder of 63 is
        // what is left after the box has been brought back.
        QTest::newRow("a centring shift beyond int keeps the content on the canvas")
            << QStringLiteral("map_format=\"1\" y_adjust=\"2147483647\"") << QStringLiteral("<Box y=\"-2147483648\" height=\"64\"/>")
            << QPoint(0, 6911);
        // The near end fits exactly at five below the maximum, while the exit would pass it. The
        // entrance must not be pulled along by that.
        QTest::newRow("a portal moved to the limit with its exit")
            << QStringLiteral("x_adjust=\"2147483647\"") << QStringLiteral("<Portal x1=\"-5\" x2=\"5\"/>") << QPoint(intMax - 5, 0);
    }

    void coordinatesSaturateAtTheLimitsOfInt()
    {
        QFETCH(QString, rootAttributes);
        QFETCH(QString, element);
        QFETCH(QPoint, position);
        read(mapWith(rootAttributes, element));
        QCOMPARE(canvas->entities.size(), 1);
        QCOMPARE(canvas->entities.first()->pos(), position);
        // Writing it again must not overflow either.
        QVERIFY(!save(canvas).isNull());
    }

    void mapAtTheLimitsComesBackExactly()
    {
        // The adjustment moves the two boxes to -2147483643 and to -1, both still exact, so taking
        // it off again has to give the original numbers and not clipped ones.
        read(mapWith(QStringLiteral("x_adjust=\"-2147483648\" y_adjust=\"0\""),
                     QStringLiteral("<Box x=\"5\" y=\"-64\" seed=\"7\"/><Box x=\"2147483647\" y=\"-128\" seed=\"7\"/>")));
        const QDomElement entities = save(canvas).documentElement().firstChildElement(QStringLiteral("Entities"));
        const QDomDocument expected = parseOrFail(QStringLiteral("<Entities>%1%2</Entities>")
                                                      .arg(boxElement(5, -64, 64, 64), boxElement(intMax, -128, 64, 64)));
        COMPARE_DOM(entities, expected);
    }

    void boundingRectSpansEveryEntry_data()
    {
        // Positions and sizes apart: a QRect at the limits of int cannot even be built.
        QTest::addColumn<QList<QPoint>>("positions");
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QRect>("bounds");
        QTest::newRow("nothing gives the null rectangle") << QList<QPoint>() << QList<QSize>() << QRect();
        // QRect counts the last unit inside: 10 plus 64 minus 1 is 73, and 100 plus 64 minus 1 is
        // 163.
        QTest::newRow("two boxes") << QList<QPoint>{QPoint(10, 20), QPoint(-5, 100)}
                                   << QList<QSize>{QSize(64, 32), QSize(32, 64)} << QRect(QPoint(-5, 20), QPoint(73, 163));
        // The far edge of the first box would lie 63 beyond the largest int and stops there
        // instead of wrapping to a negative number.
        QTest::newRow("edges at the limits of int")
            << QList<QPoint>{QPoint(intMax, intMax), QPoint(intMin, intMin)} << QList<QSize>{QSize(64, 64), QSize(64, 64)}
            << QRect(QPoint(intMin, intMin), QPoint(intMax, intMax));
    }

    void boundingRectSpansEveryEntry()
    {
        QFETCH(QList<QPoint>, positions);
        QFETCH(QList<QSize>, sizes);
        QFETCH(QRect, bounds);
        for (int i = 0; i < positions.size(); ++i) {
            auto* box = new BoxEntity(QStringLiteral("Box"), false);
            box->setPos(positions.at(i));
            box->setSize(sizes.at(i).width(), sizes.at(i).height());
            // Put into the list directly, so that the rectangle is computed from exactly these
            // positions and sizes.
            canvas->entities.append(box);
        }
        const QRect got = canvas->boundingRect();
        // The edges are compared one at a time because the width between the limits of int does
        // not fit into an int.
        QCOMPARE(got.left(), bounds.left());
        QCOMPARE(got.top(), bounds.top());
        QCOMPARE(got.right(), bounds.right());
        QCOMPARE(got.bottom(), bounds.bottom());
    }

    // ---- the writer ----

    void writesShiftedCoordinates_data()
    {
        QTest::addColumn<QPoint>("boxPosition");
        QTest::addColumn<QSize>("boxSize"); // invalid: no box
        QTest::addColumn<int>("waterLevel"); // 0: no water
        QTest::addColumn<int>("xAdjust");
        QTest::addColumn<int>("yAdjust");
        QTest::addColumn<QString>("expected");

        // The bottom edge, 500 plus 32, becomes 0, so the top is written as -32. The x value has
        // no such reference line and is kept.
        QTest::newRow("a 32 by 32 box ends at 0")
            << QPoint(100, 500) << QSize(32, 32) << 0 << 0 << 0 << boxElement(100, -32, 32, 32);
        // After the bottom edge has gone to 0 the top is -64, and the adjustment of 2 brings it to
        // -66; 10 minus 5 gives x.
        QTest::newRow("adjustments are taken off")
            << QPoint(10, 20) << QSize(64, 64) << 0 << 5 << 2 << boxElement(5, -66, 64, 64);
        // The reader moves empty content by 3520 (the middle of the canvas,
        // 3500, to the nearest multiple of 64), so that line stands in for
        // the missing bottom edge.
        QTest::newRow("water alone is measured from where the reader puts empty content")
            << QPoint() << QSize() << 300 << 0 << 0 << QStringLiteral("<Water y=\"-3220\"/>");
        // The water would come out as 0, which the reader takes for no water. Moving everything up
        // by one writes it as -1 and the box as -33, and the distance between them is kept.
        QTest::newRow("water on the lowest bottom edge lifts the map by one unit")
            << QPoint(100, 500) << QSize(32, 32) << 532 << 0 << 0
            << QStringLiteral("<Water y=\"-1\"/>") + boxElement(100, -33, 32, 32);
        // The adjustment can cause the same clash: 542 minus 532 minus 10 is 0. The box then goes
        // to -32 minus 10 minus 1, which is -43.
        QTest::newRow("water on the zero line of an adjusted map lifts it too")
            << QPoint(100, 500) << QSize(32, 32) << 542 << 0 << 10
            << QStringLiteral("<Water y=\"-1\"/>") + boxElement(100, -43, 32, 32);
        QTest::newRow("water with objects is shifted like them")
            << QPoint(100, 500) << QSize(32, 32) << 600 << 0 << 0
            << QStringLiteral("<Water y=\"68\"/>") + boxElement(100, -32, 32, 32);
        // The bottom edge lies beyond int, but the difference to it is small and has to be found
        // without overflow on the way.
        QTest::newRow("a box at the int maximum still ends at 0")
            << QPoint(intMax, intMax) << QSize(64, 64) << 0 << 0 << 0 << boxElement(intMax, -64, 64, 64);
        // Taking off the smallest int means adding 2147483648. For x that exceeds the range and
        // stops at the maximum; for y, -64 plus it is 2147483584, which just fits.
        QTest::newRow("an adjustment at the int minimum is taken off without overflow")
            << QPoint(10, 20) << QSize(64, 64) << 0 << intMin << intMin << boxElement(intMax, intMax - 63, 64, 64);
    }

    void writesShiftedCoordinates()
    {
        QFETCH(QPoint, boxPosition);
        QFETCH(QSize, boxSize);
        QFETCH(int, waterLevel);
        QFETCH(int, xAdjust);
        QFETCH(int, yAdjust);
        QFETCH(QString, expected);

        MapProperties properties = window->document.properties();
        properties.xAdjust = xAdjust;
        properties.yAdjust = yAdjust;
        // Set through the dialog rather than in the document, which also shows that what the
        // dialog holds reaches the saved map.
        dialog()->setProperties(properties);
        if (boxSize.isValid()) {
            auto* entity = new BoxEntity(QStringLiteral("Box"), false);
            entity->setPos(boxPosition);
            entity->setSize(boxSize.width(), boxSize.height());
            // Matches the seed in boxElement, without which the comparison could not succeed.
            entity->attributes.insert(QStringLiteral("seed"), QStringLiteral("7"));
            canvas->addEntity(entity);
        }
        canvas->hasWater = waterLevel != 0;
        canvas->waterLevel = waterLevel;

        const QDomElement root = save(canvas).documentElement();
        QCOMPARE(root.attribute(QStringLiteral("x_adjust")), QString::number(xAdjust));
        QCOMPARE(root.attribute(QStringLiteral("y_adjust")), QString::number(yAdjust));
        COMPARE_DOM(root.firstChildElement(QStringLiteral("Entities")),
                    parseOrFail(QStringLiteral("<Entities>%1</Entities>").arg(expected)));
    }

    // The objects are added with the image first, while the file must have its sections in the
    // fixed order. Each object's kind alone decides where it goes.
    void writesEachKindIntoItsSection()
    {
        auto* creature = new Entity(QStringLiteral("Vontrel"), KindVontrel, QPoint(0, 0), false);
        auto* image = new ImageEntity(QStringLiteral("tree"), QPoint(0, 0), false, false);
        image->setSize(10, 10);
        auto* sw = new SwitchEntity(0, 0, QStringLiteral("Switch"));
        auto* door = new DoorEntity(QPoint(0, 0));
        sw->connect(door);
        canvas->addEntity(image);
        canvas->addEntity(creature);
        canvas->addEntity(sw);
        // The door is connected to its switch, and only its representative stands in the canvas
        // list. If the representative were written too, there would be a second door.
        canvas->addEntity(new DummyEntity(door));
        canvas->hasWater = false;

        const QDomElement root = save(canvas).documentElement();
        QStringList sections;
        // Reduces the document to one line for each section with the direct children only, so the
        // door inside the switch does not appear in it.
        for (QDomElement s = root.firstChildElement(); !s.isNull(); s = s.nextSiblingElement()) {
            QStringList names;
            for (QDomElement e = s.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
                names << e.tagName();
            sections << s.tagName() + QLatin1Char(':') + names.join(QLatin1Char(','));
        }
        QCOMPARE(sections, (QStringList{QStringLiteral("Vontrels:Vontrel"), QStringLiteral("Entities:Switch"),
                                        QStringLiteral("Images:tree")}));
        // The door is written once, inside its switch.
        QCOMPARE(root.elementsByTagName(QStringLiteral("Door")).count(), 1);
        QCOMPARE(root.firstChildElement(QStringLiteral("Entities")).firstChildElement().firstChildElement().tagName(),
                 QStringLiteral("Door"));
    }

    void writesTheMapProperties()
    {
        // Three values must change on saving: the version from 6 to 7, the date to today and the
        // format from 0 to 1. The others come back as they were read.
        read(QStringLiteral("<Map points_needed=\"12\" seed=\"4242\" version=\"6\" visible=\"0\" unlocked=\"0\" completed=\"1\" "
                            "name=\"Caves\" author=\"Someone\" difficulty=\"7\" description=\"dark\" date=\"2001-02-03\" "
                            "bgm=\"drip\" map_format=\"0\" x_adjust=\"-5\" y_adjust=\"7\"/>"));
        QDomDocument written = save(canvas);
        const QDomDocument expected = parseOrFail(
            QStringLiteral("<Map points_needed=\"12\" seed=\"4242\" version=\"7\" visible=\"0\" unlocked=\"0\" completed=\"1\" "
                           "name=\"Caves\" author=\"Someone\" difficulty=\"7\" description=\"dark\" date=\"%1\" "
                           "bgm=\"drip\" map_format=\"1\" x_adjust=\"-5\" y_adjust=\"7\">"
                           "<Vontrels/><Entities/><Images/></Map>")
                .arg(today()));
        COMPARE_DOM(written, expected);
    }

    // Without a window the map's properties still live in its document: the
    // file's own come back, stamped like any save.
    void canvasWithoutMainWindowKeepsTheMapsProperties()
    {
        // A canvas can be used with no host, so reading and writing must not rely on one. The
        // properties missing from the text are then expected as the usual defaults in the output.
        Canvas bare(nullptr);
        QVERIFY(bare.host == nullptr);
        bare.readMap(parseOrFail(QStringLiteral("<Map name=\"kept\"><Entities><Box x=\"3\" y=\"-64\" seed=\"7\"/></Entities></Map>")));
        const QDomDocument expected = parseOrFail(
            QStringLiteral("<Map points_needed=\"0\" seed=\"0\" version=\"1\" visible=\"1\" unlocked=\"0\" completed=\"0\" "
                           "name=\"kept\" author=\"Quillmoor Works\" difficulty=\"3\" description=\"a new level\" "
                           "date=\"%1\" bgm=\"\" map_format=\"1\" x_adjust=\"0\" y_adjust=\"0\">"
                           "<Vontrels/><Entities>%2</Entities><Images/></Map>")
                .arg(today(), boxElement(3, -64, 64, 64)));
        COMPARE_DOM(save(&bare), expected);
    }

    void shiftCoordinates_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<QString>("expected");

        // Sizes, ranges and image offsets share the elements but are no positions and stay put.
        // The portal's second end goes from (3,4) to (13,-16), and the path point inside a nested
        // box moves as well.
        QTest::newRow("every x-like and y-like attribute, nested ones too")
            << QStringLiteral("<Entities><Portal x=\"0\" y=\"0\" x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" width=\"5\"/>"
                              "<AreaConstraint x=\"1\" y=\"2\" ax=\"3\" ay=\"4\" aw=\"5\" ah=\"6\" range=\"7\"/>"
                              "<Switch x=\"0\" y=\"0\"><Box x=\"1\" y=\"1\" height=\"9\"/>"
                              "<MovingBox x=\"0\" y=\"0\"><Pos x=\"5\" y=\"5\"/></MovingBox></Switch>"
                              "<tree x=\"1\" y=\"1\" x_offset=\"2\" y_offset=\"3\"/></Entities>")
            << 10 << -20
            << QStringLiteral("<Entities><Portal x=\"10\" y=\"-20\" x1=\"11\" y1=\"-18\" x2=\"13\" y2=\"-16\" width=\"5\"/>"
                              "<AreaConstraint x=\"11\" y=\"-18\" ax=\"13\" ay=\"-16\" aw=\"5\" ah=\"6\" range=\"7\"/>"
                              "<Switch x=\"10\" y=\"-20\"><Box x=\"11\" y=\"-19\" height=\"9\"/>"
                              "<MovingBox x=\"10\" y=\"-20\"><Pos x=\"15\" y=\"-15\"/></MovingBox></Switch>"
                              "<tree x=\"11\" y=\"-19\" x_offset=\"2\" y_offset=\"3\"/></Entities>");
        // On the Goal the names "ax" and "x1" are just free attributes, and so is "ax" on the
        // Portal. Being inside a switch makes no difference to the rule.
        QTest::newRow("area and portal attributes move only on their own elements")
            << QStringLiteral("<Entities><Goal x=\"1\" y=\"1\" ax=\"5\" ay=\"5\" x1=\"5\" y2=\"5\"/>"
                              "<Switch x=\"0\" y=\"0\"><AreaConstraint x=\"0\" y=\"0\" ax=\"1\" ay=\"1\"/>"
                              "<Portal x1=\"1\" y1=\"1\" x2=\"2\" y2=\"2\" ax=\"3\"/></Switch></Entities>")
            << 10 << -20
            << QStringLiteral("<Entities><Goal x=\"11\" y=\"-19\" ax=\"5\" ay=\"5\" x1=\"5\" y2=\"5\"/>"
                              "<Switch x=\"10\" y=\"-20\"><AreaConstraint x=\"10\" y=\"-20\" ax=\"11\" ay=\"-19\"/>"
                              "<Portal x1=\"11\" y1=\"-19\" x2=\"12\" y2=\"-18\" ax=\"3\"/></Switch></Entities>");
        QTest::newRow("missing attributes are not added")
            << QStringLiteral("<Entities><Lamp color=\"red\"><Pos/></Lamp></Entities>") << 10 << 10
            << QStringLiteral("<Entities><Lamp color=\"red\"><Pos/></Lamp></Entities>");
        // The old text is replaced by the shift itself: 0 plus 10 for "abc", and 0 minus 3 for a
        // number too large for an int.
        QTest::newRow("text that is no number shifts from 0")
            << QStringLiteral("<Entities><Lamp x=\"abc\" y=\"99999999999\"/></Entities>") << 10 << -3
            << QStringLiteral("<Entities><Lamp x=\"10\" y=\"-3\"/></Entities>");
        QTest::newRow("shifts stop at the limits of int")
            << QStringLiteral("<Entities><Lamp x=\"2147483600\" y=\"-2147483600\"/></Entities>") << 100 << -100
            << QStringLiteral("<Entities><Lamp x=\"2147483647\" y=\"-2147483648\"/></Entities>");
        // Only what lies below the given node moves, so a section can be passed without altering
        // its own attributes. Text between the elements must not stop the walk.
        QTest::newRow("the node itself is not shifted")
            << QStringLiteral("<Entities x=\"1\" y=\"1\"><Lamp x=\"1\" y=\"1\"/>text<Lamp x=\"2\" y=\"2\"/></Entities>") << 1 << 1
            << QStringLiteral("<Entities x=\"1\" y=\"1\"><Lamp x=\"2\" y=\"2\"/>text<Lamp x=\"3\" y=\"3\"/></Entities>");
    }

    void shiftCoordinates()
    {
        QFETCH(QString, input);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(QString, expected);
        QDomDocument document = parseOrFail(input);
        // QDom elements are handles to shared nodes, so shifting through this temporary changes
        // the document compared on the next line.
        MapDocument::shiftCoordinates(document.documentElement(), dx, dy);
        COMPARE_DOM(document, parseOrFail(expected));
    }

    void deeplyNestedSwitchesAreReadAndWritten()
    {
        // Deep, but within what the file loader lets through.
        const int depth = 200;
        QString elements;
        for (int i = 0; i < depth; ++i)
            elements += QStringLiteral("<Switch x=\"%1\" y=\"-1000\">").arg(i);
        elements += QStringLiteral("<Box x=\"0\" y=\"-64\" seed=\"7\"/>");
        for (int i = 0; i < depth; ++i)
            elements += QStringLiteral("</Switch>");
        read(mapWith(QString(), elements));
        // Each switch: itself (or its representative) and its connector; plus the box.
        QCOMPARE(canvas->entities.size(), 2 * depth + 1);
        QDomElement innermost = save(canvas).documentElement().firstChildElement(QStringLiteral("Entities"));
        // Starting from the Entities section, each round goes one switch deeper, so the last one
        // reached is the switch numbered 199.
        for (int i = 0; i < depth; ++i)
            innermost = innermost.firstChildElement(QStringLiteral("Switch"));
        QCOMPARE(innermost.attribute(QStringLiteral("x")), QString::number(depth - 1));
        // The box ends at 0 in the text and is the lowest object, so it is the reference line and
        // must come back unchanged through all levels.
        QCOMPARE(innermost.firstChildElement().attribute(QStringLiteral("y")), QStringLiteral("-64"));
    }
};

// Supplies main with a QApplication, needed because init builds a real window. The moc output is
// included after it since the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestMapFormat)
#include "tst_mapformat.moc"
