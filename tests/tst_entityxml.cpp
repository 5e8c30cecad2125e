/*
 * Checks the XML that entities write for a level, and which entities write none. A data row names
 * a case; build() turns that name into a live entity with what it depends on, element() calls
 * toXml() on it and compares the result with the row's expected markup as DOM trees, not as text.
 * The remaining tests check the entities that must return null, and how an image's mirror flags
 * and its stored attributes decide together what gets written. Row names are the only link between
 * the data tables and build(), so both sides have to change together.
 */
#include "areaconstraintentity.h"
#include "boxentity.h"
#include "canvas.h"
#include "domcompare.h"
#include "doorentity.h"
#include "dummyentity.h"
#include "imageentity.h"
#include "movingenemy.h"
#include "ownartwork.h"
#include "path.h"
#include "portalentity.h"
#include "switchentity.h"
#include "trophyentity.h"

#include <QDomDocument>
#include <QDomElement>
#include <QTest>

#include <vector>

using Attributes = QMap<QString, QString>;

namespace {

// The entity whose element is checked, with everything that has to live as
// long as it does. Declared in this order so that the dummies (which own the
// switch targets) go before the switches that list those targets.
struct Built {
    // Owns the entity that was constructed for the case. That is usually the subject too, but not
    // for "Portal exit", where the subject is this entity's partner.
    std::unique_ptr<Entity> owner;
    std::vector<std::unique_ptr<Entity>> dummies;
    // Not owned here. It stays null when build() does not know the requested name, which element()
    // turns into a failure.
    Entity* subject = nullptr;
};

// A target linked to a switch the way the canvas does it: the dummy owns it.
void link(Built& b, SwitchEntity* sw, Entity* target)
{
    // The switch gets a plain pointer and the dummy on the next line takes over the deletion, so a
    // target must not be given to b.owner as well.
    sw->connect(target);
    b.dummies.push_back(std::make_unique<DummyEntity>(target));
}

// Returns the entity set up for one row of element_data(). The string must match a row's "what"
// value exactly; an unmatched one falls through all branches and gives a Built with a null
// subject. Built holds unique_ptr members, so it can be moved but not copied.
Built build(const QString& what)
{
    Built b;
    // Takes ownership at once and marks the entity as the subject. It returns the same pointer so
    // that a branch can go on configuring it in one expression. The result has type Entity*, so
    // branches that need members of a derived class keep their own typed pointer.
    auto own = [&b](Entity* e) {
        b.owner.reset(e);
        b.subject = e;
        return e;
    };
    if (what == QLatin1String("Goal")) {
        own(new Entity(QStringLiteral("Goal"), KindEntity, QPoint(10, 20), false));
    } else if (what == QLatin1String("Spikes flipped")) {
        // The three trailing flags select the resize handles: all, horizontal, vertical, as the
        // expected elements show. Here only the horizontal one is set, so of the size 96 x 32 set
        // below just width="96" is expected and the 32 must not show up.
        Entity* e = own(new Entity(QStringLiteral("Spikes"), KindEntity, QPoint(0, 0), false, true, false));
        e->setSize(96, 32);
        e->setFlippedVertically(true);
    } else if (what == QLatin1String("NoJump")) {
        own(new Entity(QStringLiteral("NoJump"), KindEntity, QPoint(3, 4), false, true, false))->setSize(64, 32);
    } else if (what == QLatin1String("Ladder resizable vertically")) {
        own(new Entity(QStringLiteral("Ladder"), KindEntity, QPoint(1, 2), false, false, true))->setSize(32, 128);
    } else if (what == QLatin1String("GreenSlime")) {
        // With the first flag set the entity resizes in all directions, so both 64 and 32 are
        // expected in the element.
        own(new Entity(QStringLiteral("GreenSlime"), KindEntity, QPoint(0, 0), true))->setSize(64, 32);
    } else if (what == QLatin1String("Lamp with free x")) {
        Entity* e = own(new Entity(QStringLiteral("Lamp"), KindEntity, QPoint(10, 20), false));
        // Collides on purpose with the position's own x of 10. For a plain entity the free
        // attribute wins, so x="7" is expected while y stays 20 from the position.
        e->attributes.insert(QStringLiteral("x"), QStringLiteral("7"));
        e->attributes.insert(QStringLiteral("color"), QStringLiteral("red"));
    } else if (what == QLatin1String("Box")) {
        Entity* e = own(new BoxEntity(QStringLiteral("Box"), false));
        e->setPos(10, 20);
        e->setSize(256, 32);
    } else if (what == QLatin1String("InvisibleBox")) {
        // The second argument is the invisible flag, separate from the type name. The cases below
        // vary the two independently: name and flag, name alone, flag alone.
        own(new BoxEntity(QStringLiteral("InvisibleBox"), true));
    } else if (what == QLatin1String("InvisibleBox read as visible")) {
        own(new BoxEntity(QStringLiteral("InvisibleBox"), false));
    } else if (what == QLatin1String("invisible RedBox")) {
        own(new BoxEntity(QStringLiteral("RedBox"), true));
    } else if (what == QLatin1String("MovingBox")) {
        Entity* e = own(new BoxEntity(QStringLiteral("MovingBox"), false));
        e->setPos(100, 200);
        // Path points are relative to the entity's position. With the box at (100, 200), the point
        // (50, -30) is expected as the absolute Pos (150, 170). The Pos (300, 200) before it
        // belongs to a point at offset (200, 0) that the new box's path already contains.
        e->path->addPoint(50, -30);
    } else if (what == QLatin1String("MovingBox with its first point only")) {
        Entity* e = own(new BoxEntity(QStringLiteral("MovingBox"), false));
        // Replaces the whole list, including the second point a new MovingBox starts with. The
        // first point stands for the box's own position and is never written as a Pos, so the
        // element ends up without children.
        e->path->points = {QPoint(0, 0)};
    } else if (what == QLatin1String("RedBox with a path")) {
        Entity* e = own(new BoxEntity(QStringLiteral("RedBox"), false));
        // Gives a path to a box type that must not write one. Two points are added because a lone
        // first point would produce no Pos even for a MovingBox, and the case would then prove
        // nothing.
        e->path = new Path;
        e->path->addPoint(0, 0);
        e->path->addPoint(10, 10);
    } else if (what == QLatin1String("Switch with targets")) {
        auto* sw = new SwitchEntity(100, 200, QStringLiteral("Switch"));
        own(sw);
        sw->direction = 2;
        sw->oneTime = 1;
        // Contradicts the constructor's x of 100. Unlike the lamp above, a switch lets its own
        // position win, so 999 must not reach the element.
        sw->attributes.insert(QStringLiteral("x"), QStringLiteral("999"));
        // The door is linked first and the trophy second, yet the expected element has the trophy
        // in front.
        link(b, sw, new DoorEntity(QPoint(200, 128)));
        link(b, sw, new TrophyEntity(QStringLiteral("Trophy"), QPoint(5, 5), QStringLiteral("t")));
    } else if (what == QLatin1String("Schalter with free dir")) {
        auto* sw = new SwitchEntity(0, 0, QStringLiteral("Schalter"));
        own(sw);
        // The direction field is left as constructed here, so nothing overrides the free attribute
        // and dir="5" is expected to survive. In the case above, direction 2 is written as
        // dir="2".
        sw->attributes.insert(QStringLiteral("dir"), QStringLiteral("5"));
    } else if (what == QLatin1String("nested switches")) {
        auto* outer = new SwitchEntity(0, 0, QStringLiteral("Switch"));
        auto* inner = new SwitchEntity(50, 0, QStringLiteral("Schalter"));
        own(outer);
        // The inner switch is owned by the dummy that the next link() creates, not by b.owner,
        // which holds the outer one only.
        link(b, inner, new DoorEntity(QPoint(90, 0)));
        link(b, outer, inner);
    } else if (what == QLatin1String("Portal")) {
        own(new PortalEntity(10, 20, 110, 20));
    } else if (what == QLatin1String("Portal exit")) {
        auto* portal = new PortalEntity(10, 20, 110, 20);
        own(portal);
        // Redirects the subject after own() has set it to the portal itself. The owner keeps
        // holding the constructed portal, so both ends exist while the partner is being written.
        b.subject = portal->partner();
    } else if (what == QLatin1String("AreaConstraint")) {
        Entity* e = own(new AreaConstraintEntity(0, 0, 100, 0, 500, 100));
        // Both free attributes clash with values given to the constructor, ax 100 and x 0. Those
        // constructor values must win, so neither the 1 nor the 9 may appear.
        e->attributes.insert(QStringLiteral("ax"), QStringLiteral("1"));
        e->attributes.insert(QStringLiteral("x"), QStringLiteral("9"));
    } else if (what == QLatin1String("Shark")) {
        Entity* e = own(new MovingEnemy(QStringLiteral("Shark"), QPoint(20, 20)));
        // This one replaces a default: elements elsewhere carry z="60" without build() setting it,
        // while the shark is expected to write z="10".
        e->attributes.insert(QStringLiteral("z"), QStringLiteral("10"));
        e->attributes.insert(QStringLiteral("foo"), QStringLiteral("bar"));
    } else if (what == QLatin1String("BanBan dragged")) {
        Entity* e = own(new MovingEnemy(QStringLiteral("BanBan"), QPoint(-40, 7), 80));
        // Moves the end of the path as a drag would, without touching the range passed to the
        // constructor. The written range has to come from the path: 80 + 16 = 96.
        e->path->points.last().rx() += 16;
    } else if (what == QLatin1String("Trophy")) {
        // A null QString must still yield name="", so the writer may not skip the attribute for
        // lack of a value.
        own(new TrophyEntity(QStringLiteral("Trophy"), QPoint(0, 0), QString()));
    } else if (what == QLatin1String("Egg with a free name")) {
        Entity* e = own(new TrophyEntity(QStringLiteral("Egg"), QPoint(1, 2), QStringLiteral("golden")));
        e->attributes.insert(QStringLiteral("name"), QStringLiteral("stale"));
    } else if (what == QLatin1String("Door")) {
        own(new DoorEntity(QPoint(5, 6)));
    } else if (what == QLatin1String("Fat leader")) {
        // The creature's name goes into the type attribute and the tag becomes Vontrel, but
        // typeName() must still answer "Fat" afterwards.
        Entity* e = own(new Entity(QStringLiteral("Fat"), KindVontrel, QPoint(40, -64), false));
        e->attributes.insert(QStringLiteral("leader"), QStringLiteral("1"));
    } else if (what == QLatin1String("tree")) {
        own(new ImageEntity(QStringLiteral("tree"), QPoint(7, 8), false, false));
    } else if (what == QLatin1String("tree with every image field")) {
        // Each field gets a value other than its default, because the plain tree case shows that
        // defaults are left out. The two constructor flags are the horizontal and vertical
        // mirroring.
        auto* image = new ImageEntity(QStringLiteral("tree"), QPoint(7, 8), true, true);
        own(image);
        image->setSize(33, 200);
        image->setBackground(false);
        image->xOffset = 3;
        image->yOffset = -2;
        image->frames = 4;
        image->animationSpeed = 5;
        image->backwardsAnimation = true;
        image->imageName = QStringLiteral("leaf");
        image->fileName = QStringLiteral("leaf.png");
    } else if (what == QLatin1String("image with edited free attributes")) {
        auto* image = new ImageEntity(QStringLiteral("DrawableImage"), QPoint(0, 0), false, false);
        own(image);
        // Field and free attribute disagree, 4 against 9. Here the free attribute wins, the
        // reverse of the switch's position and the trophy's name.
        image->frames = 4;
        image->attributes.insert(QStringLiteral("frames"), QStringLiteral("9"));
        image->attributes.insert(QStringLiteral("background"), QStringLiteral("1"));
    } else if (what == QLatin1String("plain entity of the image kind")) {
        // This is a plain Entity, not an ImageEntity, so the case shows that the kind alone is
        // enough to get width and height written.
        own(new Entity(QStringLiteral("rock"), KindImage, QPoint(1, 1), true))->setSize(10, 20);
    }
    return b;
}

} // namespace

// Qt Test runs the private slots as tests and pairs each slot with the one of the same name ending
// in _data, so renaming one without the other cuts a test off from its rows.
class TestEntityXml : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and kept until cleanupTestCase(), so the images written there
    // remain available to all tests in between.
    std::unique_ptr<OwnArtwork> artwork;

private slots:
    void initTestCase()
    {
        artwork = std::make_unique<OwnArtwork>();
        // A failed check in initTestCase() makes Qt Test skip all test functions, so missing
        // images show up as one clear failure here and not as wrong sizes in later rows.
        QVERIFY(artwork->writeObjectStandIns());
        QVERIFY(artwork->writeSolid(QStringLiteral("vontrels/dog_02_big.png"), QSize(30, 20), Qt::gray));
    }

    void cleanupTestCase() { artwork.reset(); }

    // Runs before each data row. The scale is static state shared by the whole process, so it is
    // reset to keep the expected coordinates independent of what ran earlier.
    void init() { Canvas::setScale(1.0); }

    void element_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected"); // "$seed" stands for the entity's random seed
        // The type name expected once toXml() has run, which can differ from the name passed to
        // the constructor: an InvisibleBox has to answer "Box".
        QTest::addColumn<QString>("typeNameAfter");

        // The type and leader_portal attributes are expected although build() sets neither; they
        // are among the attributes a new Goal carries by itself.
        QTest::newRow("plain entity without handles: position and free attributes")
            << "Goal" << R"(<Goal x="10" y="20" z="60" type="normal" leader_portal="0"/>)" << "Goal";
        QTest::newRow("horizontal handles write the width; flipped writes mirror_v")
            << "Spikes flipped" << R"(<Spikes x="0" y="0" width="96" mirror_v="1" z="60"/>)" << "Spikes";
        QTest::newRow("not flipped writes no mirror_v")
            << "NoJump" << R"(<NoJump x="3" y="4" width="64" z="60"/>)" << "NoJump";
        QTest::newRow("vertical handles write the height")
            << "Ladder resizable vertically" << R"(<Ladder x="1" y="2" height="128" z="60"/>)" << "Ladder";
        QTest::newRow("all handles write width and height")
            << "GreenSlime" << R"(<GreenSlime x="0" y="0" width="64" height="32" z="60"/>)" << "GreenSlime";
        QTest::newRow("a free attribute replaces the fixed one")
            << "Lamp with free x" << R"(<Lamp x="7" y="20" z="60" color="red"/>)" << "Lamp";
        // The line break inside the raw string falls between two attributes, where XML ignores
        // whitespace, so the long elements can be wrapped freely.
        QTest::newRow("box")
            << "Box"
            << R"(<Box x="10" y="20" width="256" height="32" top="1" left="1" bottom="1" right="1"
                   invisible="0" seed="$seed" z="60"/>)"
            << "Box";
        QTest::newRow("invisible box is written as a Box with invisible 1")
            << "InvisibleBox"
            << R"(<Box x="20" y="20" width="64" height="64" top="1" left="1" bottom="1" right="1"
                   invisible="1" seed="$seed" z="60"/>)"
            << "Box";
        QTest::newRow("InvisibleBox read as visible is a plain Box")
            << "InvisibleBox read as visible"
            << R"(<Box x="20" y="20" width="64" height="64" top="1" left="1" bottom="1" right="1"
                   invisible="0" seed="$seed" z="60"/>)"
            << "Box";
        QTest::newRow("other invisible boxes keep their names")
            << "invisible RedBox"
            << R"(<RedBox x="20" y="20" width="64" height="64" top="1" left="1" bottom="1" right="1"
                   invisible="1" seed="$seed" z="60"/>)"
            << "RedBox";
        QTest::newRow("moving box writes its points after the first, absolute")
            << "MovingBox"
            << R"(<MovingBox x="100" y="200" width="64" height="64" top="1" left="1" bottom="1" right="1"
                   invisible="0" seed="$seed" z="60" speed="1.0" onetime="0" oneway="0">
                   <Pos x="300" y="200"/><Pos x="150" y="170"/></MovingBox>)"
            << "MovingBox";
        QTest::newRow("moving box with only its first point writes no Pos")
            << "MovingBox with its first point only"
            << R"(<MovingBox x="20" y="20" width="64" height="64" top="1" left="1" bottom="1" right="1"
                   invisible="0" seed="$seed" z="60" speed="1.0" onetime="0" oneway="0"/>)"
            << "MovingBox";
        QTest::newRow("only a MovingBox writes Pos children")
            << "RedBox with a path"
            << R"(<RedBox x="20" y="20" width="64" height="64" top="1" left="1" bottom="1" right="1"
                   invisible="0" seed="$seed" z="60"/>)"
            << "RedBox";
        QTest::newRow("switch: own position, dir and onetime win; targets in list order")
            << "Switch with targets"
            << R"(<Switch x="100" y="200" z="60" value="0" value2="1" onetime="1" color="blau" dir="2">
                   <Trophy x="5" y="5" z="60" name="t"/><Door x="200" y="128" z="60" is_open="0"/></Switch>)"
            << "Switch";
        QTest::newRow("switch fields at 0 leave free attributes of their names")
            << "Schalter with free dir"
            << R"(<Schalter x="0" y="0" z="60" value="0" value2="1" onetime="0" color="blau" dir="5"/>)"
            << "Schalter";
        QTest::newRow("a switch inside a switch writes its own targets")
            << "nested switches"
            << R"(<Switch x="0" y="0" z="60" value="0" value2="1" onetime="0" color="blau">
                   <Schalter x="50" y="0" z="60" value="0" value2="1" onetime="0" color="blau">
                     <Door x="90" y="0" z="60" is_open="0"/></Schalter></Switch>)"
            << "Switch";
        // A portal repeats its first end: (10, 20) appears as x and y and again as x1 and y1. The
        // exit case expects the identical element, so writing either end describes the pair.
        QTest::newRow("portal writes both ends, no size")
            << "Portal" << R"(<Portal x="10" y="20" x1="10" y1="20" x2="110" y2="20" z="60"/>)" << "Portal";
        QTest::newRow("the exit writes the same single element")
            << "Portal exit" << R"(<Portal x="10" y="20" x1="10" y1="20" x2="110" y2="20" z="60"/>)" << "Portal";
        QTest::newRow("area constraint: own position and area win over free attributes")
            << "AreaConstraint"
            << R"(<AreaConstraint x="0" y="0" ax="100" ay="0" aw="500" ah="100" z="60"/>)" << "AreaConstraint";
        QTest::newRow("moving enemy keeps its free attributes")
            << "Shark" << R"(<Shark x="20" y="20" range="64" z="10" foo="bar"/>)" << "Shark";
        QTest::newRow("enemy range follows its dragged point")
            << "BanBan dragged" << R"(<BanBan x="-40" y="7" range="96" z="60"/>)" << "BanBan";
        QTest::newRow("trophy with an empty name still writes it")
            << "Trophy" << R"(<Trophy x="0" y="0" z="60" name=""/>)" << "Trophy";
        QTest::newRow("trophy name wins over a free attribute")
            << "Egg with a free name" << R"(<Egg x="1" y="2" z="60" name="golden"/>)" << "Egg";
        QTest::newRow("door") << "Door" << R"(<Door x="5" y="6" z="60" is_open="0"/>)" << "Door";
        QTest::newRow("creature: Vontrel element with its type")
            << "Fat leader" << R"(<Vontrel type="Fat" x="40" y="-64" z="60" leader="1"/>)" << "Fat";
        QTest::newRow("image with default fields")
            << "tree" << R"(<tree x="7" y="8" width="64" height="128" z="60"/>)" << "tree";
        // The keys must match the writer letter by letter, including backwords_animation for the
        // field called backwardsAnimation.
        QTest::newRow("image with every field set")
            << "tree with every image field"
            << R"(<tree x="7" y="8" width="33" height="200" mirrored_h="1" mirrored_v="1" background="0"
                   x_offset="3" y_offset="-2" frames="4" animation_speed="5" backwords_animation="1"
                   image_name="leaf" file_name="leaf.png" z="60"/>)"
            << "tree";
        QTest::newRow("image: edited free attributes win")
            << "image with edited free attributes"
            << R"(<DrawableImage x="0" y="0" width="0" height="0" frames="9" background="1" z="60"/>)"
            << "DrawableImage";
        QTest::newRow("plain entity of the image kind writes its rectangle")
            << "plain entity of the image kind" << R"(<rock x="1" y="1" width="10" height="20" z="60"/>)" << "rock";
    }

    // Builds the entity for one row, writes it and compares element and type name. Each check
    // leaves the function when it fails, so later lines can rely on the earlier ones.
    void element()
    {
        QFETCH(QString, what);
        QFETCH(QString, expected);
        QFETCH(QString, typeNameAfter);
        Built b = build(what);
        // Has to come before the first use of the subject, which would otherwise dereference null
        // for a row that build() lacks.
        QVERIFY2(b.subject, "unknown row");

        QDomDocument doc;
        // The element comes back as a heap object that the caller must delete, hence the
        // unique_ptr.
        std::unique_ptr<QDomElement> written(b.subject->toXml(doc));
        QVERIFY(written);
        // Separate from the check above: a valid pointer can still refer to a QDomElement that
        // holds no node.
        QVERIFY(!written->isNull());
        // Comparing QDom documents tests identity, not content, so this holds only if the element
        // was created by the document passed in.
        QCOMPARE(written->ownerDocument(), doc);

        // The seed is random; the element must carry the box's own.
        QString error;
        const QDomDocument expectedDoc = DomCompare::parse(
            expected, {{QStringLiteral("$seed"), b.subject->attributes.value(QStringLiteral("seed"))}}, &error);
        QVERIFY2(!expectedDoc.isNull(), qPrintable(error));
        // The message from the parser is shown because a failure at this point means a malformed
        // expectation in the table, not a wrong entity.
        COMPARE_DOM(*written, expectedDoc.documentElement());
        QCOMPARE(b.subject->typeName(), typeNameAfter);
    }

    void neverWritten_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("dummy") << "dummy";
        QTest::newRow("connector") << "connector";
    }

    // Some entities exist only in the editor and signal this by returning a null pointer from
    // toXml(), which callers have to handle before using the result.
    void neverWritten()
    {
        QFETCH(QString, which);
        QDomDocument doc;
        SwitchEntity sw(0, 0, QStringLiteral("Switch"));
        // The door is allocated on the heap because the dummy owns its target and deletes it,
        // while the dummy and the switch themselves live on the stack.
        DummyEntity dummy(new DoorEntity(QPoint(0, 0)));
        // The cast gives the conditional operator a common base type, since its two branches point
        // to different classes.
        Entity* e = which == QLatin1String("dummy") ? static_cast<Entity*>(&dummy) : sw.connector;
        QVERIFY(e->toXml(doc) == nullptr);
    }

    // The rows pin down one rule for each direction: a set flag is written as "1"; a cleared flag
    // is written as "0" if the file had the attribute and is left out if it did not.
    void mirroringFollowsTheFlagIntoTheFile_data()
    {
        QTest::addColumn<bool>("startH");
        QTest::addColumn<bool>("startV");
        QTest::addColumn<Attributes>("fileAttributes"); // as the reader stores them
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<bool>("endH");
        QTest::addColumn<bool>("endV");
        QTest::addColumn<QString>("writtenH"); // "-" when not written
        QTest::addColumn<QString>("writtenV");

        // Clearing the flag must overwrite the "1" from the file. Leaving the attribute out, or
        // keeping the old value, would fail this row.
        QTest::newRow("read mirrored, un-mirrored in the editor")
            << true << false << Attributes{{"mirrored_h", "1"}} << "h" << false << false << "0" << "-";
        QTest::newRow("read with mirrored_h 0, mirrored in the editor")
            << false << false << Attributes{{"mirrored_h", "0"}} << "h" << true << false << "1" << "-";
        QTest::newRow("placed from the palette, mirrored: written from the flag")
            << false << false << Attributes() << "h" << true << false << "1" << "-";
        // Same start and toggle as the first row, but without a file attribute, so the expectation
        // changes from "0" to "-".
        QTest::newRow("placed from the palette, un-mirrored: nothing written")
            << true << false << Attributes() << "h" << false << false << "-" << "-";
        QTest::newRow("read upside down, turned back")
            << false << true << Attributes{{"mirrored_v", "1"}} << "v" << false << false << "-" << "0";
        // Both attributes come from the file and only the vertical flag changes: mirrored_v goes
        // from 0 to 1 while mirrored_h must still be written as 1.
        QTest::newRow("turning it over leaves mirrored_h alone")
            << true << false << Attributes{{"mirrored_h", "1"}, {"mirrored_v", "0"}} << "v" << true << true << "1"
            << "1";
    }

    void mirroringFollowsTheFlagIntoTheFile()
    {
        QFETCH(bool, startH);
        QFETCH(bool, startV);
        // The alias is needed here: the comma in QMap<QString, QString> would be taken as a
        // separator between macro arguments.
        QFETCH(Attributes, fileAttributes);
        QFETCH(QString, toggle);
        QFETCH(bool, endH);
        QFETCH(bool, endV);
        QFETCH(QString, writtenH);
        QFETCH(QString, writtenV);

        // The start flags are passed separately from the file attributes, so a row has to keep the
        // two consistent, as with true and "1".
        ImageEntity image(QStringLiteral("tree"), QPoint(0, 0), startH, startV);
        for (auto it = fileAttributes.constBegin(); it != fileAttributes.constEnd(); ++it)
            image.attributes.insert(it.key(), it.value());
        // Any value other than "h" toggles the vertical flag.
        if (toggle == QLatin1String("h"))
            image.toggleMirroredHorizontally();
        else
            image.toggleMirroredVertically();
        QCOMPARE(image.isMirroredHorizontally(), endH);
        QCOMPARE(image.isMirroredVertically(), endV);
        // No attribute appears that the file did not have.
        QCOMPARE(image.attributes.contains(QStringLiteral("mirrored_h")), fileAttributes.contains("mirrored_h"));
        // Comparing presence on both sides also catches the opposite error, a toggle that removes
        // an attribute the file did have.
        QCOMPARE(image.attributes.contains(QStringLiteral("mirrored_v")), fileAttributes.contains("mirrored_v"));

        QDomDocument doc;
        std::unique_ptr<QDomElement> written(image.toXml(doc));
        // attribute() returns an empty string for a missing key, which would look like an
        // attribute written empty. Asking hasAttribute() first keeps the two apart and maps a
        // missing one to the "-" used in the table.
        auto valueOf = [&written](const char* name) {
            const QString key = QLatin1String(name);
            return written->hasAttribute(key) ? written->attribute(key) : QStringLiteral("-");
        };
        QCOMPARE(valueOf("mirrored_h"), writtenH);
        QCOMPARE(valueOf("mirrored_v"), writtenV);
    }
};

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEntityXml)
#include "tst_entityxml.moc"
