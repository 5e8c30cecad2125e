// Provisional: maps are written once the map format is built.
#include "canvas.h"

#include <QDomDocument>

void Canvas::writeMap(QDomDocument&, QDomElement&, QDomElement&, QDomElement&, QDomElement&) {}
void Canvas::shiftCoordinates(QDomNode, int, int) {}
