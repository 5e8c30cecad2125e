#pragma once

#include <QImage>
#include <QString>

// Every entity of a type shows the same picture; QImage is implicitly shared, so
// handing out copies of one loaded image lets ten thousand boxes hold one pixel buffer.
class ImageCache
{
public:
    // The image in fileName (relative to the working directory), or a null image.
    static QImage load(const QString& fileName);
    static void clear();
};
