#pragma once

#include <QString>
#include <QVector>
#include <vector>

class QDomDocument;
class QDomElement;

// One element of a map file as the entities write it, without a DOM: a name,
// attributes (setting a name again replaces its value, as in a DOM) and
// children. Save turns it into text at once and lets it go.
class XmlElement
{
public:
    XmlElement() = default;
    explicit XmlElement(const QString& tag)
        : tag(tag)
    {
    }

    // A value that is a number is kept as one: Save writes (and moves) it
    // without a string of its own, and writes it as QString::number would.
    struct Attribute {
        QString name;
        QString text;
        int number = 0;
        bool isNumber = false;
        QString value() const { return isNumber ? QString::number(number) : text; }
    };

    void setTagName(const QString& name) { tag = name; }
    void setAttribute(const QString& name, const QString& value);
    void setAttribute(const QString& name, int value);
    void appendChild(XmlElement child) { children.push_back(std::move(child)); }

    // The same element, with its children, made in document.
    QDomElement toDom(QDomDocument& document) const;

    QString tag;
    QVector<Attribute> attributes;
    std::vector<XmlElement> children;

private:
    Attribute& attribute(const QString& name);
};
