#pragma once

#include <QtGlobal>
#include <limits>

// Integer helpers for map coordinates. Maps come from files, so coordinates can
// sit at the limits of int; these saturate instead of overflowing.
namespace MapMath {

inline int clampToInt(qint64 value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

inline int add(int a, int b) { return clampToInt(qint64(a) + b); }
inline int sub(int a, int b) { return clampToInt(qint64(a) - b); }

// value - (value rem step), the remainder taking the sign of the value, so
// negative values snap toward zero. A step of 0 (no image loaded) keeps the value.
inline int snapTowardZero(int value, int step)
{
    if (step == 0)
        return value;
    return clampToInt(qint64(value) - qint64(value) % step);
}

// value rem step with the sign of the value; 0 for a step of 0.
inline int remainder(int value, int step)
{
    if (step == 0)
        return 0;
    return int(qint64(value) % step);
}

// std::floor and std::ceil as integers, without a call into the maths
// library: the canvas rounds every area a drag step changes. For values well
// within the range of qint64, as coordinates in map units or pixels are at
// any zoom.
inline qint64 floorOf(double v)
{
    const qint64 whole = qint64(v);
    return double(whole) > v ? whole - 1 : whole;
}

inline qint64 ceilOf(double v)
{
    const qint64 whole = qint64(v);
    return double(whole) < v ? whole + 1 : whole;
}

} // namespace MapMath
