#include "imageentity.h"

#include "imagecache.h"
#include "xmlelement.h"

#include <QPainter>

namespace {

// Above this many pixels a stretched copy would cost more memory than it is
// worth; the painter then stretches the picture itself, with the same
// nearest-neighbour sampling since smooth transformation is off.
constexpr qint64 largestScaledCopy = qint64(4096) * 4096;

// Mirror flags are kept as free attributes too when they came from a file; the
// free attribute is written last, so it has to follow the flag.
void syncMirrorAttribute(QHash<QString, QString>& attributes, const QString& name, bool on)
{
    auto it = attributes.find(name);
    if (it != attributes.end())
        it.value() = on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

ImageEntity::ImageEntity(const QString& typeName, QPoint position, bool mirroredHorizontally,
                         bool mirroredVertically)
    : Entity(typeName, KindImage, position, true)
{
    this->mirroredHorizontally = mirroredHorizontally;
    this->mirroredVertically = mirroredVertically;
    imageName.clear();
    fileName.clear();
    // Images are placed and stretched to the unit, not to a grid.
    snapStep = QSize(1, 1);
    background = true;
    backwardsAnimation = false;
    xOffset = 0;
    yOffset = 0;
    frames = 0;
    animationSpeed = 0;
}

void ImageEntity::paint(QPainter* painter)
{
    const int w = size_.width();
    const int h = size_.height();
    if (paintPlaceholder(painter)) {
        // The frame stands for the picture.
    } else if (!image.isNull() && w > 0 && h > 0) {
        if (qint64(w) * h <= largestScaledCopy) {
            drawPicture(painter, position, image, QSize(w, h), mirroredHorizontally, mirroredVertically);
        } else {
            const QRectF target(position.x(), position.y(), w, h);
            painter->save();
            painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter->drawImage(target, image.mirrored(mirroredHorizontally, mirroredVertically));
            painter->restore();
        }
    }
    paintHandles(painter);
}

void ImageEntity::addPaintedBounds(PaintedBounds& painted)
{
    // Stretched to exactly its rectangle.
    painted.areas.append(rect());
    addSelectionBounds(painted);
}

bool ImageEntity::writeXml(XmlElement& element)
{
    element.setTagName(typeName_);
    element.setAttribute(QStringLiteral("x"), position.x());
    element.setAttribute(QStringLiteral("y"), position.y());
    element.setAttribute(QStringLiteral("width"), size_.width());
    element.setAttribute(QStringLiteral("height"), size_.height());
    if (mirroredHorizontally)
        element.setAttribute(QStringLiteral("mirrored_h"), 1);
    if (mirroredVertically)
        element.setAttribute(QStringLiteral("mirrored_v"), 1);
    if (!background)
        element.setAttribute(QStringLiteral("background"), 0);
    if (xOffset != 0)
        element.setAttribute(QStringLiteral("x_offset"), xOffset);
    if (yOffset != 0)
        element.setAttribute(QStringLiteral("y_offset"), yOffset);
    if (frames != 0)
        element.setAttribute(QStringLiteral("frames"), frames);
    if (animationSpeed != 0)
        element.setAttribute(QStringLiteral("animation_speed"), animationSpeed);
    if (backwardsAnimation)
        element.setAttribute(QStringLiteral("backwords_animation"), 1);
    if (!imageName.isEmpty())
        element.setAttribute(QStringLiteral("image_name"), imageName);
    if (!fileName.isEmpty())
        element.setAttribute(QStringLiteral("file_name"), fileName);
    // Free attributes last: values edited in the properties dialog win.
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        element.setAttribute(it.key(), it.value());
    return true;
}

bool ImageEntity::appliesAttribute(const QString& name)
{
    return name == QLatin1String("mirrored_h") || name == QLatin1String("mirrored_v");
}

void ImageEntity::applyAttribute(const QString& name, const QString& value)
{
    // The canvas shows the mirroring at once, as the file will have it.
    bool* flag = name == QLatin1String("mirrored_h") ? &mirroredHorizontally
        : name == QLatin1String("mirrored_v")        ? &mirroredVertically
                                                     : nullptr;
    if (!flag)
        return;
    bool ok = false;
    *flag = value.trimmed().toInt(&ok) != 0 && ok;
    attributes.insert(name, value);
}

void ImageEntity::toggleMirroredHorizontally()
{
    mirroredHorizontally = !mirroredHorizontally;
    syncMirrorAttribute(attributes, QStringLiteral("mirrored_h"), mirroredHorizontally);
    changed();
}

void ImageEntity::toggleMirroredVertically()
{
    mirroredVertically = !mirroredVertically;
    syncMirrorAttribute(attributes, QStringLiteral("mirrored_v"), mirroredVertically);
    changed();
}
