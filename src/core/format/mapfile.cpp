#include "mapfile.h"

#include "elementattributes.h"
#include "elementwatcher.h"
#include "mapdocument.h"
#include "mapformat.h"
#include "mapmath.h"
#include "mapreader.h"
#include "plainxmlreader.h"
#include "xmlelement.h"

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextCodec>
#include <QVector>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Blocks small enough that a disk filling up is noticed early, large enough
// that a map of a few megabytes takes a handful of writes.
constexpr qint64 WriteBlockSize = 64 * 1024;

// 1-based line and column of a character offset in text.
void placeOf(const QString& text, int offset, int& line, int& column)
{
    line = 1;
    int lineStart = 0;
    for (int i = 0; i < offset && i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n')) {
            ++line;
            lineStart = i + 1;
        }
    }
    column = offset - lineStart + 1;
}

void placeOfByte(const QByteArray& bytes, int offset, int& line, int& column)
{
    // Columns count characters, so the line is decoded up to the offset.
    const int lineStart = offset > 0 ? bytes.lastIndexOf('\n', offset - 1) + 1 : 0;
    line = bytes.left(lineStart).count('\n') + 1;
    column = QString::fromUtf8(bytes.constData() + lineStart, offset - lineStart).size() + 1;
}

QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MiB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', bytes % (1024 * 1024) ? 1 : 0);
}

// Follows symbolic links to what they finally name, which need not exist.
// False when they lead in a loop.
bool followLinks(const QString& fileName, QString& resolved)
{
    QFileInfo info(fileName);
    QSet<QString> seen;
    while (info.isSymLink()) {
        const QString path = info.absoluteFilePath();
        // Beyond 40 links the system gives up too, loop or not.
        if (seen.contains(path) || seen.size() >= 40)
            return false;
        seen.insert(path);
        info.setFile(info.symLinkTarget());
    }
    resolved = info.filePath();
    return true;
}

const QString LoopMessage = QStringLiteral("the file is a symbolic link that leads round in a loop");

// What QByteArray::trimmed would leave empty, without copying a large file to see it.
bool isBlank(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// UTF-16 without a byte order mark shows as ASCII with every other byte 0.
bool looksLikeBomlessUtf16(const QByteArray& bytes)
{
    const int pairs = qMin(bytes.size() / 2, 64);
    if (pairs < 2)
        return false;
    int evenZero = 0;
    int oddZero = 0;
    for (int i = 0; i < pairs; ++i) {
        evenZero += bytes.at(2 * i) == '\0' ? 1 : 0;
        oddZero += bytes.at(2 * i + 1) == '\0' ? 1 : 0;
    }
    return (evenZero == pairs && oddZero == 0) || (oddZero == pairs && evenZero == 0);
}

// The encoding named by an XML declaration at the very start, or empty.
QByteArray declaredEncoding(const QByteArray& bytes)
{
    if (!bytes.startsWith("<?xml"))
        return QByteArray();
    const int end = bytes.indexOf("?>");
    if (end < 0)
        return QByteArray();
    static const QRegularExpression pattern(QStringLiteral("\\sencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(bytes.left(end)));
    return match.hasMatch() ? match.captured(2).toLatin1() : QByteArray();
}

bool isAscii(const QByteArray& bytes)
{
    // Eight bytes at a time: a map's text is megabytes long.
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    quint64 high = 0;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        high |= word;
    }
    for (; p != end; ++p)
        high |= uchar(*p);
    return (high & Q_UINT64_C(0x8080808080808080)) == 0;
}

bool isUtf8Name(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower == "utf-8" || lower == "utf8";
}

bool isUtf16Name(const QByteArray& name)
{
    return name.toLower().startsWith("utf-16") || name.toLower().startsWith("ucs-2");
}

// A name as XML 1.0 allows it, its characters told by their Unicode classes
// as the DOM parser that Open used before tells them (the colon, which the
// caller refuses on its own, aside). The streaming reader lets some other
// characters through, such as "@" or a zero-width space; a map saved with
// them could not be read by a strict parser, the game's among them.
bool isNameStart(uint c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Other:
    case QChar::Number_Letter:
        return true;
    default:
        return false;
    }
}

bool isNameChar(uint c)
{
    if (isNameStart(c))
        return true;
    if (c < 0x80)
        return c == '-' || c == '.' || (c >= '0' && c <= '9');
    switch (QChar::category(c)) {
    case QChar::Number_DecimalDigit:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Letter_Modifier:
        return true;
    default:
        return c == 0xB7;
    }
}

bool isXmlName(const QStringRef& name)
{
    // Names are ASCII almost always: told without a copy.
    const QChar* chars = name.constData();
    const int size = name.size();
    bool ascii = size > 0;
    for (int i = 0; i < size && ascii; ++i)
        ascii = chars[i].unicode() < 0x80;
    if (ascii) {
        if (!isNameStart(chars[0].unicode()))
            return false;
        for (int i = 1; i < size; ++i) {
            if (!isNameChar(chars[i].unicode()) && chars[i] != QLatin1Char(':'))
                return false;
        }
        return true;
    }
    const QVector<uint> codes = name.toUcs4();
    if (codes.isEmpty() || !isNameStart(codes.first()))
        return false;
    return std::all_of(codes.cbegin() + 1, codes.cend(), [](uint c) { return isNameChar(c) || c == ':'; });
}

enum class NameKind { Valid, Prefixed, Invalid };

// Whether name is a valid name, and whether it has a namespace prefix, in one
// look at an ASCII name: every element of a map brings a handful of names.
NameKind kindOfName(const QStringRef& name)
{
    const QChar* chars = name.constData();
    const int size = name.size();
    bool prefixed = false;
    bool valid = size > 0 && isNameStart(chars[0].unicode());
    int i = 0;
    for (; i < size; ++i) {
        const ushort c = chars[i].unicode();
        if (c >= 0x80)
            break;
        if (c == ':')
            prefixed = true;
        else if (i > 0 && !isNameChar(c))
            valid = false;
    }
    if (i < size) {
        prefixed = name.contains(QLatin1Char(':'));
        valid = isXmlName(name);
    }
    return prefixed ? NameKind::Prefixed : valid ? NameKind::Valid : NameKind::Invalid;
}

// What an attribute is to the span of the map's coordinates.
enum class CoordinateName { None, X, Y, OtherX, OtherY, Width, Height, XAdjust, YAdjust };

CoordinateName coordinateName(const QStringRef& name)
{
    // Told apart by their length first: most names are none of these.
    switch (name.size()) {
    case 1:
        return name.at(0) == QLatin1Char('x') ? CoordinateName::X
               : name.at(0) == QLatin1Char('y') ? CoordinateName::Y
                                                : CoordinateName::None;
    case 2:
        if (name == QLatin1String("x1") || name == QLatin1String("x2") || name == QLatin1String("ax"))
            return CoordinateName::OtherX;
        if (name == QLatin1String("y1") || name == QLatin1String("y2") || name == QLatin1String("ay"))
            return CoordinateName::OtherY;
        return CoordinateName::None;
    case 5:
        return name == QLatin1String("width") ? CoordinateName::Width : CoordinateName::None;
    case 6:
        return name == QLatin1String("height") ? CoordinateName::Height : CoordinateName::None;
    case 8:
        return name == QLatin1String("x_adjust")   ? CoordinateName::XAdjust
               : name == QLatin1String("y_adjust") ? CoordinateName::YAdjust
                                                   : CoordinateName::None;
    default:
        return CoordinateName::None;
    }
}

// The code of a character of either kind of text.
inline ushort codeOf(char c)
{
    return uchar(c);
}
inline ushort codeOf(QChar c)
{
    return c.unicode();
}

template <typename Char>
bool hasAt(const Char* chars, int size, int at, const char* ascii)
{
    for (int k = 0; ascii[k]; ++k) {
        if (at + k >= size || codeOf(chars[at + k]) != uchar(ascii[k]))
            return false;
    }
    return true;
}

template <typename Char>
int findFrom(const Char* chars, int size, int from, const char* ascii)
{
    for (int at = from; at < size; ++at) {
        if (hasAt(chars, size, at, ascii))
            return at;
    }
    return -1;
}

// Where the first tag with more than limit attributes starts, or -1. Only
// ASCII characters matter, so UTF-8 bytes and decoded text count alike.
// Quotes are honoured, so an "=" inside a value does not count; a file this
// pass misreads is malformed anyway and is refused by the reader after it.
template <typename Char>
int crowdedTag(const Char* chars, int size, int limit)
{
    for (int i = 0; i < size; ++i) {
        if (codeOf(chars[i]) != '<')
            continue;
        const char* terminator = nullptr;
        if (hasAt(chars, size, i, "<!--"))
            terminator = "-->";
        else if (hasAt(chars, size, i, "<![CDATA["))
            terminator = "]]>";
        else if (hasAt(chars, size, i, "<?"))
            terminator = "?>";
        else if (hasAt(chars, size, i, "<!"))
            return -1; // a document type: the reader refuses it at once
        if (terminator) {
            const int end = findFrom(chars, size, i + 2, terminator);
            if (end < 0)
                return -1;
            i = end + int(std::strlen(terminator)) - 1;
            continue;
        }
        int attributes = 0;
        ushort quote = 0;
        int j = i + 1;
        for (; j < size; ++j) {
            const ushort c = codeOf(chars[j]);
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                ++attributes;
            } else if (c == '>' || c == '<') {
                break;
            }
        }
        if (attributes > limit)
            return i;
        i = j - 1;
    }
    return -1;
}

// What the map's coordinates span. The reader moves the content by the
// adjustments and centres it, the writer measures it from its bottom edge
// again; both stay exact, and a saved map reads back as saved, only while
// every coordinate fits an int on the way. So the content may span at most
// MaxSpan units each way and the adjustments MaxAdjust: more than any level
// needs, less than where numbers would have to be cut.
class CoordinateSpan
{
public:
    static constexpr qint64 MaxSpan = qint64(1) << 30;
    static constexpr qint64 MaxAdjust = qint64(1) << 29;

    // depth: 1 for the root element.
    void add(const QStringRef& element, const ElementAttributes& attributes, int depth)
    {
        const bool root = depth == 1 && element == QLatin1String("Map");
        // One look at each attribute: a map has tens of thousands of objects.
        // The reader has refused repeated names, so each comes once.
        bool hasX = false, hasY = false, hasWidth = false, hasHeight = false;
        qint64 left = 0, top = 0, width = 0, height = 0;
        for (const ElementAttributes::Attribute& attribute : attributes) {
            const CoordinateName name = coordinateName(attribute.name);
            if (root) {
                if (name == CoordinateName::XAdjust)
                    xAdjust = number(attribute);
                else if (name == CoordinateName::YAdjust)
                    yAdjust = number(attribute);
                continue;
            }
            switch (name) {
            case CoordinateName::X:
                hasX = true;
                left = number(attribute);
                x.add(left);
                break;
            case CoordinateName::Y:
                hasY = true;
                top = number(attribute);
                y.add(top);
                break;
            case CoordinateName::OtherX:
                x.add(number(attribute));
                break;
            case CoordinateName::OtherY:
                y.add(number(attribute));
                break;
            case CoordinateName::Width:
                hasWidth = true;
                width = number(attribute);
                break;
            case CoordinateName::Height:
                hasHeight = true;
                height = number(attribute);
                break;
            default:
                break;
            }
        }
        // Deeper down a section's name is an object of that type to the reader
        // (which also reads what it holds).
        const bool section = element == QLatin1String("Vontrels") || element == QLatin1String("Entities")
                             || element == QLatin1String("Images");
        if (root || (section && depth <= 2))
            return;
        // An object without a position stands at 0.
        if (!hasX)
            x.add(0);
        if (!hasY)
            y.add(0);
        // The far edges count too: the writer measures from the bottom edge.
        if (hasWidth)
            x.add(left + width);
        if (hasHeight)
            y.add(top + height);
    }

    QString problem() const
    {
        if (qAbs(xAdjust) > MaxAdjust || qAbs(yAdjust) > MaxAdjust)
            return QStringLiteral("\"x_adjust\" and \"y_adjust\" must lie within %1 of 0").arg(MaxAdjust);
        if (x.span() > MaxSpan || y.span() > MaxSpan)
            return QStringLiteral("the map spans more than %1 units; the editor could not keep its coordinates exact")
                .arg(MaxSpan);
        // Moved by the adjustment, every x must still be an int.
        if (!x.empty() && (x.low + xAdjust < std::numeric_limits<int>::min() + MaxAdjust
                           || x.high + xAdjust > std::numeric_limits<int>::max() - MaxAdjust))
            return QStringLiteral("the map lies too far left or right to be placed exactly");
        return QString();
    }

private:
    struct Range
    {
        qint64 low = std::numeric_limits<qint64>::max();
        qint64 high = std::numeric_limits<qint64>::min();
        void add(qint64 value)
        {
            low = qMin(low, value);
            high = qMax(high, value);
        }
        bool empty() const { return low > high; }
        qint64 span() const { return empty() ? 0 : high - low; }
    };

    // As the reader takes it: not a number counts as 0.
    static qint64 number(const ElementAttributes::Attribute& attribute)
    {
        bool ok = false;
        const int value = MapFormat::decimalInt(attribute.value, &ok);
        return ok ? value : 0;
    }

    Range x;
    Range y;
    qint64 xAdjust = 0;
    qint64 yAdjust = 0;
};

// Line and column of places in a text, asked for in the order they come:
// each is counted on from the one before. Lines break as XML breaks them, at
// "\r\n", "\r" or "\n"; columns count bytes, which in plain text are characters.
class TextPlaces
{
public:
    explicit TextPlaces(const char* text)
        : text(text)
    {
    }

    ElementWatcher::Place at(qint64 offset)
    {
        for (; counted < offset; ++counted) {
            const char c = text[counted];
            if (c == '\r' || (c == '\n' && (counted == 0 || text[counted - 1] != '\r')))
                ++line;
            if (c == '\r' || c == '\n')
                lineStart = counted + 1;
        }
        return ElementWatcher::Place{line, int(offset - lineStart)};
    }

private:
    const char* const text;
    qint64 counted = 0;
    int line = 1;
    qint64 lineStart = 0;
};

// The limits and rules that every element of a file is held to, whichever
// reader met it; each element that passes goes on to the map reader, when
// there is one, and to the file's watcher with it. placeOf tells where the
// reader is. Each check gives the problem, or an empty text.
class ElementChecks
{
public:
    ElementChecks(const MapFile& limits, MapReader* mapReader, const ElementWatcher::PlaceOf& placeOf)
        : maxDepth(limits.maxDepth)
        , maxElements(limits.maxElements)
        , maxTotalAttributes(limits.maxTotalAttributes)
        , requireMapContent(limits.requireMapContent)
        , kind(limits.kind)
        , mapReader(mapReader)
        , watcher(mapReader ? limits.watcher : nullptr)
        , placeOf(placeOf)
    {
    }

    // plainNames: the plain reader met the element, which takes nothing but
    // valid ASCII names without a prefix.
    QString start(const QStringRef& name, const ElementAttributes& attributes, bool plainNames = false)
    {
        if (++depth > maxDepth)
            return QStringLiteral("elements are nested more than %1 levels deep").arg(maxDepth);
        if (!plainNames) {
            QString problem = namesProblem(name, attributes);
            if (!problem.isEmpty())
                return problem;
        }
        mapContent = mapContent || name == QLatin1String("Map") || name == QLatin1String("Vontrels")
                     || name == QLatin1String("Entities") || name == QLatin1String("Images");
        if (requireMapContent)
            span.add(name, attributes, depth);
        totalAttributes += attributes.size();
        if (totalAttributes > maxTotalAttributes)
            return QStringLiteral("the file has more than %1 attributes").arg(maxTotalAttributes);
        QString problem = node();
        if (problem.isEmpty() && mapReader)
            mapReader->startElement(name, attributes);
        if (problem.isEmpty() && watcher)
            watcher->startElement(name, attributes, placeOf);
        return problem;
    }

    // Maps are read without namespaces, so a prefixed name would be written
    // back without the declaration it needs and the saved file could not be read.
    QString namesProblem(const QStringRef& name, const ElementAttributes& attributes) const
    {
        switch (kindOfName(name)) {
        case NameKind::Prefixed:
            return QStringLiteral("the element \"%1\" has a namespace prefix; %2 files use no namespaces").arg(name, kind);
        case NameKind::Invalid:
            return QStringLiteral("\"%1\" is no valid element name").arg(name);
        case NameKind::Valid:
            break;
        }
        for (const ElementAttributes::Attribute& attribute : attributes) {
            switch (kindOfName(attribute.name)) {
            case NameKind::Prefixed:
                return QStringLiteral("the attribute \"%1\" has a namespace prefix; %2 files use no namespaces")
                    .arg(attribute.name, kind);
            case NameKind::Invalid:
                return QStringLiteral("\"%1\" is no valid attribute name").arg(attribute.name);
            case NameKind::Valid:
                break;
            }
        }
        return QString();
    }

    void end()
    {
        --depth;
        if (mapReader)
            mapReader->endElement();
        if (watcher)
            watcher->endElement();
    }

    // Texts and comments count as nodes as well as elements.
    QString node()
    {
        if (++nodes > maxElements)
            return QStringLiteral("the file has more than %1 elements").arg(maxElements);
        return QString();
    }

    // What the whole of a well-formed file may still lack.
    QString finish() const
    {
        if (!requireMapContent)
            return QString();
        if (!mapContent)
            return QStringLiteral("not a map file: it has no \"Map\" element and none of the sections "
                                  "\"Vontrels\", \"Entities\" and \"Images\"");
        return span.problem();
    }

private:
    const int maxDepth;
    const int maxElements;
    const qint64 maxTotalAttributes;
    const bool requireMapContent;
    const QString kind;
    MapReader* const mapReader; // not owned
    ElementWatcher* const watcher; // not owned
    const ElementWatcher::PlaceOf& placeOf;
    int depth = 0;
    qint64 nodes = 0;
    qint64 totalAttributes = 0;
    bool mapContent = false;
    CoordinateSpan span;
};

} // namespace

QString MapFileError::describe() const
{
    if (!hasPosition())
        return message;
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
}

MapFile::MapFile()
    : writeBlock([](QIODevice& device, const char* data, qint64 size) { return device.write(data, size); })
{
}

bool MapFile::fail(const QString& message, int line, int column)
{
    lastError.message = message;
    lastError.line = line;
    lastError.column = column;
    return false;
}

bool MapFile::load(const QString& fileName, QDomDocument& document)
{
    document = QDomDocument();
    QByteArray bytes;
    return readFile(fileName, bytes) && parse(bytes, document);
}

bool MapFile::load(const QString& fileName, MapDocument& map)
{
    QByteArray bytes;
    return readFile(fileName, bytes) && parse(bytes, map);
}

bool MapFile::parse(const QByteArray& bytes, MapDocument& map)
{
    MapReader reader;
    if (!parse(bytes, reader))
        return false;
    reader.finishInto(map);
    return true;
}

bool MapFile::parse(const QByteArray& bytes, MapReader& reader)
{
    Text text;
    return decodeChecked(bytes, text) && scan(text, &reader, readPieceSize);
}

bool MapFile::readFile(const QString& fileName, QByteArray& bytes)
{
    lastError = MapFileError();
    QString target;
    if (!followLinks(fileName, target))
        return fail(LoopMessage);
    const QFileInfo info(target);
    if (!info.exists())
        return fail(QStringLiteral("the file does not exist"));
    if (info.isDir())
        return fail(QStringLiteral("this is a folder, not a %1 file").arg(kind));
    // Devices and pipes could feed the reader forever.
    if (!info.isFile())
        return fail(QStringLiteral("this is not a regular file"));
    if (info.size() > maxFileSize)
        return fail(QStringLiteral("the file is too large for a %1 file (%2; the limit is %3)")
                        .arg(kind, megabytes(info.size()), megabytes(maxFileSize)));

    QFile file(target);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // read() reserves what it is asked for: ask for what the file holds, and
    // one byte more to notice a file that grew since it was measured.
    bytes = file.read(info.size() + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return true;
}

bool MapFile::decodeChecked(const QByteArray& bytes, Text& text)
{
    lastError = MapFileError();
    if (bytes.size() > maxFileSize)
        return fail(QStringLiteral("the file is too large for a %1 file (more than %2)").arg(kind, megabytes(maxFileSize)));
    if (isBlank(bytes))
        return fail(QStringLiteral("the file is empty"));
    return decode(bytes, text);
}

bool MapFile::parse(const QByteArray& bytes, QDomDocument& document)
{
    document = QDomDocument();
    Text text;
    if (!decodeChecked(bytes, text) || !scan(text, nullptr, readPieceSize))
        return false;

    QString message;
    int line = 0;
    int column = 0;
    const bool parsed = text.isUtf8 ? document.setContent(text.utf8, false, &message, &line, &column)
                                    : document.setContent(text.decoded, false, &message, &line, &column);
    if (!parsed) {
        document = QDomDocument();
        return fail(message, line, column);
    }
    return true;
}

bool MapFile::decode(const QByteArray& bytes, Text& text)
{
    // A byte order mark says it all; it is not part of the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeUtf8(QByteArray::fromRawData(bytes.constData() + 3, bytes.size() - 3), text, true);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QTextCodec::ConverterState state;
        QString& decoded = text.decoded;
        decoded = QTextCodec::codecForName("UTF-16")->toUnicode(bytes.constData(), bytes.size(), &state);
        if (state.invalidChars > 0 || state.remainingChars > 0)
            return fail(QStringLiteral("the text is not valid UTF-16"));
        if (decoded.startsWith(QChar(QChar::ByteOrderMark)))
            decoded.remove(0, 1);
        if (decoded.contains(QChar(0)))
            return fail(QStringLiteral("the text contains NUL characters: it is binary data, not a %1").arg(kind));
        return true;
    }
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) {
        if (looksLikeBomlessUtf16(bytes))
            return fail(QStringLiteral("the text is UTF-16 without a byte order mark; save it as UTF-8, or as "
                                       "UTF-16 with a byte order mark"));
        int line = 0;
        int column = 0;
        placeOfByte(bytes, nul, line, column);
        return fail(QStringLiteral("the file contains NUL bytes: it is binary data, not a %1 in UTF-8 text").arg(kind),
                    line, column);
    }
    // An 8-bit file can name UTF-16 only by mistake: it is read as UTF-8.
    const QByteArray encoding = declaredEncoding(bytes);
    // The streaming reader would take such a file's declaration at its word:
    // it gets the decoded text instead.
    if (isUtf16Name(encoding))
        return decodeUtf8(bytes, text, false);
    if (encoding.isEmpty() || isUtf8Name(encoding))
        return decodeUtf8(bytes, text, true);
    return decodeDeclared(bytes, encoding, text.decoded);
}

bool MapFile::decodeUtf8(const QByteArray& bytes, Text& text, bool keepBytes)
{
    // ASCII is UTF-8 as it stands; most maps are nothing else.
    if (isAscii(bytes)) {
        text.isUtf8 = keepBytes;
        if (keepBytes)
            text.utf8 = bytes;
        else
            text.decoded = QString::fromLatin1(bytes);
        return true;
    }
    // Invalid sequences would silently become replacement characters and be
    // saved that way, so they are refused: a valid prefix survives the round
    // trip byte for byte, the first bad byte does not.
    QString decoded = QString::fromUtf8(bytes);
    const QByteArray back = decoded.toUtf8();
    if (back == bytes) {
        text.isUtf8 = keepBytes;
        if (keepBytes)
            text.utf8 = bytes;
        else
            text.decoded = decoded;
        return true;
    }
    int bad = 0;
    while (bad < bytes.size() && bad < back.size() && bytes.at(bad) == back.at(bad))
        ++bad;
    int line = 0;
    int column = 0;
    placeOfByte(bytes, bad, line, column);
    return fail(QStringLiteral("the text is not valid UTF-8"), line, column);
}

bool MapFile::decodeDeclared(const QByteArray& bytes, const QByteArray& encoding, QString& text)
{
    // Older files from other tools say what they are written in; they are
    // read so and saved as UTF-8.
    QTextCodec* codec = QTextCodec::codecForName(encoding);
    if (!codec)
        return fail(QStringLiteral("the file is written in \"%1\", an encoding the editor does not know")
                        .arg(QString::fromLatin1(encoding)));
    QTextCodec::ConverterState state;
    text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0 || text.contains(QChar(QChar::ReplacementCharacter)))
        return fail(QStringLiteral("the text is not valid %1").arg(QString::fromLatin1(encoding)));
    return true;
}

bool MapFile::scan(const Text& text, MapReader* mapReader, int pieceSize)
{
    if (readsPlainXmlFirst && text.isUtf8) {
        const PlainScan plain = scanPlain(text.utf8, mapReader);
        if (plain != PlainScan::NotPlain)
            return plain == PlainScan::Read;
        restart(mapReader);
    }
    if (pieceSize <= 0 || !text.isUtf8 || text.utf8.size() <= pieceSize)
        return scanOnce(text, mapReader, 0);
    bool endedEarly = false;
    if (scanOnce(text, mapReader, pieceSize, &endedEarly))
        return true;
    // Checked again in one piece: where the root closed at the end of a piece
    // the streaming reader took the document to end there, and it places some
    // of its errors elsewhere when it had the text in pieces. So what follows
    // the root, and a refusal, read as they always did.
    if (!scanOnce(text, nullptr, 0))
        return false;
    // Ended early, the reader has had every element already; a refusal that
    // one piece lets in after all is read whole.
    if (endedEarly || !mapReader)
        return true;
    restart(mapReader);
    return scanOnce(text, mapReader, 0);
}

void MapFile::restart(MapReader* mapReader)
{
    if (!mapReader)
        return;
    mapReader->restart();
    if (watcher)
        watcher->restart();
}

bool MapFile::scanOnce(const Text& text, MapReader* mapReader, int pieceSize, bool* endedEarly)
{
    // The streaming reader checks an element's attributes against each other
    // pairwise, so an element with a hundred thousand attributes would stall
    // it: count them lexically first.
    const int crowded = text.isUtf8 ? crowdedTag(text.utf8.constData(), text.utf8.size(), maxAttributes)
                                    : crowdedTag(text.decoded.constData(), text.decoded.size(), maxAttributes);
    if (crowded >= 0) {
        int line = 0;
        int column = 0;
        if (text.isUtf8)
            placeOfByte(text.utf8, crowded, line, column);
        else
            placeOf(text.decoded, crowded, line, column);
        return fail(QStringLiteral("an element has more than %1 attributes").arg(maxAttributes), line, column);
    }

    QXmlStreamReader reader;
    const qint64 total = text.isUtf8 ? text.utf8.size() : 0;
    qint64 fed = 0;
    auto feed = [&] {
        const qint64 piece = pieceSize > 0 ? qMin<qint64>(pieceSize, total - fed) : total - fed;
        reader.addData(fed == 0 && piece == total ? text.utf8 : text.utf8.mid(int(fed), int(piece)));
        fed += piece;
    };
    if (text.isUtf8)
        feed();
    else
        reader.addData(text.decoded);
    // Right after a start tag the reader stands just past its ">": counted
    // from 0 there, it gives the column of the ">" counted from 1.
    const ElementWatcher::PlaceOf placeOf = [&reader] {
        return ElementWatcher::Place{int(reader.lineNumber()), int(reader.columnNumber())};
    };
    ElementChecks checks(*this, mapReader, placeOf);
    // The streaming reader counts columns from 0, people from 1.
    auto failHere = [&](const QString& message) {
        return fail(message, int(reader.lineNumber()), int(reader.columnNumber()) + 1);
    };
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid && reader.error() == QXmlStreamReader::PrematureEndOfDocumentError
            && fed < total) {
            feed();
            continue;
        }
        // The root element closed at the end of a piece: scan() checks the rest.
        if (token == QXmlStreamReader::EndDocument && fed < total) {
            if (endedEarly)
                *endedEarly = true;
            return false;
        }
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        QString problem;
        switch (token) {
        case QXmlStreamReader::DTD:
            return failHere(QStringLiteral("the file has a document type declaration; map files have none"));
        case QXmlStreamReader::StartElement: {
            const QStringRef name = reader.qualifiedName();
            // The attributes' names and values point into this copy.
            const QXmlStreamAttributes streamAttributes = reader.attributes();
            problem = checks.start(name, ElementAttributes(streamAttributes));
            break;
        }
        case QXmlStreamReader::EndElement:
            checks.end();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isWhitespace())
                break;
            Q_FALLTHROUGH();
        case QXmlStreamReader::ProcessingInstruction:
            // Names from "xml" on are XML's own; the DOM parser turns such a
            // file down, and so does Open.
            if (reader.processingInstructionTarget().startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
                return failHere(QStringLiteral("the processing instruction \"%1\" has a name reserved for XML")
                                    .arg(reader.processingInstructionTarget()));
            Q_FALLTHROUGH();
        case QXmlStreamReader::Comment:
            problem = checks.node();
            break;
        default:
            break;
        }
        if (!problem.isEmpty())
            return failHere(problem);
    }
    if (reader.hasError())
        return failHere(reader.errorString());
    const QString problem = checks.finish();
    return problem.isEmpty() || fail(problem);
}

MapFile::PlainScan MapFile::scanPlain(const QByteArray& utf8, MapReader* mapReader)
{
    PlainXmlReader reader(utf8.constData(), utf8.size(), maxAttributes);
    TextPlaces places(utf8.constData());
    const ElementWatcher::PlaceOf placeOf = [&] { return places.at(reader.offset()); };
    ElementChecks checks(*this, mapReader, placeOf);
    for (;;) {
        switch (reader.readNext()) {
        case PlainXmlReader::StartElement:
            // Refused, the file is read again by the streaming reader, which
            // says where.
            if (!checks.start(reader.name(), reader.attributes(), true).isEmpty())
                return PlainScan::NotPlain;
            break;
        case PlainXmlReader::EndElement:
            checks.end();
            break;
        case PlainXmlReader::EndDocument: {
            const QString problem = checks.finish();
            if (problem.isEmpty())
                return PlainScan::Read;
            fail(problem);
            return PlainScan::Refused;
        }
        case PlainXmlReader::NotPlain:
            return PlainScan::NotPlain;
        }
    }
}

bool MapFile::save(const QString& fileName, const QDomDocument& document)
{
    QByteArray bytes;
    QString problem;
    if (!documentText(document, bytes, &problem))
        return fail(problem);
    return opensAgain(bytes) && saveBytes(fileName, bytes);
}

bool MapFile::save(const QString& fileName, const MapDocument& map)
{
    QByteArray bytes;
    QString problem;
    if (!mapText(map, bytes, &problem))
        return fail(problem);
    return opensAgain(bytes) && saveBytes(fileName, bytes);
}

bool MapFile::opensAgain(const QByteArray& bytes)
{
    lastError = MapFileError();
    // Escaping makes the text longer than what the map holds: a value of
    // ">" characters takes four times its length.
    const QString refused = QStringLiteral("nothing was written, as the %1 could not be opened again: %2").arg(kind);
    if (bytes.size() > maxFileSize)
        return fail(refused.arg(QStringLiteral("the file would be too large for a %1 file (%2; the limit is %3)")
                                    .arg(kind, megabytes(bytes.size()), megabytes(maxFileSize))));
    // The writers write UTF-8 without a byte order mark, a declaration or a
    // NUL, which Open takes as it stands: what it may still refuse are the
    // elements.
    Text text;
    text.utf8 = bytes;
    text.isUtf8 = true;
    if (scan(text, nullptr, 0))
        return true;
    // A place in a text that was never written means nothing to anyone.
    return fail(refused.arg(lastError.message));
}

bool MapFile::checkTarget(const QString& fileName, QString& target)
{
    if (!followLinks(fileName, target))
        return fail(LoopMessage);
    const QFileInfo info(target);
    if (info.isDir())
        return fail(QStringLiteral("this is a folder, not a %1 file").arg(kind));
    // A device, pipe or socket would be replaced by a regular file (run as
    // root, a save onto /dev/null would remove the device): never touch one.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("this is not a regular file (a device, pipe or socket); it was left as it is"));
    return true;
}

bool MapFile::saveBytes(const QString& fileName, const QByteArray& bytes)
{
    lastError = MapFileError();
    QString target;
    if (!checkTarget(fileName, target))
        return false;
    // The text goes to a temporary file beside the file the links lead to,
    // which replaces it only once it is complete; the links stay.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const qint64 total = bytes.size();
    for (qint64 offset = 0; offset < total; offset += WriteBlockSize) {
        const qint64 length = qMin(WriteBlockSize, total - offset);
        const qint64 written = writeBlock(file, bytes.constData() + offset, length);
        if (written != length) {
            // On a full disk commit() would still report success and leave the
            // cut-off text in place of the earlier file: drop the temporary
            // file instead (the destructor removes it).
            const qint64 done = offset + qMax<qint64>(written, 0);
            const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                         : QStringLiteral("the disk may be full");
            file.cancelWriting();
            return fail(QStringLiteral("writing stopped after %1 of %2 bytes (%3)").arg(done).arg(total).arg(reason));
        }
    }
    if (!file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(QStringLiteral("the text could not be written out (%1)").arg(reason));
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

void MapFile::buildDocument(const MapDocument& map, QDomDocument& document)
{
    document = QDomDocument();
    QDomElement root = document.createElement(QStringLiteral("Map"));
    QDomElement vontrels = document.createElement(QStringLiteral("Vontrels"));
    QDomElement entities = document.createElement(QStringLiteral("Entities"));
    QDomElement images = document.createElement(QStringLiteral("Images"));
    map.writeMap(document, root, entities, vontrels, images);
    document.appendChild(root);
    root.appendChild(vontrels);
    root.appendChild(entities);
    root.appendChild(images);
}

namespace {

// Where an attribute stands among its element's: the position first, as
// people read a map, then every other name in code-point order. The DOM keeps
// attributes in a hash whose order changes with each process's seed; this
// order depends on nothing but the names.
int attributeRank(const QString& name)
{
    // By length first: most names are none of these, and most of those are
    // told apart by their length alone.
    switch (name.size()) {
    case 1:
        return name == QLatin1String("x") ? 1 : name == QLatin1String("y") ? 2 : 9;
    case 2:
        return name == QLatin1String("x1")   ? 5
               : name == QLatin1String("y1") ? 6
               : name == QLatin1String("x2") ? 7
               : name == QLatin1String("y2") ? 8
                                             : 9;
    case 4:
        return name == QLatin1String("type") ? 0 : 9;
    case 5:
        return name == QLatin1String("width") ? 3 : 9;
    case 6:
        return name == QLatin1String("height") ? 4 : 9;
    default:
        return 9;
    }
}

// An attribute with its place worked out once, not at every comparison. It
// points at its name and value where the element keeps them.
struct RankedAttribute {
    int rank;
    const QString* name;
    const QString* value; // unused when isNumber
    int number = 0;
    bool isNumber = false;
};

bool attributeOrder(const RankedAttribute& a, const RankedAttribute& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    return *a.name < *b.name;
}

// Bytes appended at the end of one buffer, which grows by half of itself:
// a map's text is a million small pieces.
class ByteText
{
public:
    // Room for n more bytes, which the caller fills before it calls advance.
    char* room(int n)
    {
        if (n > bytes.size() - used)
            grow(n);
        return bytes.data() + used;
    }
    void advance(int n) { used += n; }
    void reserve(qint64 n)
    {
        if (n > bytes.size())
            bytes.resize(int(qMin<qint64>(n, std::numeric_limits<int>::max() - 64)));
    }
    void append(char c)
    {
        *room(1) = c;
        ++used;
    }
    void append(const char* data, int n)
    {
        std::memcpy(room(n), data, size_t(n));
        used += n;
    }
    void append(const QByteArray& data) { append(data.constData(), data.size()); }
    int size() const { return used; }
    void truncate(int n) { used = qMin(used, n); }
    QByteArray take()
    {
        bytes.resize(used);
        used = 0;
        return std::move(bytes);
    }

private:
    void grow(int n)
    {
        const qint64 wanted = qMax(qint64(used) + n, qint64(used) + used / 2 + 4096);
        bytes.resize(int(qMin<qint64>(wanted, std::numeric_limits<int>::max() - 64)));
    }

    QByteArray bytes; // its size is the room, used the part written
    int used = 0;
};

// The decimal digits of value, as QString::number writes them.
void appendNumber(ByteText& text, int value)
{
    char digits[16];
    int at = sizeof digits;
    qint64 rest = value < 0 ? -qint64(value) : qint64(value);
    do {
        digits[--at] = char('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (value < 0)
        digits[--at] = '-';
    text.append(digits + at, int(sizeof digits) - at);
}

// piece as UTF-8. Names and most values are ASCII: copied a byte per
// character, without the encoder's own buffer.
void appendUtf8(ByteText& text, const QString& piece)
{
    const int length = piece.size();
    const QChar* chars = piece.constData();
    char* out = text.room(length);
    for (int i = 0; i < length; ++i) {
        const ushort c = chars[i].unicode();
        if (c >= 0x80) {
            text.append(piece.toUtf8());
            return;
        }
        out[i] = char(c);
    }
    text.advance(length);
}

// XML 1.0 cannot carry these even as character references.
int firstUnwritable(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)
            return i;
        if (c == 0xFFFE || c == 0xFFFF)
            return i;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                ++i;
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(c))
            return i;
    }
    return -1;
}

// Writes UTF-8 whatever the system's locale: the game and other editors read it so.
class TextWriter
{
public:
    ByteText text;
    QString problem;
    // Elements this deep or deeper have their coordinates moved by shift as
    // they are written; the document itself is left as it is.
    const MapFormat::Shift* shift = nullptr;
    int shiftFrom = -1;
    bool shiftObjects = false;

    void indent(int depth)
    {
        std::memset(text.room(depth), ' ', size_t(depth));
        text.advance(depth);
    }

    // Appends value escaped; false when it holds a character XML cannot carry.
    bool escaped(const QString& value, const QString& where)
    {
        // Most values are plain ASCII: written in one pass.
        const int length = value.size();
        const QChar* chars = value.constData();
        char* out = text.room(length);
        for (int i = 0; i < length; ++i) {
            const ushort c = chars[i].unicode();
            if (c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"')
                return escapedSlowly(value, where);
            out[i] = char(c);
        }
        text.advance(length);
        return true;
    }

    // The start tag, or the whole element when nothing goes inside it.
    bool openElement(const QDomElement& element, int depth, bool withContent)
    {
        const QDomNamedNodeMap all = element.attributes();
        // Kept here for the ranked attributes to point at: reserved first, so
        // that they stay where they are.
        domNames.clear();
        domValues.clear();
        domNames.reserve(size_t(all.count()));
        domValues.reserve(size_t(all.count()));
        attributes.clear();
        for (int i = 0; i < all.count(); ++i) {
            const QDomAttr attribute = all.item(i).toAttr();
            domNames.push_back(attribute.name());
            domValues.push_back(attribute.value());
            attributes.push_back({attributeRank(domNames.back()), &domNames.back(), &domValues.back()});
        }
        return openTag(element.tagName(), depth, withContent);
    }

    bool openElement(const XmlElement& element, int depth, bool withContent)
    {
        attributes.clear();
        for (const XmlElement::Attribute& attribute : element.attributes)
            attributes.push_back({attributeRank(attribute.name), &attribute.name, &attribute.text, attribute.number,
                                  attribute.isNumber});
        return openTag(element.tag, depth, withContent);
    }

    // The tag with the attributes gathered, moved by the shift where it applies.
    bool openTag(const QString& tag, int depth, bool withContent)
    {
        indent(depth);
        text.append('<');
        appendUtf8(text, tag);
        if (shift && depth >= shiftFrom)
            shiftAttributes(tag);
        std::sort(attributes.begin(), attributes.end(), attributeOrder);
        for (const RankedAttribute& attribute : attributes) {
            text.append(' ');
            appendUtf8(text, *attribute.name);
            text.append("=\"", 2);
            if (attribute.isNumber)
                appendNumber(text, attribute.number);
            else if (!escaped(*attribute.value, *attribute.name))
                return false;
            text.append('"');
        }
        if (withContent)
            text.append(">\n", 2);
        else
            text.append("/>\n", 3);
        return true;
    }

    void closeElement(const QDomElement& element, int depth) { closeTag(element.tagName(), depth); }

    void closeTag(const QString& tag, int depth)
    {
        indent(depth);
        text.append("</", 2);
        appendUtf8(text, tag);
        text.append(">\n", 2);
    }

    // An element the entities wrote, and its children. As deep as the
    // switches inside switches that wrote it, which recursed as deep.
    bool subtree(const XmlElement& element, int depth)
    {
        const bool withContent = !element.children.empty();
        if (!openElement(element, depth, withContent))
            return false;
        if (!withContent)
            return true;
        for (const XmlElement& child : element.children) {
            if (!subtree(child, depth + 1))
                return false;
        }
        closeTag(element.tag, depth);
        return true;
    }

    // Walked without recursion: a written map is as deep as the switches
    // linked to switches in the editor, which no file loader has limited.
    bool children(const QDomNode& root, int depth)
    {
        QDomNode current = root.firstChild();
        while (!current.isNull()) {
            if (current.isElement()) {
                const bool withContent = current.hasChildNodes();
                if (!openElement(current.toElement(), depth, withContent))
                    return false;
                if (withContent) {
                    current = current.firstChild();
                    ++depth;
                    continue;
                }
            } else if (current.isText()) {
                // Maps and settings carry no text; a document handed in with
                // some keeps it, on a line of its own.
                indent(depth);
                if (!escaped(current.nodeValue(), QString()))
                    return false;
                text.append('\n');
            }
            while (current.nextSibling().isNull()) {
                current = current.parentNode();
                if (current.isNull() || current == root)
                    return true;
                --depth;
                closeElement(current.toElement(), depth);
            }
            current = current.nextSibling();
        }
        return true;
    }

private:
    std::vector<RankedAttribute> attributes; // the open element's, kept for its capacity
    std::vector<QString> domNames, domValues, shiftedValues;

    void shiftAttributes(const QString& tag)
    {
        shiftedValues.clear();
        shiftedValues.reserve(attributes.size());
        for (RankedAttribute& attribute : attributes) {
            const MapFormat::ShiftAxis axis = MapFormat::shiftAxisOf(tag, *attribute.name, shiftObjects);
            if (axis == MapFormat::NoShift)
                continue;
            const qint64 delta = axis == MapFormat::ShiftX ? shift->dx : shift->dy;
            if (attribute.isNumber) {
                attribute.number = MapMath::clampToInt(qint64(attribute.number) + delta);
            } else {
                shiftedValues.push_back(MapFormat::shiftedValue(*attribute.value, delta));
                attribute.value = &shiftedValues.back();
            }
        }
    }

    bool escapedSlowly(const QString& value, const QString& where)
    {
        const int bad = firstUnwritable(value);
        if (bad >= 0) {
            const QString what = where.isNull() ? QStringLiteral("a text") : QStringLiteral("the attribute \"%1\"").arg(where);
            problem = QStringLiteral("%1 holds the character U+%2, which a file cannot carry")
                          .arg(what)
                          .arg(value.at(bad).unicode(), 4, 16, QLatin1Char('0'));
            return false;
        }
        QString escapedValue;
        escapedValue.reserve(value.size() + 16);
        for (const QChar c : value) {
            switch (c.unicode()) {
            case '&': escapedValue += QLatin1String("&amp;"); break;
            case '<': escapedValue += QLatin1String("&lt;"); break;
            case '>': escapedValue += QLatin1String("&gt;"); break;
            case '"': escapedValue += QLatin1String("&quot;"); break;
            // Line breaks and tabs in values would become spaces when read.
            case '\n': escapedValue += QLatin1String("&#xa;"); break;
            case '\r': escapedValue += QLatin1String("&#xd;"); break;
            case '\t': escapedValue += QLatin1String("&#x9;"); break;
            default: escapedValue += c; break;
            }
        }
        appendUtf8(text, escapedValue);
        return true;
    }
};

bool failWith(const TextWriter& writer, QByteArray& text, QString* problem)
{
    if (problem)
        *problem = writer.problem;
    text.clear();
    return false;
}

} // namespace

bool MapFile::documentText(const QDomDocument& document, QByteArray& text, QString* problem)
{
    // Written element by element rather than by QDomDocument::toByteArray,
    // whose attribute order differs from run to run.
    TextWriter writer;
    if (!writer.children(document, 0))
        return failWith(writer, text, problem);
    text = writer.text.take();
    return true;
}

bool MapFile::mapText(const MapDocument& map, QByteArray& text, QString* problem)
{
    XmlElement root(QStringLiteral("Map"));
    MapFormat::Shift shift;
    map.writeMapRoot(root, shift);
    TextWriter writer;
    if (!writer.openElement(root, 0, true))
        return failWith(writer, text, problem);
    writer.shift = &shift;
    writer.shiftFrom = 2;
    // The document lists its objects in drawing order, the file by section;
    // each element's text is written as it comes.
    const MapDocument::SavedObjects objects = map.savedObjects();
    // Room for the usual length of an element, and twice that for a map of
    // long ones: grown piece by piece, the text would leave copies of itself
    // behind in the heap, while room never written takes no memory.
    writer.text.reserve(4096 + qint64(map.entities.size()) * 128);
    const std::pair<EntityKind, QString> sections[] = {{KindVontrel, QStringLiteral("Vontrels")},
                                                        {KindEntity, QStringLiteral("Entities")},
                                                        {KindImage, QStringLiteral("Images")}};
    for (const auto& [kind, tag] : sections) {
        writer.shiftObjects = kind == KindEntity;
        const int start = writer.text.size();
        writer.openElement(XmlElement(tag), 1, true);
        const int empty = writer.text.size();
        map.writeMapSection(kind, objects, [&](const XmlElement& element) {
            // A section stops at its first unwritable character, the one reported.
            if (writer.problem.isNull())
                writer.subtree(element, 2);
        });
        if (!writer.problem.isNull())
            return failWith(writer, text, problem);
        if (writer.text.size() == empty) {
            writer.text.truncate(start);
            writer.openElement(XmlElement(tag), 1, false);
        } else {
            writer.closeTag(tag, 1);
        }
    }
    writer.closeTag(root.tag, 0);
    text = writer.text.take();
    return true;
}

QByteArray MapFile::documentText(const QDomDocument& document)
{
    QByteArray text;
    documentText(document, text);
    return text;
}
