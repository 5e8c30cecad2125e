#include "switchentity.h"

#include "mapmath.h"
#include "xmlelement.h"

#include <QPainter>

namespace {

const QColor linkRed(255, 0, 0);

// Clears a flag again however the scope is left.
class VisitGuard
{
public:
    explicit VisitGuard(bool& flag) : flag(flag) { flag = true; }
    ~VisitGuard() { flag = false; }

private:
    bool& flag;
};

} // namespace

SwitchEntity::SwitchEntity(int x, int y, const QString& typeName)
    : Entity(typeName, KindEntity, QPoint(x, y), false)
{
    connector = new ConnectorEntity(this);
    attributes.insert(QStringLiteral("value"), QStringLiteral("0"));
    attributes.insert(QStringLiteral("value2"), QStringLiteral("1"));
    attributes.insert(QStringLiteral("onetime"), QStringLiteral("0"));
    attributes.insert(QStringLiteral("color"), QStringLiteral("blau"));
}

SwitchEntity::~SwitchEntity()
{
    // The targets belong to their dummies, which may be destroyed after this
    // switch: they must not find a pointer to it then.
    for (Entity* target : qAsConst(targets)) {
        if (target->connectedSwitch == this)
            target->connectedSwitch = nullptr;
    }
    delete connector;
}

void SwitchEntity::connect(Entity* e)
{
    if (!e)
        return;
    // A target answers to one switch only; otherwise the other switch would keep
    // pointing at it after its dummy has released it.
    if (e->connectedSwitch && e->connectedSwitch != this)
        e->connectedSwitch->disconnect(e);
    targets.prepend(e);
    e->connectedSwitch = this;
    changed();
    e->changed();
}

void SwitchEntity::disconnect(Entity* e)
{
    if (!e)
        return;
    targets.removeAll(e);
    if (e->connectedSwitch == this)
        e->connectedSwitch = nullptr;
    changed();
    e->changed();
}

void SwitchEntity::insertTarget(int index, Entity* e)
{
    if (!e)
        return;
    if (e->connectedSwitch && e->connectedSwitch != this)
        e->connectedSwitch->disconnect(e);
    auto it = targets.begin();
    for (int i = 0; i < index && it != targets.end(); ++i)
        ++it;
    targets.insert(it, e);
    e->connectedSwitch = this;
    changed();
    e->changed();
}

int SwitchEntity::indexOfTarget(Entity* e) const
{
    int index = 0;
    for (Entity* target : targets) {
        if (target == e)
            return index;
        ++index;
    }
    return -1;
}

QPoint SwitchEntity::connectorPoint()
{
    return QPoint(MapMath::sub(position.x(), 5), MapMath::sub(position.y(), 5));
}

// The connector dot is positioned only through these forwarders, so it is
// wherever the switch was last put, not where its constructor left it.
void SwitchEntity::setPosSnapped(QPoint p) { setPosSnapped(p.x(), p.y()); }

void SwitchEntity::setPosSnapped(int x, int y)
{
    Entity::setPosSnapped(x, y);
    connector->setPosSnapped(x, y);
}

void SwitchEntity::setPos(int x, int y)
{
    Entity::setPos(x, y);
    connector->setPos(x, y);
}

void SwitchEntity::setPos(QPoint p) { setPos(p.x(), p.y()); }

void SwitchEntity::setSizeSnapped(int w, int h)
{
    Entity::setSizeSnapped(w, h);
    connector->setSizeSnapped(w, h);
}

void SwitchEntity::setSize(int w, int h)
{
    Entity::setSize(w, h);
    connector->setSize(w, h);
}

void SwitchEntity::paint(QPainter* painter)
{
    drawPicture(painter, position, image, image.size());
    paintHandles(painter);
    if (visiting)
        return;
    VisitGuard guard(visiting);
    // Targets are drawn here, not from the map's list, so they always lie above their switch.
    for (Entity* target : qAsConst(targets)) {
        target->paint(painter);
        painter->setPen(linkPen());
        painter->drawLine(connectorPoint(), target->center());
    }
}

bool SwitchEntity::appliesAttribute(const QString& name)
{
    return name == QLatin1String("dir") || name == QLatin1String("onetime");
}

void SwitchEntity::applyAttribute(const QString& name, const QString& value)
{
    // The reader fills both the field and the free attribute from the file;
    // the field wins on writing, so both must say what was typed.
    int* field = name == QLatin1String("dir") ? &direction : name == QLatin1String("onetime") ? &oneTime : nullptr;
    if (!field)
        return;
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    *field = ok ? number : 0;
    attributes.insert(name, value);
}

void SwitchEntity::addPaintedBounds(PaintedBounds& painted)
{
    addPictureBounds(painted);
    addSelectionBounds(painted);
    if (visiting)
        return;
    VisitGuard guard(visiting);
    for (Entity* target : qAsConst(targets)) {
        target->addPaintedBounds(painted);
        painted.areas.append(target->rect());
        addLineBounds(painted, connectorPoint(), target->center());
    }
}

bool SwitchEntity::writeXml(XmlElement& element)
{
    baseXml(element);
    element.setTagName(typeName_);
    // The switch's own fields win over free attributes of the same names.
    element.setAttribute(QStringLiteral("x"), position.x());
    element.setAttribute(QStringLiteral("y"), position.y());
    if (direction != 0)
        element.setAttribute(QStringLiteral("dir"), direction);
    if (oneTime != 0)
        element.setAttribute(QStringLiteral("onetime"), oneTime);
    if (visiting)
        return true;
    VisitGuard guard(visiting);
    for (Entity* target : qAsConst(targets)) {
        XmlElement child;
        if (target->writeXml(child))
            element.appendChild(std::move(child));
    }
    return true;
}

ConnectorEntity::ConnectorEntity(SwitchEntity* owner)
    : Entity()
{
    typeName_ = QStringLiteral("ConnectorEntity");
    kind_ = KindConnector;
    switchEntity = owner;
}

namespace {

// The dot: one handle wide, centred on the switch's connector point.
QRect dotSquare(SwitchEntity* owner)
{
    const QPoint c = owner->connectorPoint();
    const int s = Entity::handleSize();
    return QRect(MapMath::sub(c.x(), s / 2), MapMath::sub(c.y(), s / 2), s, s);
}

} // namespace

void ConnectorEntity::paint(QPainter* painter)
{
    if (!switchEntity)
        return;
    static const QBrush dotBrush(linkRed, Qt::SolidPattern);
    painter->setPen(linkPen());
    painter->setBrush(dotBrush);
    const QRect dot = dotSquare(switchEntity);
    // The pen reaches half its width past the square.
    if (mayShow(QRectF(dot).adjusted(-1, -1, 1, 1)))
        painter->drawEllipse(dot);
    painter->setBrush(Qt::NoBrush);
}

void ConnectorEntity::addPaintedBounds(PaintedBounds& painted)
{
    if (!switchEntity)
        return;
    // The dot's size follows the zoom: take the largest it can have.
    const QPoint c = switchEntity->connectorPoint();
    const int s = largestHandleSize();
    painted.areas.append(spanOf(qint64(c.x()) - s, qint64(c.y()) - s, qint64(c.x()) + s, qint64(c.y()) + s));
}

bool ConnectorEntity::contains(QPoint p)
{
    return switchEntity && dotSquare(switchEntity).contains(p);
}

bool ConnectorEntity::writeXml(XmlElement&)
{
    return false;
}
