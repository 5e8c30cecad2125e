/*
 * Collects a streaming reader's attributes as references, in file order, and finds them by linear
 * search.
 */
#include "elementattributes.h"

#include <QXmlStreamAttributes>

ElementAttributes::ElementAttributes(const QXmlStreamAttributes& attributes)
{
    list.reserve(attributes.size());
    // The references point into the strings of attributes, which must outlive this list's use.
    for (const QXmlStreamAttribute& attribute : attributes)
        append(attribute.qualifiedName(), attribute.value());
}

QStringRef ElementAttributes::value(const QString& name) const
{
    const Attribute* attribute = find(name);
    return attribute ? attribute->value : QStringRef();
}

const ElementAttributes::Attribute* ElementAttributes::find(const QString& name) const
{
    for (const Attribute& attribute : list) {
        if (attribute.name == name)
            return &attribute;
    }
    return nullptr;
}
