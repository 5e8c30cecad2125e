/*
 * Tests the generated artwork, the map summary and the two programs built around them. The
 * pictures are drawn once into a temporary folder before the first test, and the picture tests
 * then read them from there to check sizes, edges, colours and names. Most tests are driven by
 * tables: a function ending in _data adds the rows, and the test of the same name runs once per
 * row. The program tests start real processes and look at exit codes and at what is written to the
 * two output streams.
 */
#include "artworkgenerator.h"
#include "entity.h"
#include "mapsummary.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The bands of a box tile sheet, as the box painting cuts it: 16-pixel border
// bands at both ends and two 32-pixel bands between them.
enum Band { Start, Middle0, Middle1, End };

// One of the 16 pieces of a sheet: the band it takes across, the band it takes down, and its
// pixels in the sheet.
struct SheetPiece {
    Band column;
    Band row;
    QRect rect;
};

QList<SheetPiece> sheetPieces()
{
    const struct {
        Band band;
        int offset;
        int length;
    } bands[] = {{Start, 0, 16}, {Middle0, 17, 32}, {Middle1, 50, 32}, {End, 84, 16}};
    QList<SheetPiece> pieces;
    for (const auto& column : bands)
        for (const auto& row : bands)
            pieces.append({column.band, row.band, QRect(column.offset, row.offset, column.length, row.length)});
    return pieces;
}

// Which bands can meet: a start or middle band is followed by a middle or end
// band; the two middle bands stand in for each other.
bool canPrecede(Band before, Band after)
{
    // Three bands can come first and three can follow, so 9 of the 16 ordered pairs pass, Start
    // directly followed by End among them.
    return before != End && after != Start;
}

// Tells whether two pieces can lie in the same row or column of a box. Start matches only Start
// and End only End, while the middle bands match each other in four ways, so 6 of the 16 ordered
// pairs pass.
bool sameRun(Band a, Band b)
{
    auto kind = [](Band band) { return band == Middle1 ? Middle0 : band; };
    return kind(a) == kind(b);
}

QString describe(const SheetPiece& piece)
{
    return QStringLiteral("piece at (%1,%2)").arg(piece.rect.x()).arg(piece.rect.y());
}

// Brings pictures to one pixel format, so that reads and hashes do not depend on the format the
// PNG reader chose for a file.
QImage argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The end of the range is left out, so a picture's height can be passed as it is; sameRow treats
// its right end alike.
bool sameColumn(const QImage& a, int columnA, const QImage& b, int columnB, int top, int bottomExclusive)
{
    for (int y = top; y < bottomExclusive; ++y) {
        if (a.pixel(columnA, y) != b.pixel(columnB, y))
            return false;
    }
    return true;
}

bool sameRow(const QImage& a, int rowA, const QImage& b, int rowB, int left, int rightExclusive)
{
    for (int x = left; x < rightExclusive; ++x) {
        if (a.pixel(x, rowA) != b.pixel(x, rowB))
            return false;
    }
    return true;
}

// Mean difference, over all four channels, between two lines of pixels
// starting at a and at b and running count pixels in direction step.
int meanDifference(const QImage& image, QPoint a, QPoint b, QPoint step, int count)
{
    int total = 0;
    for (int i = 0; i < count; ++i) {
        const QRgb p = image.pixel(a + step * i);
        const QRgb q = image.pixel(b + step * i);
        total += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q))
                 + qAbs(qAlpha(p) - qAlpha(q));
    }
    // Divided by the number of pixels but not by the four channels: two lines that are 20 apart in
    // red, green and blue throughout give 60. The count must not be 0.
    return total / count;
}

QByteArray pixelHash(const QImage& image)
{
    const QImage pixels = argb(image);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The size goes in first, as the bytes alone would not tell a 16 by 32 picture of one flat
    // colour from a 32 by 16 one.
    hash.addData(QByteArray::number(pixels.width()) + 'x' + QByteArray::number(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4);
    return hash.result();
}

// The palettes' type names and the folder of their kind.
const char* const creatureTypes[] = {"Vontrel", "Vontrela", "Fat", "Inverted", "Small", "Wheelie",
                                     "Evil", "Ghost", "Diver", "Pogo", "Dandrel"};
const char* const entityTypes[] = {"Box", "BombDoor", "MovingBox", "InvisibleBox", "Spawner", "Goal",
                                   "Firetrap", "Key", "Lock", "Trampoline", "Door", "Portal",
                                   "GreenSlime", "Switch", "Schalter", "NoJump", "Alcohol", "AirTank",
                                   "Accelerator", "Salad", "Burger", "Bomb", "BanBan", "HerpDerp",
                                   "Shark", "Spikes", "SexUp", "Pogostick", "Trophy", "Egg",
                                   "Water", "SmallPortal", "AreaConstraint"};
const char* const imageTypes[] = {"tree", "skull", "dont", "arrow_up", "arrow_right", "arrow_diag",
                                  "danger", "bone", "dino", "dirt", "flower", "mushroom",
                                  "nuclear", "rock", "rock_medium", "rock_small", "root", "skull2",
                                  "owl", "big_objects_001", "hint", "stump"};

const QString creatureFiles[] = {
    QStringLiteral("vontrels/dog_01_normal.png"), QStringLiteral("vontrels/.png"),
    QStringLiteral("vontrels/dog_02_big.png"), QStringLiteral("vontrels/dog_10_inverse.png"),
    QStringLiteral("vontrels/dog_09_small.png"), QStringLiteral("vontrels/dog_06_sprinter.png"),
    QStringLiteral("vontrels/dog_03_evel.png"), QStringLiteral("vontrels/dog_04_gohst.png"),
    QStringLiteral("vontrels/dog_05_bone.png"), QStringLiteral("vontrels/dog_07_jumper.png"),
    QStringLiteral("vontrels/dog_08_ball.png")};

// The last two names differ only in their capitals, so they are two files only where the file
// system tells capitals from small letters.
const QString boxSheets[] = {QStringLiteral("entities/box.png"), QStringLiteral("entities/bombdoor.png"),
                             QStringLiteral("entities/movingbox.png"),
                             QStringLiteral("entities/invisiblebox.png"),
                             QStringLiteral("entities/InvisibleBox.png")};

// Relative to the working folder. The same text is looked for in the game's complaint when the map
// is missing.
const char* const demoMap = "testapp/xml/maps/demo.xml";

// Returns the outcome instead of failing the test itself, so that a QVERIFY around the call stops
// the test that needs the file.
bool writeText(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, after initTestCase. The tests
// share one folder, so a test that writes a file there needs a name that neither the pictures nor
// another test relies on.
class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void everyFileIsAPicture_data();
    void everyFileIsAPicture();
    void everyPaletteTypeFindsItsPicture_data();
    void everyPaletteTypeFindsItsPicture();
    void fixedSizes_data();
    void fixedSizes();
    void shapes_data();
    void shapes();
    void creaturesAreCreatureSized_data();
    void creaturesAreCreatureSized();
    void variantsDifferInSize_data();
    void variantsDifferInSize();
    void boxSheetsTileWithoutSeams_data();
    void boxSheetsTileWithoutSeams();
    void boxSheetsHaveABorderOutside_data();
    void boxSheetsHaveABorderOutside();
    void tiledAreasJoin_data();
    void tiledAreasJoin();
    void starsShowEmptyFullAndPreview_data();
    void starsShowEmptyFullAndPreview();
    void picturesAreDistinct();
    void buildDrewTheWorkingFolder();
    void unwritableFolderIsReported();
    void toolExitCode_data();
    void toolExitCode();

    void mapSummary_data();
    void mapSummary();
    void mapSummaryRejects_data();
    void mapSummaryRejects();
    void standInGame_data();
    void standInGame();

private:
    QImage load(const QString& name) const;

    // Filled by initTestCase and removed together with the test object.
    QTemporaryDir dir;
};

// A file that is missing or cannot be read gives a null image of size 0 by 0, which the size tests
// then report as a wrong size.
QImage TestArtwork::load(const QString& name) const
{
    return QImage(dir.filePath(QStringLiteral("img/") + name));
}

void TestArtwork::initTestCase()
{
    QVERIFY(dir.isValid());
    QStringList errors;
    // When initTestCase fails, Qt Test runs none of the other tests, so they may take it that the
    // pictures were written.
    QVERIFY2(ArtworkGenerator::writeAll(dir.filePath(QStringLiteral("img")), &errors),
             qPrintable(errors.join(QLatin1Char('\n'))));
    QVERIFY(errors.isEmpty());
}

void TestArtwork::everyFileIsAPicture_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : ArtworkGenerator::fileNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestArtwork::everyFileIsAPicture()
{
    QFETCH(QString, name);
    QImageReader reader(dir.filePath(QStringLiteral("img/") + name));
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = argb(reader.read());
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));

    // Something must show: a blank or nearly blank picture is an invisible entity.
    int visible = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            visible += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    // At least a tenth of the pixels must show, however faintly: 1000 for a picture of 100 by 100.
    // Multiplying the count by ten avoids a rounded division.
    QVERIFY2(visible * 10 >= image.width() * image.height(),
             qPrintable(QStringLiteral("only %1 of %2 pixels show").arg(visible).arg(image.width() * image.height())));
}

void TestArtwork::everyPaletteTypeFindsItsPicture_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("file");
    // Taking the array by reference keeps its length, which the range loop needs; passed by value
    // it would shrink to a pointer.
    auto addRows = [](const QString& folder, const auto& types) {
        for (const char* type : types) {
            const QString name = QString::fromLatin1(type);
            QTest::newRow(type) << name << folder + Entity::imageNameForType(name) + QStringLiteral(".png");
        }
    };
    addRows(QStringLiteral("vontrels/"), creatureTypes);
    addRows(QStringLiteral("entities/"), entityTypes);
    addRows(QStringLiteral("images/"), imageTypes);
    // Invisible boxes draw from their own sheet, named with capitals.
    QTest::newRow("invisible box sheet") << QStringLiteral("InvisibleBox") << QStringLiteral("entities/InvisibleBox.png");
}

void TestArtwork::everyPaletteTypeFindsItsPicture()
{
    QFETCH(QString, typeName);
    QFETCH(QString, file);
    // The list is searched with regard to capitals, so a name with a wrong one fails here even
    // where the file system would find the file.
    QVERIFY2(ArtworkGenerator::fileNames().contains(file),
             qPrintable(QStringLiteral("%1 would show nothing: no %2").arg(typeName, file)));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("img/") + file)));
}

void TestArtwork::fixedSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // The last band of a sheet starts at 84 and is 16 long, so the pieces fit exactly into 100
    // pixels.
    for (const QString& sheet : boxSheets)
        QTest::newRow(qPrintable(sheet)) << sheet << QSize(100, 100);
    QTest::newRow("empty star") << QStringLiteral("star0.png") << QSize(16, 16);
    QTest::newRow("full star") << QStringLiteral("star1.png") << QSize(16, 16);
    QTest::newRow("preview star") << QStringLiteral("star2.png") << QSize(16, 16);
    QTest::newRow("window icon") << QStringLiteral("icon.png") << QSize(64, 64);
    QTest::newRow("spikes") << QStringLiteral("entities/spikes001.png") << QSize(64, 32);
    // Slime is read with a default size of 32 by 32, and resizable areas step by their picture.
    QTest::newRow("green slime") << QStringLiteral("entities/area001_1.png") << QSize(32, 32);
    QTest::newRow("no jump") << QStringLiteral("entities/area001_2.png") << QSize(32, 32);
    QTest::newRow("accelerator") << QStringLiteral("entities/area001_3.png") << QSize(32, 32);
}

void TestArtwork::fixedSizes()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QCOMPARE(load(name).size(), size);
}

void TestArtwork::shapes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wide");
    QTest::newRow("BanBan") << QStringLiteral("entities/enemy001.png") << true;
    QTest::newRow("Shark") << QStringLiteral("entities/enemy002.png") << true;
    QTest::newRow("HerpDerp") << QStringLiteral("entities/enemy003.png") << true;
    QTest::newRow("spikes") << QStringLiteral("entities/spikes001.png") << true;
    QTest::newRow("dino") << QStringLiteral("images/texture_deco_3.png") << true;
    QTest::newRow("tree") << QStringLiteral("images/tree001_1.png") << false;
    QTest::newRow("door") << QStringLiteral("entities/door001.png") << false;
    QTest::newRow("owl") << QStringLiteral("images/texture_deco_5.png") << false;
}

void TestArtwork::shapes()
{
    QFETCH(QString, name);
    QFETCH(bool, wide);
    const QSize size = load(name).size();
    // Both comparisons are strict: a square picture fails as a wide one and as a tall one.
    if (wide)
        QVERIFY2(size.width() > size.height(), qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    else
        QVERIFY2(size.height() > size.width(), qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
}

void TestArtwork::creaturesAreCreatureSized_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& file : creatureFiles)
        QTest::newRow(qPrintable(file)) << file;
}

void TestArtwork::creaturesAreCreatureSized()
{
    QFETCH(QString, name);
    const QSize size = load(name).size();
    // Both limits are allowed, so 32 and 64 pass, for the width and for the height separately.
    QVERIFY2(size.width() >= 32 && size.width() <= 64 && size.height() >= 32 && size.height() <= 64,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
}

void TestArtwork::variantsDifferInSize_data()
{
    QTest::addColumn<QString>("larger");
    QTest::addColumn<QString>("smaller");
    // False where only the width has to differ: the fat creature may be as tall as the normal one,
    // or less tall.
    QTest::addColumn<bool>("bothWays");
    const QString normal = QStringLiteral("vontrels/dog_01_normal.png");
    QTest::newRow("fat is wider") << QStringLiteral("vontrels/dog_02_big.png") << normal << false;
    QTest::newRow("small is smaller") << normal << QStringLiteral("vontrels/dog_09_small.png") << true;
    QTest::newRow("big rock over medium") << QStringLiteral("images/rock_big_1.png")
                                          << QStringLiteral("images/rock_medium_1.png") << true;
    QTest::newRow("medium rock over small") << QStringLiteral("images/rock_medium_1.png")
                                            << QStringLiteral("images/rock_small_1.png") << true;
    QTest::newRow("small portal") << QStringLiteral("entities/portal.png")
                                  << QStringLiteral("entities/portal002_0.png") << true;
}

void TestArtwork::variantsDifferInSize()
{
    QFETCH(QString, larger);
    QFETCH(QString, smaller);
    QFETCH(bool, bothWays);
    const QSize big = load(larger).size();
    const QSize small = load(smaller).size();
    QVERIFY(big.width() > small.width());
    if (bothWays)
        QVERIFY(big.height() > small.height());
}

void TestArtwork::boxSheetsTileWithoutSeams_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& sheet : boxSheets)
        QTest::newRow(qPrintable(sheet)) << sheet;
}

// Boxes repeat and alternate their pieces in any order, so wherever two pieces
// can meet, the pixels on both sides of the joint must be the same: then no
// line shows between them, whatever the size of the box.
void TestArtwork::boxSheetsTileWithoutSeams()
{
    QFETCH(QString, name);
    const QImage sheet = argb(load(name));
    // The pieces reach up to pixel 99, so the size is settled before any pixel is read.
    QCOMPARE(sheet.size(), QSize(100, 100));
    const QList<SheetPiece> pieces = sheetPieces();
    int joints = 0;
    for (const SheetPiece& a : pieces) {
        for (const SheetPiece& b : pieces) {
            // First joint: b stands to the right of a. sameRun also makes their heights equal, 16
            // for the border bands and 32 for the middle ones, so y stays inside both pieces.
            if (canPrecede(a.column, b.column) && sameRun(a.row, b.row)) {
                ++joints;
                for (int y = 0; y < a.rect.height(); ++y) {
                    // QRect::right() is the last column inside the rectangle. For a Start piece
                    // followed by a Middle1 piece, column 15 of the sheet is compared with column
                    // 50.
                    if (sheet.pixel(a.rect.right(), a.rect.top() + y) != sheet.pixel(b.rect.left(), b.rect.top() + y))
                        QFAIL(qPrintable(QStringLiteral("a line shows where the %1 is followed by the %2, row %3")
                                             .arg(describe(a), describe(b))
                                             .arg(y)));
                }
            }
            // Second joint: b stands below a, with rows and columns trading places. One pair can
            // pass both tests and then counts twice.
            if (canPrecede(a.row, b.row) && sameRun(a.column, b.column)) {
                ++joints;
                for (int x = 0; x < a.rect.width(); ++x) {
                    if (sheet.pixel(a.rect.left() + x, a.rect.bottom()) != sheet.pixel(b.rect.left() + x, b.rect.top()))
                        QFAIL(qPrintable(QStringLiteral("a line shows where the %1 stands above the %2, column %3")
                                             .arg(describe(a), describe(b))
                                             .arg(x)));
                }
            }
        }
    }
    // Every pair the painting can produce was looked at.
    QCOMPARE(joints, 2 * (3 * 3) * (2 * 2 + 1 + 1));
}

void TestArtwork::boxSheetsHaveABorderOutside_data()
{
    // Qt Test finds a table by the name of its test, so this test needs a function of its own to
    // use the same rows.
    boxSheetsTileWithoutSeams_data();
}

// The outside line of every border piece stands out clearly from its inner
// side, which continues the box's inside: a box shows its rim on all four
// sides. The grain of a sheet alone does not count as a rim.
void TestArtwork::boxSheetsHaveABorderOutside()
{
    QFETCH(QString, name);
    const QImage sheet = argb(load(name));
    // Measured against the sum over the four channels. A rim that differs by 20 in red, green and
    // blue comes to exactly 60 and does not pass.
    const int clearly = 60;
    for (const SheetPiece& piece : sheetPieces()) {
        const QRect& r = piece.rect;
        // Corners are rounded: compare away from them.
        const int across = r.width() - 8;
        // Four pixels are left out at either end, so a side of 16 is compared over 8 pixels and a
        // side of 32 over 24.
        const int down = r.height() - 8;
        // One entry for each outer side: a corner piece has two, a piece along an edge has one,
        // and the four pieces from the middle have none and pass without a check. That makes 4 * 2
        // + 8 = 16 rims in a sheet.
        QList<int> rims;
        if (piece.row == Start)
            rims << meanDifference(sheet, QPoint(r.left() + 4, r.top()), QPoint(r.left() + 4, r.bottom()), QPoint(1, 0), across);
        if (piece.row == End)
            rims << meanDifference(sheet, QPoint(r.left() + 4, r.bottom()), QPoint(r.left() + 4, r.top()), QPoint(1, 0), across);
        if (piece.column == Start)
            rims << meanDifference(sheet, QPoint(r.left(), r.top() + 4), QPoint(r.right(), r.top() + 4), QPoint(0, 1), down);
        if (piece.column == End)
            rims << meanDifference(sheet, QPoint(r.right(), r.top() + 4), QPoint(r.left(), r.top() + 4), QPoint(0, 1), down);
        for (int difference : rims) {
            QVERIFY2(difference > clearly, qPrintable(QStringLiteral("the %1 has no rim on its outer side (difference %2)")
                                                          .arg(describe(piece))
                                                          .arg(difference)));
        }
    }
}

void TestArtwork::tiledAreasJoin_data()
{
    QTest::addColumn<QString>("name");
    // False for pictures that are only repeated sideways; their top and bottom edges may differ.
    QTest::addColumn<bool>("vertically");
    QTest::newRow("green slime") << QStringLiteral("entities/area001_1.png") << true;
    QTest::newRow("accelerator") << QStringLiteral("entities/area001_3.png") << true;
    QTest::newRow("no jump") << QStringLiteral("entities/area001_2.png") << false;
    QTest::newRow("spikes") << QStringLiteral("entities/spikes001.png") << false;
}

// Resizable objects repeat their picture side by side (and slime and
// accelerators also one above the other): opposite edges must match.
void TestArtwork::tiledAreasJoin()
{
    QFETCH(QString, name);
    QFETCH(bool, vertically);
    const QImage image = argb(load(name));
    // In a row of copies, the right edge of one picture touches the left edge of the next, so the
    // picture's last column is compared with its own first.
    QVERIFY2(sameColumn(image, image.width() - 1, image, 0, 0, image.height()),
             "a line shows between two copies side by side");
    if (vertically) {
        QVERIFY2(sameRow(image, image.height() - 1, image, 0, 0, image.width()),
                 "a line shows between two copies one above the other");
    }
}

void TestArtwork::starsShowEmptyFullAndPreview_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<int>("hue");
    // The hue of an unfilled star is not looked at; -1 only fills the column.
    QTest::newRow("empty") << QStringLiteral("star0.png") << false << -1;
    QTest::newRow("rating, gold") << QStringLiteral("star1.png") << true << 45;
    QTest::newRow("preview, blue") << QStringLiteral("star2.png") << true << 210;
}

void TestArtwork::starsShowEmptyFullAndPreview()
{
    QFETCH(QString, name);
    QFETCH(bool, filled);
    QFETCH(int, hue);
    const QColor centre = argb(load(name)).pixelColor(8, 9);
    if (!filled) {
        // An empty star may have a faint inside. The test ends here, as a nearly clear pixel has
        // no hue worth checking.
        QVERIFY2(centre.alpha() < 50, "the empty star is filled: ratings would not show against it");
        return;
    }
    QCOMPARE(centre.alpha(), 255);
    const int distance = qAbs(centre.hue() - hue);
    // Hues lie on a circle of 360 degrees, so the shorter way round counts: 350 and 10 are 340
    // apart one way and 20 the other. A grey centre has hue -1, which is 46 from gold and 149 from
    // blue, so it fails as well.
    QVERIFY2(qMin(distance, 360 - distance) < 30,
             qPrintable(QStringLiteral("hue %1, expected about %2").arg(centre.hue()).arg(hue)));
}

void TestArtwork::picturesAreDistinct()
{
    // Maps each hash back to its file name, so that the message can name both pictures of an equal
    // pair.
    QHash<QByteArray, QString> seen;
    for (const QString& name : ArtworkGenerator::fileNames()) {
        const QByteArray hash = pixelHash(load(name));
        QVERIFY2(!seen.contains(hash), qPrintable(QStringLiteral("%1 looks exactly like %2").arg(name, seen.value(hash))));
        seen.insert(hash, name);
    }
    QCOMPARE(seen.size(), ArtworkGenerator::fileNames().size());
}

// The build runs the generator into the working folder the editor and the
// tests start in.
void TestArtwork::buildDrewTheWorkingFolder()
{
    const QString img = TestSupport::generatedWorkdir() + QStringLiteral("/img/");
    QStringList differing;
    for (const QString& name : ArtworkGenerator::fileNames()) {
        const QImage built(img + name);
        // Pixels are compared, not file bytes, so a different PNG compression does not matter. The
        // names are collected first, and one message then lists the pictures that are missing or
        // differ.
        if (built.isNull() || pixelHash(built) != pixelHash(load(name)))
            differing << name;
    }
    QVERIFY2(differing.isEmpty(), qPrintable(QStringLiteral("missing or stale: ") + differing.join(QStringLiteral(", "))));
}

void TestArtwork::unwritableFolderIsReported()
{
    // A file where the folder should be: nothing below it can be created.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QVERIFY(writeText(blocker, "not a folder"));
    QStringList errors;
    QVERIFY(!ArtworkGenerator::writeAll(blocker + QStringLiteral("/img"), &errors));
    // One error per picture: writeAll has to carry on after the first failure, and each message
    // has to name the path.
    QCOMPARE(errors.size(), ArtworkGenerator::fileNames().size());
    for (const QString& error : errors)
        QVERIFY2(error.contains(blocker), qPrintable(error));
    // The list of errors is optional; without one, the return value alone reports the failure.
    QVERIFY(!ArtworkGenerator::writeAll(blocker + QStringLiteral("/img"), nullptr));
}

void TestArtwork::toolExitCode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("complains");
    // The folder names are relative and are resolved in the temporary folder that the test makes
    // the tool's working directory.
    QTest::newRow("writes the artwork") << QStringList{QStringLiteral("tool-img")} << 0 << false;
    QTest::newRow("folder cannot be made") << QStringList{QStringLiteral("tool-blocker/img")} << 1 << true;
    QTest::newRow("no folder given") << QStringList() << 2 << true;
}

void TestArtwork::toolExitCode()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, complains);
    // A new folder for each row, so pictures written for one row cannot satisfy another.
    QTemporaryDir work;
    QVERIFY(writeText(work.filePath(QStringLiteral("tool-blocker")), "not a folder"));
    QProcess tool;
    tool.setWorkingDirectory(work.path());
    tool.start(QStringLiteral(STAGECRAFTER_BINDIR "/tools/stagecrafter-artgen"), arguments);
    // Also false when the program could not be started at all; errorString() then gives the
    // reason.
    QVERIFY2(tool.waitForFinished(120000), qPrintable(tool.errorString()));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), exitCode);
    // Works both ways: a failure has to say something on standard error, and a success has to
    // leave it empty.
    QCOMPARE(!tool.readAllStandardError().isEmpty(), complains);
    if (exitCode == 0) {
        for (const QString& name : ArtworkGenerator::fileNames())
            QVERIFY2(QFile::exists(work.filePath(QStringLiteral("tool-img/") + name)), qPrintable(name));
    }
}

void TestArtwork::mapSummary_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QString>("line");

    QTest::newRow("empty sections")
        << QByteArray("<Map name=\"Meadow\" author=\"Ann\" version=\"3\"><Vontrels/><Entities/><Images/></Map>")
        << QStringLiteral("Vontrel stand-in: map \"Meadow\" by Ann, version 3: 0 creatures, 0 entities, 0 images");
    QTest::newRow("one of each")
        << QByteArray("<Map name=\"One\" author=\"Bo\" version=\"1\">"
                      "<Vontrels><Vontrel type=\"Fat\" x=\"1\" y=\"2\"/></Vontrels>"
                      "<Entities><Box x=\"0\" y=\"-32\"/></Entities>"
                      "<Images><tree x=\"3\" y=\"4\"/></Images></Map>")
        << QStringLiteral("Vontrel stand-in: map \"One\" by Bo, version 1: 1 creature, 1 entity, 1 image");
    // Elements nested in a switch count at any depth: Switch, Door, Schalter, Box and the Spikes
    // beside them make 5.
    QTest::newRow("connected objects count with their switches")
        << QByteArray("<Map name=\"Doors\" author=\"Cy\" version=\"7\"><Vontrels/><Entities>"
                      "<Switch x=\"0\" y=\"0\"><Door x=\"1\" y=\"1\"/>"
                      "<Schalter x=\"2\" y=\"2\"><Box x=\"3\" y=\"3\"/></Schalter></Switch>"
                      "<Spikes x=\"4\" y=\"4\"/></Entities><Images/></Map>")
        << QStringLiteral("Vontrel stand-in: map \"Doors\" by Cy, version 7: 0 creatures, 5 entities, 0 images");
    // The two Pos elements lie inside the MovingBox but are not counted, which leaves 1 entity and
    // the singular in the line.
    QTest::newRow("path points are not objects")
        << QByteArray("<Map name=\"Lift\" author=\"Di\" version=\"2\"><Entities>"
                      "<MovingBox x=\"0\" y=\"0\"><Pos x=\"200\" y=\"0\"/><Pos x=\"200\" y=\"-100\"/></MovingBox>"
                      "</Entities></Map>")
        << QStringLiteral("Vontrel stand-in: map \"Lift\" by Di, version 2: 0 creatures, 1 entity, 0 images");
    QTest::newRow("water is noted, not counted")
        << QByteArray("<Map name=\"Lake\" author=\"Ed\" version=\"4\"><Vontrels/>"
                      "<Entities><Water y=\"-20\"/><Shark x=\"0\" y=\"0\" range=\"80\"/></Entities><Images/></Map>")
        << QStringLiteral("Vontrel stand-in: map \"Lake\" by Ed, version 4: 0 creatures, 1 entity, 0 images, water");
    QTest::newRow("water at zero is no water")
        << QByteArray("<Map name=\"Dry\" author=\"Fa\" version=\"1\"><Entities><Water y=\"0\"/></Entities></Map>")
        << QStringLiteral("Vontrel stand-in: map \"Dry\" by Fa, version 1: 0 creatures, 0 entities, 0 images");
    QTest::newRow("only Vontrel elements are creatures")
        << QByteArray("<Map name=\"Pack\" author=\"Gu\" version=\"1\"><Vontrels>"
                      "<Vontrel type=\"Small\"/><Vontrel type=\"Ghost\"/><Cat/></Vontrels></Map>")
        << QStringLiteral("Vontrel stand-in: map \"Pack\" by Gu, version 1: 2 creatures, 0 entities, 0 images");
    // Sections may be repeated and come in any order: 1 entity in the first Entities section and 2
    // in the second add up to 3.
    QTest::newRow("every section counts, wherever it is")
        << QByteArray("<Map name=\"Split\" author=\"Hu\" version=\"9\"><Images><rock/><owl/></Images>"
                      "<Entities><Key/></Entities><Entities><Lock/><Goal/></Entities></Map>")
        << QStringLiteral("Vontrel stand-in: map \"Split\" by Hu, version 9: 0 creatures, 3 entities, 2 images");
    QTest::newRow("missing properties take the editor's defaults")
        << QByteArray("<Map><Vontrels/></Map>")
        << QStringLiteral("Vontrel stand-in: map \"new map\" by Quillmoor Works, version 0: 0 creatures, 0 entities, 0 images");
}

void TestArtwork::mapSummary()
{
    QFETCH(QByteArray, map);
    QFETCH(QString, line);
    const QString fileName = dir.filePath(QStringLiteral("summary.xml"));
    // The rows share one file name; opening it for writing cuts off what the row before left
    // there.
    QVERIFY(writeText(fileName, map));
    MapSummary summary;
    QString error;
    QVERIFY2(summary.readFile(fileName, &error), qPrintable(error));
    QCOMPARE(summary.line(), line);
}

void TestArtwork::mapSummaryRejects_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << false << QByteArray() << QStringLiteral("cannot open map");
    QTest::newRow("broken XML") << true << QByteArray("<Map><Vontrels></Map>") << QStringLiteral("not well-formed");
    // This file exists with nothing in it, so it has to fail in the parser and not, like the
    // missing one, on opening.
    QTest::newRow("empty file") << true << QByteArray() << QStringLiteral("not well-formed");
    QTest::newRow("not a map") << true << QByteArray("<Level><Entities/></Level>") << QStringLiteral("no Map element");
}

void TestArtwork::mapSummaryRejects()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString fileName = dir.filePath(QStringLiteral("rejected.xml"));
    // The rows share the name, so the file is removed first: the row for a missing file then holds
    // wherever it stands in the table.
    QFile::remove(fileName);
    if (exists)
        QVERIFY(writeText(fileName, content));
    MapSummary summary;
    QString error;
    QVERIFY(!summary.readFile(fileName, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(fileName), qPrintable(error));
    // The message has to fit on one line, besides giving the reason and the file.
    QVERIFY(!error.contains(QLatin1Char('\n')));
}

void TestArtwork::standInGame_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("demo map")
        << QByteArray("<Map name=\"Test run\" author=\"Iv\" version=\"12\">\n <Vontrels>\n  <Vontrel type=\"Vontrel\"/>\n"
                      " </Vontrels>\n <Entities>\n  <Water y=\"-5\"/>\n  <Box/>\n  <Goal/>\n </Entities>\n <Images/>\n</Map>\n")
        << 0
        << QByteArray("Vontrel stand-in: map \"Test run\" by Iv, version 12: 1 creature, 2 entities, 0 images, water\n");
    // An empty map means that no file is written, so the game finds nothing to read.
    QTest::newRow("no demo map") << QByteArray() << 1 << QByteArray();
}

// Started as the editor's test run starts it: "testapp/vontrel.exe" from the
// working folder, with no arguments.
void TestArtwork::standInGame()
{
    QFETCH(QByteArray, map);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    // Must stay alive until the end of the test: its destructor leaves the scratch folder, which
    // is then removed.
    const auto workdir = TestSupport::enterScratchWorkdir();
    if (!map.isEmpty())
        QVERIFY(writeText(workdir->filePath(QString::fromLatin1(demoMap)), map));
    QProcess game;
    // The process inherits the current directory, which the scratch folder has just changed, so
    // both this path and the game's path to the map resolve there.
    game.start(QStringLiteral("testapp/vontrel.exe"), QStringList());
    QVERIFY2(game.waitForFinished(120000), qPrintable(game.errorString()));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), exitCode);
    QCOMPARE(game.readAllStandardOutput(), output);
    const QByteArray complaint = game.readAllStandardError();
    if (exitCode == 0) {
        QVERIFY2(complaint.isEmpty(), complaint.constData());
    } else {
        QVERIFY(complaint.contains(demoMap));
        // Exactly one line break: the complaint is a single finished line.
        QCOMPARE(complaint.count('\n'), 1);
    }
}

// Creates only a QCoreApplication, so the tests run without a display. QImage needs no more than
// that; a test that used QPixmap or widgets would need another main.
QTEST_GUILESS_MAIN(TestArtwork)
#include "tst_artwork.moc"
