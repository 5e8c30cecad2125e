#include "difficultywidget.h"
#include "mainwindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Every star rating shares these; they are read once, before any dialog exists.
    DifficultyWidget::loadImages();
    MainWindow window;
    window.show();
    window.offerRecoveryCopies();
    return app.exec();
}
