#include "entity.h"

#include "entitytypes.h"
#include "imagecache.h"
#include "mapmath.h"
#include "maprenderer.h"
#include "path.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <limits>

Entity::Entity()
{
    init(QString(), KindNone, QPoint(0, 0), false, false, false);
}

Entity::Entity(const QString& typeName, int kind, QPoint position, bool resizable)
{
    init(typeName, kind, position, resizable, false, false);
}

Entity::Entity(const QString& typeName, int kind, QPoint position, bool resizable,
               bool resizableHorizontally, bool resizableVertically)
{
    init(typeName, kind, position, resizable, resizableHorizontally, resizableVertically);
}

namespace {
thread_local bool destroyingUnwatched = false;
} // namespace

Entity::UnwatchedDestruction::UnwatchedDestruction()
    : outer(destroyingUnwatched)
{
    destroyingUnwatched = true;
}

Entity::UnwatchedDestruction::~UnwatchedDestruction()
{
    destroyingUnwatched = outer;
}

Entity::~Entity()
{
    if (watcher && !destroyingUnwatched)
        watcher->entityDestroyed(this);
    // A dummy shares its target's path and clears its own pointer before this runs.
    delete path;
    SelectionMarks::giveBack(markSlot);
}

void Entity::init(const QString& typeName, int kind, QPoint position, bool resizable,
                  bool resizableHorizontally, bool resizableVertically)
{
    path = nullptr;
    connectedSwitch = nullptr;
    if (kind == KindVontrel)
        attributes.insert(QStringLiteral("leader"), QStringLiteral("0"));
    image = ImageCache::forType(kind, typeName);
    typeName_ = typeName;
    kind_ = kind;
    this->position = position;
    direction = 0;
    oneTime = 0;
    setSize(image.width(), image.height());
    snapStep = image.size();
    grabOffset_ = QPoint(0, 0);
    this->resizable = resizable;
    this->resizableHorizontally = resizableHorizontally;
    this->resizableVertically = resizableVertically;
    flippedVertically = false;
    if (pictureMissing() && !resizable && !resizableHorizontally && !resizableVertically) {
        setSize(PlaceholderSide, PlaceholderSide);
        placeholderSized = true;
    }
    // Not virtual here on purpose: subclasses are not constructed yet, and the
    // per-type defaults depend only on the name.
    Entity::setDefaultAttributes(typeName);
    updateHandles();
}

QPoint Entity::pos() { return position; }
QPoint Entity::grabOffset() { return grabOffset_; }

void Entity::setGrabPoint(QPoint p)
{
    grabOffset_ = QPoint(MapMath::sub(position.x(), p.x()), MapMath::sub(position.y(), p.y()));
}

void Entity::setPosSnapped(QPoint p) { setPosSnapped(p.x(), p.y()); }

void Entity::setPosSnapped(int x, int y)
{
    if (x != position.x())
        position.setX(MapMath::snapTowardZero(x, snapStep.width()));
    if (y != position.y())
        position.setY(MapMath::snapTowardZero(y, snapStep.height()));
    updateHandles();
}

void Entity::setPos(int x, int y)
{
    // The route moves by as much as the entity. It need not start at the
    // entity (a resize leaves it where it was), and taking the entity's
    // place would move it by that distance: undoing the move then left it
    // there.
    if (path) {
        const QPoint origin = path->origin();
        path->setOrigin(QPoint(MapMath::add(origin.x(), MapMath::clampToInt(qint64(x) - position.x())),
                               MapMath::add(origin.y(), MapMath::clampToInt(qint64(y) - position.y()))));
    }
    position = QPoint(x, y);
    updateHandles();
}

void Entity::setPos(QPoint p) { setPos(p.x(), p.y()); }

void Entity::moveBy(int dx, int dy)
{
    const QPoint p = pos();
    setPos(MapMath::add(p.x(), dx), MapMath::add(p.y(), dy));
}

QSize Entity::size() { return size_; }

QRect Entity::rect()
{
    // Built from its corners: QRect(topLeft, size) would overflow for an entity at the limit of int.
    const QPoint bottomRight(MapMath::clampToInt(qint64(position.x()) + size_.width() - 1),
                             MapMath::clampToInt(qint64(position.y()) + size_.height() - 1));
    return QRect(position, bottomRight);
}

namespace {
// Snapped down to the step, but never below one step: a handle pulled past the
// opposite edge must not shrink the object to nothing.
int snappedLength(int length, int step)
{
    const int snapped = MapMath::snapTowardZero(length, step);
    return step > 0 ? qMax(snapped, step) : snapped;
}
} // namespace

void Entity::setSizeSnapped(int w, int h)
{
    // 32 is the smallest size the resize handles can reach.
    if (w != size_.width() && w >= 32)
        size_.setWidth(snappedLength(w, snapStep.width()));
    if (h != size_.height() && h >= 32)
        size_.setHeight(snappedLength(h, snapStep.height()));
    updateHandles();
}

bool Entity::appliesAttribute(const QString&)
{
    return false;
}

void Entity::applyAttribute(const QString&, const QString&) {}

QHash<QString, QString> Entity::appliedAttributes()
{
    return {};
}

bool Entity::writesOwnAttribute(const QString&)
{
    return false;
}

void Entity::setSize(int w, int h)
{
    size_ = QSize(w, h);
    placeholderSized = false;
    updateHandles();
}

bool Entity::pictureMissing() const
{
    return image.isNull() && (kind_ == KindVontrel || kind_ == KindEntity || kind_ == KindImage);
}

bool Entity::paintPlaceholder(QPainter* painter)
{
    if (!pictureMissing())
        return false;
    const QRect box = rect();
    if (box.isEmpty() || !mayShow(box))
        return true;
    // Filled, never stroked: a stroke's pixels depend on where a clip cuts
    // it, and the canvas paints the same box under many clips.
    static const QColor frame(160, 0, 160);
    static const QColor fill(250, 215, 250);
    const qreal scale = qMax<qreal>(painter->worldTransform().m11(), 1e-3);
    const qreal line = qMin<qreal>(1.0 / scale, qMin(box.width(), box.height()) / 2.0);
    const QRectF outer(box);
    painter->fillRect(outer, frame);
    painter->fillRect(outer.adjusted(line, line, -line, -line), fill);
    // The name at full size and above: zoomed out it could not be read, and
    // the view draws from tiles, where a shrunk glyph lands a pixel apart from
    // where a paint of everything puts it. A map tool without a display has
    // no fonts to draw it with.
    if (scale >= 1.0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        painter->save();
        painter->setPen(frame);
        painter->setClipRect(box, Qt::IntersectClip);
        painter->drawText(outer.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWrapAnywhere, typeName_);
        painter->restore();
    }
    return true;
}

void Entity::paint(QPainter* painter)
{
    if (paintPlaceholder(painter)) {
        // Nothing else to draw: the frame stands for the picture.
    } else if (resizable || resizableHorizontally || resizableVertically) {
        const QImage picture = ImageCache::transformed(image, image.size(), false, flippedVertically, drawingOf(painter));
        // A zero step (no image) would never advance: draw a single tile instead.
        const int stepX = qMax(1, snapStep.width());
        const int stepY = qMax(1, snapStep.height());
        const qint64 w = size_.width();
        const qint64 h = size_.height();
        // Only the tiles that can show: a size read from a file may be huge with a step of 1.
        const QRectF visible = visibleMapArea(painter);
        const qint64 x0 = position.x();
        const qint64 y0 = position.y();
        const qint64 firstX = qMax<qint64>(0, qint64((visible.left() - picture.width() - x0) / stepX));
        const qint64 firstY = qMax<qint64>(0, qint64((visible.top() - picture.height() - y0) / stepY));
        for (qint64 cx = firstX * stepX; cx < w && x0 + cx <= visible.right(); cx += stepX) {
            for (qint64 cy = firstY * stepY; h > 0 && cy < h && y0 + cy <= visible.bottom(); cy += stepY)
                painter->drawImage(QPointF(qreal(x0 + cx), qreal(y0 + cy)), picture);
        }
    } else {
        const QImage picture = ImageCache::transformed(image, image.size(), false, flippedVertically);
        drawPicture(painter, position, picture, picture.size());
    }
    paintHandles(painter);
    if (isSelected() && path)
        path->paint(painter);
}

bool Entity::drawsReduced(QPainter* painter)
{
    const QTransform& world = painter->worldTransform();
    const qreal s = world.m11();
    return world.type() <= QTransform::TxScale && s == world.m22() && s > 0 && s <= ReducedScale;
}

ImageCache::Drawn Entity::drawingOf(QPainter* painter)
{
    // A widget paints into its window's image, which the engine knows; any
    // other surface keeps the pictures as they are.
    const QPaintEngine* engine = painter->paintEngine();
    const QPaintDevice* surface = engine ? engine->paintDevice() : nullptr;
    bool premultipliedSurface = false;
    if (surface && surface->devType() == QInternal::Image) {
        const QImage::Format format = static_cast<const QImage*>(surface)->format();
        premultipliedSurface = format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
    }
    const bool unscaled = painter->deviceTransform().type() <= QTransform::TxTranslate;
    return premultipliedSurface && unscaled ? ImageCache::Drawn::Premultiplied : ImageCache::Drawn::AsInFile;
}

const QPen& Entity::linkPen()
{
    // One pixel wide at every zoom: a pen one map unit wide fades to a tenth
    // of a pixel zoomed far out, and costs more to draw.
    static const QPen pen = [] {
        QPen cosmetic(QBrush(QColor(255, 0, 0)), 1);
        cosmetic.setCosmetic(true);
        return cosmetic;
    }();
    return pen;
}

void Entity::drawPicture(QPainter* painter, QPointF at, const QImage& picture, QSize size, bool mirrorHorizontally,
                         bool mirrorVertically)
{
    if (!mayShow(QRectF(at, QSizeF(size))))
        return;
    if (!drawsReduced(painter)) {
        painter->drawImage(at,
                           ImageCache::transformed(picture, size, mirrorHorizontally, mirrorVertically, drawingOf(painter)));
        return;
    }
    // Asked of the widget, the pixel ratio costs a walk to its window: only
    // the copies made at the size a picture shows at need it.
    const QTransform world = painter->worldTransform();
    const qreal s = world.m11();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize shown(qMax(1, qRound(size.width() * s * ratio)), qMax(1, qRound(size.height() * s * ratio)));
    painter->setWorldTransform(QTransform());
    const QImage small = ImageCache::transformed(picture, shown, mirrorHorizontally, mirrorVertically, drawingOf(painter));
    if (ratio == 1.0) {
        painter->drawImage(world.map(at), small);
    } else {
        // Sized in logical pixels rather than by marking the kept copy's
        // pixel ratio, which would copy its pixels on every paint.
        painter->drawImage(QRectF(world.map(at), QSizeF(shown) / ratio), small);
    }
    painter->setWorldTransform(world);
}

namespace {
const QRectF wholeMap(-1e18, -1e18, 2e18, 2e18);

QRectF& paintWindow()
{
    static QRectF window = wholeMap;
    return window;
}
} // namespace

Entity::PaintWindow::PaintWindow(const QRectF& area)
    : outer(paintWindow())
{
    paintWindow() = outer.intersected(area);
}

Entity::PaintWindow::~PaintWindow() { paintWindow() = outer; }

bool Entity::mayShow(const QRectF& r)
{
    // Edges count: a rectangle of no width still marks a line of pixels.
    const QRectF& window = paintWindow();
    return r.right() >= window.left() && r.left() <= window.right() && r.bottom() >= window.top()
           && r.top() <= window.bottom();
}

QRectF Entity::visibleMapArea(QPainter* painter)
{
    QRectF area = paintWindow();
    if (QPaintDevice* device = painter->device()) {
        // The device's size is in the painter's own coordinates. A widget's
        // device transform also holds its place in the window and the
        // screen's pixel ratio, which would move and shrink the area.
        bool invertible = false;
        const QTransform toMap = painter->combinedTransform().inverted(&invertible);
        if (invertible)
            area = area.intersected(toMap.mapRect(QRectF(0, 0, device->width(), device->height())));
    }
    if (painter->hasClipping())
        area = area.intersected(painter->clipBoundingRect());
    return area;
}

bool Entity::contains(QPoint p) { return rect().contains(p); }

int Entity::handleAt(QPoint p)
{
    static const int allHandles[] = {HandleTopLeft, HandleBottomLeft, HandleTopRight, HandleBottomRight,
                                     HandleTop, HandleBottom, HandleLeft, HandleRight};
    static const int sideHandles[] = {HandleLeft, HandleRight};
    static const int endHandles[] = {HandleTop, HandleBottom};
    const int* order = nullptr;
    int count = 0;
    if (resizable) {
        order = allHandles;
        count = 8;
    } else if (resizableHorizontally) {
        order = sideHandles;
        count = 2;
    } else if (resizableVertically) {
        order = endHandles;
        count = 2;
    }
    for (int i = 0; i < count; ++i) {
        if (handle(order[i]).contains(p))
            return order[i];
    }
    return HandleNone;
}

void Entity::setSelected(bool on)
{
    if (isSelected() == on)
        return;
    SelectionMarks::mark(markSlot, on);
    changed();
}

QString Entity::typeName() { return typeName_; }

void Entity::setDefaultAttributes(const QString& typeName)
{
    EntityTypes::storeDefaultAttributes(typeName, attributes);
}

QPoint Entity::center()
{
    return QPoint(MapMath::add(position.x(), size_.width() / 2), MapMath::add(position.y(), size_.height() / 2));
}

int Entity::handleSize()
{
    return int(12.0 / MapRenderer::scale());
}

void Entity::updateHandles()
{
    // Every change of position or size ends here.
    changed();
}

QRect Entity::handle(int code) const
{
    const int s = handleSize();
    // 64-bit first: positions read from a file may lie at the limits of int.
    const qint64 x = position.x();
    const qint64 y = position.y();
    const qint64 w = size_.width();
    const qint64 h = size_.height();
    qint64 left = x;
    qint64 top = y;
    switch (code) {
    case HandleTopLeft: break;
    case HandleTopRight: left = x + w - s; break;
    case HandleBottomLeft: top = y + h - s; break;
    case HandleBottomRight: left = x + w - s; top = y + h - s; break;
    // The left handle uses a fixed 3 where the right one uses s/2; designers know it there.
    case HandleLeft: top = y + h / 2 - 3; break;
    case HandleRight: left = x + w - s; top = y + h / 2 - s / 2; break;
    case HandleTop: left = x + w / 2 - s / 2; break;
    case HandleBottom: left = x + w / 2 - s / 2; top = y + h - s; break;
    default: return QRect();
    }
    const int l = MapMath::clampToInt(left), t = MapMath::clampToInt(top);
    return QRect(QPoint(l, t), QPoint(MapMath::clampToInt(qint64(l) + s - 1), MapMath::clampToInt(qint64(t) + s - 1)));
}

void Entity::changed()
{
    if (watcher && !destroyingUnwatched)
        watcher->entityChanged(this);
}

void Entity::setFlippedVertically(bool on)
{
    flippedVertically = on;
    changed();
}

int Entity::largestHandleSize()
{
    return int(12.0 / MapRenderer::minimumScale) + 1;
}

QRect Entity::spanOf(qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    return QRect(QPoint(MapMath::clampToInt(qMin(left, right)), MapMath::clampToInt(qMin(top, bottom))),
                 QPoint(MapMath::clampToInt(qMax(left, right)), MapMath::clampToInt(qMax(top, bottom))));
}

void Entity::addLineBounds(PaintedBounds& painted, QPointF a, QPointF b)
{
    // Each end with a unit around it: the hull of the two holds the line and
    // its pen, and stays the same size however long the line is.
    const auto reach = [](QPointF p) {
        return spanOf(MapMath::floorOf(p.x()) - 1, MapMath::floorOf(p.y()) - 1, MapMath::ceilOf(p.x()) + 1,
                      MapMath::ceilOf(p.y()) + 1);
    };
    painted.lines.append({reach(a), reach(b)});
}

void Entity::addSelectionBounds(PaintedBounds& painted)
{
    if (!isSelected())
        return;
    const QRect r = rect();
    // The frame's pen reaches one unit past the rectangle.
    const QRect around = spanOf(qint64(r.left()) - 1, qint64(r.top()) - 1, qint64(r.left()) + size_.width() + 1,
                          qint64(r.top()) + size_.height() + 1);
    // One rectangle around the frame and the handles, which sit on its edges:
    // a drag moves every selected entity, and each then costs one area, not nine.
    int left = around.left(), top = around.top(), right = around.right(), bottom = around.bottom();
    for (int code = HandleTopLeft; code < HandleNone; ++code) {
        // Handles come normalised; the call is for any that might not.
        const QRect square = handle(code);
        const QRect h = square.isValid() ? square : square.normalized();
        if (h.isEmpty())
            continue;
        left = qMin(left, h.left());
        top = qMin(top, h.top());
        right = qMax(right, h.right());
        bottom = qMax(bottom, h.bottom());
    }
    painted.areas.append(QRect(QPoint(left, top), QPoint(right, bottom)));
    if (path)
        path->addPaintedBounds(painted);
}

void Entity::addPictureBounds(PaintedBounds& painted)
{
    if (!image.isNull())
        painted.areas.append(spanOf(position.x(), position.y(), qint64(position.x()) + image.width(),
                                    qint64(position.y()) + image.height()));
}

void Entity::addPaintedBounds(PaintedBounds& painted)
{
    if (pictureMissing()) {
        painted.areas.append(rect());
    } else if (!image.isNull() && (resizable || resizableHorizontally || resizableVertically)) {
        // The last tiles may reach a whole picture past the rectangle.
        const qint64 x = position.x();
        const qint64 y = position.y();
        painted.areas.append(spanOf(x, y, x + qMax<qint64>(size_.width(), 0) + image.width(),
                                    y + qMax<qint64>(size_.height(), 0) + image.height()));
    } else {
        addPictureBounds(painted);
    }
    addSelectionBounds(painted);
}

void Entity::paintHandles(QPainter* painter)
{
    // Made once: every entity sets this pen on every paint, selected or not,
    // and the canvas repaints on every step of a drag.
    static const QColor frame(0, 0, 150, 255);
    static const QPen framePen(QBrush(frame), 1);
    static const QBrush fill(frame, Qt::SolidPattern);
    painter->setPen(framePen);
    if (!isSelected())
        return;
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect());
    auto fillHandle = [&](int code) { painter->fillRect(handle(code), fill); };
    if (resizable) {
        for (int code = HandleTopLeft; code < HandleNone; ++code)
            fillHandle(code);
    } else if (resizableHorizontally) {
        fillHandle(HandleLeft);
        fillHandle(HandleRight);
    } else if (resizableVertically) {
        fillHandle(HandleTop);
        fillHandle(HandleBottom);
    }
}

QString Entity::imageNameForType(const QString& typeName)
{
    return EntityTypes::imageNameForType(typeName);
}
