// Mouse, wheel, keyboard and context menu of the canvas, and the mirror commands.
#include "canvas.h"

#include "areaconstraintentity.h"
#include "canvashost.h"
#include "commandaddentity.h"
#include "commandlinkentity.h"
#include "commanddeleteentity.h"
#include "commandmirror.h"
#include "commandmoveentities.h"
#include "commandpathpoint.h"
#include "commandscaleentity.h"
#include "dummyentity.h"
#include "entity.h"
#include "mapmath.h"
#include "path.h"
#include "portalentity.h"
#include "switchentity.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextStream>
#include <QWheelEvent>
#include <cmath>

namespace {

// Nearest integer, halves rounded up (toward positive infinity).
int roundHalfUp(double value)
{
    return MapMath::clampToInt(qint64(std::floor(value + 0.5)));
}

QPoint roundHalfUp(QPointF p)
{
    return QPoint(roundHalfUp(p.x()), roundHalfUp(p.y()));
}

bool isSecondaryHalf(Entity* e)
{
    if (auto* portal = dynamic_cast<PortalEntity*>(e))
        return portal->isSecondary;
    if (auto* area = dynamic_cast<AreaConstraintEntity*>(e))
        return area->isSecondary;
    return false;
}

// The travel rounded to whole cells: less than half a cell is none, and from
// half a cell on the pointer has reached the next one.
int wholeSteps(int travel, int g)
{
    const qint64 distance = qAbs(qint64(travel));
    const qint64 steps = (2 * distance + g) / (2 * qint64(g));
    return MapMath::clampToInt((travel < 0 ? -steps : steps) * g);
}

// A switch's dot goes wherever its switch is put, and nowhere on its own:
// moved apart from it, it would still count where saving measures the map,
// and every object in the file would move.
QVector<Entity*> withoutDots(const QVector<Entity*>& entities)
{
    QVector<Entity*> rest;
    for (Entity* e : entities) {
        if (e && e->kind() != KindConnector)
            rest.append(e);
    }
    return rest;
}

} // namespace

void Canvas::leaveEvent(QEvent* event)
{
    pointerPixel.reset();
    QWidget::leaveEvent(event);
}

std::optional<QPoint> Canvas::pointerOnMap() const
{
    if (!pointerPixel || !visibleRegion().contains(*pointerPixel))
        return std::nullopt;
    return mapPoint(QPointF(*pointerPixel));
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    pointerPixel = event->pos();
    const QPoint p = mapPoint(event->localPos());
    if (event->button() == Qt::LeftButton) {
        // Shift beside every other object adds a route point to a single
        // selected moving box; on another object, or with no such box, it
        // adds to the selection.
        Entity* under = (event->modifiers() & Qt::ShiftModifier) ? entityAt(p) : nullptr;
        const bool routePoint = (event->modifiers() & Qt::ShiftModifier)
                                && (!under || (selection.size() == 1 && selection.first() == under)) && addPathPoint(p);
        if (!routePoint)
            pressLeft(p, event->modifiers());
    } else if (event->button() == Qt::MiddleButton) {
        panning = true;
        panAnchor = roundHalfUp(event->screenPos());
    }
    refreshOverlay();
}

void Canvas::pressLeft(QPoint p, Qt::KeyboardModifiers modifiers)
{
    // A press whose release never arrived must not leave its command dangling.
    abandonGesture();

    if (Entity* e = entityAt(p)) {
        if (modifiers & Qt::ControlModifier) {
            toggleSelected(e);
            return;
        }
        if (modifiers & Qt::ShiftModifier) {
            if (!selection.contains(e))
                setSelection(selection + QVector<Entity*>{e});
        } else if (!selection.contains(e)) {
            selectOnly(e);
        }
        resizeHandle = e->handleAt(p);
        if (resizeHandle != HandleNone)
            startResize(e);
        else if (e->kind() == KindConnector)
            startLink(e);
        else
            startMove(p);
        return;
    }

    if (startPathPointDrag(p))
        return;
    movingEntities.clear();
    resizeTarget = nullptr;
    resizeHandle = HandleNone;
    rubberBandAdds = modifiers & Qt::ShiftModifier;
    if (rubberBandAdds) {
        startRubberBand(p);
        return;
    }
    selectOnly(nullptr);
    Entity* created = host ? host->createPaletteEntity() : nullptr;
    if (created)
        placeFromPalette(created, p, modifiers);
    else
        startRubberBand(p);
}

bool Canvas::addPathPoint(QPoint p)
{
    if (selection.size() != 1)
        return false;
    Entity* e = selection.first();
    if (!e || !e->path || e->typeName() != QLatin1String("MovingBox"))
        return false;
    record(new CommandPathPoint(document_, e, p - e->pos()));
    return true;
}

void Canvas::toggleSelected(Entity* entity)
{
    QVector<Entity*> chosen = selection;
    if (!chosen.removeOne(entity))
        chosen.append(entity);
    setSelection(chosen);
}

void Canvas::startResize(Entity* entity)
{
    resizeTarget = entity;
    pendingScale = new CommandScaleEntity(document_, entity, entity->pos(), entity->size(), entity->pos(), entity->size());
}

void Canvas::startLink(Entity* connector)
{
    linking = true;
    linkSource = connector;
}

void Canvas::startMove(QPoint p)
{
    movingEntities = selection;
    pendingMove = new CommandMoveEntities(document_, movingEntities);
    pendingMove->setStartPoint(p);
}

bool Canvas::startPathPointDrag(QPoint p)
{
    if (selection.isEmpty() || !selection.first() || !selection.first()->path)
        return false;
    draggedPathPoint = selection.first()->path->pointAt(p);
    if (!draggedPathPoint)
        return false;
    pathPointGrabOffset = p - *draggedPathPoint;
    pathPointStart = *draggedPathPoint;
    return true;
}

void Canvas::startRubberBand(QPoint p)
{
    rubberBand = QRect(QPoint(p.x(), p.y()), QPoint(p.x() - 1, p.y() - 1));
    rubberBandActive = true;
}

QPoint Canvas::placementFor(Entity* entity, QPoint p) const
{
    if (!useGrid_)
        return p;
    const int g = gridSize_;
    const QSize size = entity->size();
    int x = MapMath::snapTowardZero(p.x(), g);
    int y = MapMath::snapTowardZero(p.y(), g);
    if (snapRight)
        x = MapMath::sub(x, MapMath::remainder(size.width(), g));
    if (snapBottom)
        y = MapMath::sub(y, MapMath::remainder(size.height(), g));
    return QPoint(x, y);
}

QPoint Canvas::dragPlacementFor(Entity* entity, QPoint start, QPoint travel) const
{
    if (!useGrid_)
        return QPoint(MapMath::add(start.x(), travel.x()), MapMath::add(start.y(), travel.y()));
    const int g = gridSize_;
    const QSize size = entity->size();
    // Snapping the grabbed position itself would push an aligned entity a whole
    // cell away whenever its size is no multiple of the grid. Fed the corner
    // that lands on a grid line, the rule gives an aligned entity back
    // unchanged and puts an unaligned one on the grid within its own cell.
    const QPoint corner(snapRight ? MapMath::add(start.x(), MapMath::remainder(size.width(), g)) : start.x(),
                        snapBottom ? MapMath::add(start.y(), MapMath::remainder(size.height(), g)) : start.y());
    const QPoint anchor = placementFor(entity, corner);
    return QPoint(MapMath::add(anchor.x(), wholeSteps(travel.x(), g)),
                  MapMath::add(anchor.y(), wholeSteps(travel.y(), g)));
}

void Canvas::placeFromPalette(Entity* entity, QPoint p, Qt::KeyboardModifiers modifiers)
{
    record(new CommandAddEntity(document_, entity, placementFor(entity, p)));
    // Holding Ctrl keeps the entry, so that every further press places another one.
    if (!(modifiers & Qt::ControlModifier) && host)
        host->clearPaletteSelection();
}

void Canvas::record(Command* command)
{
    if (host)
        host->pushCommand(command);
    else
        document_->history.push(command);
}

void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = mapPoint(event->localPos());
    mousePos = p;
    pointerPixel = event->pos();
    // In the numbers of the map's file, not of this canvas, whose origin
    // depends on where Open placed the map.
    if (host) {
        const QPoint shown = document_->toFile(p);
        host->showStatus(QStringLiteral("x=%1 y=%2").arg(shown.x()).arg(shown.y()));
    }

    if (event->buttons() & Qt::LeftButton) {
        // The entities report what they changed; only the overlays are repainted from here.
        if (!movingEntities.isEmpty()) {
            if (pendingMove)
                pendingMove->dragTo(p, [this](Entity* e, QPoint start, QPoint travel) {
                    return dragPlacementFor(e, start, travel);
                });
            dragMoved = true;
        } else if (resizeTarget) {
            dragMoved = false;
            linking = false;
            resizeTo(p);
        } else if (linking) {
            refreshOverlay();
        } else if (draggedPathPoint) {
            *draggedPathPoint = p - pathPointGrabOffset;
            if (!selection.isEmpty() && selection.first())
                selection.first()->changed();
        } else if (rubberBandActive) {
            rubberBand.setRight(p.x() - 1);
            rubberBand.setBottom(p.y() - 1);
            refreshOverlay();
            return;
        } else {
            updateCursor(p);
        }
    }
    if (panning)
        panTo(roundHalfUp(event->screenPos()));
}

void Canvas::resizeTo(QPoint p)
{
    Entity* t = resizeTarget;
    const int X = t->pos().x();
    const int Y = t->pos().y();
    const int W = t->size().width();
    const int H = t->size().height();
    // The size that keeps the opposite edge where it was, after the snapped move.
    auto keptWidth = [&] { return MapMath::clampToInt(qint64(W) + X - t->pos().x()); };
    auto keptHeight = [&] { return MapMath::clampToInt(qint64(H) + Y - t->pos().y()); };
    const int toX = MapMath::sub(p.x(), X);
    const int toY = MapMath::sub(p.y(), Y);
    // A left or top edge stops where the size would fall below the smallest
    // one (32, or one step): the opposite edge stays put rather than being pushed.
    auto nearEdge = [](int to, int start, int length, int step) {
        const qint64 opposite = qint64(start) + length;
        const qint64 smallest = qMax(32, step);
        return MapMath::clampToInt(qMin<qint64>(to, opposite - smallest));
    };
    const int left = nearEdge(p.x(), X, W, t->snapStep.width());
    const int top = nearEdge(p.y(), Y, H, t->snapStep.height());

    switch (resizeHandle) {
    case HandleTopLeft:
        t->setPosSnapped(left, top);
        t->setSizeSnapped(keptWidth(), keptHeight());
        break;
    case HandleTopRight:
        t->setPosSnapped(X, top);
        t->setSizeSnapped(toX, keptHeight());
        break;
    case HandleBottomLeft:
        if (W >= 32) {
            t->setPosSnapped(left, Y);
            t->setSizeSnapped(keptWidth(), toY);
        }
        break;
    case HandleBottomRight:
        t->setSizeSnapped(toX, toY);
        break;
    case HandleLeft:
        if (W >= 32) {
            t->setPosSnapped(left, Y);
            t->setSizeSnapped(keptWidth(), H);
        }
        break;
    case HandleRight:
        t->setSizeSnapped(toX, H);
        break;
    case HandleTop:
        t->setPosSnapped(X, top);
        t->setSizeSnapped(W, keptHeight());
        break;
    case HandleBottom:
        t->setSizeSnapped(W, toY);
        break;
    default:
        resizeTarget = nullptr;
        delete pendingScale;
        pendingScale = nullptr;
        break;
    }
}

void Canvas::updateCursor(QPoint p)
{
    Entity* e = entityAt(p);
    resizeHandle = e ? e->handleAt(p) : int(HandleNone);
    switch (e ? resizeHandle : int(HandleNone)) {
    case HandleTopLeft:
    case HandleBottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case HandleTopRight:
    case HandleBottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case HandleTop:
    case HandleBottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case HandleLeft:
    case HandleRight:
        setCursor(Qt::SizeHorCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void Canvas::panTo(QPoint globalPos)
{
    // The map follows the pointer: the view moves the other way.
    scrollToPixel(QPointF(-x() - (globalPos.x() - panAnchor.x()), -y() - (globalPos.y() - panAnchor.y())));
    panAnchor = globalPos;
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = mapPoint(event->localPos());
    if (event->button() == Qt::LeftButton) {
        if (!dragMoved && !linking && rubberBandActive && std::abs(qint64(rubberBand.width())) > 5
            && std::abs(qint64(rubberBand.height())) > 5)
            selectInRubberBand();
        if (linking)
            finishLink(p);
        if (!movingEntities.isEmpty() || pendingMove)
            finishMove();
        else if (draggedPathPoint)
            finishPathPointDrag();
        else if (resizeTarget || pendingScale)
            finishResize();
        rubberBandActive = false;
    } else if (event->button() == Qt::MiddleButton) {
        panning = false;
    }
    refreshOverlay();
}

void Canvas::finishLink(QPoint p)
{
    linking = false;
    auto* connector = dynamic_cast<ConnectorEntity*>(linkSource);
    SwitchEntity* sw = connector ? connector->switchEntity : nullptr;
    Entity* target = entityAt(p);
    if (!sw || !acceptsLink(sw, target))
        return;
    record(new CommandLinkEntity(document_, sw, target));
}

bool Canvas::acceptsLink(SwitchEntity* sw, Entity* target) const
{
    if (!target || target == sw)
        return false;
    // A connector is only a handle, a dummy already stands for a linked target,
    // and a portal's exit or an area belongs to its first half, which would then
    // have two owners.
    if (target->kind() == KindConnector || dynamic_cast<DummyEntity*>(target) || isSecondaryHalf(target))
        return false;
    // A target is written inside its switch's element, where the reader makes
    // a game object of every child: a picture or a creature would come back as
    // something else, so only game objects can be linked.
    if (target->kind() != KindEntity)
        return false;
    // A switch that controls sw, directly or through other switches, would end
    // up controlling itself: painting and writing would never end.
    return !MapDocument::controls(target, sw);
}

void Canvas::finishMove()
{
    movingEntities.clear();
    if (pendingMove) {
        CommandMoveEntities* command = pendingMove;
        pendingMove = nullptr;
        command->recordNewPositions();
        // A click without moving changes nothing and is not worth an undo step.
        if (command->movesAnything())
            record(command);
        else
            delete command;
    }
    dragMoved = false;
}

void Canvas::finishResize()
{
    if (pendingScale && resizeTarget) {
        CommandScaleEntity* command = pendingScale;
        pendingScale = nullptr;
        command->recordNewGeometry();
        if (command->changesAnything())
            record(command);
        else
            delete command;
    }
    delete pendingScale;
    pendingScale = nullptr;
    resizeTarget = nullptr;
    resizeHandle = HandleNone;
}

void Canvas::finishPathPointDrag()
{
    QPoint* dragged = draggedPathPoint;
    draggedPathPoint = nullptr;
    Entity* owner = selection.isEmpty() ? nullptr : selection.first();
    if (*dragged == pathPointStart || !owner || !owner->path)
        return;
    int index = 0;
    for (QPoint& point : owner->path->points) {
        if (&point == dragged)
            break;
        ++index;
    }
    // The point stands where it was dragged; the step sets it there again.
    record(new CommandPathPoint(document_, owner, index, pathPointStart, *dragged));
}

void Canvas::wheelEvent(QWheelEvent* event)
{
    zoomByWheel(event->angleDelta().y(), event->position() + QPointF(pos()));
}

void Canvas::zoomByWheel(int angle, QPointF viewportPoint)
{
    // Four notches double or halve the zoom, about the map point under the pointer.
    const double notches = angle / 120.0;
    if (notches == 0)
        return;
    zoomTo(scale() * std::pow(2.0, notches / 4), viewportPoint);
}

void Canvas::keyPressEvent(QKeyEvent* event)
{
    // Tested in this order; the first key that matches acts. The window
    // shares its keys out among its entries, Delete among them.
    if (host) {
        if (host->handleWindowKey(event))
            return;
    } else if (event->matches(QKeySequence::Delete)) {
        deleteSelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // A chosen palette entry goes first: a later click would place it.
        if (!(host && host->dropPaletteChoice()) && !gestureInProgress())
            selectOnly(nullptr);
        return;
    }
    nudge(event);
}

void Canvas::nudge(QKeyEvent* event)
{
    QPoint step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = QPoint(-1, 0);
        break;
    case Qt::Key_Right:
        step = QPoint(1, 0);
        break;
    case Qt::Key_Up:
        step = QPoint(0, -1);
        break;
    case Qt::Key_Down:
        step = QPoint(0, 1);
        break;
    default:
        return;
    }
    const QVector<Entity*> nudged = withoutDots(selection);
    if (nudged.isEmpty() || gestureInProgress() || (event->modifiers() & Qt::ControlModifier))
        return;
    // One map unit, or a grid step with Shift.
    if (event->modifiers() & Qt::ShiftModifier)
        step *= gridSize_;
    // A held key's repeats go on with the step its first press made. X11
    // does not always mark them as repeats, so a press of the same key soon
    // after the last one goes on with it too.
    const QLinkedList<Command*>& done = document_->history.undoStack;
    auto* last = done.isEmpty() ? nullptr : dynamic_cast<CommandMoveEntities*>(done.last());
    const bool soon = sinceLastNudge.isValid() && sinceLastNudge.elapsed() < NudgePause;
    const bool repeats = last && last == lastNudge && event->key() == lastNudgeKey && (event->isAutoRepeat() || soon)
                         && selection == lastNudgeSelection;
    CommandMoveEntities* command = repeats ? last : new CommandMoveEntities(document_, nudged);
    command->verb = QStringLiteral("Nudge");
    for (CommandMoveEntities::Move& m : command->moves)
        m.newPosition = QPoint(MapMath::add(m.newPosition.x(), step.x()), MapMath::add(m.newPosition.y(), step.y()));
    lastNudge = command;
    lastNudgeKey = event->key();
    lastNudgeSelection = selection;
    sinceLastNudge.start();
    if (repeats)
        command->redo();
    else
        record(command);
}

void Canvas::deleteSelection()
{
    // The gesture's objects stay: a press still held ends here, and what it
    // holds is not deleted under the pointer.
    if (gestureInProgress()) {
        abandonGesture();
        return;
    }
    auto* command = new CommandDeleteEntity(document_, selection);
    if (command->entities.isEmpty()) {
        delete command;
        return;
    }
    record(command);
    selection.clear();
    selectOnly(nullptr);
}

bool Canvas::gestureInProgress() const
{
    return pendingMove || pendingScale || !movingEntities.isEmpty() || resizeTarget || draggedPathPoint || linking
        || rubberBandActive;
}

void Canvas::abandonGesture()
{
    if (pendingMove)
        pendingMove->undo();
    if (pendingScale)
        pendingScale->undo();
    if (draggedPathPoint) {
        *draggedPathPoint = pathPointStart;
        // Told like every step of the drag, or the index keeps the route
        // where the drag took it, and tiles away from there leave it out.
        if (!selection.isEmpty() && selection.first())
            selection.first()->changed();
    }
    delete pendingMove;
    pendingMove = nullptr;
    delete pendingScale;
    pendingScale = nullptr;
    movingEntities.clear();
    resizeTarget = nullptr;
    draggedPathPoint = nullptr;
    linking = false;
    rubberBandActive = false;
    dragMoved = false;
    repaintAll();
}

void Canvas::selectSameKind()
{
    QSet<QString> kinds;
    for (Entity* e : qAsConst(selection))
        kinds.insert(standsFor(e)->typeName());
    QVector<Entity*> chosen;
    // The front-most entity comes first, as in selectAll.
    for (auto it = entities.crbegin(); it != entities.crend(); ++it) {
        if ((*it)->kind() != KindConnector && kinds.contains(standsFor(*it)->typeName()))
            chosen.append(*it);
    }
    setSelection(chosen);
}

void Canvas::selectAll()
{
    selection.clear();
    selection.reserve(entities.size());
    // The front-most entity comes first.
    for (auto it = entities.crbegin(); it != entities.crend(); ++it) {
        (*it)->setSelected(true);
        selection.append(*it);
    }
}

void Canvas::keyReleaseEvent(QKeyEvent* event)
{
    // Releasing Ctrl ends placing one entity after another.
    if (event->key() == Qt::Key_Control && host)
        host->clearPaletteSelection();
}

void Canvas::contextMenuEvent(QContextMenuEvent* event)
{
    selectOnly(entityAt(mapPoint(event->pos())));
    if (host)
        host->showEditMenu(QCursor::pos());
}

void Canvas::mirrorHorizontally()
{
    if (CommandMirror::changesAny(selection, false))
        record(new CommandMirror(document_, selection, false));
}

void Canvas::mirrorVertically()
{
    if (CommandMirror::changesAny(selection, true))
        record(new CommandMirror(document_, selection, true));
}
