// The main window's dialog commands.
#include "mainwindow.h"

#include "canvas.h"
#include "mappackdialog.h"
#include "mappropertiesdialog.h"
#include "objectpropertiesdialog.h"

void MainWindow::onObjectProperties()
{
    const QLinkedList<Entity*> chosen = canvas->selectedEntities();
    if (chosen.isEmpty())
        return;
    auto* dialog = new ObjectPropertiesDialog(this, chosen.first());
    dialog->setModal(true);
    dialog->show();
    // The drawing order follows "z", which the dialog may have changed. The
    // re-sort goes straight to the canvas, which is also the connection's
    // receiver: a dialog still waiting for its deletion when the window goes
    // then never reaches a half-destroyed window or a canvas that is gone.
    connect(dialog, &QObject::destroyed, canvas, &Canvas::sortEntities);
}

void MainWindow::onMapProperties()
{
    mapPropertiesDialog->show();
}

void MainWindow::onMapPack()
{
    // A fresh form every time: the form stores nothing, so nothing carries over.
    auto* dialog = new MapPackDialog(this);
    dialog->show();
}
