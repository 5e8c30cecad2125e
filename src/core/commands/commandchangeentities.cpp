/*
 * Runs a change and keeps only what it altered: attribute values from before and after, and the
 * stretch of the document's list that was reordered. The snapshots are taken on both sides of the
 * change, and undo and redo write one side back through a shared routine, attributes first and
 * order last.
 */
#include "commandchangeentities.h"

#include "entity.h"
#include "mapdocument.h"

CommandChangeEntities::CommandChangeEntities(MapDocument* document, const QString& text)
    : document(document)
    , text_(text)
{
}

CommandChangeEntities* CommandChangeEntities::record(MapDocument* document, const QString& text,
                                                     const QVector<Entity*>& entities, const QStringList& names,
                                                     const std::function<void()>& change)
{
    auto* command = new CommandChangeEntities(document, text);
    for (Entity* e : entities) {
        for (const QString& name : names)
            command->changes.append(Change{e, name, valueOf(e, name), Value()});
    }
    QVector<Entity*> before(document->entities.begin(), document->entities.end());
    change();
    QVector<Entity*> after(document->entities.begin(), document->entities.end());

    QVector<Change> changed;
    for (Change& c : command->changes) {
        c.after = valueOf(c.entity, c.name);
        // An absent attribute differs from one with an empty text, so adding an empty attribute
        // counts as a change.
        if (c.after != c.before)
            changed.append(c);
    }
    command->changes = changed;
    // Only the span between the parts that stayed in place is kept: moving
    // one object up keeps a few entries, not a copy of a huge map's list.
    if (before.size() == after.size()) {
        // Going from A B C D to A C B D, head stops at 1 and tail at 3, so two entries from index
        // 1 are kept. For equal lists head runs to the end and both spans stay empty.
        int head = 0;
        while (head < before.size() && before.at(head) == after.at(head))
            ++head;
        int tail = before.size();
        while (tail > head && before.at(tail - 1) == after.at(tail - 1))
            --tail;
        command->first = head;
        command->orderBefore = before.mid(head, tail - head);
        command->orderAfter = after.mid(head, tail - head);
    }
    if (command->changes.isEmpty() && command->orderBefore.isEmpty()) {
        delete command;
        return nullptr;
    }
    // The change has already taken effect here, so UndoHistory::push, which calls redo, sets the
    // same values a second time.
    return command;
}

CommandChangeEntities::Value CommandChangeEntities::valueOf(Entity* e, const QString& name)
{
    // A value the entity keeps in a field of its own (a trophy's name) is
    // read from there.
    if (e->appliesAttribute(name)) {
        // Held in a local so that the iterator into it stays valid. A name missing from it falls
        // through to the attributes table.
        const QHash<QString, QString> applied = e->appliedAttributes();
        if (const auto it = applied.constFind(name); it != applied.constEnd())
            return *it;
    }
    if (const auto it = e->attributes.constFind(name); it != e->attributes.constEnd())
        return *it;
    return Value();
}

void CommandChangeEntities::setValue(Entity* e, const QString& name, const Value& value)
{
    if (value && e->appliesAttribute(name))
        e->applyAttribute(name, *value);
    else if (value)
        e->attributes.insert(name, *value);
    else
        e->attributes.remove(name);
    e->changed();
}

void CommandChangeEntities::redo()
{
    apply(true);
}

void CommandChangeEntities::undo()
{
    apply(false);
}

void CommandChangeEntities::apply(bool forward)
{
    for (const Change& c : qAsConst(changes)) {
        setValue(c.entity, c.name, forward ? c.after : c.before);
        document->showAgain(c.entity);
    }
    // The span is empty when only attributes changed, and the list is then left alone.
    if (!orderBefore.isEmpty())
        document->setOrderSpan(first, forward ? orderAfter : orderBefore);
}

