/*
 * Turns the strings in a map's XML into numbers, dates and flags and back, and works out how far
 * content moves between the file and the canvas. Properties come in through the attribute helpers,
 * and writeProperties puts them out in a form those helpers read. For placement, extentOf measures
 * the entities and readShift derives a vertical shift from that extent. The shift functions apply
 * an offset to DOM elements in place, with ruleFor deciding which two-letter attributes count as
 * coordinates. No changing state is kept between calls, so applying a shift twice moves the
 * content twice.
 */
#include "mapformat.h"

#include "elementattributes.h"
#include "entity.h"
#include "mapmath.h"
#include "xmlelement.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <limits>

namespace MapFormat {

bool isFixedAttribute(const QString& name)
{
    // Built once, on the first call, and then searched from the front; the comparison is
    // case-sensitive.
    static const QStringList fixed = {
        QStringLiteral("x"),    QStringLiteral("y"),        QStringLiteral("width"), QStringLiteral("height"),
        QStringLiteral("x1"),   QStringLiteral("x2"),       QStringLiteral("y1"),    QStringLiteral("y2"),
        QStringLiteral("open"), QStringLiteral("mirror_v"), QStringLiteral("range"), QStringLiteral("invisible"),
        QStringLiteral("name"),
    };
    return fixed.contains(name);
}

// ok must not be null: the fast path writes through it without a check.
int decimalInt(const QStringRef& text, bool* ok)
{
    const QChar* c = text.constData();
    const int n = text.size();
    const bool negative = n > 0 && c[0] == QLatin1Char('-');
    const int first = negative ? 1 : 0;
    // Nine digits reach at most 999999999, which fits an int, so the loop below needs no overflow
    // check. An empty text, a lone minus and ten or more digits go to toInt, which settles whether
    // they are numbers.
    if (n - first < 1 || n - first > 9)
        return text.toInt(ok, 10);
    int value = 0;
    for (int i = first; i < n; ++i) {
        const int digit = int(c[i].unicode()) - '0';
        // A plus sign, a space or a digit outside ASCII also falls back to toInt, so the shortcut
        // never decides that a text is invalid.
        if (digit < 0 || digit > 9)
            return text.toInt(ok, 10);
        value = value * 10 + digit;
    }
    *ok = true;
    return negative ? -value : value;
}

int toInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The fallback stands in for a missing attribute only. One that is present but unreadable gives 0:
// without "difficulty" a map gets 3, with difficulty="abc" it gets 0.
int intAttribute(const ElementAttributes& attributes, const QString& name, int fallback)
{
    for (const ElementAttributes::Attribute& attribute : attributes) {
        if (attribute.name == name) {
            bool ok = false;
            const int value = decimalInt(attribute.value, &ok);
            return ok ? value : 0;
        }
    }
    return fallback;
}

// The fallback goes through the same comparison as a value from the file, so 1 means set by
// default and 0 means unset. A value of 2 counts as unset here but as set in nonZeroFlag.
bool exactFlag(const ElementAttributes& attributes, const QString& name, int fallback)
{
    return intAttribute(attributes, name, fallback) == 1;
}

bool nonZeroFlag(const ElementAttributes& attributes, const QString& name, int fallback)
{
    return intAttribute(attributes, name, fallback) != 0;
}

namespace {
// An attribute that is present but empty stays empty; the fallback does not replace it.
QString textAttribute(const ElementAttributes& attributes, const QString& name, const QString& fallback = {})
{
    return attributes.hasAttribute(name) ? attributes.value(name).toString() : fallback;
}
} // namespace

QDate parseDate(const QString& text)
{
    if (text.isEmpty())
        return QDate::currentDate();
    // The separators are not looked at: "2024-03-09" gives 2024, 3 and 9 from positions 0, 5 and
    // 8. A text that is too short or garbled yields zeros for the parts concerned and so an
    // invalid date, not today's.
    return QDate(toInt(text.mid(0, 4)), toInt(text.mid(5, 2)), toInt(text.mid(8, 2)));
}

MapProperties readProperties(const ElementAttributes& root)
{
    // Every field the root lacks takes its default.
    MapProperties p;
    p.pointsNeeded = intAttribute(root, QStringLiteral("points_needed"), 0);
    p.seed = intAttribute(root, QStringLiteral("seed"), 0);
    p.version = intAttribute(root, QStringLiteral("version"), 0);
    p.visible = exactFlag(root, QStringLiteral("visible"), 1);
    p.unlocked = exactFlag(root, QStringLiteral("unlocked"), 0);
    p.name = textAttribute(root, QStringLiteral("name"), QStringLiteral("new map"));
    p.author = textAttribute(root, QStringLiteral("author"), QStringLiteral("Quillmoor Works"));
    p.difficulty = intAttribute(root, QStringLiteral("difficulty"), 3);
    p.description = textAttribute(root, QStringLiteral("description"), QStringLiteral("a new level"));
    // A missing date arrives as an empty text and so becomes today, which makes the defaults
    // depend on the day they are asked for.
    p.date = parseDate(textAttribute(root, QStringLiteral("date")));
    p.completed = exactFlag(root, QStringLiteral("completed"), 0);
    p.bgm = textAttribute(root, QStringLiteral("bgm"));
    p.mapFormat = intAttribute(root, QStringLiteral("map_format"), 0);
    p.xAdjust = intAttribute(root, QStringLiteral("x_adjust"), 0);
    p.yAdjust = intAttribute(root, QStringLiteral("y_adjust"), 0);
    return p;
}

void writeProperties(XmlElement& root, const MapProperties& p)
{
    root.setAttribute(QStringLiteral("points_needed"), p.pointsNeeded);
    root.setAttribute(QStringLiteral("seed"), p.seed);
    root.setAttribute(QStringLiteral("version"), p.version);
    // Flags must be written as the digit 1, since exactFlag takes anything else, "true" included,
    // as unset.
    root.setAttribute(QStringLiteral("visible"), p.visible ? 1 : 0);
    root.setAttribute(QStringLiteral("unlocked"), p.unlocked ? 1 : 0);
    root.setAttribute(QStringLiteral("completed"), p.completed ? 1 : 0);
    root.setAttribute(QStringLiteral("name"), p.name);
    root.setAttribute(QStringLiteral("author"), p.author);
    root.setAttribute(QStringLiteral("difficulty"), p.difficulty);
    root.setAttribute(QStringLiteral("description"), p.description);
    root.setAttribute(QStringLiteral("date"), p.date.toString(QStringLiteral("yyyy-MM-dd")));
    root.setAttribute(QStringLiteral("bgm"), p.bgm);
    // Whatever convention the map was read with, it is written in the current one.
    root.setAttribute(QStringLiteral("map_format"), 1);
    root.setAttribute(QStringLiteral("x_adjust"), p.xAdjust);
    root.setAttribute(QStringLiteral("y_adjust"), p.yAdjust);
}

MapProperties defaultProperties()
{
    // An empty attribute list sends every field to its fallback, so the defaults are stated in
    // readProperties alone.
    return readProperties(ElementAttributes());
}

Extent extentOf(const QLinkedList<Entity*>& entities)
{
    Extent extent;
    // Without this return the extreme starting values below would remain, and taking a height from
    // them would overflow.
    if (entities.isEmpty())
        return extent;
    extent.left = extent.top = std::numeric_limits<qint64>::max();
    extent.right = extent.bottom = std::numeric_limits<qint64>::min();
    for (Entity* e : entities) {
        const QPoint p = e->pos();
        const QSize s = e->sizeInFile();
        extent.left = qMin<qint64>(extent.left, p.x());
        extent.top = qMin<qint64>(extent.top, p.y());
        // The position is widened before the addition, because x plus width can exceed an int. An
        // entity at x 10 with width 30 gives right 40, one past its last unit.
        extent.right = qMax<qint64>(extent.right, qint64(p.x()) + s.width());
        extent.bottom = qMax<qint64>(extent.bottom, qint64(p.y()) + s.height());
    }
    return extent;
}

qint64 centringShift(const Extent& extent, int canvasHeight)
{
    const qint64 height = extent.bottom - extent.top;
    // Content from 100 to 300 on a canvas of 480 gives 240 - (100 + 100) = 40, which moves its
    // middle from 200 to 240.
    return canvasHeight / 2 - (extent.top + height / 2);
}

namespace {

// Reading moves the content vertically only by multiples of the largest grid
// size: the writer keeps positions relative to the lowest object, so a map
// built on the grid comes back on any of the grids.
const qint64 ShiftStep = 64;

qint64 floorToStep(qint64 value)
{
    qint64 steps = value / ShiftStep;
    // Division truncates towards zero, so negative values that are not multiples need one step
    // more: -1 / 64 is 0 and becomes -64, while -128 has no remainder and stays.
    if (value % ShiftStep < 0)
        --steps;
    return steps * ShiftStep;
}

qint64 ceilToStep(qint64 value)
{
    // Negating twice turns rounding down into rounding up: 65 becomes -65, then -128, then 128.
    return -floorToStep(-value);
}

} // namespace

// A centred format starts from the centring shift rounded to the step.
// Content that fits keeps the nearest shift that leaves all of it on the
// canvas; content taller than the canvas starts at its top, and the canvas
// grows down for the rest. The writer's shift does not depend on this one,
// so saved files stay the same.
qint64 readShift(const Extent& extent, bool hasContent, bool centred, int yAdjust, int canvasHeight)
{
    // Adding half a step before rounding down picks the nearest multiple: a centring shift of 40
    // becomes 72 and then 64, one of 31 becomes 63 and then 0.
    qint64 shift = centred ? floorToStep(centringShift(extent, canvasHeight) + ShiftStep / 2) : 0;
    if (!hasContent)
        return shift;
    // The smallest and largest multiples of the step that keep the top at or above 0 and the
    // bottom within the canvas, with yAdjust counted in. For content from 100 to 300, a canvas of
    // 480 and no adjustment, they are -64 and 128, so a centred shift of 64 is kept.
    const qint64 lowest = ceilToStep(-(extent.top + yAdjust));
    const qint64 highest = floorToStep(canvasHeight - (extent.bottom + yAdjust));
    // This also catches content that is short enough but fits at no multiple of the step: from -10
    // to 460 on 480, lowest is 64 and highest 0. It must come before qBound, which requires its
    // minimum not to exceed its maximum.
    if (lowest > highest)
        return lowest;
    return qBound(lowest, shift, highest);
}


ShiftAxis shiftAxisOf(const QString& tag, const QString& name, bool objects)
{
    // Most names are longer than two letters and decided by their length.
    if (name.size() == 1) {
        if (name.at(0) == QLatin1Char('x'))
            return ShiftX;
        if (name.at(0) == QLatin1Char('y'))
            return ShiftY;
        return NoShift;
    }
    if (!objects || name.size() != 2)
        return NoShift;
    const bool portalEnd = name == QLatin1String("x1") || name == QLatin1String("x2") || name == QLatin1String("y1")
                           || name == QLatin1String("y2");
    const bool area = name == QLatin1String("ax") || name == QLatin1String("ay");
    if (!portalEnd && !area)
        return NoShift;
    // Asked only once the name is a candidate, as ruleFor compares the tag with many strings.
    // Going by rule rather than by tag means "x1" moves on a "Portal" but not on a "PortalBox",
    // which is a box.
    const ElementRule rule = ruleFor(tag);
    if ((portalEnd && rule != RulePortal) || (area && rule != RuleAreaConstraint))
        return NoShift;
    // The axis letter comes first in "x1" and "y2" but second in "ax" and "ay".
    return name.at(area ? 1 : 0) == QLatin1Char('x') ? ShiftX : ShiftY;
}

QString shiftedValue(const QString& value, qint64 delta)
{
    // An unreadable value counts as 0, so "abc" moved by 64 becomes "64". The sum is formed in 64
    // bits and then clamped, so a coordinate near the limit of int stops there instead of wrapping
    // round.
    return QString::number(MapMath::clampToInt(qint64(toInt(value)) + delta));
}

namespace {

void shiftElement(QDomElement& element, const Shift& shift, bool objects)
{
    const QString tag = element.tagName();
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        QDomAttr attribute = attributes.item(i).toAttr();
        const ShiftAxis axis = shiftAxisOf(tag, attribute.name(), objects);
        // The attribute is a handle to the node in the document, so setting it changes the element
        // itself. Even a shift of 0 rewrites the value: "007" becomes "7".
        if (axis != NoShift)
            attribute.setValue(shiftedValue(attribute.value(), axis == ShiftX ? shift.dx : shift.dy));
    }
}

// Visits every node below node in document order. Walked without recursion:
// the depth of a written map is that of the switches linked in the editor,
// which no file loader has checked.
template <typename Visit>
void forEachBelow(const QDomNode& node, Visit&& visit)
{
    QDomNode current = node.firstChild();
    while (!current.isNull() && current != node) {
        // The visit comes before the step to children and siblings, which starts from current. A
        // visitor may change attributes, but taking current out of the tree would lose the way
        // onward.
        visit(current);
        if (current.hasChildNodes()) {
            current = current.firstChild();
            continue;
        }
        // At a leaf, climb until some ancestor has a next sibling. Stopping at node keeps the walk
        // inside its subtree; node's own siblings are never reached.
        while (current != node && current.nextSibling().isNull())
            current = current.parentNode();
        if (current != node)
            current = current.nextSibling();
    }
}

} // namespace

void shiftBelow(const QDomNode& node, const Shift& shift, bool objects)
{
    forEachBelow(node, [&](const QDomNode& current) {
        QDomElement element = current.toElement();
        // Texts and comments convert to a null element and are passed over. Nested elements each
        // move by the full shift, whatever their depth; node itself does not move.
        if (!element.isNull())
            shiftElement(element, shift, objects);
    });
}

void shiftSections(const QDomNode& entities, const QDomNode& vontrels, const QDomNode& images, const Shift& shift)
{
    // Only the entities are treated as objects; in the other two sections just "x" and "y" move.
    shiftBelow(entities, shift, true);
    shiftBelow(vontrels, shift, false);
    shiftBelow(images, shift, false);
}

MapElements mapElementsOf(const QDomDocument& document)
{
    MapElements found;
    forEachBelow(document, [&](const QDomNode& current) {
        if (!current.isElement())
            return;
        const QString name = current.nodeName();
        if (name == QLatin1String("Map")) {
            // Later "Map" elements are ignored, but sections are collected wherever they stand,
            // inside the first "Map" or not.
            if (found.root.isNull())
                found.root = current.toElement();
        } else if (name == QLatin1String("Vontrels")) {
            found.vontrels.append(current.toElement());
        } else if (name == QLatin1String("Entities")) {
            found.entities.append(current.toElement());
        } else if (name == QLatin1String("Images")) {
            found.images.append(current.toElement());
        }
    });
    return found;
}

} // namespace MapFormat

// The first match wins and names are case-sensitive, so the order matters: "BombDoor" is a box and
// has to be tested before the "Door" ending, which would otherwise claim it. Names that match
// nothing are plain.
MapFormat::ElementRule MapFormat::ruleFor(const QString& name)
{
    if (name.endsWith(QLatin1String("Box")) || name == QLatin1String("BombDoor"))
        return RuleBox;
    if (name == QLatin1String("Portal"))
        return RulePortal;
    if (name == QLatin1String("AreaConstraint"))
        return RuleAreaConstraint;
    if (name == QLatin1String("Switch") || name == QLatin1String("Schalter"))
        return RuleSwitch;
    if (name == QLatin1String("Spikes") || name == QLatin1String("NoJump"))
        return RuleStrip;
    if (name == QLatin1String("GreenSlime"))
        return RuleSlime;
    if (name == QLatin1String("BanBan") || name == QLatin1String("Shark") || name == QLatin1String("HerpDerp"))
        return RuleEnemy;
    if (name == QLatin1String("Water"))
        return RuleWater;
    if (name == QLatin1String("Trophy") || name == QLatin1String("Egg"))
        return RuleTrophy;
    if (name.endsWith(QLatin1String("Door")))
        return RuleDoor;
    return RulePlain;
}
