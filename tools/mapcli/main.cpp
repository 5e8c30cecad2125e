// stagecrafter-map: the map tool's command line over the library.
#include "maptool.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    // The tool never shows a window; without a display it still needs a
    // platform for the pictures it paints.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("stagecrafter-map"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
    MapTool tool(out, err);
    return tool.run(QGuiApplication::arguments());
}
