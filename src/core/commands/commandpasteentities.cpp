/*
 * Puts a batch of entries into a document and takes it out again. redo() and undo() flip done,
 * which tells the destructor whether the entries are still the command's to discard.
 */
#include "commandpasteentities.h"

#include "entity.h"
#include "mapdocument.h"

CommandPasteEntities::CommandPasteEntities(MapDocument* document, const QVector<Entity*>& entries, const QString& verb)
    : document(document)
    , entries(entries)
    , verb(verb)
{
}

CommandPasteEntities::~CommandPasteEntities()
{
    // While done is true the entries stand in the document's list, and discarding them would
    // destroy entities the map still uses.
    if (done)
        return;
    // Connectors go with their switches, targets with their stand-ins.
    for (Entity* e : objects())
        document->discardEntity(e);
}

QVector<Entity*> CommandPasteEntities::objects() const
{
    QVector<Entity*> list;
    for (Entity* e : entries) {
        if (e->kind() != KindConnector)
            list.append(e);
    }
    return list;
}

void CommandPasteEntities::redo()
{
    document->appendEntries(entries);
    document->setSelection(objects());
    done = true;
}

void CommandPasteEntities::undo()
{
    document->selectOnly(nullptr);
    document->removeEntries(entries);
    done = false;
}

QString CommandPasteEntities::text() const
{
    const QVector<Entity*> list = objects();
    return stepText(verb, list.size(), list.value(0));
}
