#include "undohistory.h"

#include "areaconstraintentity.h"
#include "command.h"
#include "documentobserver.h"
#include "dummyentity.h"
#include "mapdocument.h"
#include "portalentity.h"
#include "switchentity.h"

#include <QHash>
#include <QSet>

namespace {

using TargetOwners = QHash<Entity*, Entity*>; // target -> the DummyEntity that owns it

// The entity whose destruction takes e with it, or null when nothing owns e.
Entity* ownerOf(Entity* e, const TargetOwners& dummies)
{
    if (auto* connector = dynamic_cast<ConnectorEntity*>(e))
        return connector->switchEntity;
    if (auto* portal = dynamic_cast<PortalEntity*>(e); portal && portal->isSecondary)
        return portal->partner();
    if (auto* area = dynamic_cast<AreaConstraintEntity*>(e); area && area->isSecondary)
        return area->partner();
    return dummies.value(e);
}

Entity* rootOf(Entity* e, const TargetOwners& dummies)
{
    QSet<Entity*> seen;
    while (Entity* owner = ownerOf(e, dummies)) {
        if (seen.contains(owner))
            break;
        seen.insert(e);
        e = owner;
    }
    return e;
}

void addAll(QList<Entity*>& list, const QLinkedList<Entity*>& more)
{
    for (Entity* e : more)
        list.append(e);
}

// What the document still holds: its list, and the entities of a gesture in
// progress in its view, whose command will be recorded at the release.
QList<Entity*> heldByDocument(MapDocument* document)
{
    QList<Entity*> held;
    addAll(held, document->entities);
    if (DocumentObserver* view = document->observer())
        view->addEntitiesInUse(held);
    return held;
}

// The roots that released entities hold and in-use entities do not; dummies
// is filled with the owners of targets that the two lists show.
QSet<Entity*> doomedRoots(const QList<Entity*>& released, const QList<Entity*>& inUse, TargetOwners& dummies)
{
    // A dummy sits in the map's list or in a command, never inside another entity,
    // so these two lists know every dummy and thereby every owned target.
    dummies.clear();
    for (const QList<Entity*>* list : {&inUse, &released}) {
        for (Entity* e : *list) {
            if (auto* dummy = asDummy(e); dummy && dummy->wrappedEntity)
                dummies.insert(dummy->wrappedEntity, dummy);
        }
    }
    // A set as small as what was released, not one of the whole map, and done
    // as soon as every root has been found in use.
    QSet<Entity*> doomed;
    for (Entity* e : released)
        doomed.insert(rootOf(e, dummies));
    for (Entity* e : inUse) {
        if (doomed.isEmpty())
            break;
        doomed.remove(rootOf(e, dummies));
    }
    return doomed;
}

} // namespace

UndoHistory::~UndoHistory()
{
    clear();
}

void UndoHistory::push(Command* command)
{
    QLinkedList<Command*> dropped;
    dropped.swap(redoStack);
    if (cleanIndex > undoStack.size())
        cleanIndex = -1;
    // The new command is recorded first, so that whatever it refers to counts as
    // still in use while the dropped commands are reclaimed.
    undoStack.append(command);
    discard(dropped);
    command->redo();
}

void UndoHistory::undo()
{
    if (undoStack.isEmpty())
        return;
    Command* command = undoStack.takeLast();
    redoStack.append(command);
    command->undo();
}

void UndoHistory::redo()
{
    if (redoStack.isEmpty())
        return;
    Command* command = redoStack.takeLast();
    undoStack.append(command);
    command->redo();
}

bool UndoHistory::canUndo() const { return !undoStack.isEmpty(); }
bool UndoHistory::canRedo() const { return !redoStack.isEmpty(); }

void UndoHistory::clear()
{
    QLinkedList<Command*> all;
    all.swap(undoStack);
    all += redoStack;
    redoStack.clear();
    cleanIndex = 0;
    discard(all);
}

void UndoHistory::setClean()
{
    cleanIndex = undoStack.size();
}

void UndoHistory::replaceEntity(Entity* from, Entity* to)
{
    for (Command* command : qAsConst(undoStack))
        command->replaceEntity(from, to);
    for (Command* command : qAsConst(redoStack))
        command->replaceEntity(from, to);
}

void UndoHistory::discard(QLinkedList<Command*> commands)
{
    if (commands.isEmpty())
        return;
    QList<Entity*> released;
    for (Command* command : qAsConst(commands))
        released += command->referencedEntities();
    qDeleteAll(commands);
    if (released.isEmpty())
        return;

    QList<Entity*> inUse;
    for (Command* command : qAsConst(undoStack))
        inUse += command->referencedEntities();
    for (Command* command : qAsConst(redoStack))
        inUse += command->referencedEntities();
    // Usually the commands that stay hold all the dropped ones held (a move
    // undone, then another move of the same objects): settled without a walk
    // over the whole map. Seen through fewer dummies, two entities that share
    // a root still share it, so an empty answer holds for the document too.
    TargetOwners dummies;
    QSet<Entity*> doomed = doomedRoots(released, inUse, dummies);
    if (!doomed.isEmpty() && document) {
        inUse += heldByDocument(document);
        doomed = doomedRoots(released, inUse, dummies);
    }
    if (doomed.isEmpty())
        return;
    if (document) {
        // The selection may hold an entity that is not listed (a "Water"
        // marker just placed); neither it nor the view may keep pointing at
        // one that is gone.
        auto isReleased = [&](Entity* e) { return e && doomed.contains(rootOf(e, dummies)); };
        if (DocumentObserver* view = document->observer())
            view->entitiesReleased(isReleased);
        for (auto it = document->selection.begin(); it != document->selection.end();) {
            if (isReleased(*it))
                it = document->selection.erase(it);
            else
                ++it;
        }
    }
    // Roots own nothing of each other, so they may go in any order.
    qDeleteAll(doomed);
}
