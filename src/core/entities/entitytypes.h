#pragma once

#include <QHash>
#include <QString>

// The type vocabulary: which picture a type name shows and which attributes a
// new entity of that type starts with.
namespace EntityTypes {

// Case-insensitive: the lower-cased name's table entry, or the lower-cased name itself.
QString imageNameForType(const QString& typeName);

// "img/<kind folder>/<image name>.png", or empty for kinds without a picture.
QString imageFileFor(int kind, const QString& typeName);

// The image folder of a kind ("img/vontrels/" ...), empty for other kinds.
QString folderForKind(int kind);

// "z" = "60" (replacing any earlier "z"), then the defaults of the exact type name.
void storeDefaultAttributes(const QString& typeName, QHash<QString, QString>& attributes);

} // namespace EntityTypes
