#pragma once

#include <QString>

class Canvas;

// Checks that long editing sessions run after every step.
namespace MapInvariants {

// What can go wrong in the canvas's list: an entity listed twice, a second
// half or a linked target listed beside its owner, a connector without its
// switch, a target whose switch does not list it. Empty when all is well.
QString listProblems(Canvas* canvas);

// The map as a save would write it, without the properties a save stamps
// (date, version): equal texts mean equal maps.
QString mapText(Canvas* canvas);

} // namespace MapInvariants
