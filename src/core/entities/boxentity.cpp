#include "boxentity.h"

#include "imagecache.h"
#include "mapmath.h"
#include "path.h"
#include "xmlelement.h"

#include <QCache>
#include <QPainter>
#include <QtMath>

#include <climits>
#include <cstdlib>

namespace {

// Where each piece sits on the 100 by 100 sheet. Rows and columns 16, 49, 82
// and 83 separate the pieces and are never drawn.
const QRect topLeftCorner(0, 0, 16, 16);
const QRect topRightCorner(84, 0, 16, 16);
const QRect bottomLeftCorner(0, 84, 16, 16);
const QRect bottomRightCorner(84, 84, 16, 16);
const QRect topEdge[2] = {QRect(17, 0, 32, 16), QRect(50, 0, 32, 16)};
const QRect bottomEdge[2] = {QRect(17, 84, 32, 16), QRect(50, 84, 32, 16)};
const QRect leftEdge[2] = {QRect(0, 17, 16, 32), QRect(0, 50, 16, 32)};
const QRect rightEdge[2] = {QRect(84, 17, 16, 32), QRect(84, 50, 16, 32)};
const QRect interior[4] = {QRect(17, 17, 32, 32), QRect(17, 50, 32, 32), QRect(50, 17, 32, 32),
                           QRect(50, 50, 32, 32)};

constexpr qint64 pieceStep = 32;

// Composed pictures larger than this (device pixels a side) are not worth keeping.
constexpr qreal MaxReducedSide = 1024;
// Up to this many bytes of composed pictures stay around.
constexpr int ReducedBudget = 16 * 1024 * 1024;

struct ReducedKey {
    qint64 picture;
    qint64 width;
    qint64 height;
    qint64 scale; // device pixels per unit, in 1/65536
    bool operator==(const ReducedKey& other) const
    {
        return picture == other.picture && width == other.width && height == other.height && scale == other.scale;
    }
};

uint qHash(const ReducedKey& key, uint seed = 0)
{
    return ::qHash(key.picture, seed) ^ ::qHash((key.width * 31 + key.height) * 131 + key.scale, seed);
}

QCache<ReducedKey, QImage>& reducedPictures()
{
    static QCache<ReducedKey, QImage> pictures(ReducedBudget);
    return pictures;
}

// How many 32-unit steps start below span: the iterations of "off = 0, 32, ...
// while off < span".
qint64 stepsBelow(qint64 span)
{
    return span > 0 ? (span + pieceStep - 1) / pieceStep : 0;
}

// The steps n in [0, count) whose 32-wide piece at base + 32 n can reach into
// [low, high]. Only those are drawn: a box read from a file may be billions of
// units long, and walking every piece of it would freeze the editor.
struct StepRange {
    qint64 first = 0;
    qint64 end = 0;
};

StepRange visibleSteps(qint64 base, qint64 count, qreal low, qreal high)
{
    StepRange range;
    range.first = qBound<qint64>(0, qint64(std::floor((low - base) / pieceStep)) - 1, count);
    range.end = qBound<qint64>(range.first, qint64(std::ceil((high - base) / pieceStep)) + 1, count);
    return range;
}

} // namespace

BoxEntity::BoxEntity(const QString& typeName, bool invisible)
    // Never seeded: the same actions after start-up give the same seeds, as the game expects.
    : BoxEntity(typeName, invisible, std::rand() % 32768)
{
}

BoxEntity::BoxEntity(const QString& typeName, bool invisible, int seed)
    : Entity(typeName, KindEntity, QPoint(20, 20), true)
{
    this->invisible = invisible;
    snapStep = QSize(32, 32);
    // Every box starts 64 by 64, whatever the size of its sheet.
    Entity::setSizeSnapped(64, 64);
    path = nullptr;
    if (invisible)
        image = ImageCache::load(QStringLiteral("img/entities/InvisibleBox.png"));
    attributes.insert(QStringLiteral("top"), QStringLiteral("1"));
    attributes.insert(QStringLiteral("left"), QStringLiteral("1"));
    attributes.insert(QStringLiteral("bottom"), QStringLiteral("1"));
    attributes.insert(QStringLiteral("right"), QStringLiteral("1"));
    // The flag, not this entry, decides what is written for an invisible box.
    attributes.insert(QStringLiteral("invisible"), QStringLiteral("0"));
    attributes.insert(QStringLiteral("seed"), QString::number(seed));
    if (typeName == QLatin1String("MovingBox")) {
        path = new Path;
        path->horizontal = false;
        path->setOrigin(QPoint(20, 20));
        path->addPoint(0, 0);
        path->addPoint(200, 0);
        attributes.insert(QStringLiteral("speed"), QStringLiteral("1.0"));
        attributes.insert(QStringLiteral("onetime"), QStringLiteral("0"));
        attributes.insert(QStringLiteral("oneway"), QStringLiteral("0"));
    }
}

void BoxEntity::paint(QPainter* painter)
{
    if (!paintPlaceholder(painter) && !image.isNull() && !paintReduced(painter))
        paintPieces(painter, position.x(), position.y(), visibleMapArea(painter));
    paintHandles(painter);
    if (isSelected() && path)
        path->paint(painter);
}

bool BoxEntity::paintReduced(QPainter* painter)
{
    if (!drawsReduced(painter))
        return false;
    const QTransform world = painter->worldTransform();
    const qreal s = world.m11();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const qint64 w = size_.width();
    const qint64 h = size_.height();
    // The last pieces may reach a piece past the right and bottom edges;
    // a box under one piece high or wide draws pieces above or left of itself.
    const qreal pixelsWide = (w + pieceStep) * s * ratio;
    const qreal pixelsHigh = (h + pieceStep) * s * ratio;
    if (w < pieceStep || h < pieceStep || pixelsWide > MaxReducedSide || pixelsHigh > MaxReducedSide)
        return false;
    if (!mayShow(QRectF(QPointF(position), QSizeF(qreal(w + pieceStep), qreal(h + pieceStep)))))
        return true;
    const ReducedKey key{image.cacheKey(), w, h, qRound64(s * ratio * 65536)};
    QImage composed;
    if (const QImage* kept = reducedPictures().object(key)) {
        composed = *kept;
    } else {
        composed = QImage(qCeil(pixelsWide) + 1, qCeil(pixelsHigh) + 1, QImage::Format_ARGB32_Premultiplied);
        composed.fill(Qt::transparent);
        {
            QPainter sheet(&composed);
            sheet.scale(s * ratio, s * ratio);
            paintPieces(&sheet, 0, 0, QRectF(0, 0, w + pieceStep, h + pieceStep));
        }
        composed.setDevicePixelRatio(ratio);
        reducedPictures().insert(key, new QImage(composed), int(qMin<qint64>(composed.sizeInBytes(), INT_MAX)));
    }
    const QPointF corner = world.map(QPointF(qreal(position.x()), qreal(position.y())));
    painter->setWorldTransform(QTransform());
    painter->drawImage(corner, composed);
    painter->setWorldTransform(world);
    return true;
}

void BoxEntity::paintPieces(QPainter* painter, qint64 x, qint64 y, const QRectF& visible)
{
    // 64 bits throughout: a box at the limits of int must not wrap around.
    const qint64 w = size_.width();
    const qint64 h = size_.height();
    const QImage sheet = ImageCache::transformed(image, image.size(), false, false, drawingOf(painter));
    auto draw = [&](qint64 px, qint64 py, const QRect& piece) {
        painter->drawImage(QPointF(px, py), sheet, piece);
    };
    draw(x, y, topLeftCorner);
    draw(x, y + h - 16, bottomLeftCorner);

    // Top and bottom edges alternate their two pieces.
    const qint64 edgeCount = stepsBelow(w - 32);
    const StepRange edgeSteps = visibleSteps(x + 16, edgeCount, visible.left(), visible.right());
    for (qint64 n = edgeSteps.first; n < edgeSteps.end; ++n) {
        const qint64 px = x + 16 + n * pieceStep;
        draw(px, y, topEdge[n % 2]);
        draw(px, y + h - 16, bottomEdge[n % 2]);
    }
    // The piece index the edge loop ended with carries on into the sides and the interior.
    const int i = int(edgeCount % 2);
    const qint64 rx = x + 16 + edgeCount * pieceStep;
    draw(rx, y, topRightCorner);
    draw(rx, y + h - 16, bottomRightCorner);

    // Sides and interior share their rows; a box no taller than 32 has none.
    const qint64 rowCount = stepsBelow(h - 32);
    const StepRange rowSteps = visibleSteps(y + 16, rowCount, visible.top(), visible.bottom());
    for (qint64 n = rowSteps.first; n < rowSteps.end; ++n) {
        const qint64 py = y + 16 + n * pieceStep;
        draw(x, py, leftEdge[i]);
        draw(x + w - 16, py, rightEdge[1 - i]);
    }

    if (w > 48) {
        // At least one column; the interior index runs on from column to column.
        const qint64 columnCount = qMax<qint64>(1, stepsBelow(w - 48));
        const StepRange columnSteps = visibleSteps(x + 16, columnCount, visible.left(), visible.right());
        for (qint64 c = columnSteps.first; c < columnSteps.end; ++c) {
            const qint64 px = x + 16 + c * pieceStep;
            for (qint64 r = rowSteps.first; r < rowSteps.end; ++r) {
                const qint64 k = (i + c * rowCount + r) % 4;
                draw(px, y + 16 + r * pieceStep, interior[k]);
            }
        }
    }
}

void BoxEntity::addPaintedBounds(PaintedBounds& painted)
{
    if (pictureMissing()) {
        painted.areas.append(rect());
    } else if (!image.isNull()) {
        // Pieces start 16 before the far edges and the last ones may run a piece past them.
        const qint64 x = position.x();
        const qint64 y = position.y();
        const qint64 w = size_.width();
        const qint64 h = size_.height();
        painted.areas.append(
            spanOf(qMin(x, x + w - 16), qMin(y, y + h - 16), qMax(x + 32, x + w + 32), qMax(y + 32, y + h + 32)));
    }
    addSelectionBounds(painted);
}

bool BoxEntity::writeXml(XmlElement& element)
{
    // The game knows no invisible box type: an invisible wall is a box with the flag set.
    if (typeName_ == QLatin1String("InvisibleBox"))
        typeName_ = QStringLiteral("Box");
    baseXml(element);
    if (invisible)
        element.setAttribute(QStringLiteral("invisible"), QStringLiteral("1"));
    if (typeName_ == QLatin1String("MovingBox") && path) {
        // The box's own position is the first point of its route and is not repeated.
        const QPoint origin = path->origin();
        bool first = true;
        for (const QPoint& point : qAsConst(path->points)) {
            if (first) {
                first = false;
                continue;
            }
            XmlElement pos(QStringLiteral("Pos"));
            pos.setAttribute(QStringLiteral("x"), MapMath::add(point.x(), origin.x()));
            pos.setAttribute(QStringLiteral("y"), MapMath::add(point.y(), origin.y()));
            element.appendChild(std::move(pos));
        }
    }
    return true;
}
