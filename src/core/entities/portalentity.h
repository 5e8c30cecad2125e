#pragma once

#include "entity.h"

// An entrance and its exit, placed separately but written as one element.
// The entrance owns the exit.
class PortalEntity : public Entity
{
public:
    PortalEntity(int x1, int y1, int x2, int y2);
    PortalEntity(PortalEntity* owner, int x, int y);
    ~PortalEntity() override;

    PortalEntity* partner() const { return partner_; }
    bool partnerContains(QPoint p);

    void moveBy(int dx, int dy) override;
    void paint(QPainter* painter) override;
    void addPaintedBounds(PaintedBounds& painted) override;
    bool contains(QPoint p) override;
    bool writeXml(XmlElement& element) override;

    PortalEntity* partner_ = nullptr;
    bool isSecondary = false;
};
