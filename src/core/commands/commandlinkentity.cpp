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

void CommandLinkEntity::redo()
{
    sw->connect(target);
    dummy->wrap(target);
    listIndex = document->replaceListed(target, dummy, -1);
}

void CommandLinkEntity::undo()
{
    document->replaceListed(dummy, target, listIndex);
    dummy->release();
    sw->disconnect(target);
}

QList<Entity*> CommandLinkEntity::referencedEntities() const
{
    return {sw, target, dummy};
}
