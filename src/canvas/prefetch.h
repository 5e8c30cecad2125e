#pragma once

// How many places ahead a loop over entities asks for their memory.
constexpr int PrefetchAhead = 4;

// Asks for the first two cache lines of an object a loop will reach soon.
// Entities lie wherever the heap put them, and a loop over thousands of them
// otherwise waits on each one's memory in turn.
inline void prefetchObject(const void* object)
{
#if defined(__GNUC__)
    if (!object)
        return;
    __builtin_prefetch(object);
    __builtin_prefetch(static_cast<const char*>(object) + 64);
#else
    (void)object;
#endif
}
