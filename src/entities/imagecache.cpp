#include "imagecache.h"

#include <QDir>
#include <QHash>

namespace {
QHash<QString, QImage>& cache()
{
    static QHash<QString, QImage> images;
    return images;
}
} // namespace

QImage ImageCache::load(const QString& fileName)
{
    if (fileName.isEmpty())
        return QImage();
    // Keyed by absolute path: the same relative name means another file in another working folder.
    const QString key = QDir::current().absoluteFilePath(fileName);
    auto it = cache().constFind(key);
    if (it != cache().constEnd())
        return it.value();
    // A missing file is remembered too, so it is not looked up again for every entity.
    QImage image(key);
    cache().insert(key, image);
    return image;
}

void ImageCache::clear()
{
    cache().clear();
}
