#pragma once

#include "entity.h"

// Stands in the map's list for a switch target, which the switch itself
// paints and writes; every operation reaches the target.
class DummyEntity : public Entity
{
public:
    explicit DummyEntity(Entity* target);
    ~DummyEntity() override;

    QPoint pos() override;
    QPoint grabOffset() override;
    void setGrabPoint(QPoint p) override;
    void setPosSnapped(QPoint p) override;
    void setPosSnapped(int x, int y) override;
    void setPos(int x, int y) override;
    void setPos(QPoint p) override;
    QSize size() override;
    QRect rect() override;
    void setSizeSnapped(int w, int h) override;
    void setSize(int w, int h) override;
    void paint(QPainter* painter) override;
    void addPaintedBounds(PaintedBounds& painted) override;
    bool contains(QPoint p) override;
    int handleAt(QPoint p) override;
    void setSelected(bool on) override;
    // Selecting the stand-in marks its target. A dummy wraps one target for
    // as long as it is listed, so a view may keep this while it lists it.
    int selectionSlot() const override { return wrappedEntity ? wrappedEntity->selectionSlot() : -1; }
    bool writeXml(XmlElement& element) override;
    QString typeName() override;
    // A portal or area constraint linked to a switch must carry its second half
    // along when the whole map is shifted, as it does unlinked.
    void moveBy(int dx, int dy) override;

    // Linking stands the dummy in for a target; undoing the link lets the
    // target go again without taking it along when the dummy is destroyed.
    void wrap(Entity* target);
    void release();

    Entity* wrappedEntity = nullptr;
};

// e as a dummy, or null. Only an entity of no kind can be one, so a loop over
// a large map casts nothing else.
inline DummyEntity* asDummy(Entity* e)
{
    return e && e->kind() == KindNone ? dynamic_cast<DummyEntity*>(e) : nullptr;
}

// The object e means to a designer: the target a dummy stands in for, else e.
inline Entity* standsFor(Entity* e)
{
    DummyEntity* dummy = asDummy(e);
    return dummy && dummy->wrappedEntity ? dummy->wrappedEntity : e;
}

// The target a listed dummy stands in for when present(switch) says the
// switch that would paint and write it is out of the map; null otherwise.
template <typename Present>
Entity* orphanOfDummy(Entity* listed, Present&& present)
{
    DummyEntity* dummy = asDummy(listed);
    if (!dummy || !dummy->wrappedEntity)
        return nullptr;
    SwitchEntity* sw = dummy->wrappedEntity->connectedSwitch;
    return sw && present(sw) ? nullptr : dummy->wrappedEntity;
}
