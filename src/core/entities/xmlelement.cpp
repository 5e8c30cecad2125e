/*
 * Keeps each attribute name once per element and copies a finished tree into a DOM document. Both
 * setters find or add the entry through one look-up, then fill it.
 */
#include "xmlelement.h"

#include <QDomDocument>
#include <QDomElement>

XmlElement::Attribute& XmlElement::attribute(const QString& name)
{
    for (Attribute& attribute : attributes) {
        // Told apart by their length mostly, without a call.
        if (attribute.name.size() == name.size() && attribute.name == name)
            return attribute;
    }
    // The reference returned holds only until the next append, which may move the entries.
    attributes.append(Attribute{name, QString(), 0, false});
    return attributes.last();
}

void XmlElement::setAttribute(const QString& name, const QString& value)
{
    Attribute& set = attribute(name);
    set.text = value;
    set.isNumber = false;
}

void XmlElement::setAttribute(const QString& name, int value)
{
    Attribute& set = attribute(name);
    set.text.clear();
    set.number = value;
    set.isNumber = true;
}

QDomElement XmlElement::toDom(QDomDocument& document) const
{
    QDomElement element = document.createElement(tag);
    for (const Attribute& attribute : attributes)
        element.setAttribute(attribute.name, attribute.value());
    // Recurses once per level, so children keep their order and depth.
    for (const XmlElement& child : children)
        element.appendChild(child.toDom(document));
    return element;
}
