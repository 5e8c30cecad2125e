#include "xmlelement.h"

#include <QDomDocument>
#include <QDomElement>

void XmlElement::setAttribute(const QString& name, const QString& value)
{
    for (auto& attribute : attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    attributes.append(qMakePair(name, value));
}

QDomElement XmlElement::toDom(QDomDocument& document) const
{
    QDomElement element = document.createElement(tag);
    for (const auto& attribute : attributes)
        element.setAttribute(attribute.first, attribute.second);
    for (const XmlElement& child : children)
        element.appendChild(child.toDom(document));
    return element;
}
