#pragma once

#include "entity.h"
#include "entitydisposal.h"
#include "mapproperties.h"
#include "undohistory.h"

#include <QLinkedList>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QVector>
#include <functional>

class DocumentObserver;
class QDomDocument;
class QDomElement;
class QDomNode;
class SwitchEntity;
class XmlElement;
namespace MapFormat {
struct Shift;
}

// One open map: its entities in drawing order (back to front), the water,
// the map's properties, the selection and the undo history with its clean
// mark. It needs no window: the editor's canvas shows one, and the map tool
// and the tests read, edit and write one directly. Its code is grouped by
// subject: the list and the selection here, the drawing order in
// drawingorder.cpp, reading and writing in src/core/format/.
class MapDocument
{
public:
    MapDocument();
    ~MapDocument();
    MapDocument(const MapDocument&) = delete;
    MapDocument& operator=(const MapDocument&) = delete;

    // The one view told of every change; null for none.
    void setObserver(DocumentObserver* observer) { observer_ = observer; }
    DocumentObserver* observer() const { return observer_; }

    // Entity list. A new entity goes in front of everything, though never
    // before one further forward by its "z": the list stays in the order
    // that the file opens with.
    int addEntity(Entity* entity);
    void removeEntity(Entity* entity);
    // Forgets the history and takes every entity out: an empty map remains,
    // with the properties it had. A small map's entities are destroyed at
    // once; a large map's when freeClearedEntities says or the next clearMap
    // comes, whichever is first.
    void clearMap();
    // Also gives the map the properties of a new map.
    void newMap();
    // The entities that clearMap took out of a large map are freed on a
    // thread from here on, or else by the next clearMap; Open calls this
    // once the new map is shown, so that the two do not vie for the heap.
    void freeClearedEntities() { disposal.start(); }
    // Returns once they are freed.
    void finishFreeing() { disposal.wait(); }
    // An entity is in the map when it is listed or stands behind a listed DummyEntity.
    bool contains(Entity* entity) const;
    // Adds entries that belong together as they are (a pasted switch with
    // its connector, a stand-in whose target it links), each where a
    // placement would go, and takes them out again, their links untouched.
    void appendEntries(const QVector<Entity*>& added);
    void removeEntries(const QVector<Entity*>& added);
    // Tells the view that the entity looks different now (its attributes changed).
    void showAgain(Entity* entity);
    // Destroys an entity that a command held out of the map, with everything it
    // owns, once the view and the selection have let go of them.
    void discardEntity(Entity* entity);

    // Link bookkeeping for the commands. Taking a DummyEntity out of the list
    // unlinks its target; linkedSwitch tells beforehand which switch that was
    // (null for anything but a linked dummy), and restoreLink connects the target
    // again once the caller has put the dummy back in the list, provided the
    // target has not been linked elsewhere meanwhile.
    static SwitchEntity* linkedSwitch(Entity* entity);
    void restoreLink(Entity* entity, SwitchEntity* sw, int targetIndex);

    // Where entries stood in `entities`, so that taking entities out can be
    // undone without changing the drawing order.
    struct ListSlot {
        int index;
        Entity* entity;
    };
    // removeEntity for each of `taken` in turn, beforeEach(e) called right
    // before e goes (a command records its link then); the list is walked
    // once for all of them, as far as the last one. Tells where the removed
    // entries (each entity and its switch's connector) stood before the
    // first went, in list order.
    QVector<ListSlot> takeEntities(const QVector<Entity*>& taken, const std::function<void(Entity*)>& beforeEach);
    // Puts back what takeEntities took, each entry where it stood, in one walk.
    void putBack(const QVector<ListSlot>& places);
    // Puts `to` in the list in the place of `from` (at `index` when it is not
    // -1, else where `from` stood: the place its "z" gives it), and makes the
    // selection, the view and the recorded steps follow it. Returns where
    // `from` stood.
    int replaceListed(Entity* from, Entity* to, int index);
    // Whoever reorders or refills `entities` directly calls this, so that the
    // view sees the new list.
    void entitiesChanged();
    // A switch target whose switch is out of the map (its placement undone, say)
    // would be neither painted nor saved by anyone: its dummy stands in for it.
    // present: every listed entity and every target reached through a listed dummy.
    // Sorted: a map's worth of pointers takes a tenth of a hash's memory.
    QVector<Entity*> presentEntities() const;
    static Entity* orphanedTarget(Entity* listed, const QVector<Entity*>& present);
    // True when `from` is `to` or controls it, directly or through other switches.
    static bool controls(Entity* from, Entity* to);
    // A placed "Water" entry sets the water surface and is never listed.
    static bool isWaterMarker(Entity* entity) { return entity->typeName() == QLatin1String("Water"); }

    // Selection
    void selectOnly(Entity* entity);
    void setSelection(QVector<Entity*> list);
    // The same for entries whose selectionSlot() the caller knows already,
    // markSlots[k] for list[k]: no entity is read, so a rubber band over a whole
    // map writes a byte per entity. The view hears of them all at once.
    void setSelection(QVector<Entity*> list, const QVector<int>& markSlots);
    void clearSelection();

    // Properties. Save writes propertiesToSave(): today's date and the next
    // version; once the file is written, markSaved makes them the map's own,
    // so that a save that failed stamps nothing.
    const MapProperties& properties() const { return properties_; }
    void setProperties(const MapProperties& properties);
    MapProperties propertiesToSave() const;
    void markSaved(const MapProperties& saved);
    // The properties of a map nobody has edited yet: a new seed, today's date.
    static MapProperties newMapProperties();

    // Whether the map differs from what was last opened or saved: every edit
    // is a step of the history, so the history's clean mark tells.
    bool isModified() const { return !history.isClean(); }
    void markClean();
    // Modified without a step: what was opened is not what the file holds.
    void markUnsaved() { history.setCleanUnreachable(); }

    // The size the reader centres content in and the editor's canvas spans,
    // in map units at zoom 1.
    static constexpr int DefaultLayoutSide = 7000;
    QSize layoutSize() const { return layoutSize_; }
    void setLayoutSize(QSize size) { layoutSize_ = size; }
    // Makes the layout reach at least to right and bottom (map units, one past
    // the content), within a limit; clearMap gives it its earlier size back.
    void growToShow(qint64 right, qint64 bottom);

    // Where the document's coordinates stand in the map's file: a file
    // coordinate is the document's plus this offset, the numbers Save writes.
    // Open and New set it, and so does each Save (keepSavedFileOffset);
    // editing leaves it alone, so that the numbers shown to a designer stay
    // put while the lowest object moves.
    QPoint toFile(QPoint p) const;
    QPoint fromFile(QPoint p) const;
    QPoint fileOffset() const;
    void setFileOffset(qint64 dx, qint64 dy);
    // Takes the offset that Save writes the map at now.
    void keepSavedFileOffset();

    // Reads a map held as a DOM, as Open reads a file (MapFile::load reads
    // files without one); for callers that have a DOM already.
    void readMap(const QDomDocument& document);
    QRect boundingRect() const;
    void moveAll(int dx, int dy);

    // Map writer (src/core/format/mapwriter.cpp)
    void writeMap(QDomDocument& document, QDomElement& root, QDomElement& entitiesNode,
                  QDomElement& vontrelsNode, QDomElement& imagesNode) const;
    // Takes the elements of one section.
    using MapElementSink = std::function<void(const XmlElement& element)>;
    // What the file holds, without the sections: root's attributes, and in
    // shift what the sections' coordinates move by.
    void writeMapRoot(XmlElement& root, MapFormat::Shift& shift) const;
    // What writeMapRoot gives as shift.
    MapFormat::Shift savedShift() const;
    // What each section of the file holds, in file order: the listed objects
    // of its kind, with a target whose switch is out of the map in place of
    // its stand-in.
    struct SavedObjects {
        QVector<Entity*> vontrels, entities, images;
        const QVector<Entity*>& of(EntityKind section) const
        {
            return section == KindVontrel ? vontrels : section == KindImage ? images : entities;
        }
    };
    SavedObjects savedObjects() const;
    // The elements of one section (the water goes with the entities), their
    // coordinates still where the document has them. Save writes each
    // element's text as it comes rather than keeping a whole document.
    void writeMapSection(EntityKind section, const SavedObjects& objects, const MapElementSink& sink) const;
    static void shiftCoordinates(QDomNode node, int dx, int dy);

    // Drawing order (drawingorder.cpp). The four moves act on the selection,
    // which keeps its own order: up and down past the nearest object it
    // overlaps, to the top and the bottom past everything. Each gives the
    // moved entities the "z" of where they land, so that sorting by "z"
    // (larger is further back) keeps the order; false when nothing moved.
    void sortEntities();
    // The same with each entry's layer read already, in list order, as
    // sortLayer gives it: the map reader reads them while the entries are at
    // hand, where the sort would look each one up again.
    void sortEntities(const QVector<double>& layers);
    // The layer an entry sorts by; an object without "z" is given an empty one.
    static double sortLayer(Entity* e);
    bool moveUp();
    bool moveDown();
    bool moveToTop();
    bool moveToBottom();
    // An entity's "z" as a number (a stand-in's is its target's): 0 when it
    // has none or it is no number.
    static double layerValue(Entity* e);
    // Whether the entity's place in the list follows its "z": objects and
    // the stand-ins of linked targets, not connectors.
    static bool hasLayer(Entity* e);
    // The list entry that stands for e: a portal's exit or a constraint's area
    // is listed through its first half; anything else is its own entry.
    static Entity* listedEntry(Entity* e);
    // The list entries the selection stands for, connectors left out: what
    // the moves give a "z".
    QVector<Entity*> selectedEntries() const;
    // Puts `span` in the list in place of as many entries from index first:
    // a reorder recorded by a command, undone or redone.
    void setOrderSpan(int first, const QVector<Entity*>& span);

    // State. Lists hold non-owning pointers except `entities`, whose entries the
    // document owns (switch connectors excepted: their switch owns them).
    QLinkedList<Entity*> entities;
    // Contiguous: selecting the whole map appends tens of thousands of entries.
    QVector<Entity*> selection;
    bool hasWater = false;
    int waterLevel = 0;
    // Declared after the lists: its commands, and what they hold out of the
    // map, go before the lists do.
    UndoHistory history;

private:
    void destroyEntities();
    // What taking an entity out does beyond the list: a water marker takes
    // its water surface along, a dummy unlinks its target.
    void letGo(Entity* entity);
    bool movePastNearest(bool up);
    bool moveToEnd(bool top);

    DocumentObserver* observer_ = nullptr;
    // Frees a replaced map's entities while the next one is shown.
    EntityDisposal disposal;
    MapProperties properties_;
    QSize layoutSize_{DefaultLayoutSide, DefaultLayoutSide};
    // The layout size before a map too large for it made it grow; invalid
    // while it has not grown.
    QSize sizeBeforeGrowth;
    qint64 fileDx = 0;
    qint64 fileDy = 0;
};
