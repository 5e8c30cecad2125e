#pragma once

#include "entity.h"

#include <QLinkedList>

class ConnectorEntity;

// A switch controls its targets; it paints them above itself and writes them
// as its child elements. Targets are listed, not owned.
class SwitchEntity : public Entity
{
public:
    SwitchEntity(int x, int y, const QString& typeName);
    ~SwitchEntity() override;

    void connect(Entity* e);
    void disconnect(Entity* e);
    // connect at a given place of `targets`, so that a link taken away and
    // given back keeps the order in which the targets are painted and written.
    void insertTarget(int index, Entity* e);
    int indexOfTarget(Entity* e) const;
    QPoint connectorPoint();

    void setPosSnapped(QPoint p) override;
    void setPosSnapped(int x, int y) override;
    void setPos(int x, int y) override;
    void setPos(QPoint p) override;
    void setSizeSnapped(int w, int h) override;
    void setSize(int w, int h) override;
    void paint(QPainter* painter) override;
    void addPaintedBounds(PaintedBounds& painted) override;
    bool writeXml(XmlElement& element) override;
    bool appliesAttribute(const QString& name) override;
    void applyAttribute(const QString& name, const QString& value) override;

    QLinkedList<Entity*> targets; // not owned
    ConnectorEntity* connector = nullptr; // owned by this switch

private:
    // Set while this switch paints or writes its targets: a switch that is reached
    // again through its own targets (two switches linked to each other) stops there.
    bool visiting = false;
};

// The red dot at a switch's top-left corner from which links are dragged.
class ConnectorEntity : public Entity
{
public:
    explicit ConnectorEntity(SwitchEntity* owner);

    void paint(QPainter* painter) override;
    void addPaintedBounds(PaintedBounds& painted) override;
    bool contains(QPoint p) override;
    bool writeXml(XmlElement& element) override;

    SwitchEntity* switchEntity = nullptr; // the owning switch
};
