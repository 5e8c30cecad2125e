// Map file commands. Provisional bodies until the file commands are built;
// setCurrentFile is final.
#include "mainwindow.h"

#include <QCoreApplication>

void MainWindow::newMap() {}
void MainWindow::openMap() {}
void MainWindow::openMap(QString) {}
void MainWindow::saveMap() {}
void MainWindow::saveMapAs() {}
void MainWindow::onTest() {}
void MainWindow::onAbout() {}
void MainWindow::onWebsite() {}
void MainWindow::onHelp() {}
bool MainWindow::saveToFile(const QString&, bool) { return false; }
bool MainWindow::loadFromFile(const QString&) { return false; }

void MainWindow::setCurrentFile(const QString& fileName)
{
    currentFile = fileName;
    setWindowTitle(QCoreApplication::translate("window_title", "Stage Crafter") + QStringLiteral(" - ") + currentFile);
    if (fileName.isEmpty())
        return;
    recordRecentFile(fileName);
}
