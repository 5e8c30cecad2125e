#pragma once

#include <QString>
#include <QVector>

class Entity;
class MapDocument;

// What makes a level of this game unplayable, or plainly not what its
// designer meant, as far as the map file shows it. The editor lists the
// problems before a test run and in its "Check level" dock; the map tool
// prints the same lines.
struct LevelProblem {
    Entity* object = nullptr; // in the map checked; null when the level as a whole is meant
    QString text;             // one line, naming the object
    // The list entry that stands for the object, what a view selects: the
    // object itself, or the stand-in of a switch's target.
    Entity* entry = nullptr;
};

class LevelCheck
{
public:
    static QVector<LevelProblem> run(const MapDocument& map);
    // "Switch at 200, -604": the type and where the object is, in the
    // numbers of the map's file.
    static QString nameOf(const MapDocument& map, Entity* object);
};
