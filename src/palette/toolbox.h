#pragma once

#include <QFrame>

class Entity;
class FlowLayout;
class ToolItem;

// One palette: the entity types of one category as clickable icons.
class ToolBox : public QFrame
{
public:
    ToolBox(QWidget* parent, int category);

    void setCurrentItem(ToolItem* item);
    ToolItem* currentItem() const { return currentItem_; }
    // A new entity for the selected entry, owned by the caller; null when none is selected.
    Entity* createEntity();
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

public:
    ToolItem* currentItem_ = nullptr;
    int category = 0;
    FlowLayout* layout = nullptr;
};
