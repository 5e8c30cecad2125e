// Provisional: the drawing-order operations arrive with the editing work.
#include "canvas.h"

void Canvas::sortEntities() {}
void Canvas::moveUp() {}
void Canvas::moveDown() {}
void Canvas::moveToTop() {}
void Canvas::moveToBottom() {}
