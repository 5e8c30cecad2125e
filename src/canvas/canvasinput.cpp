// Provisional: the canvas ignores input until the editing gestures are built.
#include "canvas.h"

#include <QKeyEvent>

void Canvas::mousePressEvent(QMouseEvent*) {}
void Canvas::mouseReleaseEvent(QMouseEvent*) {}
void Canvas::mouseMoveEvent(QMouseEvent*) {}
void Canvas::wheelEvent(QWheelEvent*) {}
void Canvas::keyPressEvent(QKeyEvent*) {}
void Canvas::keyReleaseEvent(QKeyEvent*) {}
void Canvas::contextMenuEvent(QContextMenuEvent*) {}
void Canvas::mirrorHorizontally() {}
void Canvas::mirrorVertically() {}
