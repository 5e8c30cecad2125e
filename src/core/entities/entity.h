#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include "imagecache.h"
#include "paintedbounds.h"
#include "selectionmarks.h"

class Entity;
class QDomDocument;
class QDomElement;
class XmlElement;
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

// Told when an entity's picture on the canvas may have changed: its position,
// size, selection, mirroring or links. The canvas keeps its index with this.
class EntityWatcher
{
public:
    virtual void entityChanged(Entity* entity) = 0;
    virtual void entityDestroyed(Entity* entity) = 0;

protected:
    ~EntityWatcher() = default;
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
    // The size the map file's frame counts: a placeholder's is none, as it
    // was read.
    QSize sizeInFile() { return placeholderSized ? QSize(0, 0) : size(); }
    // The smallest side of a placeholder: an object whose picture is missing
    // must still be seen, clicked and deleted.
    static constexpr int PlaceholderSide = 32;
    virtual QRect rect();
    virtual void setSizeSnapped(int w, int h);
    virtual void setSize(int w, int h);
    virtual void paint(QPainter* painter);
    virtual bool contains(QPoint p);
    virtual int handleAt(QPoint p);
    // The square of a handle (HandleCode) at the current zoom, in map units:
    // worked out when asked, so that it keeps its size on screen and costs
    // the map no memory.
    QRect handle(int code) const;
    virtual void setSelected(bool on);
    bool isSelected() const { return SelectionMarks::isMarked(markSlot); }
    // Where setSelected(true) leaves its mark (SelectionMarks), or -1 when it
    // marks another entity: a stand-in selects its target.
    virtual int selectionSlot() const { return markSlot; }
    // Fills element with what the map file holds of the entity; false for
    // entities that are never written.
    virtual bool writeXml(XmlElement& element);
    // The same as a new element in doc, owned by the caller, or null.
    QDomElement* toXml(QDomDocument& doc);
    virtual QString typeName();
    virtual void setDefaultAttributes(const QString& typeName);
    // Adds rectangles and lines, in map units, that together cover everything
    // paint() draws in the entity's present state (its own rectangle need not
    // be among them). Generous is fine; too small leaves stale pixels behind.
    virtual void addPaintedBounds(PaintedBounds& painted);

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
    void setFlippedVertically(bool on);
    // Tells the watcher that the entity's picture may have changed.
    void changed();

    static QString imageNameForType(const QString& typeName);
    // Handle width in map units at the current zoom: 12 screen pixels.
    static int handleSize();
    // The handle width at the smallest zoom: painted bounds that depend on the
    // zoom use it, so they hold at every zoom.
    static int largestHandleSize();
    // The line from a to b, as far as a pen of width 2 reaches around it.
    static void addLineBounds(PaintedBounds& painted, QPointF a, QPointF b);

    // What loops over thousands of entities read (painting, the rubber band,
    // a drag's steps) comes first, within the cache lines that those loops
    // ask for ahead (prefetch.h).
    int kind_ = KindNone;
    QPoint position;
    QSize size_;
    bool flippedVertically = false;
    bool resizable = false;
    bool resizableHorizontally = false;
    bool resizableVertically = false;
    // Its picture is missing (a type of another game version, a typo), and
    // its size is the placeholder's, not one the map file knows.
    bool placeholderSized = false;
    EntityWatcher* watcher = nullptr; // not owned: the canvas that indexes this entity
    // The watching canvas's own bookkeeping, kept here rather than in hashes
    // of its own: a drag looks both up for a thousand entities per step. The
    // entity's place in the canvas's drawing order (-1 when not listed), its
    // place among the entities the canvas watches (-1 when it watches none),
    // and the mark of the canvas's last walk over the entities a change reaches.
    int listedId = -1;
    int watchedAt = -1;
    quint64 walkMark = 0;
    // This entity's place among the selection marks, held from birth to death.
    int markSlot = SelectionMarks::take();
    QImage image;
    QSize snapStep;
    // Owned by this entity unless it is a DummyEntity, which shares its target's path.
    Path* path = nullptr;
    // The rest is read where entities are handled one at a time.
    SwitchEntity* connectedSwitch = nullptr; // not owned
    QHash<QString, QString> attributes;
    // Named typeName in the map file; the member carries a suffix only because
    // C++ does not let it share the name of the virtual accessor.
    QString typeName_;
    QPoint grabOffset_;
    int direction = 0;
    int oneTime = 0;

    // The part of the map, in map units, that painter can still reach and the
    // paint window takes in.
    static QRectF visibleMapArea(QPainter* painter);
    // While one lives, painting may leave out what lies wholly outside area
    // (map units): the canvas repaints that area only, and drawing a picture
    // or a dot that the clip then throws away costs as much as one that shows.
    class PaintWindow
    {
    public:
        explicit PaintWindow(const QRectF& area);
        ~PaintWindow();
        PaintWindow(const PaintWindow&) = delete;
        PaintWindow& operator=(const PaintWindow&) = delete;

    private:
        QRectF outer;
    };
    // False when r (map units) lies wholly outside the paint window.
    static bool mayShow(const QRectF& r);
    // At or below this zoom pictures are drawn from copies made at the size
    // they show at: the painter would otherwise shrink every picture anew on
    // every paint, and a zoomed-out view shows thousands of them.
    static constexpr qreal ReducedScale = 0.25;
    // While one lives, entities destroyed on its thread, and those that they
    // change on the way (a switch's targets), do not tell their watcher. A
    // replaced map goes that way (EntityDisposal): its view lets go of the
    // whole map at once instead of visiting every entity.
    class UnwatchedDestruction
    {
    public:
        UnwatchedDestruction();
        ~UnwatchedDestruction();
        UnwatchedDestruction(const UnwatchedDestruction&) = delete;
        UnwatchedDestruction& operator=(const UnwatchedDestruction&) = delete;

    private:
        bool outer;
    };
    // True when painter draws at ReducedScale or below, without rotation.
    static bool drawsReduced(QPainter* painter);
    // Whether painter may draw pictures premultiplied: at their own size (moved
    // at most) onto premultiplied or opaque pixels.
    static ImageCache::Drawn drawingOf(QPainter* painter);
    // The red pen of link lines.
    static const QPen& linkPen();
    // picture at `at` (map units) stretched to size and mirrored as asked.
    static void drawPicture(QPainter* painter, QPointF at, const QImage& picture, QSize size,
                            bool mirrorHorizontally = false, bool mirrorVertically = false);

protected:
    // Whether this entity's type has a picture that the folder lacks.
    bool pictureMissing() const;
    // A framed box of the entity's size with its type name, for an entity
    // whose picture is missing; false, painting nothing, for any other.
    bool paintPlaceholder(QPainter* painter);
    // The base element of writeXml, shared by the overrides.
    void baseXml(XmlElement& element);
    // The selection frame, the handles and, when selected, the path.
    void addSelectionBounds(PaintedBounds& painted);
    // The picture, drawn once at the entity's position, when it has one.
    void addPictureBounds(PaintedBounds& painted);
    // A rectangle from 64-bit corners, clamped to the range of int.
    static QRect spanOf(qint64 left, qint64 top, qint64 right, qint64 bottom);

private:
    void init(const QString& typeName, int kind, QPoint position, bool resizable,
              bool resizableHorizontally, bool resizableVertically);
};
