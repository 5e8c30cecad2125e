// Our stand-in for the game. The editor's test run writes the map to
// testapp/xml/maps/demo.xml and starts testapp/vontrel.exe from its working
// folder; like the game, this reads that map relative to the working folder,
// and says in one line what it found. A map file may also be named on the
// command line.

#include "mapsummary.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString fileName = args.size() > 1 ? args.at(1) : QStringLiteral("testapp/xml/maps/demo.xml");

    MapSummary summary;
    QString error;
    if (!summary.readFile(fileName, &error)) {
        QTextStream(stderr) << "Vontrel stand-in: " << error << '\n';
        return 1;
    }
    QTextStream(stdout) << summary.line() << '\n';
    return 0;
}
