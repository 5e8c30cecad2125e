#pragma once

#include "imagecache.h"
#include "testsupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <memory>

// A scratch working folder whose img/ is a folder of the test's own, not the
// link to the generated artwork: entity tests draw pictures whose sizes and
// colours they know, and must not write into the shared artwork.
class OwnArtwork
{
public:
    OwnArtwork()
        : scratch(TestSupport::enterScratchWorkdir())
    {
        // Removes the link itself, never what it points to.
        QFile::remove(scratch->filePath(QStringLiteral("img")));
        QDir root(scratch->path());
        root.mkpath(QStringLiteral("img/entities"));
        root.mkpath(QStringLiteral("img/vontrels"));
        root.mkpath(QStringLiteral("img/images"));
        ImageCache::clear();
    }

    // Saves image as img/<relativePath>; entities built afterwards load it.
    bool write(const QString& relativePath, const QImage& image)
    {
        const bool saved = image.save(scratch->filePath(QStringLiteral("img/") + relativePath), "PNG");
        ImageCache::clear();
        return saved;
    }

    bool writeSolid(const QString& relativePath, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        return write(relativePath, image);
    }

    // Grey stand-ins, of sizes the entity tests rely on, for the pictures of
    // every game object kind with behaviour of its own and of the tree.
    bool writeObjectStandIns()
    {
        struct Picture {
            const char* file;
            QSize size;
        };
        static const Picture pictures[] = {
            {"entities/box.png", QSize(100, 100)},          {"entities/movingbox.png", QSize(100, 100)},
            {"entities/InvisibleBox.png", QSize(100, 100)}, {"entities/switch001.png", QSize(24, 16)},
            {"entities/schalter001_rot.png", QSize(20, 20)}, {"entities/door001.png", QSize(30, 60)},
            {"entities/portal.png", QSize(40, 50)},         {"entities/areaconstraint.png", QSize(32, 32)},
            {"entities/enemy002.png", QSize(64, 48)},       {"entities/enemy001.png", QSize(40, 40)},
            {"entities/trophy.png", QSize(16, 20)},         {"entities/egg.png", QSize(18, 22)},
            {"images/tree001_1.png", QSize(64, 128)},
        };
        for (const Picture& p : pictures) {
            if (!writeSolid(QLatin1String(p.file), p.size, Qt::gray))
                return false;
        }
        return true;
    }

private:
    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
};

// A white picture to paint entities on, in map units at zoom 1.
inline QImage whitePicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    return picture;
}
