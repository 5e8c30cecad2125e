/*
 * Walks two DOM trees in step and returns a sentence about the first difference, or an empty
 * string when they match. The entry point picks the nodes to start from, then one recursive
 * function compares names, attributes and children in that order, carrying a path that grows with
 * the depth. The loading half swaps placeholders in the raw text before the XML parser sees it,
 * and reports failure through a null document plus an optional message.
 */
#include "domcompare.h"

#include <QFile>
#include <QMap>
#include <QStringList>

namespace DomCompare {

namespace {

// A QMap keeps the names sorted, so the messages built from it come in the same order in every
// run, whatever order the DOM hands the attributes out in.
QMap<QString, QString> attributeSet(const QDomElement& element)
{
    QMap<QString, QString> set;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        set.insert(attribute.name(), attribute.value());
    }
    return set;
}

// The nodes that carry meaning in a map: elements, and text that is more than
// the indentation between them.
QList<QDomNode> meaningfulChildren(const QDomNode& node)
{
    QList<QDomNode> children;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Nodes that are neither elements nor text, such as comments, pass both tests by and so
        // never count as a difference.
        if (child.isElement())
            children.append(child);
        else if (child.isText() && !child.nodeValue().trimmed().isEmpty())
            children.append(child);
    }
    return children;
}

QString describe(const QDomNode& node)
{
    if (node.isElement())
        return QStringLiteral("element <%1>").arg(node.nodeName());
    return QStringLiteral("text \"%1\"").arg(node.nodeValue().trimmed());
}

QString compareAttributes(const QDomElement& actual, const QDomElement& expected, const QString& where)
{
    const QMap<QString, QString> got = attributeSet(actual);
    const QMap<QString, QString> want = attributeSet(expected);
    QStringList problems;
    // The first loop finds missing and changed attributes, the second those only the actual
    // element has. They are gathered rather than returned one by one, so a single message lists
    // everything wrong with this element.
    for (auto it = want.constBegin(); it != want.constEnd(); ++it) {
        if (!got.contains(it.key()))
            problems << QStringLiteral("attribute %1 is missing (expected \"%2\")").arg(it.key(), it.value());
        else if (got.value(it.key()) != it.value())
            problems << QStringLiteral("attribute %1 is \"%2\", expected \"%3\"")
                            .arg(it.key(), got.value(it.key()), it.value());
    }
    for (auto it = got.constBegin(); it != got.constEnd(); ++it) {
        if (!want.contains(it.key()))
            problems << QStringLiteral("unexpected attribute %1=\"%2\"").arg(it.key(), it.value());
    }
    if (problems.isEmpty())
        return QString();
    return where + QStringLiteral(": ") + problems.join(QStringLiteral("; "));
}

QString compareNodes(const QDomNode& actual, const QDomNode& expected, const QString& where)
{
    if (actual.isText() || expected.isText()) {
        if (actual.isText() && expected.isText() && actual.nodeValue().trimmed() == expected.nodeValue().trimmed())
            return QString();
        return QStringLiteral("%1: found %2, expected %3").arg(where, describe(actual), describe(expected));
    }
    if (actual.nodeName() != expected.nodeName())
        return QStringLiteral("%1: found %2, expected %3").arg(where, describe(actual), describe(expected));

    if (actual.isElement()) {
        // Attributes come before children: a wrong attribute is reported at its own element, and
        // the subtree below is not looked at.
        const QString attributes = compareAttributes(actual.toElement(), expected.toElement(), where);
        if (!attributes.isEmpty())
            return attributes;
    }

    const QList<QDomNode> got = meaningfulChildren(actual);
    const QList<QDomNode> want = meaningfulChildren(expected);
    QHash<QString, int> seen;
    for (int i = 0; i < qMin(got.size(), want.size()); ++i) {
        const QString name = want.at(i).nodeName();
        // Counts from 1 per name among the expected children: Box, Key, Box under /Map become
        // /Map/Box[1], /Map/Key[1] and /Map/Box[2].
        const int index = ++seen[name];
        const QString childWhere = QStringLiteral("%1/%2[%3]").arg(where, name).arg(index);
        const QString difference = compareNodes(got.at(i), want.at(i), childWhere);
        if (!difference.isEmpty())
            return difference;
    }
    // Reached only when the common front part matches, so the first surplus child sits at index
    // want.size(): with 3 found and 2 expected it is got.at(2). A child inserted further forward
    // usually shows up earlier, as a mismatch at its position.
    if (got.size() > want.size())
        return QStringLiteral("%1: unexpected %2 after the %3 expected children")
            .arg(where, describe(got.at(want.size())))
            .arg(want.size());
    if (got.size() < want.size())
        return QStringLiteral("%1: %2 is missing (found only %3 children)")
            .arg(where, describe(want.at(got.size())))
            .arg(got.size());
    return QString();
}

} // namespace

QString difference(const QDomNode& actual, const QDomNode& expected)
{
    // Two null nodes count as equal; a single null one is a difference.
    if (actual.isNull() || expected.isNull())
        return actual.isNull() == expected.isNull() ? QString() : QStringLiteral("one of the documents is null");
    // Documents compare through their root elements; anything else as given.
    const QDomNode a = actual.isDocument() ? QDomNode(actual.toDocument().documentElement()) : actual;
    const QDomNode e = expected.isDocument() ? QDomNode(expected.toDocument().documentElement()) : expected;
    const QString root = e.isElement() ? QStringLiteral("/") + e.nodeName() : QStringLiteral("/");
    return compareNodes(a, e, root);
}

QDomDocument parse(QString text, const QHash<QString, QString>& placeholders, QString* error)
{
    // The hash has no fixed order, so the result is only predictable while no key is part of
    // another key or of a replacement value.
    for (auto it = placeholders.constBegin(); it != placeholders.constEnd(); ++it)
        text.replace(it.key(), it.value());
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1 at line %2, column %3").arg(message).arg(line).arg(column);
        // A fresh null document, not the one the parser gave up on: load tells failure by
        // isNull().
        return QDomDocument();
    }
    return document;
}

QDomDocument load(const QString& path, const QHash<QString, QString>& placeholders, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(path);
        return QDomDocument();
    }
    QString parseError;
    // The parser's message goes to a local string, so that the path can be put in front of it and
    // the caller may still pass no error pointer.
    QDomDocument document = parse(QString::fromUtf8(file.readAll()), placeholders, &parseError);
    if (document.isNull() && error)
        *error = QStringLiteral("%1: %2").arg(path, parseError);
    return document;
}

} // namespace DomCompare
