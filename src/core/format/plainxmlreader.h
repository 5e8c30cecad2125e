#pragma once

#include "elementattributes.h"

#include <QString>
#include <QVector>

// Reads the plain XML that maps are saved in, and nothing more: elements
// whose names and attributes are ASCII, quoted values without references,
// tabs or line breaks, and only whitespace between the tags. Where the text
// holds anything else (a declaration, a comment, text, a character outside
// ASCII, a mistake) it says so and stops; the streaming reader then reads
// the whole text, as it reads every other file. What this reader hands on is
// what the streaming reader makes of the same text; it only gets there
// without decoding the text or allocating per element.
class PlainXmlReader
{
public:
    // The longest element or attribute name the streaming reader takes; it
    // refuses the text with a longer one, so this reader leaves it to it.
    static constexpr int MaxNameLength = 4096;

    enum Token {
        StartElement,
        EndElement,
        EndDocument,
        NotPlain,
    };

    // utf8 must outlive the reader. An element with more than maxAttributes
    // attributes is not plain: the streaming reader's path refuses it.
    PlainXmlReader(const char* utf8, qint64 size, int maxAttributes);

    Token readNext();
    // The element just started: valid until the next readNext().
    QStringRef name() const { return QStringRef(&tag, 0, nameLength); }
    const ElementAttributes& attributes() const { return tagAttributes; }
    // Where the reader stands in the text: past the ">" of a start tag just read.
    qint64 offset() const { return at - begin; }

private:
    Token readStartTag();
    Token readEndTag();
    Token stop();
    // Where the whitespace that starts at p ends.
    const char* pastSpace(const char* p) const;
    // The length of the ASCII name starting at p, 0 when none does or when
    // it is longer than MaxNameLength.
    int nameAt(const char* p) const;
    // Copies the start tag's characters [from, to) into tag, widened.
    void takeTag(const char* from, const char* to);

    const char* const begin;
    const char* at;
    const char* const end;
    const int maxAttributes;
    // The open elements' names in the text, innermost last.
    struct Open {
        const char* name;
        int length;
    };
    QVector<Open> open;
    bool rootClosed = false;
    // The one after a start tag that closed itself ("/>").
    bool pendingEnd = false;
    // The current start tag's characters, reused from tag to tag.
    QString tag;
    int nameLength = 0;
    ElementAttributes tagAttributes;
};
