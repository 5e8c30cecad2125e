/*
 * Checks the entity list of a canvas for broken links between entities, and turns the map into
 * text that two states can be compared by. The list check stops at the first problem it meets and
 * returns it as a sentence. Neither function changes the canvas's list.
 */
#include "mapinvariants.h"

#include "areaconstraintentity.h"
#include "canvas.h"
#include "dummyentity.h"
#include "mapfile.h"
#include "portalentity.h"
#include "switchentity.h"

#include <QDomDocument>
#include <QSet>

namespace MapInvariants {

QString listProblems(Canvas* canvas)
{
    QSet<Entity*> seen;
    QSet<Entity*> wrapped;
    for (Entity* e : canvas->entities) {
        if (seen.contains(e))
            return QStringLiteral("listed twice: ") + e->typeName();
        seen.insert(e);
        if (auto* dummy = dynamic_cast<DummyEntity*>(e)) {
            if (!dummy->wrappedEntity)
                return QStringLiteral("a dummy without its target is listed");
            // Collected here and tested in the second loop: a target may stand in the list before
            // its dummy, so the set must be complete before it is asked.
            wrapped.insert(dummy->wrappedEntity);
            SwitchEntity* sw = dummy->wrappedEntity->connectedSwitch;
            // A target without a switch is accepted; one that names a switch must be named by it
            // in return.
            if (sw && !sw->targets.contains(dummy->wrappedEntity))
                return QStringLiteral("a target's switch does not list it");
        }
    }
    for (Entity* e : canvas->entities) {
        if (wrapped.contains(e))
            return QStringLiteral("a linked target is listed: ") + e->typeName();
        auto* portal = dynamic_cast<PortalEntity*>(e);
        auto* area = dynamic_cast<AreaConstraintEntity*>(e);
        // Only the first half of a pair belongs in the list, for portals and area constraints
        // alike.
        if ((portal && portal->isSecondary) || (area && area->isSecondary))
            return QStringLiteral("a second half is listed");
        if (auto* connector = dynamic_cast<ConnectorEntity*>(e)) {
            if (!canvas->isOnCanvas(connector->switchEntity))
                return QStringLiteral("a connector without its switch");
        }
    }
    return QString();
}

QString mapText(Canvas* canvas)
{
    QDomDocument document;
    MapFile::buildDocument(*canvas->document(), document);
    // The version counts saves, not content. Written by the file writer, as
    // QDomNode::save orders attributes by the history of each element's hash.
    document.documentElement().removeAttribute(QStringLiteral("version"));
    return QString::fromUtf8(MapFile::documentText(document));
}

} // namespace MapInvariants
