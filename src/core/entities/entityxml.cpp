#include "entity.h"

#include "xmlelement.h"

#include <QDomDocument>
#include <QDomElement>

bool Entity::writeXml(XmlElement& element)
{
    baseXml(element);
    return true;
}

QDomElement* Entity::toXml(QDomDocument& doc)
{
    XmlElement element;
    if (!writeXml(element))
        return nullptr;
    return new QDomElement(element.toDom(doc));
}

void Entity::baseXml(XmlElement& element)
{
    if (kind_ == KindVontrel) {
        // Creatures share one element name and carry their type as an attribute.
        element.setTagName(QStringLiteral("Vontrel"));
        element.setAttribute(QStringLiteral("type"), typeName_);
        element.setAttribute(QStringLiteral("x"), position.x());
        element.setAttribute(QStringLiteral("y"), position.y());
    } else if (kind_ == KindImage) {
        // A decorative image without the image class's animation fields: only its rectangle.
        element.setTagName(typeName_);
        element.setAttribute(QStringLiteral("x"), position.x());
        element.setAttribute(QStringLiteral("y"), position.y());
        element.setAttribute(QStringLiteral("width"), size_.width());
        element.setAttribute(QStringLiteral("height"), size_.height());
    } else {
        element.setTagName(typeName_);
        element.setAttribute(QStringLiteral("x"), position.x());
        element.setAttribute(QStringLiteral("y"), position.y());
        // The size is only worth saving when the designer can change it.
        if (resizable) {
            element.setAttribute(QStringLiteral("width"), size_.width());
            element.setAttribute(QStringLiteral("height"), size_.height());
        } else {
            if (resizableHorizontally)
                element.setAttribute(QStringLiteral("width"), size_.width());
            if (resizableVertically)
                element.setAttribute(QStringLiteral("height"), size_.height());
        }
        if (flippedVertically)
            element.setAttribute(QStringLiteral("mirror_v"), QStringLiteral("1"));
    }
    // Free attributes come last so that an entry edited in the properties dialog
    // wins over the fixed attribute of the same name.
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        element.setAttribute(it.key(), it.value());
}
