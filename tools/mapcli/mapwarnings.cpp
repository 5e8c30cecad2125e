#include "mapwarnings.h"

#include "elementattributes.h"
#include "entity.h"
#include "entitycatalog.h"
#include "mapformat.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// Type names of the game-object palette. An element name outside this list
// that no reading rule claims is read as a plain object, which is what a typo
// in a hand-edited file looks like.
const QSet<QString>& paletteEntityTypes()
{
    static const QSet<QString> types = [] {
        QSet<QString> names;
        for (const EntityCatalog::Entry& entry : EntityCatalog::entries(KindEntity))
            names.insert(QString::fromLatin1(entry.typeName));
        return names;
    }();
    return types;
}

// Attributes the reader parses as decimal integers wherever they appear on an
// object, creature or image element, in the order their warnings are given.
const QStringList& integerAttributes()
{
    static const QStringList names = {
        QStringLiteral("x"),          QStringLiteral("y"),          QStringLiteral("width"),
        QStringLiteral("height"),     QStringLiteral("x1"),         QStringLiteral("y1"),
        QStringLiteral("x2"),         QStringLiteral("y2"),         QStringLiteral("ax"),
        QStringLiteral("ay"),         QStringLiteral("aw"),         QStringLiteral("ah"),
        QStringLiteral("range"),      QStringLiteral("dir"),        QStringLiteral("onetime"),
        QStringLiteral("invisible"),  QStringLiteral("mirror_v"),   QStringLiteral("mirrored_h"),
        QStringLiteral("mirrored_v"), QStringLiteral("background"), QStringLiteral("x_offset"),
        QStringLiteral("y_offset"),   QStringLiteral("frames"),     QStringLiteral("animation_speed"),
        QStringLiteral("backwords_animation"),
    };
    return names;
}

const QStringList& integerPropertyAttributes()
{
    static const QStringList names = {
        QStringLiteral("points_needed"), QStringLiteral("seed"),       QStringLiteral("version"),
        QStringLiteral("visible"),       QStringLiteral("unlocked"),   QStringLiteral("completed"),
        QStringLiteral("difficulty"),    QStringLiteral("map_format"), QStringLiteral("x_adjust"),
        QStringLiteral("y_adjust"),
    };
    return names;
}

const QStringList& positionAttributes()
{
    static const QStringList names = {QStringLiteral("x"), QStringLiteral("y")};
    return names;
}

} // namespace

class MapWarnings::Finding
{
public:
    Finding(const QStringRef& name, const ElementAttributes& attributes, const PlaceOf& place)
        : name(name)
        , attributes(attributes)
        , place(place)
    {
    }

    const QStringRef& name;
    const ElementAttributes& attributes;

    // "line:column: ", worked out once for all the element's warnings.
    QString where()
    {
        if (whereText.isNull()) {
            const Place p = place();
            whereText = p.line > 0 ? QStringLiteral("%1:%2: ").arg(p.line).arg(p.column) : QStringLiteral("");
        }
        return whereText;
    }

    // Those of names the element has that are no integers, in the order of names.
    void checkIntegers(const QStringList& names, QStringList& warnings)
    {
        // The element's few attributes are looked at, not every name asked for.
        QVector<std::pair<int, const ElementAttributes::Attribute*>> bad;
        for (const ElementAttributes::Attribute& attribute : attributes) {
            const auto known = std::find(names.cbegin(), names.cend(), attribute.name);
            if (known == names.cend())
                continue;
            bool ok = false;
            attribute.value.toInt(&ok, 10);
            if (!ok)
                bad.append({int(known - names.cbegin()), &attribute});
        }
        std::sort(bad.begin(), bad.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& found : qAsConst(bad)) {
            warnings << QStringLiteral("%1attribute \"%2\" of \"%3\" is not an integer: \"%4\" (read as 0)")
                            .arg(where(), found.second->name, name, found.second->value);
        }
    }

    void checkZ(QStringList& warnings)
    {
        const QStringRef value = attributes.value(QStringLiteral("z"));
        if (value.isNull())
            return;
        bool ok = false;
        const double z = value.toDouble(&ok);
        if (!ok || !std::isfinite(z))
            warnings << QStringLiteral("%1\"z\" of \"%2\" is not a number: \"%3\" (sorted as 0)").arg(where(), name, value);
    }

private:
    const PlaceOf& place;
    QString whereText;
};

void MapWarnings::startElement(const QStringRef& name, const ElementAttributes& attributes, const PlaceOf& place)
{
    Finding finding(name, attributes, place);
    // The first "Map" element wherever it is, as the reader takes its properties.
    if (!mapSeen && name == QLatin1String("Map")) {
        mapSeen = true;
        finding.checkIntegers(integerPropertyAttributes(), mapWarnings);
    }
    Open element;
    if (!open.isEmpty())
        checkChild(open.constLast(), element, finding);
    // A section at any depth is read as one.
    const Section section = name == QLatin1String("Vontrels")   ? Creatures
                            : name == QLatin1String("Entities") ? Objects
                            : name == QLatin1String("Images")   ? Pictures
                                                                : NoSection;
    if (section != NoSection) {
        element.section = sections.size();
        sections.append(SectionWarnings{section, {}});
    }
    open.append(element);
}

void MapWarnings::checkChild(const Open& parent, Open& child, Finding& finding)
{
    if (parent.section >= 0) {
        QStringList& warnings = sections[parent.section].warnings;
        switch (sections.at(parent.section).kind) {
        case Creatures:
            if (finding.name == QLatin1String("Vontrel")) {
                finding.checkIntegers(positionAttributes(), warnings);
                finding.checkZ(warnings);
            }
            break;
        case Objects:
            checkObject(finding, parent.section, child);
            break;
        case Pictures:
            finding.checkIntegers(integerAttributes(), warnings);
            finding.checkZ(warnings);
            break;
        case NoSection:
            break;
        }
    }
    if (parent.objectsOf < 0)
        return;
    // A switch's targets are objects of its section; a moving box's points
    // are its own.
    if (parent.isSwitch)
        checkObject(finding, parent.objectsOf, child);
    else if (parent.isMovingBox && finding.name == QLatin1String("Pos")) {
        finding.checkIntegers(positionAttributes(), sections[parent.objectsOf].warnings);
    }
}

void MapWarnings::checkObject(Finding& finding, int section, Open& object)
{
    QStringList& warnings = sections[section].warnings;
    const QString type = finding.name.toString();
    // The reader's rules decide what an element is: a name no rule but the
    // last one claims is read as a plain object.
    const MapFormat::ElementRule rule = MapFormat::ruleFor(type);
    object.objectsOf = section;
    object.isSwitch = rule == MapFormat::RuleSwitch;
    object.isMovingBox = type == QLatin1String("MovingBox");
    if (rule == MapFormat::RulePlain && !paletteEntityTypes().contains(type))
        warnings << QStringLiteral("%1unknown element \"%2\", read as a plain object").arg(finding.where(), type);
    finding.checkIntegers(integerAttributes(), warnings);
    finding.checkZ(warnings);
}

void MapWarnings::endElement()
{
    if (!open.isEmpty())
        open.removeLast();
}

void MapWarnings::restart()
{
    open.clear();
    mapWarnings.clear();
    mapSeen = false;
    sections.clear();
}

QStringList MapWarnings::warnings() const
{
    QStringList all = mapWarnings;
    for (Section kind : {Creatures, Objects, Pictures}) {
        for (const SectionWarnings& section : sections) {
            if (section.kind == kind)
                all += section.warnings;
        }
    }
    return all;
}
