// The main window's dialog commands.
#include "mainwindow.h"

#include "canvas.h"
#include "commandchangeentities.h"
#include "dummyentity.h"
#include "mappackdialog.h"
#include "mappropertiesdialog.h"
#include "objectpropertiesdialog.h"

void MainWindow::onObjectProperties()
{
    const QVector<Entity*> chosen = canvas->selectedEntities();
    if (chosen.isEmpty())
        return;
    // A linked object is listed through its stand-in; the object itself is
    // what the file holds and what the designer means.
    Entity* entity = chosen.first();
    if (auto* dummy = dynamic_cast<DummyEntity*>(entity); dummy && dummy->wrappedEntity)
        entity = dummy->wrappedEntity;
    auto* dialog = new ObjectPropertiesDialog(this, entity);
    dialog->setModal(true);
    // The drawing order follows "z", which the dialog may have changed: sorted
    // within the same step, so that undo gives the order back as well.
    dialog->recordChange = [this, entity](const QStringList& names, const std::function<void()>& store) {
        Command* step = CommandChangeEntities::record(&document, QStringLiteral("Object Properties"), {entity}, names,
                                                      [this, &store, &names] {
                                                          store();
                                                          if (names.contains(QStringLiteral("z")))
                                                              document.sortEntities();
                                                      });
        if (step)
            pushCommand(step);
        canvas->repaintAll();
    };
    dialog->show();
}

void MainWindow::onMapProperties()
{
    mapPropertiesDialog->show();
}

void MainWindow::onMapPack()
{
    // A fresh form every time: the form stores nothing, so nothing carries over.
    auto* dialog = new MapPackDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this] {
        showStatus(QStringLiteral("The map pack was not saved: map packs are not stored yet"));
    });
    dialog->show();
}

void MainWindow::onUploadMap()
{
    showStatus(QStringLiteral("The map was not uploaded: no upload service is configured"));
}

void MainWindow::onUploadMapPack()
{
    showStatus(QStringLiteral("The map pack was not uploaded: no upload service is configured, and map packs are not stored yet"));
}
