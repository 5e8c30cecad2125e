/*
 * Draws a fixed set of pictures with QPainter and hands them out by file name. A table near the
 * end pairs each name with a function that takes no arguments and returns a finished image;
 * listing the names, drawing one picture and writing them all to disk walk that same table. A
 * typical drawing function opens a Drawing, paints from back to front with shared helpers and
 * calls finish(). Box sheets and area tiles are set pixel by pixel first and decorated afterwards,
 * so that repeated pieces join up. Nothing is cached, and the grain is a hash, not a random
 * number, so a name gives the same picture on each call.
 */
#include "artworkgenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// ---------------------------------------------------------------------------
// Small painting helpers

QImage blankImage(int width, int height)
{
    // A new QImage holds uninitialised pixels, so the fill below is what makes the background
    // transparent. Premultiplied ARGB is the alpha format QPainter blends into most efficiently.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A painter set up the way every picture here wants it.
struct Drawing {
    // Must stay declared before the painter: members are built in declaration order, so the image
    // has to exist before the painter opens on it, and it is destroyed only after the painter is
    // gone.
    QImage image;
    QPainter p;
    Drawing(int width, int height) : image(blankImage(width, height)), p(&image)
    {
        // The hint belongs to this painter alone. Code that opens a second painter on an image, as
        // boxSheet() and areaTile() do, has to set it again.
        p.setRenderHint(QPainter::Antialiasing);
    }
    // Ends the painter before handing out the image, so no painter is still active on the pixels
    // when they are returned. It is the last step of a drawing: the painter can't be used
    // afterwards.
    QImage finish()
    {
        p.end();
        return image;
    }
};

// Makes a pen with round caps and joins. The caps reach half the pen width past the ends of a
// line, so a 4 pixel stroke ending at y = 6 is painted up to y = 4; leave that much room at the
// picture's border.
QPen ink(const QColor& colour, qreal width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Works on its own copy of the colour, so the caller's colour keeps its alpha.
QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// The rectangle is given in the painter's coordinates, not relative to the shape that gets filled.
// Only its left, top and bottom matter, and beyond its ends the nearer end colour simply
// continues, so a shape may be larger than the rectangle.
QLinearGradient verticalGradient(const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// Only the top, left and right of the rectangle matter, which is why several callers pass one that
// is just 1 pixel high.
QLinearGradient horizontalGradient(const QRectF& r, const QColor& left, const QColor& right)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, left);
    g.setColorAt(1, right);
    return g;
}

// A round object lit from the upper left.
QRadialGradient ballGradient(const QRectF& r, const QColor& colour)
{
    // The bright spot sits 35% across and 30% down. For the bomb's ball at (8, 16) with size 46
    // that is (24.1, 29.8) with a radius of 34.5, so the far lower right edge falls into the
    // darkened colour.
    QRadialGradient g(r.left() + r.width() * 0.35, r.top() + r.height() * 0.3,
                      qMax(r.width(), r.height()) * 0.75);
    g.setColorAt(0, colour.lighter(150));
    g.setColorAt(0.45, colour);
    g.setColorAt(1, colour.darker(160));
    return g;
}

// Paints a translucent white ellipse as a highlight. It saves and restores the painter, so the
// caller's pen and brush survive and it can be dropped in between other shapes.
void shine(QPainter& p, const QRectF& r, int alpha = 170)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, alpha));
    p.drawEllipse(r);
    p.restore();
}

// Returns the ten corners of a five-pointed star, alternating between the outer and the inner
// radius. The list isn't closed by a repeated first point; drawPolygon() closes it.
QPolygonF starPolygon(QPointF centre, qreal outer, qreal inner)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        // With y growing downwards, -90 degrees points straight up, so corner 0 is the top tip.
        // Corners follow every 36 degrees: corner 1 is an inner one at -54, corner 2 the upper
        // right tip at -18.
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        star << centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
    }
    return star;
}

// A question mark drawn as strokes, so no font is needed.
void questionMark(QPainter& p, QPointF centre, qreal size, const QColor& colour)
{
    // Offsets and widths below are fractions of the size, so the mark scales as a whole. For size
    // 22 the stroke is 4.4 wide and the dot has a radius of 2.64, centred 9.9 below the centre.
    // The painter's state is put back at the end.
    p.save();
    p.setPen(ink(colour, size * 0.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(centre + QPointF(-size * 0.3, -size * 0.25));
    hook.cubicTo(centre + QPointF(-size * 0.3, -size * 0.6), centre + QPointF(size * 0.35, -size * 0.6),
                 centre + QPointF(size * 0.3, -size * 0.25));
    hook.cubicTo(centre + QPointF(size * 0.27, -size * 0.02), centre + QPointF(0, 0),
                 centre + QPointF(0, size * 0.18));
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre + QPointF(0, size * 0.45), size * 0.12, size * 0.12);
    p.restore();
}

// Uses the same stroke width and dot as questionMark(), so both marks look related at equal size.
// With centre y = 30 and size 22 the bar runs from 19 to 33.3 and the dot sits at 39.9.
void exclamationMark(QPainter& p, QPointF centre, qreal size, const QColor& colour)
{
    p.save();
    p.setPen(ink(colour, size * 0.2));
    p.drawLine(centre + QPointF(0, -size * 0.5), centre + QPointF(0, size * 0.15));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre + QPointF(0, size * 0.45), size * 0.12, size * 0.12);
    p.restore();
}

// A wooden post that signs stand on.
void signPost(QPainter& p, qreal x, qreal top, qreal bottom, qreal width)
{
    // x is the middle of the post, not its left side. The pen and brush set here stay on the
    // painter, so callers set their own afterwards. They draw the post first with its top behind
    // the sign, so the board hides where it ends.
    const QRectF post(x - width / 2, top, width, bottom - top);
    p.setPen(ink(QColor(70, 42, 20), 1.2));
    p.setBrush(horizontalGradient(post, QColor(150, 100, 55), QColor(105, 66, 32)));
    p.drawRect(post);
}

// ---------------------------------------------------------------------------
// Creatures

struct Creature {
    // The bounds of the head and trunk only. Feet reach 6% of the height below it and the outline
    // adds half a pen width: a body ending at y = 52 with height 46 paints down to about 55.4,
    // just inside a 56 pixel picture.
    QRectF body;
    // Neither this nor the belly colour has a usable default, so a creature should start from
    // standardCreature() and override what differs. The outline, feet and ears take darker shades
    // of this colour.
    QColor fur;
    QColor belly;
    bool feet = true;
    bool ears = true;
    bool hem = false; // a ghost's scalloped hem instead of feet
    // Switches on three things together: dark red pupils, slanted brows and a pair of fangs.
    bool angry = false;
    bool lashes = false;
};

// Returns the closed shape of the body: a plain ellipse, or with a hem a dome with straight sides
// and a scalloped lower edge. The rest of the face is placed from the body rectangle, so it fits
// both shapes.
QPainterPath creatureOutline(const Creature& c)
{
    QPainterPath path;
    const QRectF& b = c.body;
    if (!c.hem) {
        path.addEllipse(b);
        return path;
    }
    const qreal hemTop = b.bottom() - b.height() * 0.1;
    path.moveTo(b.left(), b.center().y());
    // Angles start at three o'clock and grow counterclockwise, so starting at 180 with a sweep of
    // -180 runs from the left over the top to the right. The path must already be at the left
    // middle, or a connecting line would appear.
    path.arcTo(b, 180, -180);
    path.lineTo(b.right(), hemTop);
    const int scallops = 4;
    const qreal step = b.width() / scallops;
    for (int i = 0; i < scallops; ++i) {
        const qreal x = b.right() - i * step;
        // Works from right to left, each scallop ending where the next begins. The control point
        // lies below the body, but the curve only goes halfway to it: for the ghost, with height
        // 46 and bottom 51, the hem is at 46.4, the control point at 53.76 and the lowest point at
        // 50.08, still inside the body.
        path.quadTo(x - step / 2, b.bottom() + b.height() * 0.06, x - step, hemTop);
    }
    path.closeSubpath();
    return path;
}

// Paints a creature from back to front: feet, body, belly, ears, cheeks, eyes, nose and mouth.
// Positions are fractions of the body rectangle, which lets one routine serve a body 60 wide and a
// face 22 wide. It doesn't restore the pen and brush, so callers that go on painting must set both
// again.
void drawCreature(QPainter& p, const Creature& c)
{
    const QRectF& b = c.body;
    const qreal w = b.width();
    const qreal h = b.height();
    const qreal cx = b.center().x();
    const QColor line = c.fur.darker(240);
    // The lower limit keeps outlines visible on small bodies: a width of 60 gives 1.67, while 30
    // would give 0.83 and is raised to 1.2. The finer strokes further down are limited in the same
    // way.
    const QPen outlinePen = ink(line, qMax(1.2, w / 36));

    p.setPen(outlinePen);
    if (c.feet) {
        // Feet are painted before the body, which then hides their upper halves.
        p.setBrush(c.fur.darker(120));
        for (int side : {-1, 1})
            p.drawEllipse(QPointF(cx + side * 0.22 * w, b.bottom() - 0.03 * h), 0.15 * w, 0.09 * h);
    }

    // Centred to the upper left of the middle, so the fur is lit from the same side as the objects
    // that use ballGradient().
    QRadialGradient fur(cx - 0.15 * w, b.top() + 0.3 * h, 0.75 * w);
    fur.setColorAt(0, c.fur.lighter(118));
    fur.setColorAt(1, c.fur.darker(112));
    p.setBrush(fur);
    p.drawPath(creatureOutline(c));

    p.setPen(Qt::NoPen);
    p.setBrush(c.belly);
    p.drawEllipse(QPointF(cx, b.top() + 0.74 * h), 0.25 * w, 0.17 * h);

    if (c.ears) {
        // Floppy ears hanging from the top of the head, swung outwards.
        p.setPen(outlinePen);
        p.setBrush(c.fur.darker(135));
        for (int side : {-1, 1}) {
            p.save();
            p.translate(cx + side * 0.33 * w, b.top() + 0.1 * h);
            // Rotation is clockwise for positive angles, so the right ear turns by -30 and the
            // left by 30, which swings both lower ends away from the head. The origin was moved to
            // the ear's root first, so it turns about that point.
            p.rotate(-side * 30);
            p.drawEllipse(QRectF(-0.1 * w, -0.04 * h, 0.2 * w, 0.4 * h));
            p.restore();
        }
    }

    // Cheeks
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 120, 150, 110));
    for (int side : {-1, 1})
        p.drawEllipse(QPointF(cx + side * 0.3 * w, b.top() + 0.6 * h), 0.07 * w, 0.045 * h);

    // Eyes
    for (int side : {-1, 1}) {
        // vontrelDiver() repeats these two eye positions as fixed numbers for its goggles; moving
        // the eyes here means moving the goggles there as well.
        const QPointF eye(cx + side * 0.16 * w, b.top() + 0.42 * h);
        // Set again for each eye, because the previous pass leaves either no pen or the pen of the
        // lashes or brow behind.
        p.setPen(ink(line, qMax(0.8, w / 60)));
        p.setBrush(Qt::white);
        p.drawEllipse(eye, 0.105 * w, 0.135 * h);
        p.setPen(Qt::NoPen);
        p.setBrush(c.angry ? QColor(150, 0, 0) : QColor(30, 20, 35));
        // Multiplying by -side moves each pupil a little towards the nose, so the two eyes look at
        // the same spot.
        const QPointF pupil = eye + QPointF(-side * 0.012 * w, 0.03 * h);
        p.drawEllipse(pupil, 0.065 * w, 0.085 * h);
        p.setBrush(Qt::white);
        // Not mirrored: both highlights sit at the upper left of their pupil, as they would with a
        // single light.
        p.drawEllipse(pupil + QPointF(-0.022 * w, -0.035 * h), 0.024 * w, 0.024 * w);
        if (c.lashes) {
            p.setPen(ink(line, qMax(1.0, w / 45)));
            for (int i = 0; i < 3; ++i) {
                const qreal a = qDegreesToRadians(-150.0 + i * 25.0);
                // The angles are -150, -125 and -100 degrees. Their cosines are negative, and the
                // factor -0.1 together with side turns that into a step outwards, so the lashes
                // fan out from the outer side of each eye to nearly straight up.
                const QPointF from = eye + QPointF(side * std::cos(a) * -0.1 * w, std::sin(a) * 0.13 * h);
                p.drawLine(from, from + QPointF(side * std::cos(a) * -0.06 * w, std::sin(a) * 0.07 * h));
            }
        }
        if (c.angry) {
            p.setPen(ink(line, qMax(1.6, w / 18)));
            // The outer end lies at 24% of the height and the inner end at 34%, so the brows slope
            // down towards the nose.
            p.drawLine(QPointF(cx + side * 0.3 * w, b.top() + 0.24 * h),
                       QPointF(cx + side * 0.06 * w, b.top() + 0.34 * h));
        }
    }

    // Nose and mouth
    p.setPen(Qt::NoPen);
    // The last eye may have left a lash or brow pen, hence the pen was cleared just before; the
    // nose is a fill without an outline.
    p.setBrush(QColor(40, 25, 30));
    p.drawEllipse(QPointF(cx, b.top() + 0.585 * h), 0.055 * w, 0.04 * h);
    QPainterPath mouth;
    mouth.moveTo(cx - 0.1 * w, b.top() + 0.64 * h);
    // Two shallow curves meet under the nose. The brush must be off when the path is drawn,
    // because an open path would otherwise be filled as if closed.
    mouth.quadTo(cx - 0.05 * w, b.top() + 0.71 * h, cx, b.top() + 0.635 * h);
    mouth.quadTo(cx + 0.05 * w, b.top() + 0.71 * h, cx + 0.1 * w, b.top() + 0.64 * h);
    p.setPen(ink(line, qMax(1.0, w / 45)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
    if (c.angry) {
        p.setPen(ink(line, 0.6));
        p.setBrush(Qt::white);
        for (int side : {-1, 1}) {
            // Drawn after the mouth so that the fangs cover its line. They hang from 66.5% to
            // 75.5% of the body's height.
            const qreal x = cx + side * 0.06 * w;
            const qreal y = b.top() + 0.665 * h;
            p.drawPolygon(QPolygonF() << QPointF(x - 0.03 * w, y) << QPointF(x + 0.03 * w, y)
                                      << QPointF(x, y + 0.09 * h));
        }
    }
}

// The starting point for the creatures here: it fills in the fields without a default, and the
// callers then override colours and switches before drawing. A change to the colours shows only
// where they aren't overridden.
Creature standardCreature(const QRectF& body)
{
    Creature c;
    c.body = body;
    c.fur = QColor(235, 150, 60);
    c.belly = QColor(255, 230, 190);
    return c;
}

// Also the source for vontrelInverted() and for the picture in appIcon(), so a change here shows
// in three images.
QImage vontrelNormal()
{
    Drawing c(56, 56);
    drawCreature(c.p, standardCreature(QRectF(6, 6, 44, 46)));
    return c.finish();
}

QImage vontrela()
{
    Drawing c(56, 56);
    Creature v = standardCreature(QRectF(6, 8, 44, 44));
    v.fur = QColor(240, 140, 200);
    v.belly = QColor(255, 225, 240);
    v.lashes = true;
    drawCreature(c.p, v);
    // A bow on top of the head.
    QPainter& p = c.p;
    p.setPen(ink(QColor(120, 0, 40), 1.2));
    p.setBrush(QColor(225, 30, 80));
    // Placed 5 pixels right of the head's centre at x = 28 and just below the top of the head at y
    // = 8. The two loops are triangles that both start in this point, and the round knot painted
    // last hides where they meet.
    const QPointF knot(33, 9);
    p.drawPolygon(QPolygonF() << knot << knot + QPointF(-10, -7) << knot + QPointF(-10, 6));
    p.drawPolygon(QPolygonF() << knot << knot + QPointF(10, -7) << knot + QPointF(10, 6));
    p.setBrush(QColor(255, 80, 120));
    p.drawEllipse(knot, 3, 3);
    return c.finish();
}

QImage vontrelFat()
{
    // A wider canvas than the other creatures have, because the body is 60 across and only 44
    // high. The face stretches along with it.
    Drawing c(64, 56);
    Creature v = standardCreature(QRectF(2, 8, 60, 44));
    v.fur = QColor(190, 120, 70);
    v.belly = QColor(250, 215, 170);
    drawCreature(c.p, v);
    return c.finish();
}

QImage vontrelInverted()
{
    // The normal creature with every colour turned into its opposite.
    QImage image = vontrelNormal().convertToFormat(QImage::Format_ARGB32);
    // Each colour channel c becomes 255 - c and alpha stays as it is, so fur of 235, 150, 60 turns
    // into 20, 105, 195. This is done on unpremultiplied pixels because premultiplied channels may
    // not exceed their alpha, which an inversion would break on transparent and half-covered
    // pixels.
    image.invertPixels(QImage::InvertRgb);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage vontrelSmall()
{
    // A body only 30 wide falls under several of the minimum stroke widths in drawCreature(), so
    // its lines are relatively heavier than those of the larger creatures.
    Drawing c(40, 40);
    Creature v = standardCreature(QRectF(5, 5, 30, 32));
    v.fur = QColor(245, 205, 50);
    v.belly = QColor(255, 245, 200);
    drawCreature(c.p, v);
    return c.finish();
}

QImage vontrelSprinter()
{
    Drawing c(60, 56);
    QPainter& p = c.p;
    // Speed lines behind it.
    p.setPen(ink(QColor(110, 160, 230, 200), 2));
    // The strokes lie at y = 18, 26 and 34, and the middle one is 3 pixels longer.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(1, 18 + i * 8), QPointF(10 + (i % 2) * 3, 18 + i * 8));
    // One wheel instead of feet.
    const QPointF hub(34, 47);
    p.setPen(ink(QColor(20, 20, 25), 1.4));
    p.setBrush(QColor(45, 45, 55));
    // The wheel spans y = 39 to 55, while the body painted later ends at 44 and is centred on the
    // same x = 34, so the wheel's top disappears behind it.
    p.drawEllipse(hub, 8, 8);
    p.setBrush(QColor(190, 190, 200));
    p.drawEllipse(hub, 4, 4);
    p.setPen(ink(QColor(110, 110, 120), 1));
    // Each stroke goes right through the hub, so four of them at 45 degree steps make eight
    // spokes.
    for (int i = 0; i < 4; ++i) {
        const qreal a = qDegreesToRadians(i * 45.0);
        p.drawLine(hub + QPointF(std::cos(a) * 4, std::sin(a) * 4), hub - QPointF(std::cos(a) * 4, std::sin(a) * 4));
    }
    Creature v = standardCreature(QRectF(12, 4, 44, 40));
    v.fur = QColor(80, 190, 90);
    v.belly = QColor(215, 250, 200);
    v.feet = false;
    drawCreature(p, v);
    // Sweatband across the forehead.
    p.setPen(ink(QColor(120, 0, 0), 1));
    p.setBrush(QColor(230, 40, 40));
    // The band covers y = 9 to 14. The eyes are centred at 20.8 and reach up to 15.4, so it sits
    // right above them; it has to move along if the body does.
    p.drawRoundedRect(QRectF(17, 9, 34, 5), 2, 2);
    return c.finish();
}

QImage vontrelEvil()
{
    Drawing c(56, 56);
    QPainter& p = c.p;
    // Horns sit behind the head.
    p.setPen(ink(QColor(40, 10, 10), 1.2));
    p.setBrush(QColor(70, 40, 40));
    // The lower corners of both horns lie inside the head's area, and the head painted next hides
    // them, leaving only the tips showing.
    p.drawPolygon(QPolygonF() << QPointF(14, 14) << QPointF(8, 1) << QPointF(22, 9));
    p.drawPolygon(QPolygonF() << QPointF(42, 14) << QPointF(48, 1) << QPointF(34, 9));
    Creature v = standardCreature(QRectF(6, 6, 44, 46));
    v.fur = QColor(210, 35, 35);
    v.belly = QColor(255, 170, 150);
    v.angry = true;
    drawCreature(p, v);
    return c.finish();
}

QImage vontrelGhost()
{
    Drawing c(56, 56);
    // Applies to each shape separately as it is painted, not to the finished creature, so parts
    // lying over each other still let a little of the lower one through.
    c.p.setOpacity(0.8);
    Creature v = standardCreature(QRectF(7, 5, 42, 46));
    v.fur = QColor(225, 235, 250);
    v.belly = QColor(245, 250, 255);
    // Feet would show beneath the hem, so the two switches are set as a pair.
    v.feet = false;
    v.hem = true;
    drawCreature(c.p, v);
    return c.finish();
}

QImage vontrelDiver()
{
    Drawing c(56, 56);
    QPainter& p = c.p;
    Creature v = standardCreature(QRectF(6, 6, 44, 46));
    v.fur = QColor(40, 170, 170);
    v.belly = QColor(200, 245, 240);
    drawCreature(p, v);
    // Goggles over both eyes, held by a strap, and a snorkel on the right.
    p.setPen(ink(QColor(30, 30, 40), 3));
    p.drawLine(QPointF(8, 24), QPointF(48, 24));
    p.setPen(ink(QColor(60, 60, 70), 2.5));
    p.setBrush(QColor(150, 220, 255, 130));
    // The lenses match the eyes from drawCreature(): for a body at (6, 6) sized 44 x 46 these lie
    // at x = 28 - 7.04 and 28 + 7.04 and y = 25.32, which gives 21, 35 and 25 here.
    p.drawEllipse(QPointF(21, 25), 7.5, 8);
    p.drawEllipse(QPointF(35, 25), 7.5, 8);
    shine(p, QRectF(16, 20, 4, 3));
    shine(p, QRectF(30, 20, 4, 3));
    QPainterPath snorkel;
    // The tube starts beside the mouth, bends at the cheek and rises past the head. Its 4 pixel
    // pen with round caps makes it reach 2 pixels further than the path on all sides.
    snorkel.moveTo(41, 40);
    snorkel.quadTo(51, 40, 51, 30);
    snorkel.lineTo(51, 6);
    p.setPen(ink(QColor(250, 130, 20), 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(snorkel);
    return c.finish();
}

QImage vontrelJumper()
{
    Drawing c(48, 64);
    QPainter& p = c.p;
    // The creature rides a spring.
    QPainterPath coil;
    // The coil starts at y = 40, inside the body that ends at 44, so no gap shows between creature
    // and spring. Each of the five turns is 3.6 pixels lower than the one before; the last corner
    // is at y = 59.2.
    coil.moveTo(24, 40);
    for (int i = 0; i < 5; ++i) {
        coil.lineTo(14, 43 + i * 3.6);
        coil.lineTo(34, 44.8 + i * 3.6);
    }
    coil.lineTo(24, 60);
    p.setPen(ink(QColor(90, 90, 100), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(coil);
    p.setPen(ink(QColor(40, 40, 45), 1));
    p.setBrush(QColor(60, 60, 70));
    // Painted over the end of the coil, and before the creature, whose lower edge covers the upper
    // turns.
    p.drawRoundedRect(QRectF(12, 58, 24, 5), 2, 2);
    Creature v = standardCreature(QRectF(4, 2, 40, 42));
    v.fur = QColor(150, 90, 220);
    v.belly = QColor(230, 210, 255);
    v.feet = false;
    drawCreature(p, v);
    return c.finish();
}

QImage vontrelBall()
{
    Drawing c(56, 56);
    QPainter& p = c.p;
    // The plates below are arcs written out as numbers that follow this rectangle, so they have to
    // be changed with it.
    const QRectF ball(5, 5, 46, 46);
    // Rolled up into an armoured ball; only the face peeks out.
    p.setPen(ink(QColor(20, 40, 90), 1.5));
    p.setBrush(ballGradient(ball, QColor(70, 110, 210)));
    p.drawEllipse(ball);
    p.setPen(ink(QColor(30, 55, 120), 2));
    p.setBrush(Qt::NoBrush);
    // Draws three arcs, each 7.5 pixels lower and 6 narrower than the one before. Angles are in
    // sixteenths of a degree, so each arc runs from 20 to 160 degrees, across the upper part of
    // its ellipse.
    for (int i = 1; i <= 3; ++i)
        p.drawArc(QRectF(5 + i * 3, 5 + i * 7.5, 46 - i * 6, 46), 20 * 16, 140 * 16);
    Creature face = standardCreature(QRectF(18, 27, 22, 20));
    face.fur = QColor(235, 200, 150);
    // Giving the belly the colour of the fur makes its patch blend into the small face.
    face.belly = face.fur;
    face.feet = false;
    face.ears = false;
    drawCreature(p, face);
    return c.finish();
}

// ---------------------------------------------------------------------------
// Box tile sheets
//
// A box is drawn from pieces of a 100 x 100 sheet: 16-pixel corners and edges
// around 32 x 32 interior pieces, the pieces repeated and alternated along the
// box in any order. So that any box joins up without a visible line, every
// piece is painted from one texture measured in box coordinates, folded back at
// each 32-pixel boundary: the two pixel lines on either side of any joint are
// then identical. Decorations stay in the middle of each piece, away from every
// joint.

enum SheetBand { BandStart, BandMiddle0, BandMiddle1, BandEnd };

// One strip of the sheet, used for columns and for rows alike: where it starts, how many pixels it
// has and which part of the box it stands for.
struct BandSpan {
    int offset;
    int length;
    SheetBand band;
};

// The strips cover pixels 0-15, 17-48, 50-81 and 84-99. What they leave out, 16, 49, 82 and 83, is
// the list of gaps filled in boxSheet(), so the two must be changed together.
const BandSpan sheetBands[] = {
    {0, 16, BandStart}, {17, 32, BandMiddle0}, {50, 32, BandMiddle1}, {84, 16, BandEnd}};

// Larger than any distance that can occur within a border piece. An interior strip therefore never
// counts as the nearer side, and a pixel that is interior both ways ends up in the plain fill.
const int noEdge = 1000;

// Where a pixel lies along one axis. sheetPixel() takes one for the column and one for the row and
// needs nothing else about the pixel.
struct BandPosition {
    int folded;     // texture coordinate folded back at the 32-pixel joints, 0..15
    int edge;       // distance to the outside of the box, or noEdge
    bool startSide; // the outside is the top or the left side
};

// Turns a pixel's place within a strip into texture and edge coordinates. local must lie between 0
// and the strip's length minus 1, which keeps the texture coordinate within 0 to 31 and the folded
// one within 0 to 15.
BandPosition bandPosition(SheetBand band, int local)
{
    int texture = local;
    int edge = noEdge;
    if (band == BandStart) {
        // Start pieces are followed by an interior piece 16 pixels later.
        texture = local + 16;
        // Pixel 0 is the outermost one here. In the end strip it is the other way round: pixel 15
        // is outermost and gets distance 0.
        edge = local;
    } else if (band == BandEnd) {
        // End pieces sit 16 pixels before the box's end, and the sizes boxes
        // snap to put that on a 32-pixel step from the start.
        edge = 15 - local;
    }
    // Folding maps 0 and 31 to 0, and 15 and 16 to 15. The last pixel of a start piece has texture
    // 31 and the first of an interior piece has 0, so both fold to 0 and look the same; the same
    // holds between two interior pieces and before an end piece.
    return {std::min(texture, 31 - texture), edge, band == BandStart};
}

// Where decorations may go inside a piece: clear of every joint by three
// pixels and clear of the border.
QPair<int, int> decorationSpan(SheetBand band)
{
    // Both numbers are inclusive. The start piece has its border in pixels 0-5 and its joint after
    // 15, which leaves 7-12; the end piece mirrors that with its joint before 0 and border from 10
    // on. Widening the border in sheetPixel() means moving these limits too.
    switch (band) {
    case BandStart:
        return {7, 12};
    case BandEnd:
        return {3, 8};
    default:
        return {3, 28};
    }
}

// Describes the look of one kind of box. The box functions fill it by position, so inserting or
// reordering fields silently shifts their values. decorate must point to a function, since
// boxSheet() calls it for the border pieces as well as for the interior.
struct SheetStyle {
    QColor outline;
    QColor light;   // bevel on the top and left sides
    QColor dark;    // bevel on the bottom and right sides
    QColor fill;
    int grain;      // strength of the grain of the fill
    bool hazard;    // yellow and black chevrons instead of the bevel
    bool dashed;    // the outline broken into dashes
    // Paints into a piece's free area; the index is the interior piece number
    // 0 to 3, or -1 for border pieces.
    void (*decorate)(QPainter&, const QRectF&, int);
};

// A small repeatable grain: a hash of the folded coordinates.
int grainAt(int x, int y, int strength)
{
    if (strength == 0)
        return 0;
    // The arithmetic is unsigned on purpose: it overflows by design, and for unsigned numbers that
    // wraps around in a defined way. Nothing but the coordinates goes in, so the pattern is the
    // same in each run.
    unsigned int h = static_cast<unsigned int>(x) * 374761393u + static_cast<unsigned int>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Brings the hash into the range -strength to +strength. With strength 7 the remainder of 15
    // is 0 to 14, and subtracting 7 gives -7 to 7.
    return static_cast<int>(h % static_cast<unsigned int>(2 * strength + 1)) - strength;
}

// Adds the same amount to red, green and blue, which changes brightness more than hue, and keeps
// alpha so that translucent fills stay translucent. The limits matter because QColor doesn't
// accept channels outside 0 to 255.
QColor shifted(const QColor& colour, int amount)
{
    return QColor(qBound(0, colour.red() + amount, 255), qBound(0, colour.green() + amount, 255),
                  qBound(0, colour.blue() + amount, 255), colour.alpha());
}

// Decides the colour of one texture pixel from outside to inside: nothing beyond the rounded
// corner, then 2 pixels of outline, 4 of bevel or stripes, then the grained fill. It depends only
// on the two positions, never on neighbouring pixels, which is what makes pieces match in any
// order.
QColor sheetPixel(const SheetStyle& style, BandPosition column, BandPosition row)
{
    const int cornerRadius = 4;
    const int bevelEnd = 6;

    // The nearer side decides which bevel colour applies. On a corner's diagonal both are equally
    // near and the row wins, so the top or bottom side owns those pixels.
    const bool rowSideNearest = row.edge <= column.edge;
    const BandPosition& side = rowSideNearest ? row : column;
    int distance = side.edge;
    // Measures from pixel centres, hence the 0.5. Pixel (0, 0) is 3.5 from the arc's centre both
    // ways, or 4.95 in all, so the reach is -0.95 and it stays transparent. Pixel (1, 1) is 3.54
    // away, has a reach of 0.46 and becomes outline.
    if (column.edge < cornerRadius && row.edge < cornerRadius) {
        const qreal dx = cornerRadius - (column.edge + 0.5);
        const qreal dy = cornerRadius - (row.edge + 0.5);
        const qreal reach = cornerRadius - std::sqrt(dx * dx + dy * dy);
        if (reach < 0)
            return Qt::transparent;
        // Replaces the straight distance, so outline and bevel follow the curve. The test for a
        // negative reach has to come first: the cast cuts towards zero and would turn -0.95 into
        // 0, which is outline.
        distance = static_cast<int>(reach);
    }

    // The coordinate that runs along the nearest side: columns for top and bottom, rows for left
    // and right. Being folded, it makes dashes and stripes mirror themselves at the joints instead
    // of breaking off.
    const int along = rowSideNearest ? column.folded : row.folded;
    if (distance < 2) {
        // Dashes are 3 pixels long: 0-2 outline, 3-5 light, 6-8 outline and so on up to 15.
        if (style.dashed && (along / 3) % 2 == 1)
            return style.light;
        return style.outline;
    }
    if (distance < bevelEnd) {
        // Adding the distance slants the stripes, since each step inwards shifts them by one
        // pixel. At distance 2, position 0 gives 2 / 3 = 0 and yellow, position 1 gives 3 / 3 = 1
        // and black. The fold reverses the slant every 16 pixels, which makes the chevrons.
        if (style.hazard)
            return ((along + distance) / 3) % 2 == 0 ? QColor(240, 200, 30) : QColor(35, 35, 35);
        return side.startSide ? style.light : style.dark;
    }
    // The grain uses the folded coordinates of both axes, so it too is equal on both sides of each
    // joint.
    return shifted(style.fill, grainAt(column.folded, row.folded, style.grain));
}

// Gives the number that the decorate functions receive. The left column holds 0 above 1 and the
// right column 2 above 3, so 0 and 3 lie diagonally opposite; any piece touching the border is -1.
int interiorIndex(SheetBand column, SheetBand row)
{
    const bool columnInside = column == BandMiddle0 || column == BandMiddle1;
    const bool rowInside = row == BandMiddle0 || row == BandMiddle1;
    if (!columnInside || !rowInside)
        return -1;
    // The sheet's interior pieces are numbered down the first column, then the second.
    return (column == BandMiddle1 ? 2 : 0) + (row == BandMiddle1 ? 1 : 0);
}

// Builds a whole 100 x 100 sheet in three steps that depend on their order: the texture of the
// sixteen pieces, the gaps copied from it, and finally the decorations on top, so that these are
// never copied into a gap.
QImage boxSheet(const SheetStyle& style)
{
    QImage sheet = blankImage(100, 100);
    for (const BandSpan& columns : sheetBands) {
        for (const BandSpan& rows : sheetBands) {
            for (int v = 0; v < rows.length; ++v) {
                for (int u = 0; u < columns.length; ++u) {
                    // Columns and rows share the same table and the same function, so the texture
                    // joins up in both directions by the same rule.
                    sheet.setPixelColor(columns.offset + u, rows.offset + v,
                                        sheetPixel(style, bandPosition(columns.band, u),
                                                   bandPosition(rows.band, v)));
                }
            }
        }
    }
    // Boxes never draw the lines between the bands; repeating the line before
    // each keeps the sheet whole where it is shown as it is, as a palette icon.
    for (int gap : {16, 49, 82, 83}) {
        // The gaps have to be taken in ascending order: 83 copies from 82, which is itself a gap
        // and was filled from 81 just before. Each pass fills one column and one row, so the
        // crossings get their colour as well.
        for (int i = 0; i < 100; ++i) {
            sheet.setPixel(gap, i, sheet.pixel(gap - 1, i));
            sheet.setPixel(i, gap, sheet.pixel(i, gap - 1));
        }
    }
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    for (const BandSpan& columns : sheetBands) {
        for (const BandSpan& rows : sheetBands) {
            const QPair<int, int> across = decorationSpan(columns.band);
            const QPair<int, int> down = decorationSpan(rows.band);
            // The + 1 is there because the spans include both ends. An interior piece gets 28 - 3
            // + 1 = 26 pixels each way, a corner 6 x 6, and an edge piece 6 x 26 or 26 x 6.
            const QRect free(columns.offset + across.first, rows.offset + down.first,
                             across.second - across.first + 1, down.second - down.first + 1);
            p.save();
            // Holds back whatever a decoration paints too far out, so a careless shape can't reach
            // a joint and break the match. The surrounding save and restore also undo the pen,
            // brush and transform a decoration leaves behind.
            p.setClipRect(free);
            style.decorate(p, QRectF(free), interiorIndex(columns.band, rows.band));
            p.restore();
        }
    }
    p.end();
    return sheet;
}

// Turns fractions of a rectangle into a point, with (0, 0) at the top left and (1, 1) at the
// bottom right, so decorations can be placed without knowing where their piece lies on the sheet.
QPointF at(const QRectF& r, qreal fx, qreal fy)
{
    return QPointF(r.left() + r.width() * fx, r.top() + r.height() * fy);
}

// Paints an outlined stone with a highlight at its upper left. It leaves its own pen and brush on
// the painter.
void pebble(QPainter& p, QPointF centre, qreal rx, qreal ry, const QColor& colour)
{
    p.setPen(ink(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawEllipse(centre, rx, ry);
    shine(p, QRectF(centre.x() - rx * 0.6, centre.y() - ry * 0.7, rx * 0.7, ry * 0.5), 110);
}

// Has a fixed size: the radius of 1.8 and half the 0.8 pen reach 2.2 pixels from the centre. In a
// border piece, only 6 pixels wide, a rivet in the middle therefore just fits.
void rivet(QPainter& p, QPointF centre)
{
    p.setPen(ink(QColor(40, 40, 45), 0.8));
    p.setBrush(QColor(185, 190, 200));
    p.drawEllipse(centre, 1.8, 1.8);
}

// In a 26 pixel wide interior piece 12% is 3.1 pixels from the edge, enough for the 2.2 pixels of
// a rivet to stay clear of the clipping.
void cornerRivets(QPainter& p, const QRectF& r)
{
    for (qreal fx : {0.12, 0.88})
        for (qreal fy : {0.12, 0.88})
            rivet(p, at(r, fx, fy));
}

// Gives the four interior pieces different contents, so a large box doesn't show one motif over
// and over. Sizes are in pixels while positions are fractions of the free area.
void decorateEarth(QPainter& p, const QRectF& r, int piece)
{
    const QColor stone(135, 115, 100);
    switch (piece) {
    case 0:
        pebble(p, at(r, 0.3, 0.35), 3.5, 2.6, stone);
        pebble(p, at(r, 0.72, 0.72), 2.6, 2.0, stone.lighter(115));
        break;
    case 1: {
        QPainterPath root;
        root.moveTo(at(r, 0.05, 0.3));
        root.cubicTo(at(r, 0.35, 0.1), at(r, 0.5, 0.7), at(r, 0.95, 0.55));
        p.setPen(ink(QColor(95, 60, 30), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(root);
        pebble(p, at(r, 0.3, 0.78), 2.2, 1.7, stone);
        break;
    }
    case 2:
        pebble(p, at(r, 0.55, 0.45), 5.5, 3.8, stone.darker(110));
        break;
    case 3:
        for (const QPointF& f : {QPointF(0.2, 0.25), QPointF(0.6, 0.5), QPointF(0.3, 0.8), QPointF(0.85, 0.2)})
            pebble(p, at(r, f.x(), f.y()), 1.6, 1.3, stone.lighter(120));
        break;
    default:
        // Border pieces keep only a grain of grit, so the frame reads as one rim.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 78, 42));
        p.drawEllipse(r.center(), 1.2, 1.0);
        break;
    }
}

// Border pieces get one rivet. The interior pieces get rivets in their corners and, on top of
// that, cracks in 0 and 2 and a yellow diamond in 1; piece 3 keeps only the rivets.
void decorateBombDoor(QPainter& p, const QRectF& r, int piece)
{
    if (piece < 0) {
        rivet(p, r.center());
        return;
    }
    cornerRivets(p, r);
    if (piece == 0 || piece == 2) {
        // Cracks: this wall gives way to a bomb.
        QPainterPath crack;
        crack.moveTo(at(r, 0.25, 0.2));
        crack.lineTo(at(r, 0.45, 0.42));
        crack.lineTo(at(r, 0.38, 0.58));
        crack.lineTo(at(r, 0.62, 0.82));
        // Starts a side branch from the crack's second point. Both belong to one path, so they are
        // mirrored and drawn together.
        crack.moveTo(at(r, 0.45, 0.42));
        crack.lineTo(at(r, 0.72, 0.35));
        p.setPen(ink(QColor(30, 30, 30), 1.3));
        p.setBrush(Qt::NoBrush);
        p.save();
        if (piece == 2) {
            // Mirrors the crack about the piece's own centre: the last translation moves the
            // centre to the origin, the scaling flips x, and the first moves it back. A point 25%
            // across ends up at 75%, so the two cracked pieces differ.
            p.translate(r.center());
            p.scale(-1, 1);
            p.translate(-r.center());
        }
        p.drawPath(crack);
        p.restore();
    } else if (piece == 1) {
        p.setPen(ink(QColor(30, 30, 30), 1));
        p.setBrush(QColor(240, 200, 30));
        const QPointF c = r.center();
        p.drawPolygon(QPolygonF() << c + QPointF(0, -6) << c + QPointF(6, 0) << c + QPointF(0, 6)
                                  << c + QPointF(-6, 0));
    }
}

// Draws a horizontal arrow with a head at each end, inset 4 pixels from the sides. The heads are
// open strokes, and the area has to be clearly wider than 16 pixels for them to stay apart; the
// interior pieces have 26.
void doubleArrow(QPainter& p, const QRectF& r, const QColor& colour)
{
    const qreal y = r.center().y();
    p.setPen(ink(colour, 2.2));
    p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    p.drawPolyline(QPolygonF() << QPointF(r.left() + 8, y - 4) << QPointF(r.left() + 4, y)
                               << QPointF(r.left() + 8, y + 4));
    p.drawPolyline(QPolygonF() << QPointF(r.right() - 8, y - 4) << QPointF(r.right() - 4, y)
                               << QPointF(r.right() - 8, y + 4));
}

// Pieces 0 and 3 lie diagonally opposite on the sheet and carry the arrows, the other two the
// corner rivets, so the two motifs alternate in a checkerboard. Border pieces get a single rivet.
void decorateMovingBox(QPainter& p, const QRectF& r, int piece)
{
    if (piece < 0)
        rivet(p, r.center());
    else if (piece == 0 || piece == 3)
        doubleArrow(p, r, QColor(235, 245, 255, 220));
    else
        cornerRivets(p, r);
}

void decorateGlass(QPainter& p, const QRectF& r, int piece)
{
    if (piece < 0)
        return;
    p.setPen(ink(QColor(255, 255, 255, 170), 1.6));
    // Moves the two glints further right from piece to piece. For piece 3 the shift is 0.36, and
    // the rightmost end, 0.55 + 0.36 = 0.91, still lies inside the free area.
    const qreal shift = piece * 0.12;
    p.drawLine(at(r, 0.15 + shift, 0.55), at(r, 0.45 + shift, 0.2));
    p.drawLine(at(r, 0.3 + shift, 0.7), at(r, 0.55 + shift, 0.42));
}

void decorateInvisibleWall(QPainter& p, const QRectF& r, int piece)
{
    if (piece < 0)
        return;
    p.setPen(ink(QColor(120, 90, 200, 150), 1.4));
    // The cross wanders along a diagonal: piece 0 has it at (0.3, 0.69), at the lower left, and
    // piece 3 at (0.69, 0.3), at the upper right.
    const QPointF c = at(r, 0.3 + 0.13 * piece, 0.3 + 0.13 * (3 - piece));
    p.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
    p.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
}

// The values follow the order of SheetStyle: outline, light bevel, dark bevel, fill, grain
// strength, hazard, dashed, decoration. The other box functions use the same order.
QImage boxEarth()
{
    return boxSheet({QColor(60, 36, 18), QColor(205, 150, 90), QColor(110, 68, 36), QColor(160, 105, 60),
                     7, false, false, decorateEarth});
}

// The hazard switch replaces the bevel by stripes along all four sides; the fill still carries a
// weak grain.
QImage boxBombDoor()
{
    return boxSheet({QColor(25, 25, 25), QColor(150, 155, 165), QColor(70, 72, 80), QColor(105, 110, 118),
                     4, true, false, decorateBombDoor});
}

QImage boxMoving()
{
    return boxSheet({QColor(25, 40, 70), QColor(150, 185, 235), QColor(50, 80, 130), QColor(85, 120, 175),
                     3, false, false, decorateMovingBox});
}

// Alpha below 255 in the colours is what makes the box look like glass. The grain is 0, so the
// pane stays even.
QImage boxGlassIcon()
{
    return boxSheet({QColor(235, 250, 255, 230), QColor(200, 235, 250, 160), QColor(110, 160, 195, 160),
                     QColor(170, 220, 245, 95), 0, false, false, decorateGlass});
}

// The only style here with a dashed outline. In the gaps between dashes it shows the light bevel
// colour, which is more transparent than the outline.
QImage boxInvisibleWall()
{
    return boxSheet({QColor(150, 120, 215, 220), QColor(200, 185, 240, 120), QColor(120, 100, 180, 120),
                     QColor(160, 140, 215, 60), 0, false, true, decorateInvisibleWall});
}

// ---------------------------------------------------------------------------
// Tiled areas: their opposite edges are identical, so a row or field of them
// shows no joint.

QImage areaTile(const QColor& base, int grain, void (*decorate)(QPainter&, const QRectF&))
{
    // Folds both coordinates as the box sheets do, so pixel 0 equals pixel 31 in each row and
    // column and copies of the tile join in both directions. The grain is added before the painter
    // opens, and the decoration goes on top.
    QImage tile = blankImage(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            tile.setPixelColor(x, y, shifted(base, grainAt(std::min(x, 31 - x), std::min(y, 31 - y), grain)));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    // Pixels 3 to 28 both ways, so three pixels on each side keep the plain matching texture.
    // Anything a decoration paints beyond that is cut off.
    const QRect free(3, 3, 26, 26);
    p.setClipRect(free);
    decorate(p, QRectF(free));
    p.end();
    return tile;
}

// Like the other two area decorations it ignores the rectangle it is given and uses coordinates of
// the whole 32 x 32 tile, since the painter isn't shifted. The bubbles have to stay within 3 to 29
// to escape the clipping; the largest reaches 27.
void slimeBubbles(QPainter& p, const QRectF&)
{
    p.setPen(ink(QColor(40, 120, 30, 200), 1));
    p.setBrush(QColor(150, 235, 110, 220));
    p.drawEllipse(QPointF(10, 11), 4, 4);
    p.drawEllipse(QPointF(22, 19), 5, 5);
    p.drawEllipse(QPointF(12, 24), 2.5, 2.5);
    shine(p, QRectF(8, 8.5, 2.5, 2), 200);
    shine(p, QRectF(19.5, 15.5, 3, 2.2), 200);
}

// The arrow goes first so that the red ring and slash cross it out. The slash runs from 9 to 23,
// where the ring of radius 10 around 16 passes on the diagonal, at 16 - 7.07 and 16 + 7.07.
void noJumpSign(QPainter& p, const QRectF&)
{
    p.setPen(ink(Qt::white, 2.2));
    p.drawLine(QPointF(16, 24), QPointF(16, 9));
    p.drawPolyline(QPolygonF() << QPointF(11, 14) << QPointF(16, 8) << QPointF(21, 14));
    p.setPen(ink(QColor(230, 30, 30), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 10, 10);
    p.drawLine(QPointF(9, 9), QPointF(23, 23));
}

void speedChevrons(QPainter& p, const QRectF&)
{
    p.setPen(ink(QColor(210, 70, 20), 3));
    // Two open chevrons pointing right, 9 pixels apart and 7 deep, so the first ends just before
    // the second begins.
    for (qreal x : {8.0, 17.0})
        p.drawPolyline(QPolygonF() << QPointF(x, 8) << QPointF(x + 7, 16) << QPointF(x, 24));
}

QImage greenSlime()
{
    // The alpha of 230 lets a little of the background through. areaTile() keeps it, because
    // shifted() only touches the colour channels.
    return areaTile(QColor(90, 200, 60, 230), 10, slimeBubbles);
}

QImage noJump()
{
    return areaTile(QColor(120, 60, 95, 235), 6, noJumpSign);
}

QImage accelerator()
{
    return areaTile(QColor(250, 190, 40, 235), 5, speedChevrons);
}

// Draws four spikes on a base strip, then replaces the right half by a mirror image of the left,
// so the first and last columns are identical and strips can be put side by side.
QImage spikes()
{
    Drawing c(64, 32);
    QPainter& p = c.p;
    for (int i = 0; i < 4; ++i) {
        const qreal x = i * 16;
        const QPolygonF spike = QPolygonF() << QPointF(x + 1, 28) << QPointF(x + 8, 2) << QPointF(x + 15, 28);
        p.setPen(ink(QColor(50, 50, 60), 1));
        // The gradient's rectangle spans the full height of a spike and is the same for all four;
        // only its top and bottom matter.
        p.setBrush(verticalGradient(QRectF(0, 2, 64, 26), QColor(240, 240, 248), QColor(110, 115, 130)));
        p.drawPolygon(spike);
    }
    p.setPen(Qt::NoPen);
    // Painted last, from y = 26, so it covers the lower ends of the spikes at y = 28.
    p.setBrush(verticalGradient(QRectF(0, 26, 64, 6), QColor(90, 90, 100), QColor(45, 45, 55)));
    p.drawRect(QRectF(0, 26, 64, 6));
    // The first painter has to be finished before the image is read, and before the second one
    // opens: an image takes only one active painter at a time.
    p.end();
    // Mirror the left half onto the right, so both ends meet exactly.
    const QImage left = c.image.copy(0, 0, 32, 32).mirrored(true, false);
    QPainter copy(&c.image);
    // Source mode replaces pixels instead of blending. Without it the old right half would show
    // through wherever the mirrored half is transparent or half covered.
    copy.setCompositionMode(QPainter::CompositionMode_Source);
    copy.drawImage(32, 0, left);
    copy.end();
    // Returns the image directly, since the Drawing's painter was already ended above.
    return c.image;
}

// ---------------------------------------------------------------------------
// Game objects

void sparkle(QPainter& p, QPointF centre, qreal size, const QColor& colour)
{
    // Draws a four-pointed star whose corners alternate between the full size and a waist at a
    // quarter of it. It leaves the painter without a pen, so callers that want outlines afterwards
    // have to set one.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF() << centre + QPointF(0, -size) << centre + QPointF(size * 0.25, -size * 0.25)
                              << centre + QPointF(size, 0) << centre + QPointF(size * 0.25, size * 0.25)
                              << centre + QPointF(0, size) << centre + QPointF(-size * 0.25, size * 0.25)
                              << centre + QPointF(-size, 0) << centre + QPointF(-size * 0.25, -size * 0.25));
}

QImage spawner()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    // The beam narrows from 40 pixels at the pad to 28 at the top, and its gradient fades to fully
    // transparent there, so it has no visible upper edge. The pad painted next hides its lower
    // end.
    QPolygonF beam = QPolygonF() << QPointF(12, 50) << QPointF(52, 50) << QPointF(46, 4) << QPointF(18, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(verticalGradient(QRectF(0, 4, 64, 46), QColor(255, 140, 210, 0), QColor(255, 140, 210, 150)));
    p.drawPolygon(beam);
    const QRectF pad(4, 42, 56, 18);
    p.setPen(ink(QColor(50, 50, 60), 1.2));
    p.setBrush(verticalGradient(pad, QColor(175, 175, 190), QColor(90, 90, 105)));
    p.drawEllipse(pad);
    // A second ellipse inside the pad with a glow of its own; it keeps the pen that outlined the
    // pad.
    QRadialGradient glow(32, 51, 22);
    glow.setColorAt(0, QColor(255, 230, 245));
    glow.setColorAt(1, QColor(240, 80, 170));
    p.setBrush(glow);
    p.drawEllipse(QRectF(11, 45, 42, 12));
    // A paw print: creatures come out here.
    p.setPen(ink(QColor(200, 40, 130), 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 29), 7, 5.5);
    for (const QPointF& toe : {QPointF(23, 21), QPointF(29, 16.5), QPointF(35, 16.5), QPointF(41, 21)})
        p.drawEllipse(toe, 3, 3.4);
    sparkle(p, QPointF(12, 14), 4, QColor(255, 255, 255, 220));
    sparkle(p, QPointF(53, 26), 3, QColor(255, 255, 255, 220));
    return c.finish();
}

// Shared by the goal and both portals. Measures are fractions of the size, so a 40 pixel portal
// has the same proportions as one of 64. The parts go from back to front: glowing disc, spiral,
// metal ring and the optional star.
QImage portalImage(int size, const QColor& ring, const QColor& glow, const QColor& swirl, bool star)
{
    Drawing c(size, size);
    QPainter& p = c.p;
    const qreal s = size;
    const QRectF outer(s * 0.08, s * 0.08, s * 0.84, s * 0.84);
    QRadialGradient inside(outer.center(), s * 0.42);
    inside.setColorAt(0, Qt::white);
    inside.setColorAt(0.3, glow.lighter(140));
    inside.setColorAt(1, glow.darker(150));
    p.setPen(Qt::NoPen);
    p.setBrush(inside);
    p.drawEllipse(outer);
    QPainterPath spiral;
    const QPointF centre = outer.center();
    // Draws the spiral as 120 short lines. Including i = 120 makes t run from exactly 0 to exactly
    // 1, from the centre through 2.6 turns to the rim.
    for (int i = 0; i <= 120; ++i) {
        const qreal t = i / 120.0;
        // The spiral ends at 0.38 of the size, while the ring's inner edge lies at 0.42 - 0.045 =
        // 0.375. Its end therefore disappears under the ring, which has to be drawn later.
        const qreal radius = s * 0.38 * t;
        const qreal angle = t * 2.6 * 2 * M_PI;
        const QPointF point = centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
        if (i == 0)
            spiral.moveTo(point);
        else
            spiral.lineTo(point);
    }
    p.setPen(ink(swirl, qMax(1.5, s / 22)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(spiral);
    QLinearGradient metal(outer.topLeft(), outer.bottomRight());
    metal.setColorAt(0, ring.lighter(160));
    metal.setColorAt(0.5, ring);
    metal.setColorAt(1, ring.darker(170));
    // The gradient goes into the pen, not the brush, because the ring is just a thick outline. The
    // brush is still off from the spiral, so the disc and spiral inside stay visible.
    p.setPen(QPen(QBrush(metal), s * 0.09));
    p.drawEllipse(outer);
    if (star) {
        p.setPen(ink(QColor(150, 100, 0), 1));
        p.setBrush(QColor(255, 215, 40));
        p.drawPolygon(starPolygon(QPointF(s / 2, s * 0.1), s * 0.12, s * 0.05));
    }
    return c.finish();
}

QImage goal()
{
    return portalImage(64, QColor(230, 180, 30), QColor(60, 200, 80), QColor(230, 255, 220), true);
}

QImage portal()
{
    return portalImage(64, QColor(120, 140, 200), QColor(40, 120, 240), QColor(190, 240, 255), false);
}

QImage smallPortal()
{
    return portalImage(40, QColor(190, 90, 200), QColor(170, 50, 220), QColor(255, 210, 255), false);
}

// Builds a flame standing on the line from left to right. Note the order of the arguments: left,
// right, bottom, top. Its tip leans to the right by 5% of the width, and the control points bulge
// past both sides, so a flame is somewhat wider than its two limits.
QPainterPath flamePath(qreal left, qreal right, qreal bottom, qreal top)
{
    const qreal mid = (left + right) / 2;
    const qreal width = right - left;
    QPainterPath flame;
    flame.moveTo(left, bottom);
    flame.cubicTo(left - width * 0.1, bottom - (bottom - top) * 0.5, mid - width * 0.1, top + (bottom - top) * 0.2,
                  mid + width * 0.05, top);
    flame.cubicTo(mid + width * 0.15, top + (bottom - top) * 0.35, right + width * 0.15,
                  bottom - (bottom - top) * 0.45, right, bottom);
    flame.closeSubpath();
    return flame;
}

QImage firetrap()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    p.setPen(ink(QColor(140, 30, 0), 1));
    // The large flame comes first and the two smaller ones overlap it at the sides. Each gets a
    // gradient over its own height, so all of them go from orange at the tip to red at the foot.
    for (const QRectF& f : {QRectF(6, 10, 52, 44), QRectF(2, 26, 24, 28), QRectF(38, 22, 24, 32)}) {
        p.setBrush(verticalGradient(f, QColor(255, 160, 30), QColor(230, 40, 10)));
        p.drawPath(flamePath(f.left(), f.right(), f.bottom(), f.top()));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(verticalGradient(QRectF(0, 24, 64, 30), QColor(255, 250, 160), QColor(255, 200, 40)));
    p.drawPath(flamePath(20, 44, 54, 26));
    // The flames end at y = 54 and the grate starts at 50, so it covers their flat lower edges. It
    // has to be drawn after them.
    const QRectF grate(2, 50, 60, 12);
    p.setPen(ink(QColor(20, 20, 25), 1.2));
    p.setBrush(verticalGradient(grate, QColor(120, 120, 130), QColor(50, 50, 60)));
    p.drawRoundedRect(grate, 2, 2);
    p.setBrush(QColor(25, 15, 10));
    for (int i = 0; i < 6; ++i)
        p.drawRect(QRectF(7 + i * 9.2, 53, 4, 6));
    return c.finish();
}

// Runs diagonally across the rectangle given, so each metal part gets its own full range from
// light to dark. The key, the padlock, the door knob and the trophy share it.
QLinearGradient goldGradient(const QRectF& r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(255, 240, 150));
    g.setColorAt(0.5, QColor(240, 185, 30));
    g.setColorAt(1, QColor(170, 110, 10));
    return g;
}

QImage key()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    // The key is laid out flat around the origin, then moved to the middle of the picture and
    // turned by -45 degrees, counterclockwise. The ring ends up at the lower left and the bit at
    // the upper right; the coordinates below are all in this turned system.
    p.translate(32, 32);
    p.rotate(-45);
    QPainterPath shape;
    // With the odd-even rule the smaller circle counts as outside the larger one, which leaves a
    // hole in the ring.
    shape.setFillRule(Qt::OddEvenFill);
    shape.addEllipse(QPointF(-15, 0), 11, 11);
    shape.addEllipse(QPointF(-15, 0), 4.5, 4.5);
    QPainterPath shaft;
    shaft.addRect(QRectF(-5, -3.2, 32, 6.4));
    shaft.addRect(QRectF(15, 3, 4.5, 8));
    shaft.addRect(QRectF(22, 3, 4.5, 5.5));
    p.setPen(ink(QColor(120, 75, 0), 1.3));
    p.setBrush(goldGradient(QRectF(-26, -11, 54, 22)));
    // Uniting ring and shaft gives one outline; drawn separately, their borders would show where
    // they overlap.
    p.drawPath(shape.united(shaft));
    shine(p, QRectF(-22, -9, 6, 3), 200);
    return c.finish();
}

QImage lockBlock()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    const QRectF block(2, 2, 60, 60);
    p.setPen(ink(QColor(40, 25, 15), 2));
    p.setBrush(verticalGradient(block, QColor(150, 95, 55), QColor(95, 55, 30)));
    p.drawRoundedRect(block, 5, 5);
    p.setPen(ink(QColor(110, 70, 40), 1.5));
    for (qreal y : {17.0, 32.0, 47.0})
        p.drawLine(QPointF(4, y), QPointF(60, y));
    for (qreal fx : {0.1, 0.9})
        for (qreal fy : {0.1, 0.9})
            rivet(p, at(block, fx, fy));
    // Padlock
    p.setPen(ink(QColor(90, 90, 100), 4));
    p.setBrush(Qt::NoBrush);
    // The half circle ends at y = 24, the middle of its rectangle, and the two straight legs
    // continue from there to 30. The padlock's body starts at 28 and is painted later, so it hides
    // their ends.
    p.drawArc(QRectF(22, 12, 20, 24), 0, 180 * 16);
    p.drawLine(QPointF(22, 24), QPointF(22, 30));
    p.drawLine(QPointF(42, 24), QPointF(42, 30));
    const QRectF body(16, 28, 32, 24);
    p.setPen(ink(QColor(120, 75, 0), 1.5));
    p.setBrush(goldGradient(body));
    p.drawRoundedRect(body, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 20, 10));
    p.drawEllipse(QPointF(32, 37), 3.2, 3.2);
    // The tapering lower part of the keyhole, which overlaps the round part above it.
    p.drawPolygon(QPolygonF() << QPointF(30, 38) << QPointF(34, 38) << QPointF(35, 46) << QPointF(29, 46));
    return c.finish();
}

QImage trampoline()
{
    Drawing c(64, 48);
    QPainter& p = c.p;
    p.setPen(ink(QColor(40, 40, 50), 3));
    p.drawLine(QPointF(10, 22), QPointF(4, 46));
    p.drawLine(QPointF(54, 22), QPointF(60, 46));
    p.setPen(ink(QColor(150, 150, 160), 1.5));
    p.setBrush(Qt::NoBrush);
    // Each spring is a zigzag of seven points between x - 3 and x + 3, from y = 24 to 39. Its top
    // disappears under the blue frame, which is painted afterwards and reaches down to 26.
    for (qreal x : {14.0, 26.0, 38.0, 50.0}) {
        QPolygonF coil;
        for (int i = 0; i <= 6; ++i)
            coil << QPointF(x + (i % 2 == 0 ? -3 : 3), 24 + i * 2.5);
        p.drawPolyline(coil);
    }
    p.setPen(ink(QColor(20, 40, 90), 1.2));
    p.setBrush(verticalGradient(QRectF(2, 18, 60, 8), QColor(90, 140, 230), QColor(30, 60, 150)));
    p.drawRoundedRect(QRectF(2, 18, 60, 8), 4, 4);
    p.setBrush(verticalGradient(QRectF(6, 10, 52, 10), QColor(255, 110, 90), QColor(190, 30, 30)));
    p.setPen(ink(QColor(110, 10, 10), 1.2));
    p.drawEllipse(QRectF(6, 10, 52, 10));
    p.setPen(ink(QColor(20, 40, 90), 1.2));
    p.setBrush(verticalGradient(QRectF(4, 38, 56, 5), QColor(90, 140, 230), QColor(30, 60, 150)));
    p.drawRoundedRect(QRectF(6, 40, 52, 4), 2, 2);
    return c.finish();
}

QImage door()
{
    Drawing c(64, 96);
    QPainter& p = c.p;
    QPainterPath frame;
    frame.moveTo(2, 95);
    frame.lineTo(2, 32);
    // The side goes up to y = 32, exactly the middle of the arc's rectangle, so the half circle
    // continues it without a kink. The leaf does the same with its own rectangle, whose middle is
    // at 33.
    frame.arcTo(QRectF(2, 2, 60, 60), 180, -180);
    frame.lineTo(62, 95);
    frame.closeSubpath();
    p.setPen(ink(QColor(50, 50, 55), 1.5));
    p.setBrush(verticalGradient(QRectF(0, 0, 64, 96), QColor(170, 170, 175), QColor(110, 110, 118)));
    p.drawPath(frame);
    QPainterPath leaf;
    leaf.moveTo(9, 95);
    leaf.lineTo(9, 33);
    leaf.arcTo(QRectF(9, 9, 46, 48), 180, -180);
    leaf.lineTo(55, 95);
    leaf.closeSubpath();
    p.setPen(ink(QColor(60, 35, 15), 1.5));
    p.setBrush(horizontalGradient(QRectF(9, 0, 46, 1), QColor(170, 110, 60), QColor(120, 72, 35)));
    p.drawPath(leaf);
    p.save();
    // Keeps planks and iron bands within the rounded leaf, so they can be given as simple straight
    // shapes. The restore below lifts the clipping before the knob is drawn.
    p.setClipPath(leaf);
    p.setPen(ink(QColor(95, 58, 28), 1.2));
    for (qreal x : {20.5, 32.0, 43.5})
        p.drawLine(QPointF(x, 8), QPointF(x, 95));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(55, 55, 60));
    p.drawRect(QRectF(9, 34, 46, 5));
    p.drawRect(QRectF(9, 74, 46, 5));
    p.restore();
    p.setPen(ink(QColor(120, 75, 0), 1));
    p.setBrush(goldGradient(QRectF(43, 55, 8, 8)));
    p.drawEllipse(QPointF(47, 59), 3.5, 3.5);
    return c.finish();
}

QImage leverSwitch()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    p.setPen(ink(QColor(40, 40, 45), 4));
    // The lever starts at y = 46, inside the base that begins at 40 and is painted over it, so it
    // seems to come out of the housing.
    p.drawLine(QPointF(32, 46), QPointF(46, 14));
    p.setPen(ink(QColor(10, 30, 80), 1.2));
    p.setBrush(ballGradient(QRectF(39, 7, 14, 14), QColor(40, 100, 230)));
    p.drawEllipse(QPointF(46, 14), 7, 7);
    const QRectF base(6, 40, 52, 20);
    p.setPen(ink(QColor(30, 30, 35), 1.4));
    p.setBrush(verticalGradient(base, QColor(175, 175, 185), QColor(95, 95, 105)));
    p.drawRoundedRect(base, 4, 4);
    p.setBrush(QColor(35, 35, 40));
    p.drawRoundedRect(QRectF(20, 43, 24, 5), 2, 2);
    p.setPen(ink(QColor(30, 30, 35), 0.8));
    p.setBrush(QColor(60, 220, 80));
    p.drawEllipse(QPointF(14, 53), 3, 3);
    p.setBrush(QColor(240, 60, 50));
    p.drawEllipse(QPointF(50, 53), 3, 3);
    return c.finish();
}

QImage pushButton()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    const QRectF plate(2, 44, 60, 16);
    p.setPen(ink(QColor(20, 20, 20), 1.4));
    p.setBrush(QColor(240, 200, 30));
    p.drawRoundedRect(plate, 4, 4);
    p.save();
    // Inset by 2 pixels so that the stripes leave the plate's outline alone.
    p.setClipRect(plate.adjusted(2, 2, -2, -2));
    p.setPen(ink(QColor(30, 30, 30), 4));
    // Starts left of the plate because each stripe leans 14 pixels to the right; beginning at 0
    // would leave the upper left corner without stripes. The clipping cuts off the excess.
    for (int x = -10; x < 70; x += 10)
        p.drawLine(QPointF(x, 60), QPointF(x + 14, 44));
    p.restore();
    const QRectF side(14, 30, 36, 20);
    QPainterPath wall;
    wall.addRect(QRectF(14, 30, 36, 15));
    QPainterPath foot;
    foot.addEllipse(QRectF(14, 40, 36, 10));
    p.setPen(ink(QColor(90, 0, 0), 1.2));
    p.setBrush(horizontalGradient(side, QColor(200, 30, 30), QColor(110, 10, 10)));
    // The wall's lower edge at y = 45 is the middle of the foot's ellipse, so together they form a
    // cylinder with a round bottom and no line across it. The cap painted next hides the straight
    // upper edge in the same way.
    p.drawPath(wall.united(foot));
    p.setBrush(ballGradient(QRectF(14, 22, 36, 16), QColor(235, 40, 40)));
    p.drawEllipse(QRectF(14, 22, 36, 16));
    shine(p, QRectF(21, 25, 10, 4));
    return c.finish();
}

QImage alcohol()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    QPainterPath body;
    body.addRoundedRect(QRectF(18, 26, 28, 36), 6, 6);
    QPainterPath neck;
    neck.addRoundedRect(QRectF(27, 8, 10, 24), 3, 3);
    // Body and neck overlap between y = 26 and 32, so uniting them gives a single outline and an
    // even translucent fill, without a darker overlap.
    const QPainterPath bottle = body.united(neck);
    p.setPen(ink(QColor(20, 60, 20), 1.4));
    p.setBrush(horizontalGradient(QRectF(18, 0, 28, 1), QColor(70, 160, 70, 230), QColor(20, 80, 25, 230)));
    p.drawPath(bottle);
    p.setPen(ink(QColor(90, 60, 20), 1));
    p.setBrush(QColor(200, 160, 100));
    p.drawRoundedRect(QRectF(27.5, 3, 9, 7), 2, 2);
    const QRectF label(19, 36, 26, 16);
    p.setPen(ink(QColor(120, 100, 60), 1));
    p.setBrush(QColor(250, 240, 210));
    p.drawRect(label);
    p.setPen(ink(QColor(200, 30, 30), 1.6));
    // Three crosses on the label, each 5 wide and 6 high, with the strokes crossing at the given
    // x.
    for (qreal x : {25.0, 32.0, 39.0}) {
        p.drawLine(QPointF(x - 2.5, 41), QPointF(x + 2.5, 47));
        p.drawLine(QPointF(x + 2.5, 41), QPointF(x - 2.5, 47));
    }
    shine(p, QRectF(21, 29, 3, 18), 120);
    p.setPen(ink(QColor(255, 255, 255, 200), 1));
    p.setBrush(QColor(220, 255, 220, 120));
    p.drawEllipse(QPointF(48, 12), 3, 3);
    p.drawEllipse(QPointF(53, 5), 2, 2);
    return c.finish();
}

QImage airTank()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    p.setPen(ink(QColor(30, 30, 35), 1.2));
    p.setBrush(QColor(70, 70, 80));
    // The valve reaches down to y = 15 and the tank starts at 12, so the tank painted later covers
    // the joint.
    p.drawRect(QRectF(28, 5, 8, 10));
    p.drawRoundedRect(QRectF(21, 2, 22, 5), 2, 2);
    const QRectF tank(16, 12, 32, 50);
    p.setPen(ink(QColor(10, 40, 80), 1.4));
    // Built by hand because it needs three stops: the bright one at 35% makes the flat shape look
    // like a cylinder.
    QLinearGradient steel(tank.topLeft(), tank.topRight());
    steel.setColorAt(0, QColor(60, 120, 200));
    steel.setColorAt(0.35, QColor(150, 200, 255));
    steel.setColorAt(1, QColor(20, 60, 130));
    p.setBrush(steel);
    p.drawRoundedRect(tank, 14, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 40));
    // Half a pixel in from the tank's sides, so the band doesn't cover the middle of the outline.
    p.drawRect(QRectF(16.5, 46, 31, 5));
    p.setPen(ink(QColor(40, 40, 45), 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 31), 7, 7);
    p.setPen(ink(QColor(220, 30, 30), 1.4));
    p.drawLine(QPointF(32, 31), QPointF(36, 27));
    return c.finish();
}

QImage salad()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    const QColor leafColours[] = {QColor(70, 170, 50), QColor(120, 210, 70), QColor(50, 140, 40)};
    int n = 0;
    for (const QPointF& leaf : {QPointF(18, 30), QPointF(30, 24), QPointF(44, 28), QPointF(24, 34), QPointF(40, 34)}) {
        p.save();
        p.translate(leaf);
        // The five leaves turn by 22 degrees from one to the next, from -40 to 48, and run through
        // the three greens in turn. Each is painted around its own centre, which is why the origin
        // moves first.
        p.rotate(-40 + n * 22);
        p.setPen(ink(QColor(30, 80, 20), 1));
        p.setBrush(leafColours[n % 3]);
        p.drawEllipse(QRectF(-11, -7, 22, 14));
        p.restore();
        ++n;
    }
    p.setPen(ink(QColor(120, 10, 10), 1));
    for (const QPointF& t : {QPointF(22, 26), QPointF(41, 23)}) {
        p.setBrush(QColor(230, 50, 40));
        p.drawEllipse(t, 6, 6);
        p.setBrush(QColor(255, 140, 120));
        p.drawEllipse(t, 3, 3);
    }
    p.setPen(ink(QColor(40, 100, 40), 1));
    p.setBrush(QColor(200, 240, 170));
    p.drawEllipse(QPointF(32, 31), 5, 5);
    // Painted after the filling, so its rim at y = 34 cuts off leaves and vegetables and they seem
    // to lie inside.
    QPainterPath bowl;
    bowl.moveTo(4, 34);
    bowl.lineTo(60, 34);
    bowl.cubicTo(60, 52, 46, 60, 32, 60);
    bowl.cubicTo(18, 60, 4, 52, 4, 34);
    p.setPen(ink(QColor(40, 70, 130), 1.4));
    p.setBrush(verticalGradient(QRectF(0, 34, 64, 26), QColor(245, 250, 255), QColor(150, 185, 230)));
    p.drawPath(bowl);
    p.setPen(ink(QColor(70, 120, 200), 2));
    p.drawLine(QPointF(9, 42), QPointF(55, 42));
    return c.finish();
}

QImage burger()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    const QColor crust(150, 85, 25);
    p.setPen(ink(crust.darker(150), 1.2));
    // The layers are painted from the bottom up, each overlapping the one below: lower bun, meat,
    // cheese, lettuce, upper bun.
    p.setBrush(verticalGradient(QRectF(8, 48, 48, 10), QColor(235, 170, 80), QColor(190, 120, 45)));
    p.drawRoundedRect(QRectF(8, 48, 48, 10), 5, 5);
    p.setPen(ink(QColor(50, 25, 10), 1.2));
    p.setBrush(QColor(110, 55, 25));
    p.drawRoundedRect(QRectF(5, 38, 54, 11), 5, 5);
    p.setPen(ink(QColor(170, 120, 0), 1));
    p.setBrush(QColor(255, 205, 40));
    p.drawPolygon(QPolygonF() << QPointF(6, 36) << QPointF(58, 36) << QPointF(52, 42) << QPointF(44, 38)
                              << QPointF(34, 45) << QPointF(26, 38) << QPointF(12, 42));
    QPainterPath lettuce;
    lettuce.moveTo(4, 34);
    // Eight waves of 7 pixels lead from x = 4 to exactly 11 + 7 * 7 = 60, where the straight upper
    // edge takes over. Changing the count or the width means changing that edge as well.
    for (int i = 0; i < 8; ++i)
        lettuce.quadTo(7.5 + i * 7, 41, 11 + i * 7, 34);
    lettuce.lineTo(60, 32);
    lettuce.lineTo(4, 32);
    lettuce.closeSubpath();
    p.setPen(ink(QColor(30, 110, 20), 1));
    p.setBrush(QColor(100, 200, 60));
    p.drawPath(lettuce);
    QPainterPath bun;
    bun.moveTo(6, 33);
    bun.cubicTo(6, 6, 58, 6, 58, 33);
    bun.closeSubpath();
    p.setPen(ink(crust.darker(150), 1.2));
    p.setBrush(verticalGradient(QRectF(6, 10, 52, 24), QColor(245, 185, 90), QColor(200, 120, 40)));
    p.drawPath(bun);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 245, 215));
    int n = 0;
    for (const QPointF& seed : {QPointF(20, 18), QPointF(30, 14), QPointF(40, 17), QPointF(26, 24), QPointF(46, 24),
                                QPointF(16, 26)}) {
        p.save();
        p.translate(seed);
        // The counter advances here, after its use, so the seeds are turned by 0, 37, 74 degrees
        // and so on and don't look lined up.
        p.rotate(n++ * 37);
        p.drawEllipse(QRectF(-2, -1, 4, 2));
        p.restore();
    }
    return c.finish();
}

QImage bomb()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    QPainterPath fuse;
    fuse.moveTo(31, 16);
    fuse.cubicTo(32, 6, 42, 12, 47, 6);
    p.setPen(ink(QColor(110, 80, 40), 2.5));
    p.setBrush(Qt::NoBrush);
    // The fuse goes first; the ball and the metal cap painted later hide its lower end.
    p.drawPath(fuse);
    const QRectF ball(8, 16, 46, 46);
    p.setPen(ink(Qt::black, 1.2));
    p.setBrush(ballGradient(ball, QColor(55, 55, 65)));
    p.drawEllipse(ball);
    p.setBrush(QColor(90, 90, 100));
    p.drawRoundedRect(QRectF(24, 13, 14, 8), 2, 2);
    shine(p, QRectF(17, 25, 10, 7), 120);
    // Two sparkles on one spot, the smaller and brighter over the larger, make a hot centre at the
    // end of the fuse.
    sparkle(p, QPointF(48, 6), 6, QColor(255, 150, 20));
    sparkle(p, QPointF(48, 6), 3, QColor(255, 250, 150));
    return c.finish();
}

// Builds a heart from two mirrored curves, from the lower tip up to the notch and back. The tip
// lies 45% of the size below the centre and the notch 30% above it.
QPainterPath heartPath(QPointF centre, qreal size)
{
    QPainterPath heart;
    heart.moveTo(centre + QPointF(0, size * 0.45));
    heart.cubicTo(centre + QPointF(-size * 0.9, -size * 0.1), centre + QPointF(-size * 0.45, -size * 0.8),
                  centre + QPointF(0, -size * 0.3));
    heart.cubicTo(centre + QPointF(size * 0.45, -size * 0.8), centre + QPointF(size * 0.9, -size * 0.1),
                  centre + QPointF(0, size * 0.45));
    return heart;
}

QImage sexUp()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    QPainterPath bulb;
    bulb.addEllipse(QRectF(12, 22, 40, 40));
    QPainterPath neck;
    neck.addRect(QRectF(26, 8, 12, 18));
    // One united path serves three times below: for the glass, for the liquid and for the outline.
    const QPainterPath flask = bulb.united(neck);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 240, 255, 120));
    p.drawPath(flask);
    p.save();
    // Fills the same path once more but only below y = 34, which gives the liquid a level surface
    // and a perfect fit to the glass. The outline is drawn after the restore, so it is neither
    // clipped nor covered.
    p.setClipRect(QRectF(0, 34, 64, 30));
    p.setBrush(verticalGradient(QRectF(0, 34, 64, 28), QColor(255, 120, 200), QColor(200, 20, 120)));
    p.drawPath(flask);
    p.restore();
    p.setPen(ink(QColor(120, 40, 100), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(flask);
    p.setPen(ink(QColor(90, 60, 20), 1));
    p.setBrush(QColor(200, 160, 100));
    p.drawRoundedRect(QRectF(25, 3, 14, 7), 2, 2);
    p.setPen(ink(QColor(150, 0, 60), 1));
    p.setBrush(Qt::white);
    p.drawPath(heartPath(QPointF(32, 46), 14));
    p.setBrush(QColor(255, 90, 160));
    p.drawPath(heartPath(QPointF(52, 14), 8));
    p.drawPath(heartPath(QPointF(12, 12), 6));
    shine(p, QRectF(17, 30, 6, 9), 150);
    return c.finish();
}

QImage pogoStick()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    p.setPen(ink(QColor(30, 30, 35), 1));
    p.setBrush(horizontalGradient(QRectF(29, 0, 6, 1), QColor(220, 220, 230), QColor(110, 110, 125)));
    p.drawRect(QRectF(29, 5, 6, 40));
    p.setBrush(QColor(50, 50, 60));
    p.drawRoundedRect(QRectF(14, 2, 36, 6), 3, 3);
    p.setBrush(QColor(220, 40, 40));
    p.drawRoundedRect(QRectF(12, 1, 10, 8), 3, 3);
    p.drawRoundedRect(QRectF(42, 1, 10, 8), 3, 3);
    p.setBrush(QColor(50, 50, 60));
    p.drawRoundedRect(QRectF(16, 34, 32, 5), 2, 2);
    QPolygonF coil;
    // Nine points alternate between x = 26 and 38, from y = 42 to 58. The shaft reaches down to 45
    // and the rubber foot starts at 57, so both ends of the spring are connected.
    for (int i = 0; i <= 8; ++i)
        coil << QPointF(i % 2 == 0 ? 26 : 38, 42 + i * 2);
    p.setPen(ink(QColor(90, 90, 100), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(coil);
    p.setPen(ink(QColor(10, 10, 10), 1));
    p.setBrush(QColor(30, 30, 30));
    p.drawRoundedRect(QRectF(26, 57, 12, 6), 3, 3);
    return c.finish();
}

QImage trophy()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    const QPen line = ink(QColor(130, 80, 0), 1.3);
    p.setPen(ink(QColor(200, 140, 20), 3.5));
    p.setBrush(Qt::NoBrush);
    // Starting at 90 degrees with a span of 180 gives the left half of the ellipse; the other
    // handle starts at -90 and gets the right half. Both are painted before the cup, which covers
    // their inner ends.
    p.drawArc(QRectF(4, 10, 18, 20), 90 * 16, 180 * 16);
    p.drawArc(QRectF(42, 10, 18, 20), -90 * 16, 180 * 16);
    QPainterPath cup;
    cup.moveTo(12, 6);
    cup.lineTo(52, 6);
    cup.cubicTo(52, 30, 42, 40, 32, 40);
    cup.cubicTo(22, 40, 12, 30, 12, 6);
    p.setPen(line);
    p.setBrush(goldGradient(QRectF(12, 6, 40, 34)));
    p.drawPath(cup);
    p.drawRect(QRectF(29, 39, 6, 9));
    p.drawRoundedRect(QRectF(19, 46, 26, 6), 2, 2);
    p.setBrush(verticalGradient(QRectF(14, 52, 36, 10), QColor(120, 70, 40), QColor(70, 40, 20)));
    p.setPen(ink(QColor(40, 20, 10), 1.2));
    p.drawRect(QRectF(14, 52, 36, 10));
    p.setPen(ink(QColor(150, 90, 0), 0.8));
    p.setBrush(QColor(255, 250, 200));
    p.drawPolygon(starPolygon(QPointF(32, 20), 8, 3.5));
    shine(p, QRectF(16, 9, 5, 14), 130);
    return c.finish();
}

QImage egg()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    QPainterPath shell;
    shell.moveTo(32, 3);
    shell.cubicTo(47, 3, 56, 28, 56, 40);
    shell.cubicTo(56, 54, 45, 62, 32, 62);
    shell.cubicTo(19, 62, 8, 54, 8, 40);
    shell.cubicTo(8, 28, 17, 3, 32, 3);
    // Centred to the upper left of the shell, so the egg looks lit from that side.
    QRadialGradient glaze(24, 20, 44);
    glaze.setColorAt(0, QColor(255, 255, 250));
    glaze.setColorAt(1, QColor(220, 200, 160));
    p.setPen(ink(QColor(130, 110, 70), 1.3));
    p.setBrush(glaze);
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 150, 210));
    // The spots aren't clipped to the shell, so new ones have to be placed well inside its curve.
    for (const QPointF& spot : {QPointF(24, 18), QPointF(40, 24), QPointF(30, 36), QPointF(44, 44), QPointF(20, 46),
                                QPointF(34, 54), QPointF(16, 32)})
        p.drawEllipse(spot, 3, 2.4);
    shine(p, QRectF(18, 10, 7, 10), 180);
    return c.finish();
}

QImage water()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    QPainterPath waves;
    waves.moveTo(0, 40);
    // Four waves of 16 pixels fill the width of 64. Control points at y = 32 lift the crests only
    // halfway, to 36, and the surface is at 40 on both the left and the right edge.
    for (int i = 0; i < 4; ++i)
        waves.quadTo(8 + i * 16, 32, 16 + i * 16, 40);
    waves.lineTo(64, 64);
    waves.lineTo(0, 64);
    waves.closeSubpath();
    p.setPen(ink(QColor(20, 70, 160), 1.4));
    p.setBrush(verticalGradient(QRectF(0, 32, 64, 32), QColor(90, 170, 255, 230), QColor(20, 60, 170, 230)));
    p.drawPath(waves);
    QPainterPath drop;
    drop.moveTo(32, 2);
    drop.cubicTo(36, 12, 44, 18, 44, 25);
    drop.cubicTo(44, 32, 38, 36, 32, 36);
    drop.cubicTo(26, 36, 20, 32, 20, 25);
    drop.cubicTo(20, 18, 28, 12, 32, 2);
    // The drop keeps the dark blue pen that outlined the waves.
    p.setBrush(verticalGradient(QRectF(20, 2, 24, 34), QColor(170, 220, 255), QColor(40, 120, 230)));
    p.drawPath(drop);
    shine(p, QRectF(25, 20, 4, 8), 200);
    p.setPen(ink(QColor(220, 240, 255, 200), 1.5));
    p.drawLine(QPointF(8, 50), QPointF(18, 50));
    p.drawLine(QPointF(40, 55), QPointF(52, 55));
    return c.finish();
}

QImage areaConstraint()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    const QRectF area(5, 5, 54, 54);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 150, 30, 60));
    p.drawRect(area);
    QPen dashes(QColor(230, 110, 0), 2, Qt::DashLine);
    p.setPen(dashes);
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
    p.setPen(ink(QColor(200, 80, 0), 4));
    // Draws the four corner brackets. Odd numbers are on the right and 2 and 3 at the bottom, and
    // dx and dy take the sign that makes both arms point inwards: corner 0 is at (3, 3) with +10,
    // corner 3 at (61, 61) with -10.
    for (int i = 0; i < 4; ++i) {
        const qreal x = i % 2 == 0 ? 3 : 61;
        const qreal y = i < 2 ? 3 : 61;
        const qreal dx = i % 2 == 0 ? 10 : -10;
        const qreal dy = i < 2 ? 10 : -10;
        p.drawPolyline(QPolygonF() << QPointF(x + dx, y) << QPointF(x, y) << QPointF(x, y + dy));
    }
    QPainterPath pin;
    pin.moveTo(32, 48);
    pin.cubicTo(26, 38, 21, 33, 21, 26);
    // Goes from the left end of the circle around (32, 26) over its top to the right end, joining
    // the two curves that meet in the pin's point.
    pin.arcTo(QRectF(21, 15, 22, 22), 180, -180);
    pin.cubicTo(43, 33, 38, 38, 32, 48);
    p.setPen(ink(QColor(140, 50, 0), 1.2));
    p.setBrush(verticalGradient(QRectF(21, 15, 22, 33), QColor(255, 160, 50), QColor(220, 80, 0)));
    p.drawPath(pin);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 26), 4, 4);
    return c.finish();
}

void angryEyes(QPainter& p, QPointF left, QPointF right, qreal radius)
{
    for (const QPointF& eye : {left, right}) {
        p.setPen(ink(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(eye, radius, radius);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(eye + QPointF(radius * 0.2, radius * 0.25), radius * 0.5, radius * 0.5);
    }
    p.setPen(ink(Qt::black, 2));
    p.drawLine(left + QPointF(-radius, -radius * 1.3), left + QPointF(radius, -radius * 0.6));
    p.drawLine(right + QPointF(radius, -radius * 1.3), right + QPointF(-radius, -radius * 0.6));
}

QImage banBan()
{
    Drawing c(64, 48);
    QPainter& p = c.p;
    p.setPen(ink(QColor(60, 0, 0), 1));
    p.setBrush(QColor(110, 20, 20));
    for (int i = 0; i < 7; ++i) {
        // The seven spikes lie at 200 to 338 degrees. With y growing downwards these angles have a
        // negative sine, so the spikes fan out over the top; the fourth, at 269 degrees, has its
        // tip near (31.5, 4).
        const qreal a = qDegreesToRadians(200.0 + i * 23.0);
        const QPointF base(32 + std::cos(a) * 22, 30 + std::sin(a) * 15);
        const QPointF tip(32 + std::cos(a) * 31, 30 + std::sin(a) * 26);
        // A step at right angles to the spike's direction, giving it a base 9 pixels wide. The
        // bases lie inside the body, which is painted afterwards and hides them.
        const QPointF side(-std::sin(a) * 4.5, std::cos(a) * 4.5);
        p.drawPolygon(QPolygonF() << base - side << tip << base + side);
    }
    p.setBrush(QColor(40, 10, 10));
    p.drawEllipse(QPointF(18, 44), 6, 3.5);
    p.drawEllipse(QPointF(46, 44), 6, 3.5);
    const QRectF body(5, 12, 54, 32);
    p.setPen(ink(QColor(80, 0, 0), 1.4));
    p.setBrush(ballGradient(body, QColor(220, 40, 30)));
    p.drawEllipse(body);
    angryEyes(p, QPointF(24, 25), QPointF(40, 25), 5);
    p.setPen(ink(QColor(60, 0, 0), 1.2));
    p.setBrush(Qt::white);
    // The straight upper edge and the zigzag below it form a row of teeth as one polygon.
    p.drawPolygon(QPolygonF() << QPointF(24, 34) << QPointF(40, 34) << QPointF(37, 38) << QPointF(34, 35)
                              << QPointF(32, 39) << QPointF(30, 35) << QPointF(27, 38));
    return c.finish();
}

QImage shark()
{
    Drawing c(64, 40);
    QPainter& p = c.p;
    QPainterPath fish;
    fish.moveTo(63, 23);
    fish.cubicTo(58, 12, 40, 10, 26, 13);
    fish.cubicTo(18, 15, 12, 18, 9, 20);
    fish.lineTo(1, 7);
    fish.lineTo(5, 22);
    fish.lineTo(1, 36);
    fish.lineTo(9, 25);
    fish.cubicTo(18, 31, 40, 34, 52, 30);
    fish.cubicTo(58, 28, 62, 26, 63, 23);
    QPainterPath fin;
    fin.moveTo(28, 13);
    fin.cubicTo(32, 6, 34, 3, 38, 1);
    fin.cubicTo(38, 5, 40, 9, 44, 12);
    fin.closeSubpath();
    p.setPen(ink(QColor(30, 45, 65), 1.3));
    p.setBrush(verticalGradient(QRectF(0, 0, 64, 36), QColor(110, 135, 165), QColor(70, 95, 125)));
    // Fin and body are united so that the gradient and the outline treat them as one shape.
    p.drawPath(fin.united(fish));
    p.save();
    // The belly is just a large ellipse; clipping it to the fish makes its lower edge follow the
    // body. It covers part of the outline, which is why the fish is outlined again after the
    // restore.
    p.setClipPath(fish);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 240, 245));
    p.drawEllipse(QRectF(18, 24, 50, 16));
    p.restore();
    p.setPen(ink(QColor(30, 45, 65), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(fish);
    p.setPen(ink(QColor(40, 55, 75), 1));
    for (qreal x : {38.0, 41.0, 44.0})
        p.drawLine(QPointF(x, 17), QPointF(x - 1.5, 23));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(52, 18), 2.2, 2.2);
    p.setPen(ink(QColor(30, 30, 40), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF() << QPointF(48, 26) << QPointF(61, 24.5) << QPointF(59, 27) << QPointF(57, 25.5)
                              << QPointF(55, 27.7) << QPointF(53, 26) << QPointF(51, 28));
    return c.finish();
}

QImage herpDerp()
{
    Drawing c(64, 48);
    QPainter& p = c.p;
    p.setPen(ink(QColor(40, 10, 60), 1));
    p.setBrush(QColor(90, 40, 120));
    p.drawEllipse(QPointF(18, 44), 6, 3.5);
    p.drawEllipse(QPointF(46, 44), 6, 3.5);
    QPainterPath blob;
    blob.moveTo(4, 38);
    blob.cubicTo(0, 20, 10, 6, 26, 8);
    blob.cubicTo(34, 2, 50, 4, 56, 14);
    blob.cubicTo(64, 22, 62, 36, 58, 42);
    blob.cubicTo(44, 47, 18, 47, 4, 38);
    p.setPen(ink(QColor(50, 10, 70), 1.4));
    p.setBrush(ballGradient(QRectF(2, 4, 60, 42), QColor(160, 80, 210)));
    p.drawPath(blob);
    // Mismatched googly eyes, looking two ways.
    p.setPen(ink(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 19), 9, 9);
    p.drawEllipse(QPointF(44, 22), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The left pupil is moved down and to the left of its eye's centre, the right one up and to
    // the right.
    p.drawEllipse(QPointF(19, 22), 4, 4);
    p.drawEllipse(QPointF(47, 19), 3, 3);
    QPainterPath mouth;
    mouth.moveTo(22, 33);
    mouth.quadTo(34, 40, 46, 32);
    p.setPen(ink(QColor(40, 0, 50), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
    p.setPen(ink(QColor(150, 20, 60), 1));
    p.setBrush(QColor(255, 110, 150));
    // The tongue comes after the mouth, so it covers part of the line.
    p.drawEllipse(QRectF(36, 34, 8, 9));
    return c.finish();
}

// ---------------------------------------------------------------------------
// Decorative images

QImage tree()
{
    Drawing c(96, 160);
    QPainter& p = c.p;
    QPainterPath trunk;
    trunk.moveTo(26, 159);
    // The trunk's top at y = 80 is hidden by the crown, whose lowest ball reaches down to 94; the
    // strokes of bark start at 95 or below to stay visible.
    trunk.cubicTo(38, 152, 40, 140, 40, 80);
    trunk.lineTo(56, 80);
    trunk.cubicTo(56, 140, 58, 152, 70, 159);
    trunk.closeSubpath();
    p.setPen(ink(QColor(60, 35, 15), 1.5));
    p.setBrush(horizontalGradient(QRectF(26, 0, 44, 1), QColor(150, 95, 50), QColor(95, 55, 25)));
    p.drawPath(trunk);
    p.setPen(ink(QColor(90, 55, 25), 1.2));
    p.drawLine(QPointF(46, 95), QPointF(45, 140));
    p.drawLine(QPointF(51, 110), QPointF(52, 150));
    const QColor leaves(60, 150, 50);
    p.setPen(ink(QColor(25, 75, 20), 1.5));
    // The order matters: each ball covers part of the ones before it, and as each has its own
    // highlight the crown reads as several clumps of leaves rather than one flat shape.
    for (const QRectF& crown : {QRectF(4, 38, 46, 44), QRectF(46, 38, 46, 44), QRectF(20, 52, 56, 42),
                                QRectF(14, 10, 44, 44), QRectF(40, 6, 44, 44), QRectF(26, 0, 40, 36)}) {
        p.setBrush(ballGradient(crown, leaves));
        p.drawEllipse(crown);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 220, 110, 120));
    p.drawEllipse(QRectF(32, 8, 18, 10));
    p.drawEllipse(QRectF(14, 44, 14, 8));
    return c.finish();
}

QImage skull()
{
    Drawing c(48, 48);
    QPainter& p = c.p;
    const QColor bone(240, 235, 215);
    p.setPen(ink(QColor(110, 100, 80), 1.3));
    p.setBrush(bone);
    // The jaw goes first, because the round top of the skull has to cover its upper edge.
    p.drawRoundedRect(QRectF(13, 30, 22, 15), 4, 4);
    p.setBrush(ballGradient(QRectF(5, 2, 38, 34), bone));
    p.drawEllipse(QRectF(5, 2, 38, 34));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 25));
    p.drawEllipse(QPointF(16, 21), 6, 6.5);
    p.drawEllipse(QPointF(32, 21), 6, 6.5);
    p.drawPolygon(QPolygonF() << QPointF(24, 27) << QPointF(21, 33) << QPointF(27, 33));
    p.setPen(ink(QColor(110, 100, 80), 1.2));
    for (qreal x : {19.0, 24.0, 29.0})
        p.drawLine(QPointF(x, 37), QPointF(x, 44));
    return c.finish();
}

QImage dontSign()
{
    Drawing c(56, 80);
    QPainter& p = c.p;
    // The post begins at y = 44, behind the disc that ends at 50.
    signPost(p, 28, 44, 80, 6);
    p.setPen(ink(QColor(120, 0, 0), 1.5));
    p.setBrush(ballGradient(QRectF(4, 2, 48, 48), QColor(220, 30, 30)));
    p.drawEllipse(QRectF(4, 2, 48, 48));
    p.setPen(ink(Qt::white, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(8, 6, 40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(13, 22, 30, 8));
    return c.finish();
}

// Takes its gradient from the shape's own bounding box, so boards of any form and size get the
// full range. A rotation on the painter turns the gradient along with the board. The pen and brush
// stay set.
void woodenBoard(QPainter& p, const QPolygonF& shape)
{
    p.setPen(ink(QColor(70, 42, 20), 1.5));
    p.setBrush(verticalGradient(shape.boundingRect(), QColor(205, 150, 90), QColor(150, 95, 50)));
    p.drawPolygon(shape);
}

QImage arrowUp()
{
    Drawing c(48, 72);
    QPainter& p = c.p;
    signPost(p, 24, 40, 72, 7);
    woodenBoard(p, QPolygonF() << QPointF(24, 2) << QPointF(46, 24) << QPointF(34, 24) << QPointF(34, 46)
                               << QPointF(14, 46) << QPointF(14, 24) << QPointF(2, 24));
    p.setPen(ink(QColor(130, 80, 40), 1));
    p.drawLine(QPointF(20, 28), QPointF(20, 42));
    p.drawLine(QPointF(28, 20), QPointF(28, 40));
    return c.finish();
}

// Returns an arrow pointing right within the given box. The head is 0.8 times as long as the box
// is high and the shaft fills the middle 60% of the height: for (2, 2, 68, 32) the head starts at
// x = 44.4, the shaft runs from y = 8.4 to 27.6 and the tip is at (70, 18). length has to exceed
// the head's length.
QPolygonF rightArrowBoard(qreal left, qreal top, qreal length, qreal height)
{
    const qreal head = height * 0.8;
    return QPolygonF() << QPointF(left, top + height * 0.2) << QPointF(left + length - head, top + height * 0.2)
                       << QPointF(left + length - head, top) << QPointF(left + length, top + height / 2)
                       << QPointF(left + length - head, top + height)
                       << QPointF(left + length - head, top + height * 0.8) << QPointF(left, top + height * 0.8);
}

QImage arrowRight()
{
    Drawing c(72, 56);
    QPainter& p = c.p;
    signPost(p, 22, 24, 56, 7);
    woodenBoard(p, rightArrowBoard(2, 2, 68, 32));
    p.setPen(ink(QColor(130, 80, 40), 1));
    p.drawLine(QPointF(8, 18), QPointF(40, 18));
    return c.finish();
}

QImage arrowDiagonal()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    signPost(p, 20, 30, 64, 7);
    p.save();
    // The post is drawn before this, so it stays upright. The board is laid out around the origin
    // with its middle at y = 0, and turning it by -45 degrees brings the tip from (30, 0) to about
    // (51, 9).
    p.translate(30, 30);
    p.rotate(-45);
    woodenBoard(p, rightArrowBoard(-26, -13, 56, 26));
    p.restore();
    return c.finish();
}

QImage danger()
{
    Drawing c(56, 72);
    QPainter& p = c.p;
    signPost(p, 28, 44, 72, 6);
    const QPolygonF sign = QPolygonF() << QPointF(28, 2) << QPointF(54, 48) << QPointF(2, 48);
    p.setPen(ink(QColor(20, 20, 20), 3));
    p.setBrush(verticalGradient(QRectF(0, 2, 56, 46), QColor(255, 225, 60), QColor(235, 170, 10)));
    p.drawPolygon(sign);
    exclamationMark(p, QPointF(28, 30), 22, QColor(20, 20, 20));
    return c.finish();
}

QImage bone()
{
    Drawing c(64, 28);
    QPainter& p = c.p;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(10, 9, 44, 10), 3, 3);
    for (const QPointF& knob : {QPointF(9, 8), QPointF(9, 20), QPointF(55, 8), QPointF(55, 20)}) {
        QPainterPath end;
        end.addEllipse(knob, 7, 7);
        // Adding the four knobs to one path leaves a single outline around the bone instead of
        // circles crossing the shaft.
        shape = shape.united(end);
    }
    p.setPen(ink(QColor(120, 110, 85), 1.3));
    p.setBrush(verticalGradient(QRectF(0, 0, 64, 28), QColor(255, 252, 235), QColor(215, 205, 175)));
    p.drawPath(shape);
    return c.finish();
}

QImage dino()
{
    Drawing c(128, 64);
    QPainter& p = c.p;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 80, 45, 220));
    p.drawEllipse(QRectF(1, 4, 126, 58));
    const QColor fossil(240, 230, 200);
    QPainterPath spine;
    spine.moveTo(10, 46);
    spine.cubicTo(30, 40, 40, 22, 62, 22);
    spine.cubicTo(80, 22, 90, 30, 100, 24);
    p.setPen(ink(fossil, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(spine);
    p.setPen(ink(fossil, 2));
    for (int i = 0; i < 7; ++i) {
        // The ribs hang from points between 35% and 77% of the spine's length, so they follow its
        // curve if it is changed.
        const qreal t = 0.35 + i * 0.07;
        const QPointF top = spine.pointAtPercent(t);
        // The length shrinks with the distance from the middle rib: 9.5, 11, 12.5, 14 and back
        // again.
        p.drawLine(top, top + QPointF(-2, 14 - qAbs(i - 3) * 1.5));
    }
    p.drawLine(QPointF(50, 26), QPointF(44, 48));
    p.drawLine(QPointF(44, 48), QPointF(50, 52));
    p.drawLine(QPointF(78, 26), QPointF(82, 48));
    p.drawLine(QPointF(82, 48), QPointF(88, 50));
    QPainterPath head;
    head.moveTo(98, 22);
    head.cubicTo(104, 12, 120, 14, 122, 22);
    head.lineTo(104, 30);
    head.closeSubpath();
    p.setPen(ink(fossil.darker(130), 1));
    p.setBrush(fossil);
    p.drawPath(head);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 60, 35));
    p.drawEllipse(QPointF(109, 20), 2.5, 2.5);
    return c.finish();
}

QImage dirt()
{
    Drawing c(96, 48);
    QPainter& p = c.p;
    QPainterPath mound;
    mound.moveTo(2, 47);
    mound.cubicTo(6, 24, 26, 10, 44, 14);
    mound.cubicTo(56, 4, 84, 14, 94, 47);
    mound.closeSubpath();
    p.setPen(ink(QColor(60, 35, 15), 1.4));
    p.setBrush(verticalGradient(QRectF(0, 8, 96, 40), QColor(150, 100, 55), QColor(95, 60, 30)));
    p.drawPath(mound);
    const QColor stone(165, 150, 130);
    // The stones are placed by hand within the mound and painted after it; nothing clips them to
    // its outline.
    pebble(p, QPointF(30, 32), 5, 3.5, stone);
    pebble(p, QPointF(60, 24), 3.5, 2.5, stone);
    pebble(p, QPointF(74, 38), 4, 3, stone.darker(115));
    pebble(p, QPointF(46, 41), 2.5, 2, stone);
    pebble(p, QPointF(16, 41), 2.5, 2, stone.lighter(110));
    return c.finish();
}

QImage flower()
{
    Drawing c(32, 48);
    QPainter& p = c.p;
    p.setPen(ink(QColor(40, 120, 40), 2));
    p.drawLine(QPointF(16, 47), QPointF(16, 18));
    p.setPen(ink(QColor(30, 100, 30), 1));
    p.setBrush(QColor(80, 180, 60));
    p.save();
    // The origin moves to the point on the stem where the leaf grows, so the rotation keeps that
    // end attached. The left leaf extends to negative x and is turned by -35, the right one to
    // positive x and by 35, which makes both tips droop.
    p.translate(16, 36);
    p.rotate(-35);
    p.drawEllipse(QRectF(-12, -3.5, 12, 7));
    p.restore();
    p.save();
    p.translate(16, 30);
    p.rotate(35);
    p.drawEllipse(QRectF(0, -3.5, 12, 7));
    p.restore();
    p.setPen(ink(QColor(170, 30, 100), 1));
    p.setBrush(QColor(250, 110, 180));
    // Six petals at 60 degree steps on a circle of radius 7. They overlap in the middle, where the
    // yellow centre painted last covers them.
    for (int i = 0; i < 6; ++i) {
        const qreal a = qDegreesToRadians(i * 60.0);
        p.drawEllipse(QPointF(16 + std::cos(a) * 7, 13 + std::sin(a) * 7), 5, 5);
    }
    p.setPen(ink(QColor(180, 120, 0), 1));
    p.setBrush(QColor(255, 215, 50));
    p.drawEllipse(QPointF(16, 13), 4.5, 4.5);
    return c.finish();
}

QImage mushroom()
{
    Drawing c(48, 48);
    QPainter& p = c.p;
    p.setPen(ink(QColor(120, 100, 70), 1.2));
    p.setBrush(horizontalGradient(QRectF(17, 0, 14, 1), QColor(255, 250, 230), QColor(210, 195, 160)));
    p.drawRoundedRect(QRectF(17, 24, 14, 22), 5, 5);
    QPainterPath cap;
    cap.moveTo(2, 28);
    cap.cubicTo(2, 4, 46, 4, 46, 28);
    // Closes the cap with a slightly sagging lower edge, which reaches y = 31 in the middle and
    // covers the top of the stem at 24.
    cap.quadTo(24, 34, 2, 28);
    p.setPen(ink(QColor(110, 10, 10), 1.3));
    p.setBrush(ballGradient(QRectF(2, 6, 44, 26), QColor(220, 30, 30)));
    p.drawPath(cap);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 240));
    p.drawEllipse(QPointF(14, 17), 4, 3.5);
    p.drawEllipse(QPointF(27, 12), 3.5, 3);
    p.drawEllipse(QPointF(37, 20), 3, 3);
    p.drawEllipse(QPointF(24, 23), 2.2, 2);
    return c.finish();
}

QImage nuclear()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    const QRectF barrel(12, 8, 40, 54);
    p.setPen(ink(QColor(90, 70, 0), 1.4));
    QLinearGradient paint(barrel.topLeft(), barrel.topRight());
    paint.setColorAt(0, QColor(200, 160, 20));
    paint.setColorAt(0.35, QColor(255, 225, 70));
    paint.setColorAt(1, QColor(170, 130, 10));
    p.setBrush(paint);
    p.drawRoundedRect(barrel, 4, 4);
    p.setPen(ink(QColor(120, 95, 10), 2));
    p.drawLine(QPointF(13, 20), QPointF(51, 20));
    p.drawLine(QPointF(13, 52), QPointF(51, 52));
    // Trefoil
    const QPointF centre(32, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 25, 25));
    for (int i = 0; i < 3; ++i) {
        QPainterPath blade;
        blade.moveTo(centre);
        // The blades start at 60, 180 and 300 degrees and are each 60 wide, so they are centred on
        // 90 (straight up), 210 and 330. Starting from the centre makes each a wedge.
        blade.arcTo(QRectF(centre.x() - 12, centre.y() - 12, 24, 24), 90 - 30 + i * 120, 60);
        blade.closeSubpath();
        p.drawPath(blade);
    }
    p.setBrush(QColor(255, 225, 70));
    // A disc in the barrel's bright yellow separates the blades from the dot in the middle; it
    // must come between the two.
    p.drawEllipse(centre, 4, 4);
    p.setBrush(QColor(25, 25, 25));
    p.drawEllipse(centre, 2.5, 2.5);
    // Ooze over the rim.
    QPainterPath ooze;
    ooze.moveTo(12, 8);
    ooze.lineTo(52, 8);
    ooze.lineTo(52, 12);
    ooze.quadTo(46, 12, 45, 18);
    ooze.quadTo(42, 20, 41, 13);
    ooze.quadTo(30, 12, 26, 22);
    ooze.quadTo(22, 24, 21, 13);
    // The drips are one closed shape that hangs from the barrel's top; the ellipse painted after
    // it covers the straight upper edge.
    ooze.lineTo(12, 12);
    ooze.closeSubpath();
    p.setPen(ink(QColor(30, 110, 10), 1));
    p.setBrush(QColor(120, 240, 50));
    p.drawPath(ooze);
    p.drawEllipse(QRectF(10, 3, 44, 8));
    return c.finish();
}

// Draws a rock of any size from fractions of its width and height. The two facets reuse corners of
// the outline, so moving one of those corners means changing it in both places.
QImage rock(int width, int height, const QColor& colour, bool moss)
{
    Drawing c(width, height);
    QPainter& p = c.p;
    // Scaling by the size minus 1 puts fraction 1 on the last pixel instead of just outside the
    // picture.
    auto point = [&](qreal fx, qreal fy) { return QPointF(fx * (width - 1), fy * (height - 1)); };
    const QPolygonF outline = QPolygonF() << point(0.02, 1) << point(0.06, 0.55) << point(0.22, 0.18)
                                          << point(0.48, 0.03) << point(0.74, 0.1) << point(0.93, 0.42)
                                          << point(0.99, 1);
    // Dividing by 60.0 keeps the fraction: a width of 128 gives a pen of 2.13, one of 80 gives
    // 1.33, and 40 is raised to the minimum of 1.
    p.setPen(ink(colour.darker(220), qMax(1.0, width / 60.0)));
    QLinearGradient stone(point(0.2, 0.1), point(0.8, 1));
    stone.setColorAt(0, colour.lighter(135));
    stone.setColorAt(1, colour.darker(140));
    p.setBrush(stone);
    p.drawPolygon(outline);
    p.setPen(Qt::NoPen);
    // The facets are translucent, so the gradient of the stone beneath still shows through them.
    p.setBrush(withAlpha(colour.darker(150), 150));
    p.drawPolygon(QPolygonF() << point(0.55, 0.45) << point(0.93, 0.42) << point(0.99, 1) << point(0.6, 1));
    p.setBrush(withAlpha(colour.lighter(150), 140));
    p.drawPolygon(QPolygonF() << point(0.22, 0.18) << point(0.48, 0.03) << point(0.55, 0.45)
                              << point(0.3, 0.5));
    p.setPen(ink(colour.darker(170), qMax(1.0, width / 90.0)));
    p.drawLine(point(0.3, 0.5), point(0.55, 0.45));
    p.drawLine(point(0.55, 0.45), point(0.6, 1));
    if (moss) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 160, 60, 220));
        p.drawEllipse(QRectF(point(0.3, 0.03), point(0.62, 0.16)));
        p.drawEllipse(QRectF(point(0.55, 0.07), point(0.8, 0.18)));
    }
    return c.finish();
}

QImage rockBig()
{
    return rock(128, 96, QColor(130, 135, 150), true);
}

QImage rockMedium()
{
    return rock(80, 56, QColor(150, 140, 130), false);
}

QImage rockSmall()
{
    return rock(40, 28, QColor(140, 125, 110), false);
}

QImage root()
{
    Drawing c(96, 64);
    QPainter& p = c.p;
    // One root: where it ends, the control point that bends it and its thickness. All of them
    // start at the top middle, at (48, 0).
    struct Strand {
        QPointF end;
        QPointF bend;
        qreal width;
    };
    const Strand strands[] = {{QPointF(6, 58), QPointF(20, 10), 6}, {QPointF(30, 62), QPointF(40, 30), 5},
                              {QPointF(62, 60), QPointF(50, 30), 5}, {QPointF(92, 52), QPointF(78, 8), 6},
                              {QPointF(78, 63), QPointF(64, 40), 3}, {QPointF(16, 36), QPointF(30, 14), 3}};
    // Goes over the roots twice: first all of them dark and 2 pixels wider, then all of them
    // lighter, which leaves a dark rim of 1 pixel on each side. Doing both colours root by root
    // would draw rims across roots already painted.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Strand& s : strands) {
            QPainterPath strand;
            strand.moveTo(48, 0);
            strand.quadTo(s.bend, s.end);
            p.setPen(ink(pass == 0 ? QColor(70, 40, 15) : QColor(150, 95, 50), pass == 0 ? s.width + 2 : s.width));
            p.setBrush(Qt::NoBrush);
            p.drawPath(strand);
        }
    }
    return c.finish();
}

QImage hornedSkull()
{
    Drawing c(64, 48);
    QPainter& p = c.p;
    const QColor bone(235, 225, 200);
    p.setPen(ink(QColor(110, 95, 70), 1.2));
    p.setBrush(verticalGradient(QRectF(0, 0, 64, 20), bone, QColor(190, 175, 140)));
    // Mirrors the horn by multiplying its offsets from the middle, x = 32, by -1 and 1. The horns
    // start 10 pixels out, inside the head, which is painted later and hides their roots.
    for (int side : {-1, 1}) {
        QPainterPath horn;
        horn.moveTo(32 + side * 10, 12);
        horn.cubicTo(32 + side * 22, 16, 32 + side * 30, 12, 32 + side * 31, 1);
        horn.cubicTo(32 + side * 26, 8, 32 + side * 20, 6, 32 + side * 10, 5);
        horn.closeSubpath();
        p.drawPath(horn);
    }
    QPainterPath head;
    head.moveTo(18, 8);
    head.cubicTo(26, 2, 38, 2, 46, 8);
    head.cubicTo(46, 22, 40, 30, 38, 44);
    head.quadTo(32, 48, 26, 44);
    head.cubicTo(24, 30, 18, 22, 18, 8);
    p.setBrush(verticalGradient(QRectF(18, 2, 28, 46), bone.lighter(105), QColor(205, 190, 160)));
    p.drawPath(head);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(45, 35, 25));
    p.drawEllipse(QPointF(26, 16), 4, 5);
    p.drawEllipse(QPointF(38, 16), 4, 5);
    p.drawEllipse(QPointF(29.5, 40), 1.6, 2.4);
    p.drawEllipse(QPointF(34.5, 40), 1.6, 2.4);
    return c.finish();
}

QImage owl()
{
    Drawing c(48, 64);
    QPainter& p = c.p;
    p.setPen(ink(QColor(60, 35, 15), 3));
    // The branch is painted first, so the owl sits in front of it.
    p.drawLine(QPointF(0, 60), QPointF(48, 58));
    const QColor feathers(140, 95, 55);
    p.setPen(ink(QColor(60, 35, 15), 1.3));
    p.setBrush(feathers.darker(115));
    p.drawPolygon(QPolygonF() << QPointF(8, 16) << QPointF(6, 2) << QPointF(17, 11));
    p.drawPolygon(QPolygonF() << QPointF(40, 16) << QPointF(42, 2) << QPointF(31, 11));
    p.setBrush(ballGradient(QRectF(5, 8, 38, 50), feathers));
    p.drawEllipse(QRectF(5, 8, 38, 50));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 195, 150));
    p.drawEllipse(QRectF(13, 30, 22, 25));
    p.setPen(ink(QColor(160, 120, 80), 1));
    // A grid of three by three small feather marks, 6 pixels apart, starting at (18, 36).
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 3; ++i) {
            const QPointF v(18 + i * 6, 36 + row * 6);
            p.drawPolyline(QPolygonF() << v + QPointF(-2, -1.5) << v << v + QPointF(2, -1.5));
        }
    for (int side : {-1, 1}) {
        const QPointF eye(24 + side * 8, 22);
        p.setPen(ink(QColor(60, 35, 15), 1));
        p.setBrush(QColor(240, 225, 200));
        p.drawEllipse(eye, 8, 8);
        p.setBrush(QColor(250, 170, 20));
        p.drawEllipse(eye, 5.5, 5.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(eye, 3, 3);
        p.setBrush(Qt::white);
        // The same offset for both eyes, so the two highlights lie on the same side.
        p.drawEllipse(eye + QPointF(-1.2, -1.2), 1, 1);
    }
    p.setPen(ink(QColor(120, 80, 0), 0.8));
    p.setBrush(QColor(240, 170, 40));
    p.drawPolygon(QPolygonF() << QPointF(21, 28) << QPointF(27, 28) << QPointF(24, 34));
    p.setPen(ink(QColor(200, 140, 20), 1.6));
    for (qreal x : {18.0, 22.0, 26.0, 30.0})
        p.drawLine(QPointF(x, 55), QPointF(x, 59));
    return c.finish();
}

QImage ruin()
{
    Drawing c(192, 128);
    QPainter& p = c.p;
    const QColor stone(165, 160, 150);
    const QPen seams = ink(QColor(90, 85, 80), 1.2);
    // Grass at the foot
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 150, 60));
    p.drawEllipse(QRectF(0, 112, 192, 20));
    // Arch
    QPainterPath arch;
    arch.moveTo(16, 122);
    arch.lineTo(16, 60);
    // The arch is a single outline: up the left side, over the top, down the right side, then back
    // through the opening. Both arcs have their middle at y = 60, where the straight sides end.
    arch.arcTo(QRectF(16, 8, 132, 104), 180, -180);
    arch.lineTo(148, 122);
    arch.lineTo(124, 122);
    arch.lineTo(124, 60);
    // Positive sweep, so this arc runs back from right to left over the top and leaves the opening
    // free.
    arch.arcTo(QRectF(40, 32, 84, 56), 0, 180);
    arch.lineTo(40, 122);
    arch.closeSubpath();
    p.setPen(ink(QColor(70, 65, 60), 1.5));
    p.setBrush(verticalGradient(QRectF(0, 8, 192, 114), stone.lighter(115), stone.darker(125)));
    p.drawPath(arch);
    p.setPen(seams);
    for (qreal y : {74.0, 90.0, 106.0}) {
        p.drawLine(QPointF(16, y), QPointF(40, y));
        p.drawLine(QPointF(124, y), QPointF(148, y));
    }
    for (int i = 1; i < 7; ++i) {
        // Splits the half circle into seven stones with six joints, the first at about 154
        // degrees. The sines are negated below because y grows downwards.
        const qreal a = qDegreesToRadians(180.0 - i * 180.0 / 7);
        const QPointF c0(82, 60);
        // The radii repeat those of the two arcs: 42 and 28 are half of 84 x 56, 66 and 52 half of
        // 132 x 104. The joints only reach both edges as long as these agree.
        p.drawLine(c0 + QPointF(std::cos(a) * 42, -std::sin(a) * 28), c0 + QPointF(std::cos(a) * 66, -std::sin(a) * 52));
    }
    // A broken column beside the arch.
    const QRectF column(160, 70, 22, 52);
    p.setPen(ink(QColor(70, 65, 60), 1.5));
    p.setBrush(horizontalGradient(column, stone.lighter(120), stone.darker(130)));
    // The jagged points between the two lower corners are the broken upper end of the column.
    p.drawPolygon(QPolygonF() << column.bottomLeft() << QPointF(160, 78) << QPointF(168, 70) << QPointF(174, 76)
                              << QPointF(182, 72) << column.bottomRight());
    p.setPen(seams);
    for (qreal x : {166.0, 171.0, 176.0})
        p.drawLine(QPointF(x, 80), QPointF(x, 120));
    // Moss on top.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 165, 60, 230));
    p.drawEllipse(QRectF(50, 5, 40, 12));
    p.drawEllipse(QRectF(80, 8, 30, 10));
    p.drawEllipse(QRectF(12, 52, 10, 20));
    p.drawEllipse(QRectF(158, 66, 14, 8));
    return c.finish();
}

QImage hint()
{
    Drawing c(48, 64);
    QPainter& p = c.p;
    // The post starts at y = 36, behind the board that ends at 40.
    signPost(p, 24, 36, 64, 6);
    const QRectF board(2, 2, 44, 38);
    p.setPen(ink(QColor(70, 42, 20), 1.5));
    p.setBrush(verticalGradient(board, QColor(110, 170, 230), QColor(50, 100, 180)));
    p.drawRoundedRect(board, 5, 5);
    questionMark(p, QPointF(24, 22), 22, QColor(255, 240, 120));
    return c.finish();
}

QImage stump()
{
    Drawing c(64, 48);
    QPainter& p = c.p;
    QPainterPath body;
    body.moveTo(10, 12);
    body.lineTo(54, 12);
    body.cubicTo(54, 30, 56, 40, 63, 47);
    body.lineTo(1, 47);
    body.cubicTo(8, 40, 10, 30, 10, 12);
    p.setPen(ink(QColor(55, 32, 12), 1.4));
    p.setBrush(horizontalGradient(QRectF(0, 0, 64, 1), QColor(150, 95, 50), QColor(90, 55, 25)));
    p.drawPath(body);
    p.setPen(ink(QColor(80, 48, 20), 1.2));
    // The lines of bark lean away from the middle as they go down, following the flared foot: the
    // one at x = 20 ends 2.4 pixels further left, the one at 43 ends 2.2 further right.
    for (qreal x : {20.0, 31.0, 43.0})
        p.drawLine(QPointF(x, 20), QPointF(x + (x - 32) * 0.2, 44));
    p.setPen(ink(QColor(120, 80, 40), 1.2));
    p.setBrush(QColor(225, 185, 125));
    // The middle of this ellipse is at y = 12, the level of the body's straight upper edge, so it
    // covers that edge and looks like the cut surface.
    p.drawEllipse(QRectF(10, 5, 44, 14));
    p.setBrush(Qt::NoBrush);
    p.setPen(ink(QColor(170, 120, 70), 1));
    p.drawEllipse(QRectF(18, 8, 28, 8));
    p.drawEllipse(QRectF(26, 10.5, 12, 3.5));
    return c.finish();
}

// ---------------------------------------------------------------------------
// Stars and the window icon

QImage star(const QColor& fill, const QColor& line)
{
    Drawing c(16, 16);
    c.p.setPen(ink(line, 1.2));
    c.p.setBrush(fill);
    // The centre is a little below the middle because a five-pointed star reaches less far down
    // than up. With a radius of 7.4 its tips lie at y = 1.2 and 14.6, which leaves nearly equal
    // margins in 16 pixels.
    c.p.drawPolygon(starPolygon(QPointF(8, 8.6), 7.4, 3.2));
    return c.finish();
}

QImage emptyStar()
{
    // A transparent fill leaves only the grey outline.
    return star(Qt::transparent, QColor(130, 130, 140));
}

QImage fullStar()
{
    return star(QColor(255, 200, 30), QColor(185, 110, 0));
}

QImage hoverStar()
{
    return star(QColor(90, 180, 255), QColor(20, 90, 190));
}

QImage appIcon()
{
    Drawing c(64, 64);
    QPainter& p = c.p;
    const QRectF tile(1, 1, 62, 62);
    p.setPen(ink(QColor(20, 60, 80), 2));
    p.setBrush(verticalGradient(tile, QColor(110, 200, 230), QColor(40, 120, 170)));
    p.drawRoundedRect(tile, 12, 12);
    p.setPen(ink(QColor(255, 255, 255, 60), 1));
    for (int i = 1; i < 4; ++i) {
        p.drawLine(QPointF(i * 16, 3), QPointF(i * 16, 61));
        p.drawLine(QPointF(3, i * 16), QPointF(61, i * 16));
    }
    // Reuses the normal creature, scaled down from 56 to 48 pixels, on top of the faint grid.
    p.drawImage(QRectF(8, 12, 48, 48), vontrelNormal());
    p.setPen(ink(QColor(185, 110, 0), 1));
    p.setBrush(QColor(255, 210, 40));
    p.drawPolygon(starPolygon(QPointF(51, 13), 9, 4));
    return c.finish();
}

// ---------------------------------------------------------------------------

struct Picture {
    // A path relative to the image folder, with forward slashes. It is also the key that draw()
    // looks up.
    const char* fileName;
    QImage (*draw)();
};

// The single list behind all three public functions: a new picture needs its drawing function
// above and one entry here. Names are compared exactly, including upper and lower case, and two
// entries differ in nothing but case while giving different pictures. The order here is the order
// of fileNames() and of writing.
const Picture pictures[] = {
    {"vontrels/dog_01_normal.png", vontrelNormal},
    {"vontrels/.png", vontrela},
    {"vontrels/dog_02_big.png", vontrelFat},
    {"vontrels/dog_10_inverse.png", vontrelInverted},
    {"vontrels/dog_09_small.png", vontrelSmall},
    {"vontrels/dog_06_sprinter.png", vontrelSprinter},
    {"vontrels/dog_03_evel.png", vontrelEvil},
    {"vontrels/dog_04_gohst.png", vontrelGhost},
    {"vontrels/dog_05_bone.png", vontrelDiver},
    {"vontrels/dog_07_jumper.png", vontrelJumper},
    {"vontrels/dog_08_ball.png", vontrelBall},

    {"entities/box.png", boxEarth},
    {"entities/bombdoor.png", boxBombDoor},
    {"entities/movingbox.png", boxMoving},
    {"entities/invisiblebox.png", boxGlassIcon},
    {"entities/InvisibleBox.png", boxInvisibleWall},
    {"entities/spawner.png", spawner},
    {"entities/portal001_1.png", goal},
    {"entities/fire001.png", firetrap},
    {"entities/key001.png", key},
    {"entities/block001_1.png", lockBlock},
    {"entities/trampoline001.png", trampoline},
    {"entities/door001.png", door},
    {"entities/portal.png", portal},
    {"entities/area001_1.png", greenSlime},
    {"entities/switch001.png", leverSwitch},
    {"entities/schalter001_rot.png", pushButton},
    {"entities/area001_2.png", noJump},
    {"entities/alcohol.png", alcohol},
    {"entities/airtank.png", airTank},
    {"entities/area001_3.png", accelerator},
    {"entities/salad.png", salad},
    {"entities/burger.png", burger},
    {"entities/bomb001.png", bomb},
    {"entities/enemy001.png", banBan},
    {"entities/enemy003.png", herpDerp},
    {"entities/enemy002.png", shark},
    {"entities/spikes001.png", spikes},
    {"entities/sexup.png", sexUp},
    {"entities/pogostick.png", pogoStick},
    {"entities/trophy.png", trophy},
    {"entities/egg.png", egg},
    {"entities/water.png", water},
    {"entities/portal002_0.png", smallPortal},
    {"entities/areaconstraint.png", areaConstraint},

    {"images/tree001_1.png", tree},
    {"images/skull.png", skull},
    {"images/dont.png", dontSign},
    {"images/arrow_up.png", arrowUp},
    {"images/arrow_right.png", arrowRight},
    {"images/arrow_diag.png", arrowDiagonal},
    {"images/danger.png", danger},
    {"images/texture_deco_1.png", bone},
    {"images/texture_deco_3.png", dino},
    {"images/texture_deco_7.png", dirt},
    {"images/flower.png", flower},
    {"images/mushroom001_1.png", mushroom},
    {"images/texture_deco_4.png", nuclear},
    {"images/rock_big_1.png", rockBig},
    {"images/rock_medium_1.png", rockMedium},
    {"images/rock_small_1.png", rockSmall},
    {"images/texture_deco_2.png", root},
    {"images/texture_deco_6.png", hornedSkull},
    {"images/texture_deco_5.png", owl},
    {"images/big_objects_001.png", ruin},
    {"images/hint.png", hint},
    {"images/stump.png", stump},

    {"star0.png", emptyStar},
    {"star1.png", fullStar},
    {"star2.png", hoverStar},
    {"icon.png", appIcon},
};

} // namespace

// Returns the names in the order of the table. They are read as Latin-1, here and in the other two
// functions, so names in the table should stay within plain ASCII.
QStringList ArtworkGenerator::fileNames()
{
    QStringList names;
    for (const Picture& picture : pictures)
        names << QString::fromLatin1(picture.fileName);
    return names;
}

// Searches the table from the start and paints the first match anew on each call, so callers that
// need a picture often should keep it. An unknown name gives a null image, which can be told by
// isNull().
QImage ArtworkGenerator::draw(const QString& fileName)
{
    for (const Picture& picture : pictures) {
        if (fileName == QLatin1String(picture.fileName))
            return picture.draw();
    }
    return QImage();
}

// Writes all pictures below the folder as PNG files and creates folders as needed. A failure
// doesn't stop the run: the remaining pictures are still tried, and the result is true only if
// each one was written. errors may be null; otherwise one message per failure is added to what the
// list already holds.
bool ArtworkGenerator::writeAll(const QString& imgFolder, QStringList* errors)
{
    bool ok = true;
    // Captures by reference, so it clears the ok flag of the function around it even when there is
    // no list to write to.
    auto fail = [&](const QString& message) {
        ok = false;
        if (errors)
            errors->append(message);
    };
    const QDir root(imgFolder);
    for (const Picture& picture : pictures) {
        const QString path = root.filePath(QString::fromLatin1(picture.fileName));
        const QString folder = QFileInfo(path).absolutePath();
        // Names in the table contain subfolders, and saving an image doesn't create them. mkpath()
        // also succeeds when the folder already exists, so repeating it for each picture does no
        // harm.
        if (!QDir().mkpath(folder)) {
            fail(QStringLiteral("cannot create folder %1").arg(folder));
            continue;
        }
        if (!picture.draw().save(path, "PNG"))
            fail(QStringLiteral("cannot write %1").arg(path));
    }
    return ok;
}
