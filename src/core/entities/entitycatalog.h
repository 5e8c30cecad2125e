#pragma once

#include <QList>
#include <QString>

class Entity;

// The types a designer can place, by palette kind, and how a new entity of
// each is made. The palettes show these; the map tool checks names against them.
namespace EntityCatalog {

// One palette entry: the type name, and whether entities made from it get
// all eight handles.
struct Entry {
    const char* typeName;
    bool resizable;
};

// The entries of a palette kind, in order; empty for any other kind.
QList<Entry> entries(int category);

// A new entity of the type, owned by the caller. Its position is provisional:
// the add command puts it where it is placed.
Entity* create(const QString& typeName, int category, bool resizable);

} // namespace EntityCatalog
