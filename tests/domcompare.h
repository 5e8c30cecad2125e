#pragma once

#include <QDomDocument>
#include <QHash>
#include <QString>

// Compares map documents the way the game reads them: element by element, in
// order, each element's attributes as a set (their order carries no meaning).
namespace DomCompare {

// Empty when the two trees match; otherwise the first difference, with the
// path of the element where it was found ("/Map/Entities/Box[2]").
QString difference(const QDomNode& actual, const QDomNode& expected);

// Parses a document; every key of placeholders found in the text is replaced
// by its value first (an expected document cannot know the day it is read).
// On a parse error the document is null and error says where.
QDomDocument parse(QString text, const QHash<QString, QString>& placeholders = {}, QString* error = nullptr);
QDomDocument load(const QString& path, const QHash<QString, QString>& placeholders = {}, QString* error = nullptr);

} // namespace DomCompare

// Fails the test with the difference when the trees do not match.
#define COMPARE_DOM(actual, expected)                                                                   \
    do {                                                                                               \
        const QString domDifference_ = DomCompare::difference((actual), (expected));                   \
        if (!domDifference_.isEmpty())                                                                 \
            QFAIL(qPrintable(domDifference_));                                                         \
    } while (false)
