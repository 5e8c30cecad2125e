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
    // Whether a picture may be handed to the painter premultiplied. Pictures
    // come from their files with straight alpha, which Qt converts pixel by
    // pixel on every draw. Drawn at its own size onto premultiplied or opaque
    // pixels, a premultiplied copy gives the same pixels without that work;
    // drawn scaled, or onto straight alpha, the two formats round differently,
    // so such a draw keeps the file's.
    enum class Drawn { AsInFile, Premultiplied };
    // picture stretched to size (nearest neighbour), mirrored as asked, and
    // premultiplied when drawn allows it. The copies are kept for the next
    // paint, within a memory bound, so a picture of a given size is not made
    // anew for every entity and every paint.
    static QImage transformed(const QImage& picture, QSize size, bool mirrorHorizontally, bool mirrorVertically,
                              Drawn drawn = Drawn::AsInFile);
    static void clear();
};
