#pragma once

#include <QPair>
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

    void setTagName(const QString& name) { tag = name; }
    void setAttribute(const QString& name, const QString& value);
    void setAttribute(const QString& name, int value) { setAttribute(name, QString::number(value)); }
    void appendChild(XmlElement child) { children.push_back(std::move(child)); }

    // The same element, with its children, made in document.
    QDomElement toDom(QDomDocument& document) const;

    QString tag;
    QVector<QPair<QString, QString>> attributes;
    std::vector<XmlElement> children;
};
