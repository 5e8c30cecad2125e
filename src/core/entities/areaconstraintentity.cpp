#include "areaconstraintentity.h"

#include "xmlelement.h"

#include <QPainter>

namespace {
const QColor areaRed(255, 55, 55, 255);

// Cosmetic: as wide in pixels at every zoom as at zoom 1, so that an area
// stays visible zoomed far out.
QPen cosmeticPen(qreal width)
{
    QPen pen(QBrush(areaRed), width);
    pen.setCosmetic(true);
    return pen;
}

const QPen& areaPen(qreal width)
{
    static const QPen outline = cosmeticPen(2);
    static const QPen line = cosmeticPen(1);
    return width > 1 ? outline : line;
}
}

AreaConstraintEntity::AreaConstraintEntity(int x, int y, int ax, int ay, int aw, int ah)
    : Entity(QStringLiteral("AreaConstraint"), KindEntity, QPoint(x, y), false)
{
    partner_ = new AreaConstraintEntity(this, ax, ay, aw, ah);
    isSecondary = false;
}

AreaConstraintEntity::AreaConstraintEntity(AreaConstraintEntity* owner, int ax, int ay, int aw, int ah)
    : Entity(QStringLiteral("AreaConstraint"), KindEntity, QPoint(ax, ay), true, true, true)
{
    partner_ = owner;
    isSecondary = true;
    // The area's size is its own, not the picture's; snapped resizes still step by the picture.
    setSize(aw, ah);
}

AreaConstraintEntity::~AreaConstraintEntity()
{
    // The marker owns its area; the area only points back.
    if (!isSecondary)
        delete partner_;
}

bool AreaConstraintEntity::partnerContains(QPoint p)
{
    return partner_ && partner_->rect().contains(p);
}

void AreaConstraintEntity::moveBy(int dx, int dy)
{
    Entity::moveBy(dx, dy);
    // Shifting a whole map carries the area along with its marker; moving the
    // area alone leaves the marker where it is.
    if (!isSecondary && partner_)
        partner_->moveBy(dx, dy);
}

void AreaConstraintEntity::paint(QPainter* painter)
{
    if (isSecondary) {
        static const QBrush fill(QColor(areaRed.red(), areaRed.green(), areaRed.blue(), 100), Qt::SolidPattern);
        painter->setPen(areaPen(2));
        painter->setBrush(fill);
        painter->drawRect(QRectF(position.x(), position.y(), size_.width(), size_.height()));
        // Left set, the translucent brush would tint every selection frame drawn after this one.
        painter->setBrush(Qt::NoBrush);
        paintHandles(painter);
        return;
    }
    drawPicture(painter, position, image, image.size());
    // Outlined with whatever pen and brush the painter holds, as the editor always has.
    painter->drawRect(rect());
    if (partner_) {
        partner_->paint(painter);
        painter->setPen(areaPen(1));
        painter->drawLine(center(), partner_->center());
    }
    paintHandles(painter);
}

void AreaConstraintEntity::addPaintedBounds(PaintedBounds& painted)
{
    // The outlines' pens reach a unit or two past the rectangles.
    const QRect r = rect();
    painted.areas.append(spanOf(qint64(r.left()) - 2, qint64(r.top()) - 2, qint64(r.left()) + size_.width() + 2,
                                qint64(r.top()) + size_.height() + 2));
    addSelectionBounds(painted);
    if (isSecondary)
        return;
    addPictureBounds(painted);
    if (partner_) {
        partner_->addPaintedBounds(painted);
        addLineBounds(painted, center(), partner_->center());
    }
}

bool AreaConstraintEntity::contains(QPoint p)
{
    return rect().contains(p) || partnerContains(p);
}

bool AreaConstraintEntity::writesOwnAttribute(const QString& name)
{
    // The area's rectangle, set by moving and resizing it.
    static const QStringList own = {QStringLiteral("ax"), QStringLiteral("ay"), QStringLiteral("aw"),
                                    QStringLiteral("ah")};
    return own.contains(name);
}

bool AreaConstraintEntity::writeXml(XmlElement& element)
{
    // The marker and its area make one element, and the marker writes it.
    if (isSecondary && partner_)
        return partner_->writeXml(element);
    baseXml(element);
    element.setAttribute(QStringLiteral("x"), position.x());
    element.setAttribute(QStringLiteral("y"), position.y());
    if (partner_) {
        element.setAttribute(QStringLiteral("ax"), partner_->position.x());
        element.setAttribute(QStringLiteral("ay"), partner_->position.y());
        element.setAttribute(QStringLiteral("aw"), partner_->size_.width());
        element.setAttribute(QStringLiteral("ah"), partner_->size_.height());
    }
    return true;
}
