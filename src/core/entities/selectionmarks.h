#pragma once

#include <QtGlobal>
#include <mutex>
#include <vector>

// Whether each live entity is selected, one byte per entity, side by side.
// Selecting a whole map then writes a few kilobytes in a row instead of one
// cache line inside each of twenty thousand entities. Every entity takes a
// slot when it is made and gives it back when it is destroyed. Entities are
// made and used on one thread, but a replaced map is freed on another
// (EntityDisposal): taking and giving back hold a lock. A slot given back
// is no entity's, so nothing marks or reads it meanwhile.
class SelectionMarks
{
public:
    static int take();
    static void giveBack(int slot);
    static bool isMarked(int slot) { return marks[size_t(slot)] != 0; }
    static void mark(int slot, bool on) { marks[size_t(slot)] = on ? 1 : 0; }

private:
    inline static std::mutex lock;
    inline static std::vector<quint8> marks;
    inline static std::vector<int> freeSlots;
};
