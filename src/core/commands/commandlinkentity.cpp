/*
 * Connects a target to its switch and lists a wrapping dummy in its place; undo takes the same
 * steps back in reverse order.
 */
#include "commandlinkentity.h"

#include "mapdocument.h"
#include "dummyentity.h"
#include "switchentity.h"

CommandLinkEntity::CommandLinkEntity(MapDocument* document, SwitchEntity* sw, Entity* target)
    : document(document)
    , sw(sw)
    , target(target)
    , dummy(new DummyEntity(nullptr))
{
}

CommandLinkEntity::~CommandLinkEntity()
{
    if (!done)
        document->discardEntity(dummy);
}

void CommandLinkEntity::redo()
{
    done = true;
    sw->connect(target);
    dummy->wrap(target);
    // The returned index is what undo passes back to put the target in its former place.
    listIndex = document->replaceListed(target, dummy, -1);
}

void CommandLinkEntity::undo()
{
    document->replaceListed(dummy, target, listIndex);
    dummy->release();
    sw->disconnect(target);
    done = false;
}

