// stagecrafter-map: the map tool's command line over the library.
#include "maptool.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    // The tool never shows a window; without a display it still needs a
    // platform for the widgets that read the maps.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stagecrafter-map"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
    MapTool tool(out, err);
    return tool.run(QApplication::arguments());
}
