/*
 * Pulls tokens out of a byte buffer with one forward cursor, at. readNext() sorts out what comes
 * next and leaves tags to readStartTag() and readEndTag(), while the stack of open names checks
 * the nesting and tells when the root has closed. Whatever does not fit ends in stop(), after
 * which each further call gives NotPlain again. The stack points into the caller's buffer, but the
 * name and attributes handed out refer to tag, which the next start tag overwrites.
 */
#include "plainxmlreader.h"

#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// A colon is not accepted, so a prefixed name such as a:b breaks off after the a and the tag is
// then refused.
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// What a quoted value may hold here: printable ASCII without the characters
// that start a reference or a tag. The streaming reader would turn breaks
// and tabs into spaces and resolve references; such values are not plain.
bool isPlainValueChar(char c)
{
    // Bytes from 0x80 on fail on either kind of char: they are negative where it is signed and
    // above 0x7E where it is not.
    return c >= 0x20 && c <= 0x7E && c != '<' && c != '&';
}

// Names from "xml" on are XML's own: "xmlns" declares a namespace, which the
// streaming reader does not report as an attribute.
bool isReservedName(const char* name, int length)
{
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "XML" and "Xml" match too.
    // The length is tested first to keep the reads within the name.
    return length >= 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l';
}

} // namespace

PlainXmlReader::PlainXmlReader(const char* utf8, qint64 size, int maxAttributes)
    : begin(utf8)
    , at(utf8)
    , end(utf8 + size)
    , maxAttributes(maxAttributes)
{
}

PlainXmlReader::Token PlainXmlReader::readNext()
{
    // An element like <a/> gives two tokens from one tag: this second one consumes no text. It was
    // never put on the stack, so an empty stack here means that it was the root.
    if (pendingEnd) {
        pendingEnd = false;
        rootClosed = open.isEmpty();
        return EndElement;
    }
    at = pastSpace(at);
    if (at == end)
        return rootClosed ? EndDocument : stop();
    // Text, or anything after the root element.
    if (*at != '<' || rootClosed)
        return stop();
    // A lone "<" at the very end also goes to readStartTag(), which finds no name there and stops.
    if (end - at > 1 && at[1] == '/')
        return readEndTag();
    return readStartTag();
}

PlainXmlReader::Token PlainXmlReader::readStartTag()
{
    const char* const first = at + 1;
    const char* p = first;
    const int elementName = nameAt(p);
    if (elementName == 0)
        return stop(); // a declaration, comment, instruction or mistake
    p += elementName;
    struct Span {
        int name, nameLength, value, valueLength;
    };
    // Spans are offsets from the character after "<", which becomes index 0 of tag, so they fit
    // both the bytes and the later copy. For <a b="c"> the span is name 2, length 1, value 5,
    // length 1.
    QVarLengthArray<Span, 16> spans;
    bool closesItself = false;
    for (;;) {
        const char* beforeSpace = p;
        p = pastSpace(p);
        if (p == end)
            return stop();
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (end - p < 2 || p[1] != '>')
                return stop();
            p += 2;
            closesItself = true;
            break;
        }
        // Attributes stand apart from the name and from each other.
        if (p == beforeSpace || spans.size() == maxAttributes)
            return stop();
        const char* name = p;
        const int nameLength = nameAt(p);
        if (nameLength == 0 || isReservedName(name, nameLength))
            return stop();
        // XML forbids two attributes of the same name in one element, so a repeat is left to the
        // other reader.
        for (const Span& earlier : spans) {
            // The first character tells most names apart without a call.
            if (earlier.nameLength == nameLength && first[earlier.name] == *name
                && std::memcmp(first + earlier.name, name, size_t(nameLength)) == 0)
                return stop();
        }
        p = pastSpace(p + nameLength);
        if (p == end || *p != '=')
            return stop();
        p = pastSpace(p + 1);
        if (p == end || (*p != '"' && *p != '\''))
            return stop();
        const char quote = *p++;
        const char* value = p;
        while (p != end && *p != quote) {
            if (!isPlainValueChar(*p))
                return stop();
            ++p;
        }
        if (p == end)
            return stop();
        spans.append(Span{int(name - first), nameLength, int(value - first), int(p - value)});
        ++p;
    }
    // The whole tag has been accepted by now. The copy must come before the references below,
    // which take their characters from tag.
    takeTag(first, p);
    nameLength = elementName;
    tagAttributes.clear();
    for (const Span& span : spans)
        tagAttributes.append(QStringRef(&tag, span.name, span.nameLength), QStringRef(&tag, span.value, span.valueLength));
    if (closesItself)
        pendingEnd = true;
    else
        open.append(Open{first, elementName});
    at = p;
    return StartElement;
}

PlainXmlReader::Token PlainXmlReader::readEndTag()
{
    const char* p = at + 2;
    const int length = nameAt(p);
    // The test for an empty stack also protects constLast() below, which needs an element.
    if (length == 0 || open.isEmpty())
        return stop();
    const Open& innermost = open.constLast();
    // Equal lengths are required first, so memcmp() stays within both names.
    if (length != innermost.length || std::memcmp(p, innermost.name, size_t(length)) != 0)
        return stop();
    p = pastSpace(p + length);
    if (p == end || *p != '>')
        return stop();
    at = p + 1;
    open.removeLast();
    rootClosed = open.isEmpty();
    return EndElement;
}

// Moving to the end with rootClosed false is what makes the refusal last: the next readNext()
// finds no text left and an unclosed root, and comes back here.
PlainXmlReader::Token PlainXmlReader::stop()
{
    at = end;
    open.clear();
    rootClosed = false;
    pendingEnd = false;
    return NotPlain;
}

const char* PlainXmlReader::pastSpace(const char* p) const
{
    while (p != end && isSpace(*p))
        ++p;
    return p;
}

int PlainXmlReader::nameAt(const char* p) const
{
    if (p == end || !isNameStart(*p))
        return 0;
    const char* q = p + 1;
    while (q != end && isNameChar(*q))
        ++q;
    // A name that is too long gives 0 like a missing one, so callers need a single test to refuse
    // both.
    return q - p <= MaxNameLength ? int(q - p) : 0;
}

void PlainXmlReader::takeTag(const char* from, const char* to)
{
    const int length = int(to - from);
    tag.resize(length);
    // The scan let only ASCII through, and there each byte equals its UTF-16 unit, so widening
    // replaces decoding.
    ushort* out = reinterpret_cast<ushort*>(tag.data());
    for (int i = 0; i < length; ++i)
        out[i] = uchar(from[i]);
}
