#pragma once

// How many places ahead a loop over entities asks for their memory.
constexpr int PrefetchAhead = 4;

// Asks for the first three cache lines of an object a loop will reach soon:
// however the heap aligned it, they hold its first 144 bytes.
// Entities lie wherever the heap put them, and a loop over thousands of them
// otherwise waits on each one's memory in turn.
inline void prefetchObject(const void* object)
{
#if defined(__GNUC__)
    if (!object)
        return;
    __builtin_prefetch(object);
    __builtin_prefetch(static_cast<const char*>(object) + 64);
    __builtin_prefetch(static_cast<const char*>(object) + 128);
#else
    (void)object;
#endif
}
