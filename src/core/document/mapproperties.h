#pragma once

#include <QDate>
#include <QString>

// The properties of one map; its XML form is the root element "Map".
struct MapProperties
{
    QString name;
    QString author;
    int difficulty = 3;
    QString description;
    int pointsNeeded = 100;
    bool visible = true;
    bool unlocked = false;
    bool completed = false;
    QDate date;
    int version = 0;
    int xAdjust = 0;
    int yAdjust = 0;
    int seed = 0;
    int mapFormat = 1;
    QString bgm;
};
