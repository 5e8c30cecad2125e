/*
 * Both halves are one class joined by partner_: the marker creates its area, paints it, carries it
 * along when moved and writes both as one element.
 */
#pragma once

#include "entity.h"

// A marker and the rectangular area it constrains; the marker owns the area.
class AreaConstraintEntity : public Entity
{
public:
    AreaConstraintEntity(int x, int y, int ax, int ay, int aw, int ah);
    AreaConstraintEntity(AreaConstraintEntity* owner, int ax, int ay, int aw, int ah);
    ~AreaConstraintEntity() override;

    AreaConstraintEntity* partner() const { return partner_; }
    bool partnerContains(QPoint p);

    void moveBy(int dx, int dy) override;
    void paint(QPainter* painter) override;
    void addPaintedBounds(PaintedBounds& painted) override;
    bool contains(QPoint p) override;
    bool writeXml(XmlElement& element) override;
    bool writesOwnAttribute(const QString& name) override;

    // An area must not be deleted before its marker, whose destructor deletes it through this
    // pointer.
    AreaConstraintEntity* partner_ = nullptr;
    bool isSecondary = false;
};
