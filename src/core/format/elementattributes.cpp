#include "elementattributes.h"

#include <QXmlStreamAttributes>

ElementAttributes::ElementAttributes(const QXmlStreamAttributes& attributes)
{
    list.reserve(attributes.size());
    for (const QXmlStreamAttribute& attribute : attributes)
        append(attribute.qualifiedName(), attribute.value());
}

QStringRef ElementAttributes::value(QLatin1String name) const
{
    for (const Attribute& attribute : list) {
        if (attribute.name == name)
            return attribute.value;
    }
    return QStringRef();
}

QStringRef ElementAttributes::value(const QString& name) const
{
    for (const Attribute& attribute : list) {
        if (attribute.name == name)
            return attribute.value;
    }
    return QStringRef();
}

bool ElementAttributes::hasAttribute(const QString& name) const
{
    for (const Attribute& attribute : list) {
        if (attribute.name == name)
            return true;
    }
    return false;
}
