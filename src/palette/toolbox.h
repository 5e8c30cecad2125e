#pragma once

#include "entitycatalog.h"

#include <QFrame>

class Entity;
class FlowLayout;
class ToolItem;

// One palette: the entity types of one category as clickable icons. Each
// palette keeps its own selected entry.
class ToolBox : public QFrame
{
public:
    ToolBox(QWidget* parent, int category);

    void setCurrentItem(ToolItem* item);
    ToolItem* currentItem() const { return currentItem_; }
    // A new entity for the selected entry, owned by the caller; null when none is selected.
    Entity* createEntity();
    QSize sizeHint() const override;
    // Shows only the entries whose type name holds text, in any case; a
    // chosen entry that goes out of sight is dropped, so that nothing hidden
    // is placed by a click.
    void filter(const QString& text);

    // The entries of a palette kind (EntityCatalog::entries).
    using Entry = EntityCatalog::Entry;
    static QList<Entry> entries(int category);

protected:
    void mousePressEvent(QMouseEvent* event) override;

public:
    ToolItem* currentItem_ = nullptr; // one of the items, which are children of the box
    // Rises with every choice of an entry in any palette: which palette was
    // chosen in last, when several are in sight.
    quint64 pickSerial = 0;
    int category = 0;
    FlowLayout* layout = nullptr; // child of the box
};
