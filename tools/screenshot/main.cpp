// Renders the editor with a map open into a PNG, headless, for the README.
// Usage: stagecrafter-screenshot MAP OUT.png (run in a working folder with img/).
#include "canvas.h"
#include "difficultywidget.h"
#include "entity.h"
#include "mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: stagecrafter-screenshot MAP OUT.png\n";
        return 2;
    }
    DifficultyWidget::loadImages();
    MainWindow window;
    window.resize(1280, 720);
    window.show();
    if (!window.loadFromFile(args.at(1))) {
        err << "cannot open " << args.at(1) << "\n";
        return 1;
    }
    window.showGridAction->trigger();
    // Show the moving box selected, with its path, and scroll the level into view.
    for (Entity* e : qAsConst(window.canvas->entities)) {
        if (e->typeName() == QLatin1String("MovingBox"))
            window.canvas->selectOnly(e);
    }
    window.canvas->centreOn(QRectF(window.canvas->boundingRect()).center());
    QApplication::processEvents();
    if (!window.grab().save(args.at(2))) {
        err << "cannot write " << args.at(2) << "\n";
        return 1;
    }
    return 0;
}
