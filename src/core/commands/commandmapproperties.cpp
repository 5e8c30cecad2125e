#include "commandmapproperties.h"

#include "mapdocument.h"

namespace {

// The date and the version are the saves' to set: taking back an edit of
// the name must not take back the version a save has since written.
void setEdited(MapDocument* document, MapProperties edited)
{
    edited.date = document->properties().date;
    edited.version = document->properties().version;
    document->setProperties(edited);
}

} // namespace

void CommandMapProperties::undo()
{
    setEdited(document, before);
}

void CommandMapProperties::redo()
{
    setEdited(document, after);
}
