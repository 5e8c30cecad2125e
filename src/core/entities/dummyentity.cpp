#include "dummyentity.h"

#include "switchentity.h"

DummyEntity::DummyEntity(Entity* target)
    : Entity()
{
    typeName_ = QStringLiteral("DummyEntity");
    wrap(target);
}

void DummyEntity::wrap(Entity* target)
{
    wrappedEntity = target;
    // Shared so that the canvas finds the target's route through the listed dummy.
    path = target ? target->path : nullptr;
}

void DummyEntity::release()
{
    wrappedEntity = nullptr;
    path = nullptr;
}

DummyEntity::~DummyEntity()
{
    // The path is the target's; the base destructor must not release it.
    path = nullptr;
    if (!wrappedEntity)
        return;
    // The dummy is the target's only owner: the switch merely lists it.
    if (wrappedEntity->connectedSwitch)
        wrappedEntity->connectedSwitch->disconnect(wrappedEntity);
    delete wrappedEntity;
}

QPoint DummyEntity::pos()
{
    return wrappedEntity ? wrappedEntity->pos() : Entity::pos();
}

QPoint DummyEntity::grabOffset()
{
    return wrappedEntity ? wrappedEntity->grabOffset() : Entity::grabOffset();
}

void DummyEntity::setGrabPoint(QPoint p)
{
    if (wrappedEntity)
        wrappedEntity->setGrabPoint(p);
}

void DummyEntity::setPosSnapped(QPoint p)
{
    if (wrappedEntity)
        wrappedEntity->setPosSnapped(p);
}

void DummyEntity::setPosSnapped(int x, int y)
{
    if (wrappedEntity)
        wrappedEntity->setPosSnapped(x, y);
}

void DummyEntity::setPos(int x, int y)
{
    if (wrappedEntity)
        wrappedEntity->setPos(x, y);
}

void DummyEntity::setPos(QPoint p)
{
    if (wrappedEntity)
        wrappedEntity->setPos(p);
}

QSize DummyEntity::size()
{
    return wrappedEntity ? wrappedEntity->size() : Entity::size();
}

QRect DummyEntity::rect()
{
    return wrappedEntity ? wrappedEntity->rect() : Entity::rect();
}

void DummyEntity::setSizeSnapped(int w, int h)
{
    if (wrappedEntity)
        wrappedEntity->setSizeSnapped(w, h);
}

void DummyEntity::setSize(int w, int h)
{
    if (wrappedEntity)
        wrappedEntity->setSize(w, h);
}

void DummyEntity::paint(QPainter*)
{
    // The switch paints its targets, above itself.
}

void DummyEntity::addPaintedBounds(PaintedBounds&)
{
    // Paints nothing of its own.
}

bool DummyEntity::contains(QPoint p)
{
    return wrappedEntity && wrappedEntity->contains(p);
}

int DummyEntity::handleAt(QPoint p)
{
    return wrappedEntity ? wrappedEntity->handleAt(p) : int(HandleNone);
}

void DummyEntity::setSelected(bool on)
{
    if (wrappedEntity)
        wrappedEntity->setSelected(on);
}

bool DummyEntity::writeXml(XmlElement&)
{
    // The target is written inside its switch's element.
    return false;
}

QString DummyEntity::typeName()
{
    return QStringLiteral("#Dummy");
}

void DummyEntity::moveBy(int dx, int dy)
{
    if (wrappedEntity)
        wrappedEntity->moveBy(dx, dy);
    else
        Entity::moveBy(dx, dy);
}
