#include "imagecache.h"

#include "entitytypes.h"

#include <QCache>
#include <QDir>
#include <QHash>

namespace {

// Up to this many bytes of stretched and mirrored copies stay around.
constexpr int TransformedBudget = 64 * 1024 * 1024;
// Larger copies are made for the paint at hand and let go.
constexpr qint64 KeptCopyLimit = TransformedBudget / 4;

QHash<QString, QImage>& cache()
{
    static QHash<QString, QImage> images;
    return images;
}

struct TransformKey {
    qint64 picture;
    int width;
    int height;
    int mirroring;
    bool operator==(const TransformKey& other) const
    {
        return picture == other.picture && width == other.width && height == other.height
            && mirroring == other.mirroring;
    }
};

uint qHash(const TransformKey& key, uint seed = 0)
{
    return ::qHash(key.picture, seed) ^ ::qHash(key.width * 31 + key.height * 7 + key.mirroring, seed);
}

struct BatchState {
    int depth = 0;
    QString folder; // the working folder, with a trailing slash
    QHash<QPair<int, QString>, QImage> byType;
};

BatchState& batch()
{
    static BatchState state;
    return state;
}

QCache<TransformKey, QImage>& transformedCache()
{
    static QCache<TransformKey, QImage> images(TransformedBudget);
    return images;
}

} // namespace

QImage ImageCache::transformed(const QImage& picture, QSize size, bool mirrorHorizontally, bool mirrorVertically,
                               Drawn drawn)
{
    if (picture.isNull())
        return picture;
    const bool sameSize = size == picture.size();
    // Only a copy that is kept pays for its conversion; one made for every
    // paint would convert more pixels than the draw shows.
    const bool premultiply = drawn == Drawn::Premultiplied && picture.format() == QImage::Format_ARGB32
                             && qint64(size.width()) * size.height() * 4 < KeptCopyLimit;
    if (sameSize && !mirrorHorizontally && !mirrorVertically && !premultiply)
        return picture;
    // cacheKey changes whenever the pixels do, so a stale copy is never found.
    const TransformKey key{picture.cacheKey(), size.width(), size.height(),
                           (mirrorHorizontally ? 1 : 0) | (mirrorVertically ? 2 : 0) | (premultiply ? 4 : 0)};
    if (const QImage* kept = transformedCache().object(key))
        return *kept;
    QImage result = sameSize ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (mirrorHorizontally || mirrorVertically)
        result = result.mirrored(mirrorHorizontally, mirrorVertically);
    if (premultiply)
        result = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qint64 bytes = result.sizeInBytes();
    if (bytes < KeptCopyLimit)
        transformedCache().insert(key, new QImage(result), int(bytes));
    return result;
}

QImage ImageCache::load(const QString& fileName)
{
    if (fileName.isEmpty())
        return QImage();
    // Keyed by absolute path: the same relative name means another file in another working folder.
    const QString key = batch().depth > 0 && QDir::isRelativePath(fileName) ? batch().folder + fileName
                                                                             : QDir::current().absoluteFilePath(fileName);
    auto it = cache().constFind(key);
    if (it != cache().constEnd())
        return it.value();
    // A missing file is remembered too, so it is not looked up again for every entity.
    QImage image(key);
    cache().insert(key, image);
    return image;
}

QImage ImageCache::forType(int kind, const QString& typeName)
{
    BatchState& state = batch();
    if (state.depth == 0)
        return load(EntityTypes::imageFileFor(kind, typeName));
    const QPair<int, QString> key(kind, typeName);
    auto it = state.byType.constFind(key);
    if (it != state.byType.constEnd())
        return it.value();
    const QImage image = load(EntityTypes::imageFileFor(kind, typeName));
    state.byType.insert(key, image);
    return image;
}

ImageCache::Batch::Batch()
{
    BatchState& state = batch();
    if (state.depth++ == 0) {
        state.folder = QDir::currentPath() + QLatin1Char('/');
        state.byType.clear();
    }
}

ImageCache::Batch::~Batch()
{
    BatchState& state = batch();
    if (--state.depth == 0)
        state.byType.clear();
}

void ImageCache::clear()
{
    cache().clear();
    transformedCache().clear();
    batch().byType.clear();
}
