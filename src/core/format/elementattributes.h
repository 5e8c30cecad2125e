#pragma once

#include <QStringRef>
#include <QVarLengthArray>

class QXmlStreamAttributes;

// The attributes of one element as a reader met them, in file order. Names
// and values point into the reader's own text and hold only until it reads
// on: whoever keeps one makes a string of it.
class ElementAttributes
{
public:
    struct Attribute {
        QStringRef name;
        QStringRef value;
    };

    ElementAttributes() = default;
    // The streaming reader's attributes (read without namespaces, so each
    // qualified name is the whole name).
    explicit ElementAttributes(const QXmlStreamAttributes& attributes);

    void clear() { list.clear(); }
    void append(const QStringRef& name, const QStringRef& value) { list.append(Attribute{name, value}); }

    // The value of the attribute called name; null when there is none.
    QStringRef value(const QString& name) const;
    bool hasAttribute(const QString& name) const { return find(name) != nullptr; }

    int size() const { return list.size(); }
    const Attribute* begin() const { return list.constBegin(); }
    const Attribute* end() const { return list.constEnd(); }

private:
    const Attribute* find(const QString& name) const;

    // Maps carry a handful of attributes per element: no allocation for those.
    QVarLengthArray<Attribute, 16> list;
};
