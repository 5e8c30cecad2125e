/*
 * Holds a picture's mirror flags and animation fields; writeXml saves those that differ from their
 * defaults, then the free attributes, which win over a field of the same name.
 */
#pragma once

#include "entity.h"

// A decorative picture, stretched to its size and mirrored freely.
class ImageEntity : public Entity
{
public:
    ImageEntity(const QString& typeName, QPoint position, bool mirroredHorizontally, bool mirroredVertically);

    void paint(QPainter* painter) override;
    void addPaintedBounds(PaintedBounds& painted) override;
    bool writeXml(XmlElement& element) override;
    bool appliesAttribute(const QString& name) override;
    // Takes only the two mirror names; text that is no number clears the flag, though the
    // attribute keeps it.
    void applyAttribute(const QString& name, const QString& value) override;

    // Also rewrites a mirrored_h attribute if present, since its old value would override the flag
    // on saving.
    void toggleMirroredHorizontally();
    void toggleMirroredVertically();
    bool isMirroredHorizontally() const { return mirroredHorizontally; }
    bool isMirroredVertically() const { return mirroredVertically; }
    bool isBackground() const { return background; }
    void setBackground(bool on) { background = on; }

    bool mirroredHorizontally = false;
    bool mirroredVertically = false;
    bool background = true;
    bool backwardsAnimation = false;
    int xOffset = 0;
    int yOffset = 0;
    int frames = 0;
    int animationSpeed = 0;
    QString imageName;
    QString fileName;
};
