/*
 * Tests the palettes from which level entities are chosen: which entries they hold, how icons are
 * scaled and highlighted, how choosing and filtering work, and which entity a chosen entry
 * creates. Some tests build a bare ToolBox for one category, while others open the main window and
 * let a CanvasDriver choose entries as a user would. An entry has to be the box's current item
 * before createEntity returns anything, so the creation tests select first and then compare the
 * result with a table. The last group checks the flow layout that arranges the entries, using
 * plain widgets and fixed sizes.
 */
#include "areaconstraintentity.h"
#include "boxentity.h"
#include "canvasdriver.h"
#include "doorentity.h"
#include "entitytypes.h"
#include "flowlayout.h"
#include "imageentity.h"
#include "movingenemy.h"
#include "palettepanel.h"
#include "path.h"
#include "portalentity.h"
#include "switchentity.h"
#include "testsupport.h"
#include "trophyentity.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

namespace {

// Walks the layout instead of the child list, so the names come back in the order the entries are
// arranged. The cast yields null for a layout item without a widget or with another kind of
// widget, and such items are skipped.
QStringList typeNames(ToolBox* box)
{
    QStringList names;
    for (int i = 0; i < box->layout->count(); ++i) {
        if (auto* item = dynamic_cast<ToolItem*>(box->layout->itemAt(i)->widget()))
            names << item->typeName();
    }
    return names;
}

// The class a palette entity was built as, most derived first.
QString classOf(Entity* e)
{
    // A cast to a base class also succeeds for its subclasses, so a class deriving from another
    // one in this chain has to be tested before it. Whatever matches nothing falls through to
    // "Entity".
    if (dynamic_cast<BoxEntity*>(e))
        return QStringLiteral("BoxEntity");
    if (dynamic_cast<PortalEntity*>(e))
        return QStringLiteral("PortalEntity");
    if (dynamic_cast<AreaConstraintEntity*>(e))
        return QStringLiteral("AreaConstraintEntity");
    if (dynamic_cast<SwitchEntity*>(e))
        return QStringLiteral("SwitchEntity");
    if (dynamic_cast<MovingEnemy*>(e))
        return QStringLiteral("MovingEnemy");
    if (dynamic_cast<ImageEntity*>(e))
        return QStringLiteral("ImageEntity");
    if (dynamic_cast<TrophyEntity*>(e))
        return QStringLiteral("TrophyEntity");
    if (dynamic_cast<DoorEntity*>(e))
        return QStringLiteral("DoorEntity");
    return QStringLiteral("Entity");
}

// "resizable", "horizontal", "vertical" or "none": the handles an entity offers.
QString handlesOf(Entity* e)
{
    // The full flag is tested first, so an entity that also had a one-direction flag set would
    // still count as "resizable".
    if (e->resizable)
        return QStringLiteral("resizable");
    if (e->resizableHorizontally)
        return QStringLiteral("horizontal");
    if (e->resizableVertically)
        return QStringLiteral("vertical");
    return QStringLiteral("none");
}

// A point of the item where its icon lets the highlight through, away from the
// highlight's outline (drawn over its own fill, so darker there).
// A transparent pixel of the icon off the frame a chosen entry has along its edge.
bool findTransparentPixel(const QImage& icon, QPoint* found)
{
    // The frame takes this many pixels on each side, so the search keeps to the inside. An icon no
    // larger than twice the frame in either direction leaves nothing to scan: the result is false
    // and *found stays untouched.
    const int edge = ToolItem::FrameWidth;
    for (int y = edge; y < icon.height() - edge; ++y) {
        for (int x = edge; x < icon.width() - edge; ++x) {
            if (qAlpha(icon.pixel(x, y)) == 0) {
                *found = QPoint(x, y);
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// test of the same name. The tests share nothing but the scratch directory object.
class TestPalette : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;

private slots:
    void init()
    {
        // Qt Test calls init and cleanup around every data row as well as every plain test, so
        // each row gets a new scratch object and loses it again before the next one starts.
        scratch = TestSupport::enterScratchWorkdir();
    }
    void cleanup()
    {
        scratch.reset();
    }

    void entriesInOrderWithHalfSizeIcons_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QStringList>("names");
        // Names the entries whose item carries the resizable flag; an entry missing from this list
        // must report false. For images the same list serves both columns, because each of them is
        // resizable.
        QTest::addColumn<QStringList>("resizable");
        QTest::newRow("Vontrels") << 0
            << QStringList{"Vontrel", "Vontrela", "Fat", "Inverted", "Small", "Wheelie", "Evil", "Ghost", "Diver",
                           "Pogo", "Dandrel"}
            << QStringList{};
        QTest::newRow("Entities") << 1
            << QStringList{"Box", "BombDoor", "MovingBox", "InvisibleBox", "Spawner", "Goal", "Firetrap", "Key",
                           "Lock", "Trampoline", "Door", "Portal", "GreenSlime", "Switch", "Schalter", "NoJump",
                           "Alcohol", "AirTank", "Accelerator", "Salad", "Burger", "Bomb", "BanBan", "HerpDerp",
                           "Shark", "Spikes", "SexUp", "Pogostick", "Trophy", "Egg", "Water", "SmallPortal",
                           "AreaConstraint"}
            << QStringList{"Box", "BombDoor", "MovingBox", "InvisibleBox", "GreenSlime", "Accelerator"};
        const QStringList images{"tree", "skull", "dont", "arrow_up", "arrow_right", "arrow_diag", "danger", "bone",
                                 "dino", "dirt", "flower", "mushroom", "nuclear", "rock", "rock_medium",
                                 "rock_small", "root", "skull2", "owl", "big_objects_001", "hint", "stump"};
        QTest::newRow("Images") << 2 << images << images;
        // 7 matches none of the three palettes above. The box must then come out empty, so the
        // loop over its items has nothing to check.
        QTest::newRow("any other kind is empty") << 7 << QStringList{} << QStringList{};
    }

    void entriesInOrderWithHalfSizeIcons()
    {
        QFETCH(int, category);
        QFETCH(QStringList, names);
        QFETCH(QStringList, resizable);
        // A box without a parent fills itself from the category alone, so no main window is needed
        // here.
        ToolBox box(nullptr, category);
        // Compares the whole list, so an added, missing or moved entry fails the test and the
        // table above has to change along with the palette.
        QCOMPARE(typeNames(&box), names);
        for (ToolItem* item : box.findChildren<ToolItem*>()) {
            const QImage full(EntityTypes::imageFileFor(category, item->typeName()));
            // Integer division drops the odd pixel, just as the item must: a picture 65 wide gives
            // 32.
            const QSize half(full.width() / 2, full.height() / 2);
            // Vontrela's picture is the file named just ".png": it must load like every other.
            QVERIFY2(!full.isNull(), qPrintable("generated artwork missing for " + item->typeName()));
            QCOMPARE(item->size(), half);
            QCOMPARE(item->minimumSize(), half);
            QCOMPARE(item->icon.size(), half);
            QCOMPARE(item->category(), category);
            QCOMPARE(item->isResizable(), resizable.contains(item->typeName()));
            QCOMPARE(item->toolTip(), item->typeName());
            QVERIFY(!item->isSelected());
        }
        // A new palette starts with nothing chosen.
        QVERIFY(box.currentItem() == nullptr);
    }

    void iconIsScaledWithoutSmoothing_data()
    {
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QSize>("itemSize");
        QTest::newRow("64 by 64 gives 32 by 32") << QSize(64, 64) << QSize(32, 32);
        QTest::newRow("65 by 33 gives 32 by 16") << QSize(65, 33) << QSize(32, 16);
        // 1 / 2 is 0 in both directions, so the icon has no pixels and the colour loop in the test
        // does not run.
        QTest::newRow("1 by 1 gives an empty item") << QSize(1, 1) << QSize(0, 0);
    }

    void iconIsScaledWithoutSmoothing()
    {
        QFETCH(QSize, imageSize);
        QFETCH(QSize, itemSize);
        // A folder of our own, so that the test picture sits where an entry looks for it.
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("img/entities")));
        QImage picture(imageSize, QImage::Format_ARGB32);
        // Columns alternate black and white: smoothing would leave greys behind.
        for (int x = 0; x < picture.width(); ++x) {
            for (int y = 0; y < picture.height(); ++y)
                picture.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        // The entry below is called Checker while the picture is saved as checker.png, so on a
        // case-sensitive file system the item finds it only by lowering the name.
        QVERIFY(picture.save(folder.filePath(QStringLiteral("img/entities/checker.png"))));
        const QString previous = QDir::currentPath();
        // The item looks for its picture relative to the current directory, which belongs to the
        // whole process. It is switched just for the constructor and restored before the first
        // comparison, because a failing QCOMPARE returns at once and would leave later tests in a
        // folder that is about to be deleted.
        QDir::setCurrent(folder.path());
        ToolItem item(nullptr, KindEntity, QStringLiteral("Checker"), false);
        QDir::setCurrent(previous);
        QCOMPARE(item.size(), itemSize);
        // One row is enough, since every row of the picture holds the same alternating columns.
        // Averaging a black and a white neighbour would give a grey, which is neither of the two
        // accepted values.
        for (int x = 0; x < item.icon.width(); ++x) {
            const QRgb pixel = item.icon.pixel(x, 0);
            QVERIFY2(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255), "the icon was smoothed");
        }
    }

    void clickHighlightsOneEntryPerPalette()
    {
        auto window = TestSupport::showMainWindow();
        CanvasDriver driver(window.get());
        ToolItem* box = driver.choose(QStringLiteral("Entities"), QStringLiteral("Box"));
        QVERIFY(box);
        QVERIFY(box->isSelected());
        QCOMPARE(window->entitiesToolBox->currentItem(), box);

        ToolItem* door = driver.choose(QStringLiteral("Entities"), QStringLiteral("Door"));
        QVERIFY(door->isSelected());
        // Choosing an entry must also take the highlight off the previous one; both the item's own
        // flag and the box's current item are checked, as they have to agree.
        QVERIFY2(!box->isSelected(), "the first entry stays highlighted after choosing another");
        QCOMPARE(window->entitiesToolBox->currentItem(), door);

        // Another palette has a selection of its own.
        ToolItem* tree = driver.choose(QStringLiteral("Images"), QStringLiteral("tree"));
        QVERIFY(tree->isSelected());
        QVERIFY(door->isSelected());
        QCOMPARE(window->imagesToolBox->currentItem(), tree);
        QCOMPARE(window->entitiesToolBox->currentItem(), door);
    }

    void highlightIsPaintedUnderTheIcon()
    {
        auto window = TestSupport::showMainWindow();
        CanvasDriver driver(window.get());
        // Fetches the entry without choosing it, so the first rendering shows it unselected.
        ToolItem* entry = driver.item(window->entitiesToolBox, QStringLiteral("Key"));
        QPoint clear;
        QVERIFY2(findTransparentPixel(entry->icon, &clear), "the Key icon has no transparent pixel to look through");

        // Draws the item onto white without its window background. Where neither icon nor
        // highlight paints, the white stays, which makes the blended colour below predictable.
        auto render = [entry] {
            QImage picture(entry->size(), QImage::Format_ARGB32);
            picture.fill(Qt::white);
            entry->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            return picture;
        };
        // Before the choice nothing may be painted behind the icon, so the transparent pixel shows
        // the white fill.
        QCOMPARE(QColor(render().pixel(clear)), QColor(Qt::white));
        driver.choose(QStringLiteral("Entities"), QStringLiteral("Key"));
        // rgb(0, 0, 100) at alpha 150 over white.
        const QColor highlighted(render().pixel(clear));
        // With alpha 150 the white keeps 105 of 255 parts: red and green become 0 + 105 = 105, and
        // blue becomes 100 * 150 / 255 + 105, about 164. One step either way is allowed for
        // rounding.
        QVERIFY2(qAbs(highlighted.red() - 105) <= 1 && qAbs(highlighted.green() - 105) <= 1
                     && qAbs(highlighted.blue() - 164) <= 1,
                 qPrintable("highlight colour " + highlighted.name()));
        // The icon is drawn over the highlight, unchanged where it is opaque
        // inside the frame along its edge.
        const QImage picture = render();
        const QRect inside = entry->rect().adjusted(ToolItem::FrameWidth, ToolItem::FrameWidth, -ToolItem::FrameWidth,
                                                    -ToolItem::FrameWidth);
        for (int y = 0; y < entry->icon.height(); ++y) {
            for (int x = 0; x < entry->icon.width(); ++x) {
                // Partly transparent pixels mix with the highlight and frame pixels are painted
                // over, so neither can be compared with the icon. Item and icon have the same
                // size, so one pair of coordinates serves both.
                if (qAlpha(entry->icon.pixel(x, y)) == 255 && inside.contains(x, y))
                    QCOMPARE(picture.pixel(x, y), entry->icon.pixel(x, y) | 0xff000000);
            }
        }
    }

    // An opaque picture hides the highlight under it; the frame still shows
    // the chosen entry until Escape drops it.
    void chosenEntryShowsUntilDropped()
    {
        auto window = TestSupport::showMainWindow();
        CanvasDriver driver(window.get());
        ToolItem* entry = driver.item(window->entitiesToolBox, QStringLiteral("Box"));
        // Taken before the choice, as the picture the entry must return to once it is dropped.
        const QImage plain = entry->grab().toImage();
        driver.choose(QStringLiteral("Entities"), QStringLiteral("Box"));
        const QImage chosen = entry->grab().toImage();
        // Samples a corner, the right edge and the bottom edge. The last pixel lies at width - 1
        // or height - 1, so 31 for a side of 32.
        for (const QPoint edge : {QPoint(0, 0), QPoint(entry->width() - 1, entry->height() / 2),
                                  QPoint(entry->width() / 2, entry->height() - 1)}) {
            QCOMPARE(QColor(chosen.pixel(edge)), QColor(0, 0, 150));
            QVERIFY(QColor(plain.pixel(edge)) != QColor(0, 0, 150));
        }
        // The key goes to the canvas, not to the palette, and still has to drop the palette's
        // choice.
        QTest::keyClick(window->canvas, Qt::Key_Escape);
        QVERIFY(!entry->isSelected());
        QCOMPARE(entry->grab().toImage(), plain);
    }

    // Typing narrows the palette to the entries whose type name holds the text.
    void filterFieldNarrowsThePalette()
    {
        auto window = TestSupport::showMainWindow();
        CanvasDriver driver(window.get());
        ToolBox* box = window->entitiesToolBox;
        // The panel that owns the filter field is reached as the box's direct parent; the cast
        // gives null if another widget is ever put between them.
        auto* panel = dynamic_cast<PalettePanel*>(box->parentWidget());
        QVERIFY(panel);
        QCOMPARE(panel->toolBox(), box);
        // "Bomb" does not contain "box", so the filter typed below hides the very entry that is
        // chosen here.
        ToolItem* armed = driver.choose(QStringLiteral("Entities"), QStringLiteral("Bomb"));
        QVERIFY(armed->isSelected());
        // isVisible is true just for a widget whose ancestors are shown too, so this counts
        // entries correctly as long as the Entities palette is the one on screen.
        auto shown = [box] {
            QStringList names;
            for (ToolItem* item : box->findChildren<ToolItem*>()) {
                if (item->isVisible())
                    names << item->typeName();
            }
            return names;
        };
        const int all = shown().size();
        // The mixed case shows that matching ignores case. Of the entity names listed earlier,
        // Box, MovingBox and InvisibleBox contain these letters.
        QTest::keyClicks(panel->filterField(), QStringLiteral("bOx"));
        const QStringList boxes = shown();
        QVERIFY(!boxes.isEmpty() && boxes.size() < all);
        for (const QString& name : boxes)
            QVERIFY2(name.contains(QLatin1String("box"), Qt::CaseInsensitive), qPrintable(name));
        // The armed entry went out of sight: a click on the canvas places nothing.
        QVERIFY(!armed->isSelected());
        QVERIFY(!window->createPaletteEntity());
        // What is shown is laid out from the start and can be chosen.
        ToolItem* first = driver.item(box, boxes.first());
        // Entries hidden by the filter must take no room, so the first one shown sits in the
        // top-left corner inside the margins.
        QCOMPARE(first->pos(), box->layout->contentsRect().topLeft());
        QVERIFY(driver.choose(QStringLiteral("Entities"), boxes.first())->isSelected());
        panel->filterField()->clear();
        // Emptying the field brings back every entry, not just the ones that matched.
        QCOMPARE(shown().size(), all);
    }

    void backgroundClickSelectsNothing()
    {
        auto window = TestSupport::showMainWindow();
        CanvasDriver driver(window.get());
        ToolItem* entry = driver.choose(QStringLiteral("Vontrels"), QStringLiteral("Fat"));
        QVERIFY(entry->isSelected());
        ToolBox* box = window->vontrelsToolBox;
        // The bottom-right corner of the box lies beside every icon.
        const QPoint background(box->width() - 1, box->height() - 1);
        // Makes sure the click below reaches the box itself; if an entry covered this point, the
        // click would choose it instead.
        QVERIFY(box->childAt(background) == nullptr);
        QTest::mouseClick(box, Qt::LeftButton, {}, background);
        QVERIFY(!entry->isSelected());
        QVERIFY(box->currentItem() == nullptr);
        // Without a current item there is nothing to build, so the result is null and callers have
        // to check for it.
        QVERIFY(box->createEntity() == nullptr);
    }

    void clearPaletteSelectionActsOnTheFrontPalette()
    {
        auto window = TestSupport::showMainWindow();
        CanvasDriver driver(window.get());
        ToolItem* box = driver.choose(QStringLiteral("Entities"), QStringLiteral("Box"));
        ToolItem* tree = driver.choose(QStringLiteral("Images"), QStringLiteral("tree"));
        // The Images palette was used last and is therefore in front, so its choice is dropped
        // while the one in Entities survives.
        window->clearPaletteSelection();
        QVERIFY(!tree->isSelected());
        QVERIFY(box->isSelected());
    }

    void createEntityFollowsTheRules_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("className");
        // The expected kind equals the category, except for Water, which comes from the Entities
        // palette and yet reports -1.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("handles");
        // Boxes and moving enemies start at (20, 20), and the other entities start at the origin.
        QTest::addColumn<QPoint>("position");

        QTest::newRow("InvisibleBox is an invisible box") << 1 << "InvisibleBox" << "BoxEntity" << 1 << "resizable" << QPoint(20, 20);
        QTest::newRow("Box") << 1 << "Box" << "BoxEntity" << 1 << "resizable" << QPoint(20, 20);
        QTest::newRow("MovingBox ends with Box") << 1 << "MovingBox" << "BoxEntity" << 1 << "resizable" << QPoint(20, 20);
        QTest::newRow("BombDoor") << 1 << "BombDoor" << "BoxEntity" << 1 << "resizable" << QPoint(20, 20);
        QTest::newRow("Portal") << 1 << "Portal" << "PortalEntity" << 1 << "none" << QPoint(0, 0);
        QTest::newRow("AreaConstraint") << 1 << "AreaConstraint" << "AreaConstraintEntity" << 1 << "none" << QPoint(0, 0);
        QTest::newRow("Switch") << 1 << "Switch" << "SwitchEntity" << 1 << "none" << QPoint(0, 0);
        QTest::newRow("Schalter") << 1 << "Schalter" << "SwitchEntity" << 1 << "none" << QPoint(0, 0);
        QTest::newRow("Water is an imageless marker") << 1 << "Water" << "Entity" << -1 << "none" << QPoint(0, 0);
        // The horizontal handles of Spikes and NoJump come from the creation rules: neither name
        // is among the entries whose item is resizable.
        QTest::newRow("Spikes are horizontal") << 1 << "Spikes" << "Entity" << 1 << "horizontal" << QPoint(0, 0);
        QTest::newRow("NoJump is horizontal") << 1 << "NoJump" << "Entity" << 1 << "horizontal" << QPoint(0, 0);
        QTest::newRow("BanBan") << 1 << "BanBan" << "MovingEnemy" << 1 << "none" << QPoint(20, 20);
        QTest::newRow("HerpDerp") << 1 << "HerpDerp" << "MovingEnemy" << 1 << "none" << QPoint(20, 20);
        QTest::newRow("Shark") << 1 << "Shark" << "MovingEnemy" << 1 << "none" << QPoint(20, 20);
        QTest::newRow("tree") << 2 << "tree" << "ImageEntity" << 2 << "resizable" << QPoint(0, 0);
        QTest::newRow("hint") << 2 << "hint" << "ImageEntity" << 2 << "resizable" << QPoint(0, 0);
        QTest::newRow("Trophy") << 1 << "Trophy" << "TrophyEntity" << 1 << "none" << QPoint(0, 0);
        QTest::newRow("Egg is a plain entity") << 1 << "Egg" << "Entity" << 1 << "none" << QPoint(0, 0);
        QTest::newRow("Door") << 1 << "Door" << "DoorEntity" << 1 << "none" << QPoint(0, 0);
        QTest::newRow("Goal") << 1 << "Goal" << "Entity" << 1 << "none" << QPoint(0, 0);
        // GreenSlime and Accelerator have no class of their own here, so their handles follow the
        // flag of the chosen item.
        QTest::newRow("GreenSlime takes the item's flag") << 1 << "GreenSlime" << "Entity" << 1 << "resizable" << QPoint(0, 0);
        QTest::newRow("Accelerator takes the item's flag") << 1 << "Accelerator" << "Entity" << 1 << "resizable" << QPoint(0, 0);
        QTest::newRow("Vontrel") << 0 << "Vontrel" << "Entity" << 0 << "none" << QPoint(0, 0);
        QTest::newRow("Dandrel") << 0 << "Dandrel" << "Entity" << 0 << "none" << QPoint(0, 0);
    }

    void createEntityFollowsTheRules()
    {
        QFETCH(int, category);
        QFETCH(QString, entry);
        QFETCH(QString, className);
        QFETCH(int, kind);
        QFETCH(QString, handles);
        QFETCH(QPoint, position);
        ToolBox box(nullptr, category);
        QVERIFY(box.createEntity() == nullptr);
        // The driver's lookup is static, so it works on a bare box without a window.
        ToolItem* item = CanvasDriver::item(&box, entry);
        QVERIFY(item);
        box.setCurrentItem(item);
        // The test takes ownership of the new entity, so the palette must not keep or delete it.
        std::unique_ptr<Entity> created(box.createEntity());
        QVERIFY(created);
        QCOMPARE(classOf(created.get()), className);
        QCOMPARE(created->typeName(), entry);
        QCOMPARE(created->kind(), kind);
        QCOMPARE(handlesOf(created.get()), handles);
        QCOMPARE(created->pos(), position);
        // Creating leaves the palette's choice alone.
        QCOMPARE(box.currentItem(), item);

        if (auto* boxEntity = dynamic_cast<BoxEntity*>(created.get())) {
            // The three box variants share one class and differ in state: InvisibleBox sets the
            // flag, MovingBox has a path, and each of the other box entries must have neither.
            QCOMPARE(boxEntity->invisible, entry == QLatin1String("InvisibleBox"));
            QCOMPARE(boxEntity->path != nullptr, entry == QLatin1String("MovingBox"));
        }
        if (auto* portal = dynamic_cast<PortalEntity*>(created.get())) {
            QVERIFY(portal->partner());
            // The portal itself is at the origin, so its partner appears 100 to the right and the
            // two do not start on top of each other.
            QCOMPARE(portal->partner()->pos(), QPoint(100, 0));
        }
        if (auto* area = dynamic_cast<AreaConstraintEntity*>(created.get())) {
            QVERIFY(area->partner());
            // The numbers are x, y, width and height: the partner area starts at x 100 and covers
            // 500 by 100.
            QCOMPARE(area->partner()->rect(), QRect(100, 0, 500, 100));
        }
        if (auto* image = dynamic_cast<ImageEntity*>(created.get())) {
            QVERIFY(!image->isMirroredHorizontally());
            QVERIFY(!image->isMirroredVertically());
        }
        if (auto* trophy = dynamic_cast<TrophyEntity*>(created.get()))
            QVERIFY(trophy->trophyName().isEmpty());
    }

    void flowLayoutWrapsIntoRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QPoint>>("positions");
        QTest::addColumn<int>("height");
        // The children are 32 square with a margin of 9 and gaps of 6, so columns start at 9, 9 +
        // 38 = 47 and 47 + 38 = 85. At width 100 the contents end at 91; a third child would reach
        // 117 and wraps to the next row.
        QTest::newRow("100 wide holds two per row")
            << 100 << QList<QPoint>{{9, 9}, {47, 9}, {9, 47}} << 9 + 32 + 6 + 32 + 9;
        // The contents now end at 191, so the third child, ending at 117, still fits and one row
        // is enough.
        QTest::newRow("200 wide holds all three")
            << 200 << QList<QPoint>{{9, 9}, {47, 9}, {85, 9}} << 9 + 32 + 9;
        QTest::newRow("60 wide holds one per row")
            << 60 << QList<QPoint>{{9, 9}, {9, 47}, {9, 85}} << 9 + 3 * 32 + 2 * 6 + 9;
        // Only 30 - 18 = 12 pixels remain inside the margins. The first child of a row is placed
        // even when it does not fit; wrapping before it would leave an empty row above.
        QTest::newRow("an item wider than the row stays alone, unshrunk")
            << 30 << QList<QPoint>{{9, 9}, {9, 47}, {9, 85}} << 9 + 3 * 32 + 2 * 6 + 9;
    }

    void flowLayoutWrapsIntoRows()
    {
        QFETCH(int, width);
        QFETCH(QList<QPoint>, positions);
        QFETCH(int, height);
        QWidget container;
        // The arguments after the parent are the margin, the horizontal gap and the vertical gap.
        auto* layout = new FlowLayout(&container, 9, 6, 6);
        QList<QWidget*> children;
        for (int i = 0; i < positions.size(); ++i) {
            auto* child = new QWidget(&container);
            // A plain QWidget has no size hint of its own, so this minimum is what gives the
            // layout a size to work with.
            child->setMinimumSize(32, 32);
            layout->addWidget(child);
            children << child;
        }
        // Hidden widgets take no room in a layout.
        container.show();
        // The geometry is set directly, so the row's width applies whatever size the window
        // received when shown. The height of 300 plays no part in the wrapping.
        layout->setGeometry(QRect(0, 0, width, 300));
        for (int i = 0; i < children.size(); ++i) {
            QCOMPARE(children[i]->pos(), positions[i]);
            QCOMPARE(children[i]->size(), QSize(32, 32));
        }
        QVERIFY(layout->hasHeightForWidth());
        QCOMPARE(layout->heightForWidth(width), height);
        // The minimum is the largest child plus a margin of 9 on both sides, 50 by 50, however
        // many children there are.
        QCOMPARE(layout->minimumSize(), QSize(32 + 18, 32 + 18));
        QCOMPARE(layout->sizeHint(), layout->minimumSize());
        QCOMPARE(layout->expandingDirections(), Qt::Orientations());
    }

    void flowLayoutItemAccess()
    {
        FlowLayout layout(0, 4, 4);
        QCOMPARE(layout.count(), 0);
        // Qt walks a layout by calling itemAt until it returns null, so an index out of range must
        // give null and must not fail.
        QVERIFY(layout.itemAt(0) == nullptr);
        QVERIFY(layout.takeAt(-1) == nullptr);
        // No items and no margin: -1 each way.
        QCOMPARE(layout.minimumSize(), QSize(-1, -1));
        QWidget first;
        QWidget second;
        layout.addWidget(&first);
        layout.addWidget(&second);
        QCOMPARE(layout.count(), 2);
        QCOMPARE(layout.itemAt(1)->widget(), &second);
        QVERIFY(layout.itemAt(2) == nullptr);
        QVERIFY(layout.itemAt(-1) == nullptr);
        // takeAt hands the layout item to the caller, which has to delete it. Deleting the item
        // leaves its widget alone, so the widgets can live on the stack.
        std::unique_ptr<QLayoutItem> taken(layout.takeAt(0));
        QCOMPARE(taken->widget(), &first);
        QCOMPARE(layout.count(), 1);
        // After the removal the second widget has moved to index 0, so index 1 is past the end.
        QVERIFY(layout.takeAt(1) == nullptr);
    }

    void flowLayoutSpacingFallsBackToTheParent()
    {
        QWidget parent;
        // A gap of -1 means "not set". With a parent widget the value then comes from that
        // widget's style, which is why the expected numbers are asked from the same style instead
        // of being written down.
        FlowLayout inWidget(&parent, -1, -1, -1);
        QCOMPARE(inWidget.horizontalSpacing(), parent.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &parent));
        QCOMPARE(inWidget.verticalSpacing(), parent.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &parent));
        // With neither a gap nor a parent there is nothing to ask, so -1 is passed on.
        FlowLayout alone(-1, -1, -1);
        QCOMPARE(alone.horizontalSpacing(), -1);
        FlowLayout fixed(-1, 3, 5);
        QCOMPARE(fixed.horizontalSpacing(), 3);
        QCOMPARE(fixed.verticalSpacing(), 5);
    }

    void paletteSizeHintComesFromItsLayout()
    {
        ToolBox box(nullptr, KindEntity);
        // Recorded before the size hint is requested, to show that computing the hint does not
        // move the entries.
        const QRect arranged = box.layout->geometry();
        const QSize hint = box.sizeHint();
        QCOMPARE(hint, box.layout->sizeHint());
        // Asking arranges nothing: the entries stay where the box's width put them.
        QCOMPARE(box.layout->geometry(), arranged);
        // The widest and the tallest icon, each with the margins on both sides.
        int widest = 0;
        int tallest = 0;
        for (ToolItem* item : box.findChildren<ToolItem*>()) {
            // Width and height are maximised separately, so the two values may come from different
            // entries.
            widest = qMax(widest, item->width());
            tallest = qMax(tallest, item->height());
        }
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        box.layout->getContentsMargins(&left, &top, &right, &bottom);
        // Hidden items count as empty until the box is shown.
        box.show();
        QCOMPARE(box.sizeHint(), QSize(widest + left + right, tallest + top + bottom));
    }
};

// Supplies main with the application object that widgets need. The moc output is included
// afterwards because a Q_OBJECT class defined in a .cpp file needs it in the same translation
// unit, below the class.
QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
