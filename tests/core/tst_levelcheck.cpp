// What makes a level unplayable, found in the map core alone.
#include "dummyentity.h"
#include "entity.h"
#include "levelcheck.h"
#include "mapdocument.h"
#include "mapfile.h"

#include <QtTest>

namespace {

// Smallest creature list that passes the creature and leader checks: one creature with leader="1".
// A row that uses it once can expect only the problems its objects cause.
const char* const Leader = "<Vontrel type=\"Vontrel\" x=\"40\" y=\"-64\" leader=\"1\"/>";

// Both fragments are inserted as they stand between the section tags, so callers pass complete
// elements, or an empty string for an empty section.
QByteArray level(const QByteArray& creatures, const QByteArray& objects)
{
    return "<Map name=\"check\"><Vontrels>" + creatures + "</Vontrels><Entities>" + objects
        + "</Entities><Images/></Map>";
}

} // namespace

// Each test parses its own map into a fresh MapDocument, so no state passes from one row or test
// to the next.
class TestLevelCheck : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the function of the same name without "_data", then runs that
    // function once per row. Problems are compared by position, so each list must follow the order
    // in which LevelCheck::run reports them.
    void findsWhatMakesALevelUnplayable_data()
    {
        QTest::addColumn<QByteArray>("map");
        // Each problem: the type of the object it names ("" for the level as
        // a whole), then how its line ends.
        QTest::addColumn<QStringList>("problems");
        // Guards against false alarms: the switch has a target, the portal's ends share y = -200
        // but differ in x (10 and 450), and the area measures 300 by 120.
        QTest::newRow("a playable level")
            << level(Leader, "<Box x=\"0\" y=\"0\" width=\"64\" height=\"64\"/>"
                             "<Switch x=\"200\" y=\"-96\"><Door x=\"300\" y=\"-128\"/></Switch>"
                             "<Portal x1=\"10\" y1=\"-200\" x2=\"450\" y2=\"-200\"/>"
                             "<AreaConstraint x=\"50\" y=\"-1000\" ax=\"100\" ay=\"-1100\" aw=\"300\" ah=\"120\"/>")
            << QStringList{};
        QTest::newRow("no creature") << level("", "<Box x=\"0\" y=\"0\" width=\"64\" height=\"64\"/>")
                                     << QStringList{"|The level has no creature: there is nobody to play"};
        // A missing leader attribute and leader="0" both count as not leading.
        QTest::newRow("no leader")
            << level("<Vontrel type=\"Vontrel\" x=\"40\" y=\"-64\"/><Vontrel type=\"Fat\" x=\"90\" y=\"-64\" leader=\"0\"/>", "")
            << QStringList{"|No creature is the leader (\"leader\" = \"1\"): the game has none to follow"};
        // Only the later leader is reported; the first one keeps its role.
        QTest::newRow("two leaders")
            << level(QByteArray(Leader) + "<Vontrel type=\"Fat\" x=\"90\" y=\"-64\" leader=\"1\"/>", "")
            << QStringList{"Fat| is a second leader: the game follows only one"};
        QTest::newRow("a switch without targets")
            << level(Leader, "<Switch x=\"200\" y=\"-96\"/>") << QStringList{"Switch| has no targets: it opens or moves nothing"};
        // The third box shares the position but is 32 high instead of 64, so three boxes give one
        // problem, not two.
        QTest::newRow("a double paste")
            << level(Leader, "<Box x=\"0\" y=\"0\" width=\"64\" height=\"64\"/><Box x=\"0\" y=\"0\" width=\"64\" height=\"64\"/>"
                             "<Box x=\"0\" y=\"0\" width=\"64\" height=\"32\"/>")
            << QStringList{"Box| lies exactly on another Box of the same size"};
        // The later door is the switch's target: its entry is its stand-in.
        QTest::newRow("a switch's target on a door")
            << level(Leader, "<Door x=\"300\" y=\"-128\"/>"
                             "<Switch x=\"200\" y=\"-96\"><Door x=\"300\" y=\"-128\"/></Switch>")
            << QStringList{"Door| lies exactly on another Door of the same size"};
        QTest::newRow("a portal to where it starts")
            << level(Leader, "<Portal x1=\"10\" y1=\"-200\" x2=\"10\" y2=\"-200\"/>")
            << QStringList{"Portal| leads to where it starts: both ends are the same point"};
        // One zero dimension is enough, and the message quotes aw and ah as 300 by 0.
        QTest::newRow("an area of no height")
            << level(Leader, "<AreaConstraint x=\"50\" y=\"-1000\" ax=\"100\" ay=\"-1100\" aw=\"300\" ah=\"0\"/>")
            << QStringList{"AreaConstraint| constrains an area 300 by 0: nothing fits in it"};
        // The line about the missing creature replaces the one about the missing leader, and the
        // level-wide problem comes before those of single objects.
        QTest::newRow("several at once")
            << level("", "<Switch x=\"200\" y=\"-96\"/><Portal x1=\"10\" y1=\"-200\" x2=\"10\" y2=\"-200\"/>")
            << QStringList{"|The level has no creature: there is nobody to play",
                           "Switch| has no targets: it opens or moves nothing",
                           "Portal| leads to where it starts: both ends are the same point"};
    }

    void findsWhatMakesALevelUnplayable()
    {
        QFETCH(QByteArray, map);
        QFETCH(QStringList, problems);
        MapDocument document;
        MapFile file;
        // Stops the row with the parser's own description, since checking a map that failed to
        // load would prove nothing.
        QVERIFY2(file.parse(map, document), qPrintable(file.error().describe()));
        const QVector<LevelProblem> found = LevelCheck::run(document);
        QStringList lines;
        for (const LevelProblem& problem : found)
            lines << problem.text;
        // QCOMPARE leaves the function on a mismatch, so found.at(i) below stays in range.
        QCOMPARE(found.size(), problems.size());
        for (int i = 0; i < problems.size(); ++i) {
            // Splits at the first bar: "Fat| is a second leader..." gives "Fat" and an ending that
            // keeps its leading space, ready to follow the object's name.
            const QString type = problems.at(i).section(QLatin1Char('|'), 0, 0);
            const QString ending = problems.at(i).section(QLatin1Char('|'), 1);
            const LevelProblem& problem = found.at(i);
            // An empty type marks a problem of the whole level, which carries no object, so the
            // checks below must be skipped.
            if (type.isEmpty()) {
                QVERIFY(!problem.object);
                QCOMPARE(problem.text, ending);
                continue;
            }
            QVERIFY(problem.object);
            QCOMPARE(problem.object->typeName(), type);
            // The line names the object where the file has it.
            QCOMPARE(problem.text, LevelCheck::nameOf(document, problem.object) + ending);
            QVERIFY(document.contains(MapDocument::listedEntry(problem.object))
                    || MapDocument::linkedSwitch(problem.object));
            // What a view selects: the object's own entry, or its stand-in as a switch's target.
            QVERIFY(document.entities.contains(problem.entry));
            auto* standIn = dynamic_cast<DummyEntity*>(problem.entry);
            QVERIFY(problem.entry == problem.object || (standIn && standIn->wrappedEntity == problem.object));
        }
    }

    // The boxes differ only in seed, which tells them apart here without stopping them from
    // counting as duplicates.
    void aDoublePasteNamesTheLaterObject()
    {
        MapDocument document;
        MapFile file;
        QVERIFY(file.parse(level(Leader, "<Box x=\"0\" y=\"0\" width=\"64\" height=\"64\" seed=\"1\"/>"
                                         "<Box x=\"0\" y=\"0\" width=\"64\" height=\"64\" seed=\"2\"/>"),
                           document));
        const QVector<LevelProblem> found = LevelCheck::run(document);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().object->attributes.value(QStringLiteral("seed")), QStringLiteral("2"));
        // At the numbers of the file, wherever Open placed the map.
        QCOMPARE(LevelCheck::nameOf(document, found.first().object), QStringLiteral("Box at 0, 0"));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestLevelCheck)
#include "tst_levelcheck.moc"
