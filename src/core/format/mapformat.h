#pragma once

#include "mapproperties.h"

#include <QDomElement>
#include <QLinkedList>
#include <QString>
#include <QVector>
#include <QtGlobal>

class Entity;
class QDomDocument;
class QDomNode;
class ElementAttributes;
class XmlElement;

// Small pieces of the map file format shared by the reader and the writer.
namespace MapFormat {

// The elements named like the map's root and its sections, anywhere in the
// document and each kind in document order, as elementsByTagName lists them.
struct MapElements {
    QDomElement root; // the first "Map"
    QVector<QDomElement> vontrels;
    QVector<QDomElement> entities;
    QVector<QDomElement> images;
};
// Found in one walk over the document; each elementsByTagName walks all of it.
MapElements mapElementsOf(const QDomDocument& document);

// The element rules of the "Entities" section, in the order they are tried.
enum ElementRule {
    RuleBox,
    RulePortal,
    RuleAreaConstraint,
    RuleSwitch,
    RuleStrip,
    RuleSlime,
    RuleEnemy,
    RuleWater,
    RuleTrophy,
    RuleDoor,
    RulePlain,
};
ElementRule ruleFor(const QString& name);

// The attributes the element rules read into fields of their own; a file
// may carry them on any element of the "Entities" and "Images" sections, but
// they never become free attributes.
bool isFixedAttribute(const QString& name);

// text.toInt(ok, 10), read without the locale machinery when it is what a
// map mostly holds: an optional minus and at most nine digits.
int decimalInt(const QStringRef& text, bool* ok);

// A decimal integer; anything that does not fit an int (empty, garbage, out
// of range) counts as 0, as the game reads it.
int toInt(const QString& text);

// The attribute as an integer, or fallback when the element lacks it.
int intAttribute(const ElementAttributes& attributes, const QString& name, int fallback);

// Map and entity flags are set only by exactly 1; image flags by anything but 0.
bool exactFlag(const ElementAttributes& attributes, const QString& name, int fallback);
bool nonZeroFlag(const ElementAttributes& attributes, const QString& name, int fallback);

// "yyyy-MM-dd" taken apart by position; empty means today.
QDate parseDate(const QString& text);

// The properties of a "Map" element with these attributes.
MapProperties readProperties(const ElementAttributes& root);
void writeProperties(XmlElement& root, const MapProperties& properties);

// The properties a map has before anyone edited them: what a file without a
// "Map" element yields.
MapProperties defaultProperties();

// The rectangle spanning every listed entity, as MapDocument::boundingRect()
// but computed wide, with right and bottom one past the last unit, so that
// content at the limits of int neither overflows nor loses a unit. An empty
// list spans nothing at the origin, like the null rectangle.
struct Extent {
    qint64 left = 0;
    qint64 top = 0;
    qint64 right = 0;
    qint64 bottom = 0;
};
Extent extentOf(const QLinkedList<Entity*>& entities);

// The vertical shift that centres content of this extent in a canvas of the
// given height; computed wide, as the content may reach the limits of int.
qint64 centringShift(const Extent& extent, int canvasHeight);

// The vertical shift, on top of "y_adjust", by which the reader places
// content of this extent. The writer takes the shift of a map without
// objects as that map's bottom edge, so that its water comes back where it was.
qint64 readShift(const Extent& extent, bool hasContent, bool centred, int yAdjust, int canvasHeight);

// The offset by which the writer moves what the reader moves back: the
// content's place in the file.
struct Shift {
    qint64 dx = 0;
    qint64 dy = 0;
};
enum ShiftAxis { NoShift, ShiftX, ShiftY };
// Along which axis a shift moves the attribute `name` of an element named
// `tag`: every "x" and "y" and, among objects (the "Entities" section), the
// two ends of a portal and the area of an area constraint. Elsewhere "x1" or
// "ax" are free attributes, which the reader keeps as they stand; shifting
// them would make them drift with every save.
ShiftAxis shiftAxisOf(const QString& tag, const QString& name, bool objects);
// value as a coordinate moved by delta, kept within int.
QString shiftedValue(const QString& value, qint64 delta);
// Moves every element below node, in the document itself.
void shiftBelow(const QDomNode& node, const Shift& shift, bool objects);
// Moves the contents of a map's three sections, the objects among them by
// their element rules.
void shiftSections(const QDomNode& entities, const QDomNode& vontrels, const QDomNode& images, const Shift& shift);


} // namespace MapFormat
