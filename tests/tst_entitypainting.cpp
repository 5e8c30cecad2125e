/*
 * Paints boxes, images, portals, switches, area constraints and paths into white pictures in
 * memory and checks the pixels. The artwork is generated once in initTestCase(), before any entity
 * asks for it, in colours that show which part of a picture ended up where. Boxes and translucent
 * pictures are compared whole with a reference drawn piece by piece or straight from the source;
 * the rest is checked at chosen points, or by counting coloured pixels along a row or column to
 * measure a line's width. Zoom is tried by scaling the painter, while the canvas scale stays at
 * 1.0.
 */
#include "areaconstraintentity.h"
#include "boxentity.h"
#include "canvas.h"
#include "doorentity.h"
#include "imageentity.h"
#include "ownartwork.h"
#include "path.h"
#include "portalentity.h"
#include "switchentity.h"
#include "testsupport.h"

#include <QPainter>
#include <QTest>

#include <limits>

namespace {

// The pieces of a box sheet, where they sit on it.
struct SheetPiece {
    // The key that placements use; it has to match letter for letter.
    const char* name;
    QRect source;
};

// Along each axis of the 100 unit sheet: a corner at 0 to 15, pieces of 32 from 17 and from 50,
// and the far corner from 84. Units 16, 49, 82 and 83 are the separators. Interior pieces are
// numbered down the first column, then down the second.
const SheetPiece sheetPieces[] = {
    {"top-left", QRect(0, 0, 16, 16)},       {"top-right", QRect(84, 0, 16, 16)},
    {"bottom-left", QRect(0, 84, 16, 16)},   {"bottom-right", QRect(84, 84, 16, 16)},
    {"top0", QRect(17, 0, 32, 16)},          {"top1", QRect(50, 0, 32, 16)},
    {"bottom0", QRect(17, 84, 32, 16)},      {"bottom1", QRect(50, 84, 32, 16)},
    {"left0", QRect(0, 17, 16, 32)},         {"left1", QRect(0, 50, 16, 32)},
    {"right0", QRect(84, 17, 16, 32)},       {"right1", QRect(84, 50, 16, 32)},
    {"interior0", QRect(17, 17, 32, 32)},    {"interior1", QRect(17, 50, 32, 32)},
    {"interior2", QRect(50, 17, 32, 32)},    {"interior3", QRect(50, 50, 32, 32)},
};

QRect sourceOf(const QString& piece)
{
    // An unknown name gives a null rectangle and no error, so a misspelt placement shows up only
    // as a picture that differs.
    for (const SheetPiece& p : sheetPieces) {
        if (piece == QLatin1String(p.name))
            return p.source;
    }
    return QRect();
}

// Every piece a colour of its own, with a thin darker mark in its top-left
// pixel so that a piece drawn one unit off is seen; the separating rows and
// columns are black and must never show.
QImage colourCodedSheet()
{
    QImage sheet(100, 100, QImage::Format_ARGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    // In steps of 22 the sixteen hues run from 0 to 330, inside the 0 to 359 that fromHsv()
    // accepts. More pieces need a smaller step.
    int hue = 0;
    for (const SheetPiece& p : sheetPieces) {
        painter.fillRect(p.source, QColor::fromHsv(hue, 255, 230));
        painter.fillRect(QRect(p.source.topLeft(), QSize(1, 1)), QColor::fromHsv(hue, 255, 90));
        hue += 22;
    }
    return sheet;
}

// One expected piece of a box. The same name may appear several times in a list, as edges and
// interiors repeat.
struct Placement {
    QString piece;
    QPoint at; // relative to the box
};
using Placements = QVector<Placement>;

// The picture a box should give, drawn piece by piece from the listed placements.
QImage expectedBox(const QImage& sheet, QSize pictureSize, QPoint boxPos, const Placements& placements)
{
    // Starts from the same white background as the tested picture, so whatever a box paints
    // outside the listed pieces counts as a difference.
    QImage picture = whitePicture(pictureSize.width(), pictureSize.height());
    QPainter painter(&picture);
    for (const Placement& p : placements)
        painter.drawImage(boxPos + p.at, sheet, sourceOf(p.piece));
    return picture;
}

// Where two pictures differ first, for a failure message a designer can act on.
QString firstDifference(const QImage& actual, const QImage& expected)
{
    // A negative x means that no pixel differs, and the message stays empty. The colours are
    // printed without alpha, so two pixels that differ in alpha alone show the same name.
    const QPoint at = TestSupport::firstDifferingPixel(actual, expected);
    if (at.x() < 0)
        return QString();
    return QStringLiteral("first difference at (%1, %2): drawn %3, expected %4")
        .arg(at.x()).arg(at.y())
        .arg(QColor(actual.pixel(at)).name(), QColor(expected.pixel(at)).name());
}

// Compares channel by channel and ignores alpha. The tolerance takes up the rounding of blending
// and scaling; with the default of 2, a red of 176 matches 174 to 178.
bool near(QColor actual, QColor expected, int tolerance = 2)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

// Pixels of exactly this colour on a horizontal or vertical run.
int countInRow(const QImage& picture, int y, int fromX, int toX, QColor colour)
{
    // Both ends are included, so 30 to 50 looks at 21 pixels. The match is exact: a blended shade
    // of the colour is not counted.
    int count = 0;
    for (int x = fromX; x <= toX; ++x)
        count += picture.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

int countInColumn(const QImage& picture, int x, int fromY, int toY, QColor colour)
{
    int count = 0;
    for (int y = fromY; y <= toY; ++y)
        count += picture.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

// A picture with every level of alpha, each over other colours.
QImage translucentPicture(int width, int height)
{
    // Alpha follows the running number of the pixel modulo 256, so a picture needs at least 256
    // pixels to hold every level; 40 by 40 has 1600. The result depends on the size alone, which
    // lets a test rebuild the very pixels that were written to a file.
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgba(x * 255 / width, y * 255 / height, (x * 7 + y * 3) % 256, (y * width + x) % 256));
    }
    return picture;
}

// The colours expected from the painting code. Most checks compare them exactly, so a changed
// shade there has to be changed here too.
const QColor frameBlue(0, 0, 150);
const QColor linkRed(255, 0, 0);
const QColor areaRed(255, 55, 55);
const QColor pathGreen(0, 100, 0);

} // namespace

// QTest carries table columns as metatypes, so addColumn() and QFETCH need these declarations. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Placement)
Q_DECLARE_METATYPE(Placements)

class TestEntityPainting : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase() and released in cleanupTestCase(), so one set of files serves all the
    // tests.
    std::unique_ptr<OwnArtwork> artwork;
    // The same sheet that is written as box.png, kept so that expected boxes are cut from
    // identical pixels.
    QImage sheet;

private slots:
    void initTestCase()
    {
        // Has to exist before the first write below. Each write is verified because QTest skips
        // all test functions when initTestCase() fails, which is clearer than a row of wrong
        // pictures.
        artwork = std::make_unique<OwnArtwork>();
        sheet = colourCodedSheet();
        // File names are the lower-cased entity types, so "MovingBox" looks for movingbox.png.
        QVERIFY(artwork->write(QStringLiteral("entities/box.png"), sheet));
        QVERIFY(artwork->write(QStringLiteral("entities/movingbox.png"), sheet));
        QImage quadrants(2, 2, QImage::Format_ARGB32);
        quadrants.setPixelColor(0, 0, Qt::red);
        quadrants.setPixelColor(1, 0, Qt::green);
        quadrants.setPixelColor(0, 1, Qt::blue);
        quadrants.setPixelColor(1, 1, Qt::yellow);
        QVERIFY(artwork->write(QStringLiteral("images/quadrants.png"), quadrants));
        QVERIFY(artwork->writeSolid(QStringLiteral("entities/areaconstraint.png"), QSize(20, 20), Qt::gray));
        QVERIFY(artwork->writeSolid(QStringLiteral("entities/portal.png"), QSize(10, 10), Qt::magenta));
        QVERIFY(artwork->writeSolid(QStringLiteral("entities/switch001.png"), QSize(20, 20), QColor(0, 160, 0)));
        QVERIFY(artwork->writeSolid(QStringLiteral("entities/door001.png"), QSize(20, 20), QColor(0, 0, 255)));
        QVERIFY(artwork->write(QStringLiteral("images/translucent.png"), translucentPicture(40, 40)));
        QVERIFY(artwork->write(QStringLiteral("entities/icebox.png"), translucentPicture(100, 100)));
    }

    void cleanupTestCase() { artwork.reset(); }

    // Handles are sized by the canvas scale, and tests that look for a handle or a frame at a
    // fixed pixel count on the 12 units of scale 1.0.
    void init() { Canvas::setScale(1.0); }
    void cleanup() { Canvas::setScale(1.0); }

    void boxPieces_data()
    {
        // The number of top edge pieces sets the pattern. An odd number, as at widths 64 and 128,
        // gives left1, right0 and an interior that starts at 1; an even one, as at 80 and 96,
        // gives left0, right1 and an interior from 0. The interior index then runs down each
        // column and on into the next, modulo 4.
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Placements>("placements");
        const QPoint at(8, 8);

        QTest::newRow("32x32: the four corners only")
            << at << QSize(32, 32)
            << Placements{{"top-left", {0, 0}}, {"bottom-left", {0, 16}}, {"top-right", {16, 0}},
                          {"bottom-right", {16, 16}}};
        QTest::newRow("64x64: right corners at 48, edges 0, left 1, right 0, interior 1")
            << at << QSize(64, 64)
            << Placements{{"top-left", {0, 0}},     {"bottom-left", {0, 48}}, {"top0", {16, 0}},
                          {"bottom0", {16, 48}},    {"top-right", {48, 0}},   {"bottom-right", {48, 48}},
                          {"left1", {0, 16}},       {"right0", {48, 16}},     {"interior1", {16, 16}}};
        QTest::newRow("96x64: edges 0 then 1, corners at 80, left 0, right 1, interior 0 and 1")
            << at << QSize(96, 64)
            << Placements{{"top-left", {0, 0}},       {"bottom-left", {0, 48}}, {"top0", {16, 0}},
                          {"bottom0", {16, 48}},      {"top1", {48, 0}},        {"bottom1", {48, 48}},
                          {"top-right", {80, 0}},     {"bottom-right", {80, 48}}, {"left0", {0, 16}},
                          {"right1", {80, 16}},       {"interior0", {16, 16}},  {"interior1", {48, 16}}};
        // Edge pieces advance in whole steps of 32 from 16, so they start at 16 and 48 and the
        // right corners follow at 80. The right side is placed from the width instead, 80 - 16 =
        // 64. One interior column fits, so units 48 to 63 between the edges stay white.
        QTest::newRow("80x64: right corners at 80, beyond the box")
            << at << QSize(80, 64)
            << Placements{{"top-left", {0, 0}},   {"bottom-left", {0, 48}}, {"top0", {16, 0}},
                          {"bottom0", {16, 48}},  {"top1", {48, 0}},        {"bottom1", {48, 48}},
                          {"top-right", {80, 0}}, {"bottom-right", {80, 48}}, {"left0", {0, 16}},
                          {"right1", {64, 16}},   {"interior0", {16, 16}}};
        QTest::newRow("64x96: sides repeat one piece, interior runs down the column")
            << at << QSize(64, 96)
            << Placements{{"top-left", {0, 0}},   {"bottom-left", {0, 80}},  {"top0", {16, 0}},
                          {"bottom0", {16, 80}},  {"top-right", {48, 0}},    {"bottom-right", {48, 80}},
                          {"left1", {0, 16}},     {"left1", {0, 48}},        {"right0", {48, 16}},
                          {"right0", {48, 48}},   {"interior1", {16, 16}},   {"interior2", {16, 48}}};
        QTest::newRow("96x96: interior index runs on across columns")
            << at << QSize(96, 96)
            << Placements{{"top-left", {0, 0}},     {"bottom-left", {0, 80}}, {"top0", {16, 0}},
                          {"bottom0", {16, 80}},    {"top1", {48, 0}},        {"bottom1", {48, 80}},
                          {"top-right", {80, 0}},   {"bottom-right", {80, 80}}, {"left0", {0, 16}},
                          {"left0", {0, 48}},       {"right1", {80, 16}},     {"right1", {80, 48}},
                          {"interior0", {16, 16}},  {"interior1", {16, 48}},  {"interior2", {48, 16}},
                          {"interior3", {48, 48}}};
        QTest::newRow("128x64: three edge pieces, interior wraps 1, 2, 3")
            << at << QSize(128, 64)
            << Placements{{"top-left", {0, 0}},     {"bottom-left", {0, 48}}, {"top0", {16, 0}},
                          {"bottom0", {16, 48}},    {"top1", {48, 0}},        {"bottom1", {48, 48}},
                          {"top0", {80, 0}},        {"bottom0", {80, 48}},    {"top-right", {112, 0}},
                          {"bottom-right", {112, 48}}, {"left1", {0, 16}},    {"right0", {112, 16}},
                          {"interior1", {16, 16}},  {"interior2", {48, 16}},  {"interior3", {80, 16}}};

        // A box as long as int allows, read from a file: only its start can be
        // seen, and painting it must not walk two billion units of pieces.
        const int hugeWidth = std::numeric_limits<int>::max() - 31; // a multiple of 32
        Placements start{{"top-left", {0, 0}}, {"bottom-left", {0, 48}}, {"left0", {0, 16}}};
        // Eight pieces fill the picture exactly: the last starts at 8 + 16 + 7 * 32 = 248 and ends
        // at 279, the last column of a picture 280 wide. The width gives an even number of edge
        // pieces, hence left0 and an interior from 0.
        for (int n = 0; n < 8; ++n) {
            const QString edge = n % 2 ? QStringLiteral("1") : QStringLiteral("0");
            start.append({QStringLiteral("top") + edge, {16 + 32 * n, 0}});
            start.append({QStringLiteral("bottom") + edge, {16 + 32 * n, 48}});
            start.append({QStringLiteral("interior") + QString::number(n % 4), {16 + 32 * n, 16}});
        }
        QTest::newRow("huge box shows the start of its pattern") << at << QSize(hugeWidth, 64) << start;

        QTest::newRow("box at the lower limit of int is out of sight")
            << QPoint(std::numeric_limits<int>::min(), std::numeric_limits<int>::min()) << QSize(96, 96)
            << Placements();
        // With 96 units from max - 95 the last column is the largest int itself, so start plus
        // width no longer fits in an int.
        QTest::newRow("box ending at the upper limit of int is out of sight")
            << QPoint(std::numeric_limits<int>::max() - 95, std::numeric_limits<int>::max() - 95) << QSize(96, 96)
            << Placements();
    }

    void boxPieces()
    {
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        QFETCH(Placements, placements);
        const QSize pictureSize(280, 160);
        BoxEntity box(QStringLiteral("Box"), false);
        box.setPos(position);
        box.setSize(size.width(), size.height());

        QImage picture = whitePicture(pictureSize.width(), pictureSize.height());
        QPainter painter(&picture);
        box.paint(&painter);
        painter.end();

        // Cut from the sheet in memory and not from the entity's image, so a fault in loading the
        // file shows as well.
        const QImage expected = expectedBox(sheet, pictureSize, position, placements);
        QVERIFY2(picture == expected, qPrintable(firstDifference(picture, expected)));
    }

    void boxPiecesFollowTheZoom()
    {
        // At zoom 0.5 the canvas scales the painter; the pieces keep their places in map units.
        BoxEntity box(QStringLiteral("Box"), false);
        box.setPos(QPoint(16, 16));
        box.setSize(96, 64);
        QImage picture = whitePicture(100, 100);
        QPainter painter(&picture);
        painter.scale(0.5, 0.5);
        box.paint(&painter);
        painter.end();
        // The right-hand corners start at map x 16 + 80, pixel 48.
        const QColor topRight = sheet.pixelColor(90, 8);
        // The corner covers map x 96 to 111, pixels 48 to 55, so pixel 50 is inside it and pixel
        // 57 is just past the box, which ends at (16 + 96) / 2 = 56.
        QVERIFY(near(picture.pixelColor(50, 10), topRight));
        QCOMPARE(picture.pixelColor(57, 10), QColor(Qt::white));
    }

    void boxWithoutSheetShowsAPlaceholder()
    {
        BoxEntity box(QStringLiteral("RedBox"), false); // no redbox.png
        box.setSelected(true);
        QImage picture = whitePicture(120, 120);
        QPainter painter(&picture);
        box.paint(&painter);
        painter.end();
        // Without a sheet the box still has a size of 64 by 64. It starts at (20, 20) and ends at
        // 83, so (20, 50) is on its left frame, (78, 78) inside it and (100, 100) outside.
        QCOMPARE(box.size(), QSize(64, 64));
        QCOMPARE(picture.pixelColor(20, 50), frameBlue);
        QVERIFY(picture.pixelColor(78, 78) != QColor(Qt::white));
        QCOMPARE(picture.pixelColor(100, 100), QColor(Qt::white));
    }

    void selectedMovingBoxShowsItsPath_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("selected") << true;
        QTest::newRow("not selected") << false;
    }

    void selectedMovingBoxShowsItsPath()
    {
        QFETCH(bool, selected);
        BoxEntity box(QStringLiteral("MovingBox"), false); // path (0, 0), (200, 0) from (20, 20)
        box.setSelected(selected);
        QImage picture = whitePicture(260, 100);
        QPainter painter(&picture);
        box.paint(&painter);
        painter.end();
        // The path's origin is (20, 20), so its second point is drawn at (220, 20) and the line to
        // it passes (150, 20). Comparing against the flag makes one line serve both rows: green
        // must be there when selected and absent when not.
        QCOMPARE(picture.pixelColor(220, 20) == pathGreen, selected);
        QCOMPARE(picture.pixelColor(150, 20) == pathGreen, selected);
    }

    void imageIsStretchedAndMirrored_data()
    {
        QTest::addColumn<bool>("mirroredH");
        QTest::addColumn<bool>("mirroredV");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("topLeft");
        QTest::addColumn<QColor>("topRight");
        QTest::addColumn<QColor>("bottomLeft");
        QTest::addColumn<QColor>("bottomRight");
        const QColor r(Qt::red), g(Qt::green), b(Qt::blue), y(Qt::yellow);
        // The 2x2 picture has red, green on top and blue, yellow below.
        QTest::newRow("stretched to 100x60") << false << false << 1.0 << QPoint(10, 10) << QSize(100, 60) << r << g
                                             << b << y;
        QTest::newRow("mirrored left to right") << true << false << 1.0 << QPoint(10, 10) << QSize(100, 60) << g
                                                << r << y << b;
        QTest::newRow("mirrored top to bottom") << false << true << 1.0 << QPoint(10, 10) << QSize(100, 60) << b
                                                << y << r << g;
        QTest::newRow("mirrored both ways") << true << true << 1.0 << QPoint(10, 10) << QSize(100, 60) << y << b << g
                                            << r;
        // Too large for a stretched copy; drawn just the same.
        QTest::newRow("6000x3000 at zoom 0.02") << true << false << 0.02 << QPoint(500, 500) << QSize(6000, 3000)
                                                << g << r << y << b;
    }

    void imageIsStretchedAndMirrored()
    {
        QFETCH(bool, mirroredH);
        QFETCH(bool, mirroredV);
        QFETCH(double, zoom);
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        QFETCH(QColor, topLeft);
        QFETCH(QColor, topRight);
        QFETCH(QColor, bottomLeft);
        QFETCH(QColor, bottomRight);
        ImageEntity image(QStringLiteral("quadrants"), position, mirroredH, mirroredV);
        // Before resizing, the entity takes the 2 by 2 of its picture, which also shows that the
        // file was found.
        QCOMPARE(image.size(), QSize(2, 2));
        image.setSizeSnapped(size.width(), size.height());
        // The sample points below are worked out from the requested size, so a rounded or refused
        // resize has to be caught first.
        QCOMPARE(image.size(), size);

        // The zoomed row shrinks to 120 by 60 at (10, 10), since 500 * 0.02 = 10, so every row
        // leaves a white margin to check.
        QImage picture = whitePicture(160, 100);
        QPainter painter(&picture);
        painter.scale(zoom, zoom);
        image.paint(&painter);
        painter.end();

        // The image's rectangle in pixels.
        const QRect r(qRound(position.x() * zoom), qRound(position.y() * zoom), qRound(size.width() * zoom),
                      qRound(size.height() * zoom));
        // The four colours meet here. Samples taken 2 pixels to either side must be pure, which a
        // smooth stretch of a 2 by 2 picture would not give.
        const int midX = r.left() + r.width() / 2;
        const int midY = r.top() + r.height() / 2;
        QCOMPARE(picture.pixelColor(r.left(), r.top()), topLeft);
        QCOMPARE(picture.pixelColor(midX - 2, midY - 2), topLeft);
        QCOMPARE(picture.pixelColor(midX + 2, midY - 2), topRight);
        QCOMPARE(picture.pixelColor(midX - 2, midY + 2), bottomLeft);
        // QRect::right() and bottom() are the last pixels inside the rectangle, so the checks
        // below that add 1 look at the first pixels outside.
        QCOMPARE(picture.pixelColor(r.right(), r.bottom()), bottomRight);
        // Exactly the entity's size, aspect ratio ignored.
        QCOMPARE(picture.pixelColor(r.right() + 1, midY), QColor(Qt::white));
        QCOMPARE(picture.pixelColor(midX, r.bottom() + 1), QColor(Qt::white));
        QCOMPARE(picture.pixelColor(r.left() - 1, midY), QColor(Qt::white));
    }

    void translucentPicturesKeepTheirPixels_data()
    {
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<int>("format");
        // Every way of drawing is tried on three target formats, since blending takes another
        // route for each of them and may round differently.
        for (const char* drawn : {"picture", "mirrored picture", "picture zoomed out", "picture drawn scaled", "box"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 on straight alpha").arg(QLatin1String(drawn))))
                << QString::fromLatin1(drawn) << int(QImage::Format_ARGB32);
            QTest::newRow(qPrintable(QStringLiteral("%1 on premultiplied").arg(QLatin1String(drawn))))
                << QString::fromLatin1(drawn) << int(QImage::Format_ARGB32_Premultiplied);
            QTest::newRow(qPrintable(QStringLiteral("%1 on opaque").arg(QLatin1String(drawn))))
                << QString::fromLatin1(drawn) << int(QImage::Format_RGB32);
        }
    }

    // The files give pictures with straight alpha. Whatever copies painting
    // draws from, the pixels are those of the file's picture drawn as it is.
    void translucentPicturesKeepTheirPixels()
    {
        QFETCH(QString, drawn);
        QFETCH(int, format);
        QImage actual(200, 120, QImage::Format(format));
        actual.fill(Qt::white);
        // Copied after the fill, so both pictures share format and background and differ in the
        // way they are painted and nothing else.
        QImage expected = actual.copy();
        QPainter painter(&actual);
        QPainter reference(&expected);
        if (drawn == QLatin1String("box")) {
            const QImage file = translucentPicture(100, 100);
            BoxEntity box(QStringLiteral("IceBox"), false);
            // Shows that the entity loaded icebox.png; a placeholder would have another size.
            QCOMPARE(box.image.size(), file.size());
            box.setPos(QPoint(8, 8));
            box.setSize(64, 64);
            box.paint(&painter);
            // The layout of the 64x64 row in boxPieces_data(). The pieces do not overlap, so each
            // pixel is blended once and the order of drawing does not matter.
            const Placements pieces{{"top-left", {0, 0}},  {"bottom-left", {0, 48}},  {"top0", {16, 0}},
                                    {"bottom0", {16, 48}}, {"top-right", {48, 0}},    {"bottom-right", {48, 48}},
                                    {"left1", {0, 16}},    {"right0", {48, 16}},      {"interior1", {16, 16}}};
            for (const Placement& p : pieces)
                reference.drawImage(QPoint(8, 8) + p.at, file, sourceOf(p.piece));
        } else {
            const QImage file = translucentPicture(40, 40);
            const bool mirrored = drawn == QLatin1String("mirrored picture");
            const bool zoomedOut = drawn == QLatin1String("picture zoomed out");
            const QPoint position(50, 30);
            ImageEntity image(QStringLiteral("translucent"), position, mirrored, false);
            QCOMPARE(image.size(), file.size());
            if (drawn == QLatin1String("picture drawn scaled")) {
                // Both painters get the same uneven scale, so the entity has to give what Qt gives
                // when it draws the file's picture through that transformation.
                for (QPainter* p : {&painter, &reference})
                    p->scale(0.3, 0.7);
                image.paint(&painter);
                reference.drawImage(position, file);
            } else if (zoomedOut) {
                // Here the tested painter alone is scaled. The reference is drawn unscaled from a
                // copy already shrunk: 50 * 0.2 = 10, 30 * 0.2 = 6 and 40 * 0.2 = 8.
                painter.scale(0.2, 0.2);
                image.paint(&painter);
                // Shrunk by nearest neighbour to the size it shows at, 8x8 at (10, 6).
                reference.drawImage(QPoint(10, 6), file.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            } else {
                // Serves both the plain and the mirrored rows; with mirrored false, the reference
                // is the file's picture as it is.
                image.paint(&painter);
                reference.drawImage(position, file.mirrored(mirrored, false));
            }
        }
        painter.end();
        reference.end();
        QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
    }

    void areaConstraint_data()
    {
        QTest::addColumn<bool>("areaSelected");
        QTest::newRow("area not selected") << false;
        QTest::newRow("area selected") << true;
    }

    void areaConstraint()
    {
        QFETCH(bool, areaSelected);
        // Marker 20x20 at (0, 0); area 100x60 at (40, 40): centres (10, 10) and (90, 70).
        AreaConstraintEntity marker(0, 0, 40, 40, 100, 60);
        // The partner is the area. The marker's paint() draws the marker, the area and the line
        // between them, so painting the marker is enough.
        marker.partner()->setSelected(areaSelected);
        QImage picture = whitePicture(200, 150);
        QPainter painter(&picture);
        marker.paint(&painter);
        // A selected entity painted afterwards keeps a plain frame.
        Entity after(QStringLiteral("Block"), KindNone, QPoint(160, 100), false);
        // Pen and brush settings left over from the area would show here. The block covers (160,
        // 100) to (189, 129), so a brush still set would fill its middle, (175, 115), which is
        // checked to be white at the end.
        after.setSize(30, 30);
        after.setSelected(true);
        after.paint(&painter);
        painter.end();

        // Translucent fill: alpha 100 of rgb(255, 55, 55) over white, once only.
        const QColor fill(255, 55 * 100 / 255 + 255 * 155 / 255, 55 * 100 / 255 + 255 * 155 / 255);
        // In whole numbers green and blue are 21 + 155 = 176. A second layer of the fill would
        // bring them down to about 129, far outside the tolerance.
        QVERIFY2(near(picture.pixelColor(120, 55), fill),
                 qPrintable(picture.pixelColor(120, 55).name() + QStringLiteral(" is not the translucent fill")));
        // A 2 wide opaque outline on the left and the top edges (the selection
        // frame, drawn after it, covers its inner half).
        QCOMPARE(countInRow(picture, 60, 30, 50, areaRed) + countInRow(picture, 60, 30, 50, frameBlue), 2);
        // Row 60 and column 120 are chosen to miss the handles, which are 12 wide at scale 1.0,
        // and the joining line, which ends at (90, 70). What they cross is the outline and, when
        // the area is selected, one pixel of frame.
        QCOMPARE(countInColumn(picture, 120, 30, 50, areaRed) + countInColumn(picture, 120, 30, 50, frameBlue), 2);
        QCOMPARE(countInRow(picture, 60, 30, 50, frameBlue), areaSelected ? 1 : 0);
        // The joining line is 1 wide: one pixel per column where it is flatter than 45 degrees.
        QCOMPARE(countInColumn(picture, 30, 18, 35, areaRed), 1);
        QCOMPARE(picture.pixelColor(3, 15), QColor(Qt::gray)); // the marker's image
        QCOMPARE(picture.pixelColor(45, 45) == frameBlue, areaSelected); // its top-left handle
        QCOMPARE(picture.pixelColor(175, 115), QColor(Qt::white));
    }

    void portal_data()
    {
        QTest::addColumn<bool>("paintExitAlone");
        QTest::newRow("entrance draws the exit and the link") << false;
        QTest::newRow("exit draws only itself") << true;
    }

    void portal()
    {
        QFETCH(bool, paintExitAlone);
        // The entrance paints the whole pair and the exit paints itself alone, so the link belongs
        // to one half and is not drawn twice when both are painted.
        PortalEntity entrance(10, 10, 100, 10); // 10x10 halves, centres (15, 15) and (105, 15)
        QImage picture = whitePicture(140, 40);
        QPainter painter(&picture);
        if (paintExitAlone)
            entrance.partner()->paint(&painter);
        else
            entrance.paint(&painter);
        painter.end();
        QCOMPARE(picture.pixelColor(107, 12), QColor(Qt::magenta));
        QCOMPARE(picture.pixelColor(12, 12) == QColor(Qt::magenta), !paintExitAlone);
        QCOMPARE(picture.pixelColor(50, 15) == linkRed, !paintExitAlone);
        // The link runs level along y 15, so the count over the full height of the picture is its
        // width.
        QCOMPARE(countInColumn(picture, 50, 0, 39, linkRed), paintExitAlone ? 0 : 1);
    }

    void switchDrawsItsTargetsAboveItself_data()
    {
        QTest::addColumn<bool>("targetSelected");
        QTest::newRow("target not selected") << false;
        QTest::newRow("selected target shows its frame") << true;
    }

    void switchDrawsItsTargetsAboveItself()
    {
        QFETCH(bool, targetSelected);
        SwitchEntity sw(50, 50, QStringLiteral("Switch")); // green 20x20, connector point (45, 45)
        DoorEntity door(QPoint(60, 55));                   // blue 20x20, centre (70, 65)
        // Painting the switch also paints what it is connected to, so the door needs no paint()
        // call of its own here.
        sw.connect(&door);
        door.setSelected(targetSelected);
        QImage picture = whitePicture(120, 100);
        QPainter painter(&picture);
        sw.paint(&painter);
        QCOMPARE(painter.pen().color(), linkRed); // the link's pen stays set
        painter.end();
        // Undone while both objects exist: the door is declared after the switch and is therefore
        // destroyed first.
        sw.disconnect(&door);

        QCOMPARE(picture.pixelColor(52, 60), QColor(0, 160, 0));   // the switch where nothing covers it
        QCOMPARE(picture.pixelColor(66, 68), QColor(0, 0, 255));   // the door over the switch
        // Door blue and frame blue are different shades, so the door's own left edge does not pass
        // for a frame when it is not selected.
        QCOMPARE(picture.pixelColor(60, 68) == frameBlue, targetSelected);
        // The red link from (45, 45) toward the door's centre, 1 wide.
        QCOMPARE(countInColumn(picture, 47, 40, 50, linkRed), 1);
        QCOMPARE(picture.pixelColor(45, 45), linkRed);
    }

    void connectorDot()
    {
        SwitchEntity sw(30, 30, QStringLiteral("Switch")); // dot centred on (25, 25), square 19..30
        QImage picture = whitePicture(60, 60);
        QPainter painter(&picture);
        sw.connector->paint(&painter);
        // Checked before end(), while the painter still has its state. A brush left set would fill
        // the shapes painted after the dot.
        QCOMPARE(painter.brush().style(), Qt::NoBrush);
        painter.end();
        QCOMPARE(picture.pixelColor(25, 25), linkRed);
        QCOMPARE(picture.pixelColor(21, 25), linkRed);
        QCOMPARE(picture.pixelColor(19, 19), QColor(Qt::white)); // round, not square
        QCOMPARE(picture.pixelColor(25, 33), QColor(Qt::white));
    }

    void pathLoop()
    {
        Path path;
        // Points are stored relative to the origin, so the three are drawn at (10, 10), (110, 10)
        // and (110, 70).
        path.setOrigin(QPoint(10, 10));
        path.addPoint(0, 0);
        path.addPoint(100, 0);
        path.addPoint(100, 60);
        QImage picture = whitePicture(130, 90);
        QPainter painter(&picture);
        path.paint(&painter);
        painter.end();
        QCOMPARE(picture.pixelColor(10, 10), pathGreen);
        QCOMPARE(picture.pixelColor(4, 4), pathGreen); // 12 wide squares
        QCOMPARE(picture.pixelColor(15, 15), pathGreen);
        QCOMPARE(picture.pixelColor(3, 3), QColor(Qt::white));
        QCOMPARE(picture.pixelColor(60, 10), pathGreen);  // first to second
        QCOMPARE(picture.pixelColor(110, 40), pathGreen); // second to third
        // This is the midpoint between (110, 70) and (10, 10), so it is green only if the loop is
        // closed.
        QCOMPARE(picture.pixelColor(60, 40), pathGreen);  // closing line, third back to first
        QCOMPARE(picture.pixelColor(60, 30), QColor(Qt::white));
        // A free path keeps its points where they are.
        QCOMPARE(path.points.last(), QPoint(100, 60));
    }

    void horizontalPathSnapsBackOnPaint()
    {
        Path path;
        path.horizontal = true;
        path.setOrigin(QPoint(10, 10));
        // The three points differ in y, and the first one sets the line: the others are to end at
        // 5 as well.
        path.addPoint(0, 5);
        path.addPoint(50, 20);
        path.addPoint(70, -3);
        QImage picture = whitePicture(100, 40);
        QPainter painter(&picture);
        path.paint(&painter);
        painter.end();
        // Looks at the stored points and not just the picture: after painting, the path itself has
        // the new y values. The extra brackets keep the commas of the list from splitting the
        // macro's arguments.
        QCOMPARE(path.points, (QLinkedList<QPoint>{{0, 5}, {50, 5}, {70, 5}}));
        // Origin 10 plus the common y of 5 puts the line at 15.
        QCOMPARE(picture.pixelColor(40, 15), pathGreen);
    }
};

// Supplies main(). The moc output is included after it because the class is defined in this .cpp.
QTEST_MAIN(TestEntityPainting)
#include "tst_entitypainting.moc"
