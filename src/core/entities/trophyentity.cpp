/*
 * Keeps a trophy's name in a field of its own, which stands for the "name" attribute when
 * attributes are applied, listed or written.
 */
#include "trophyentity.h"

#include "xmlelement.h"

TrophyEntity::TrophyEntity(const QString& typeName, QPoint position, const QString& trophyName)
    : Entity(typeName, KindEntity, position, false)
    , trophyName_(trophyName)
{
}

bool TrophyEntity::appliesAttribute(const QString& name)
{
    return name == QLatin1String("name");
}

void TrophyEntity::applyAttribute(const QString& name, const QString& value)
{
    if (appliesAttribute(name))
        trophyName_ = value;
}

QHash<QString, QString> TrophyEntity::appliedAttributes()
{
    return {{QStringLiteral("name"), trophyName_}};
}

bool TrophyEntity::writeXml(XmlElement& element)
{
    // Must come first: the name set below then replaces any "name" that baseXml wrote.
    baseXml(element);
    // Also when empty: every trophy element carries a name.
    element.setAttribute(QStringLiteral("name"), trophyName_);
    return true;
}
