#include "mapfile.h"

#include "canvas.h"

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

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
    lastError = MapFileError();
    document = QDomDocument();
    const QFileInfo info(fileName);
    if (!info.exists())
        return fail(QStringLiteral("the file does not exist"));
    if (info.isDir())
        return fail(QStringLiteral("this is a folder, not a map file"));
    // Devices and pipes could feed the reader forever.
    if (!info.isFile())
        return fail(QStringLiteral("this is not a regular file"));
    if (info.size() > maxFileSize)
        return fail(QStringLiteral("the file is too large for a map (%1; the limit is %2)")
                        .arg(megabytes(info.size()), megabytes(maxFileSize)));

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // The file may have grown since it was measured; never read past the limit.
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (bytes.size() > maxFileSize)
        return fail(QStringLiteral("the file is too large for a map (more than %1)").arg(megabytes(maxFileSize)));
    return parse(bytes, document);
}

bool MapFile::parse(const QByteArray& bytes, QDomDocument& document)
{
    lastError = MapFileError();
    document = QDomDocument();
    if (bytes.trimmed().isEmpty())
        return fail(QStringLiteral("the file is empty"));
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) {
        int line = 0;
        int column = 0;
        placeOfByte(bytes, nul, line, column);
        return fail(QStringLiteral("the file contains NUL bytes: it is binary data, not a map in UTF-8 text"), line,
                    column);
    }
    QString text;
    if (!checkEncoding(bytes, text))
        return false;
    if (!scan(text))
        return false;

    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, false, &message, &line, &column)) {
        document = QDomDocument();
        return fail(message, line, column);
    }
    return true;
}

bool MapFile::checkEncoding(const QByteArray& bytes, QString& text)
{
    // Map files carry no XML declaration and are always UTF-8, whatever an
    // old file might declare. Invalid sequences would silently become
    // replacement characters and be saved that way, so they are refused: a
    // valid prefix survives the round trip byte for byte, the first bad byte
    // does not.
    text = QString::fromUtf8(bytes);
    const QByteArray back = text.toUtf8();
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = bom ? bytes.mid(3) : bytes;
    if (back == body)
        return true;
    int bad = 0;
    while (bad < body.size() && bad < back.size() && body.at(bad) == back.at(bad))
        ++bad;
    int line = 0;
    int column = 0;
    placeOfByte(body, bad, line, column);
    return fail(QStringLiteral("the text is not valid UTF-8"), line, column);
}

bool MapFile::scan(const QString& text)
{
    // The streaming reader checks an element's attributes against each other
    // pairwise, so an element with a hundred thousand attributes would stall
    // it: count them lexically first. Quotes are honoured, so an "=" inside a
    // value does not count; a file this pass misreads is malformed anyway and
    // is refused by the reader below.
    const int size = text.size();
    const QChar* chars = text.constData();
    for (int i = 0; i < size; ++i) {
        if (chars[i] != QLatin1Char('<'))
            continue;
        const QStringRef rest = text.midRef(i);
        QString terminator;
        if (rest.startsWith(QLatin1String("<!--")))
            terminator = QStringLiteral("-->");
        else if (rest.startsWith(QLatin1String("<![CDATA[")))
            terminator = QStringLiteral("]]>");
        else if (rest.startsWith(QLatin1String("<?")))
            terminator = QStringLiteral("?>");
        else if (rest.startsWith(QLatin1String("<!")))
            break; // a document type: the reader below refuses it at once
        if (!terminator.isEmpty()) {
            const int end = text.indexOf(terminator, i + 2);
            if (end < 0)
                break;
            i = end + terminator.size() - 1;
            continue;
        }
        int attributes = 0;
        QChar quote;
        int j = i + 1;
        for (; j < size; ++j) {
            const QChar c = chars[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('=')) {
                ++attributes;
            } else if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
                break;
            }
        }
        if (attributes > maxAttributes) {
            int line = 0;
            int column = 0;
            placeOf(text, i, line, column);
            return fail(QStringLiteral("an element has more than %1 attributes").arg(maxAttributes), line, column);
        }
        i = j - 1;
    }

    QXmlStreamReader reader(text);
    int depth = 0;
    qint64 nodes = 0;
    qint64 totalAttributes = 0;
    // The streaming reader counts columns from 0, people and the DOM from 1.
    auto failHere = [&](const QString& message) {
        return fail(message, int(reader.lineNumber()), int(reader.columnNumber()) + 1);
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return failHere(QStringLiteral("the file has a document type declaration; map files have none"));
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return failHere(QStringLiteral("elements are nested more than %1 levels deep").arg(maxDepth));
            totalAttributes += reader.attributes().size();
            if (totalAttributes > maxTotalAttributes)
                return failHere(QStringLiteral("the file has more than %1 attributes").arg(maxTotalAttributes));
            if (++nodes > maxElements)
                return failHere(QStringLiteral("the file has more than %1 elements").arg(maxElements));
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (reader.isWhitespace())
                break;
            Q_FALLTHROUGH();
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            // Texts and comments become DOM nodes as well.
            if (++nodes > maxElements)
                return failHere(QStringLiteral("the file has more than %1 elements").arg(maxElements));
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return failHere(reader.errorString());
    return true;
}

bool MapFile::save(const QString& fileName, const QDomDocument& document)
{
    return saveBytes(fileName, documentText(document));
}

bool MapFile::saveBytes(const QString& fileName, const QByteArray& bytes)
{
    lastError = MapFileError();
    // The text goes to a temporary file beside the target, which replaces the
    // target only once it is complete.
    QSaveFile file(fileName);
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

void MapFile::buildDocument(Canvas& canvas, QDomDocument& document)
{
    QDomElement root = document.createElement(QStringLiteral("Map"));
    QDomElement vontrels = document.createElement(QStringLiteral("Vontrels"));
    QDomElement entities = document.createElement(QStringLiteral("Entities"));
    QDomElement images = document.createElement(QStringLiteral("Images"));
    canvas.writeMap(document, root, entities, vontrels, images);
    document.appendChild(root);
    root.appendChild(vontrels);
    root.appendChild(entities);
    root.appendChild(images);
}

QByteArray MapFile::documentText(const QDomDocument& document)
{
    // UTF-8 whatever the system's locale: the game and other editors read it so.
    return document.toByteArray(1);
}
