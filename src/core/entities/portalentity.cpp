#include "portalentity.h"

#include "xmlelement.h"

#include <QPainter>

PortalEntity::PortalEntity(int x1, int y1, int x2, int y2)
    : Entity(QStringLiteral("Portal"), KindEntity, QPoint(x1, y1), true)
{
    // Neither end can be resized; the size is the picture's.
    resizable = false;
    partner_ = new PortalEntity(this, x2, y2);
    isSecondary = false;
}

PortalEntity::PortalEntity(PortalEntity* owner, int x, int y)
    : Entity(QStringLiteral("Portal"), KindEntity, QPoint(x, y), true)
{
    partner_ = owner;
    isSecondary = true;
    resizable = false;
}

PortalEntity::~PortalEntity()
{
    // The entrance owns its exit; the exit only points back.
    if (!isSecondary)
        delete partner_;
}

bool PortalEntity::partnerContains(QPoint p)
{
    return partner_ && partner_->rect().contains(p);
}

void PortalEntity::moveBy(int dx, int dy)
{
    Entity::moveBy(dx, dy);
    // Shifting a whole map carries the exit along with its entrance; moving
    // the exit alone leaves the entrance where it is.
    if (!isSecondary && partner_)
        partner_->moveBy(dx, dy);
}

void PortalEntity::paint(QPainter* painter)
{
    drawPicture(painter, position, image, image.size());
    paintHandles(painter);
    // Only the entrance is listed in the map: it draws its exit and the link.
    if (isSecondary || !partner_)
        return;
    partner_->paint(painter);
    painter->setPen(linkPen());
    painter->drawLine(center(), partner_->center());
}

void PortalEntity::addPaintedBounds(PaintedBounds& painted)
{
    addPictureBounds(painted);
    addSelectionBounds(painted);
    if (isSecondary || !partner_)
        return;
    partner_->addPaintedBounds(painted);
    painted.areas.append(partner_->rect());
    addLineBounds(painted, center(), partner_->center());
}

bool PortalEntity::contains(QPoint p)
{
    return rect().contains(p) || partnerContains(p);
}

bool PortalEntity::writeXml(XmlElement& element)
{
    // Both ends make one element, and the entrance writes it.
    if (isSecondary && partner_)
        return partner_->writeXml(element);
    baseXml(element);
    element.setAttribute(QStringLiteral("x1"), position.x());
    element.setAttribute(QStringLiteral("y1"), position.y());
    if (partner_) {
        element.setAttribute(QStringLiteral("x2"), partner_->position.x());
        element.setAttribute(QStringLiteral("y2"), partner_->position.y());
    }
    return true;
}
