#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Every entity of a type shows the same picture; QImage is implicitly shared, so
// handing out copies of one loaded image lets ten thousand boxes hold one pixel buffer.
class ImageCache
{
public:
    // The image in fileName (relative to the working directory), or a null image.
    static QImage load(const QString& fileName);
    // The picture of an entity of this kind and type name.
    static QImage forType(int kind, const QString& typeName);

    // While one exists, the working folder is taken as it was at its start
    // and each type's picture is looked up once: the map reader creates
    // thousands of entities of a few dozen types.
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    // picture stretched to size (nearest neighbour) and mirrored as asked. The
    // copies are kept for the next paint, within a memory bound, so a picture
    // of a given size is not scaled anew for every entity and every paint.
    static QImage transformed(const QImage& picture, QSize size, bool mirrorHorizontally, bool mirrorVertically);
    static void clear();
};
