/*
 * Links a target to a switch and swaps a dummy into its place on the canvas; undo reverses the
 * three steps in the opposite order.
 */
#include "commandlinkentity.h"

#include "canvas.h"
#include "dummyentity.h"
#include "switchentity.h"

CommandLinkEntity::CommandLinkEntity(Canvas* canvas, SwitchEntity* sw, Entity* target)
    : canvas(canvas)
    , sw(sw)
    , target(target)
    , dummy(new DummyEntity(nullptr))
{
}

void CommandLinkEntity::redo()
{
    sw->connect(target);
    dummy->wrap(target);
    listIndex = canvas->replaceListed(target, dummy, -1);
}

void CommandLinkEntity::undo()
{
    // Uses the index the last redo got back, so redo must come first.
    canvas->replaceListed(dummy, target, listIndex);
    dummy->release();
    sw->disconnect(target);
}

QList<Entity*> CommandLinkEntity::referencedEntities() const
{
    return {sw, target, dummy};
}
