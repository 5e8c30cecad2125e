#include "trophyentity.h"

#include <QDomElement>

TrophyEntity::TrophyEntity(const QString& typeName, QPoint position, const QString& trophyName)
    : Entity(typeName, KindEntity, position, false)
    , trophyName_(trophyName)
{
}

QDomElement* TrophyEntity::toXml(QDomDocument& doc)
{
    QDomElement* element = baseXml(doc);
    // Also when empty: every trophy element carries a name.
    element->setAttribute(QStringLiteral("name"), trophyName_);
    return element;
}
