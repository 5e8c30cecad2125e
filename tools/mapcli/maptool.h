#pragma once

#include "mapfile.h"

#include <QSet>
#include <QStringList>
#include <memory>

class Entity;
class MapDocument;
class QTextStream;

// The commands of the headless map tool (stagecrafter-map). Maps are read and
// written through the map core that the editor's Open and Save use, so the
// tool sees a file exactly as the editor does: same limits, same reader and
// writer, same layout height for the vertical centring. Needs a
// QGuiApplication for render.
class MapTool
{
public:
    enum ExitCode {
        ExitOk = 0,
        ExitFailed = 1, // a file could not be read or written, or --strict saw warnings
        ExitUsage = 2,
        ExitLevelProblems = 3, // check --level found what makes a level unplayable
    };

    // Results go to out, diagnostics to err.
    MapTool(QTextStream& out, QTextStream& err);
    ~MapTool();
    MapTool(const MapTool&) = delete;
    MapTool& operator=(const MapTool&) = delete;

    // arguments as QCoreApplication::arguments() gives them, program name first.
    int run(const QStringList& arguments);

    struct Counts {
        int creatures = 0;
        int entities = 0;
        int images = 0;
        bool water = false;
    };

private:
    int check(const QStringList& files, bool strict);
    int checkLevels(const QStringList& files);
    int info(const QString& file);
    int list(const QString& file);
    int resave(const QString& in, const QString& out);
    int render(const QString& in, const QString& out, double zoom);

    // Opens the file as the editor's Open does; prints the error and returns false when it cannot.
    bool open(const QString& file, QTextStream& errorStream);
    Counts counts();
    void collectImageWarnings(Entity* entity, QSet<QString>& files, QStringList& warnings);

    QTextStream& out;
    QTextStream& err;
    MapFile mapFile;
    std::unique_ptr<MapDocument> map;
};
