#include "selectionmarks.h"

int SelectionMarks::take()
{
    const std::lock_guard<std::mutex> hold(lock);
    if (freeSlots.empty()) {
        marks.push_back(0);
        return int(marks.size() - 1);
    }
    const int slot = freeSlots.back();
    freeSlots.pop_back();
    return slot;
}

void SelectionMarks::giveBack(int slot)
{
    const std::lock_guard<std::mutex> hold(lock);
    // A slot comes back unmarked, so whoever takes it next starts unselected.
    mark(slot, false);
    freeSlots.push_back(slot);
}
