// Provisional: the settings file arrives with the settings work.
#include "mainwindow.h"

bool MainWindow::loadSettings(const QString&) { return false; }
bool MainWindow::saveSettings(const QString&) { return false; }
void MainWindow::recordRecentFile(const QString&) {}
void MainWindow::rebuildRecentMenu() {}
