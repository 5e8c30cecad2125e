// stagecrafter-artgen <imgFolder>: draws the editor's artwork into imgFolder.

#include "artworkgenerator.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // Painting on QImage needs no platform plugin: the artwork uses no fonts.
    // A QGuiApplication would load one, and the offscreen plugin's screen
    // outlives the application, which the leak checker of our sanitized
    // builds reports as a failure of this build step.
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: stagecrafter-artgen <imgFolder>\n";
        return 2;
    }
    QStringList errors;
    if (!ArtworkGenerator::writeAll(args.at(1), &errors)) {
        for (const QString& error : errors)
            err << "stagecrafter-artgen: " << error << '\n';
        return 1;
    }
    return 0;
}
