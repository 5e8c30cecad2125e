#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QDomDocument;
class QDomElement;
class QPainter;
class Path;
class SwitchEntity;

// Role of an entity; it also picks the image folder and the map file section.
enum EntityKind {
    KindConnector = -2,
    KindNone = -1,
    KindVontrel = 0,
    KindEntity = 1,
    KindImage = 2,
};

enum HandleCode {
    HandleTopLeft = 0,
    HandleTopRight = 1,
    HandleBottomLeft = 2,
    HandleBottomRight = 3,
    HandleLeft = 4,
    HandleRight = 5,
    HandleTop = 6,
    HandleBottom = 7,
    HandleNone = 8,
};

// Base of every object placed on a map. Geometry is in integer map units.
class Entity
{
public:
    Entity();
    Entity(const QString& typeName, int kind, QPoint position, bool resizable);
    Entity(const QString& typeName, int kind, QPoint position, bool resizable,
           bool resizableHorizontally, bool resizableVertically);
    virtual ~Entity();

    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    virtual QPoint pos();
    virtual QPoint grabOffset();
    virtual void setGrabPoint(QPoint p);
    virtual void setPosSnapped(QPoint p);
    virtual void setPosSnapped(int x, int y);
    virtual void setPos(int x, int y);
    virtual void setPos(QPoint p);
    virtual void moveBy(int dx, int dy);
    virtual QSize size();
    virtual QRect rect();
    virtual void setSizeSnapped(int w, int h);
    virtual void setSize(int w, int h);
    virtual void paint(QPainter* painter);
    virtual bool contains(QPoint p);
    virtual int handleAt(QPoint p);
    virtual void setSelected(bool on);
    // A new element in doc, owned by the caller; null for entities that are never written.
    virtual QDomElement* toXml(QDomDocument& doc);
    virtual QString typeName();
    virtual void setDefaultAttributes(const QString& typeName);

    // Attributes typed in the properties dialog under a name that the map
    // file takes from one of the object's fields: the object takes the value
    // itself, so that what the dialog accepts is what gets saved.
    virtual bool appliesAttribute(const QString& name);
    virtual void applyAttribute(const QString& name, const QString& value);
    // Those names with their current values, for the dialog to show.
    virtual QHash<QString, QString> appliedAttributes();
    // Further names written from the object's own fields, which a free
    // attribute could never set.
    virtual bool writesOwnAttribute(const QString& name);

    int kind() const { return kind_; }
    QPoint center();
    void updateHandles();
    void paintHandles(QPainter* painter);
    void setFlippedVertically(bool on) { flippedVertically = on; }

    static QString imageNameForType(const QString& typeName);
    // Handle width in map units at the current zoom: 12 screen pixels.
    static int handleSize();

    // Owned by this entity unless it is a DummyEntity, which shares its target's path.
    Path* path = nullptr;
    SwitchEntity* connectedSwitch = nullptr; // not owned
    QHash<QString, QString> attributes;
    QImage image;
    // Named typeName in the map file; the member carries a suffix only because
    // C++ does not let it share the name of the virtual accessor.
    QString typeName_;
    int kind_ = KindNone;
    QPoint position;
    QSize size_;
    bool resizable = false;
    bool resizableHorizontally = false;
    bool resizableVertically = false;
    QSize snapStep;
    QPoint grabOffset_;
    bool selected = false;
    bool flippedVertically = false;
    int direction = 0;
    int oneTime = 0;
    QRect handles[8];

    // The part of the map, in map units, that painter can still reach.
    static QRectF visibleMapArea(QPainter* painter);

protected:
    // The base element of toXml, shared by the overrides.
    QDomElement* baseXml(QDomDocument& doc);

private:
    void init(const QString& typeName, int kind, QPoint position, bool resizable,
              bool resizableHorizontally, bool resizableVertically);
};
