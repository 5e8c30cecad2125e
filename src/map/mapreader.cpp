// Provisional: maps are read once the map format is built.
#include "canvas.h"

#include <QDomDocument>

void Canvas::readMap(const QDomDocument&) { clearMap(); }
void Canvas::readEntityElements(const QDomNodeList&, QLinkedList<Entity*>&, SwitchEntity*) {}
void Canvas::readExtraAttributes(Entity*, const QDomNamedNodeMap&) {}
void Canvas::readBoxPath(const QDomElement&, Entity*) {}
QRect Canvas::boundingRect() { return QRect(); }
void Canvas::moveAll(int, int) {}
