// Provisional: the dialogs arrive with the dialogs work.
#include "mainwindow.h"

void MainWindow::onObjectProperties() {}
void MainWindow::onMapProperties() {}
void MainWindow::onMapPack() {}
