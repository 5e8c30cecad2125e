// Recovery copies: written a few seconds after the last change while the map
// has unsaved changes, removed once it has none, offered at the next start
// when the editor that wrote them died.
#include "mainwindow.h"

#include "canvas.h"
#include "mappropertiesdialog.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {
const char* const RecoveryFolder = "recovery";
}

QString MainWindow::recoveryCopyPath() const
{
    return recovery ? recovery->copyPath() : QString();
}

void MainWindow::followRecovery()
{
    if (!recovery)
        return;
    if (!isModified()) {
        recoveryTimer->stop();
        dropRecoveryCopies();
        return;
    }
    // Every change starts the wait again: the copy follows a pause in the editing.
    if (autosaveSeconds > 0)
        recoveryTimer->start(autosaveSeconds * 1000);
}

void MainWindow::writeRecoveryCopy()
{
    if (!recovery || !isModified())
        return;
    if (!recovery->write(document, currentFile))
        showStatus(QStringLiteral("The recovery copy could not be written to %1").arg(shownName(recovery->copyPath())));
}

void MainWindow::dropRecoveryCopies()
{
    if (recovery && recovery->exists())
        recovery->remove();
    if (restoredCopy) {
        RecoveryCopy::discard(QString::fromLatin1(RecoveryFolder), *restoredCopy);
        restoredCopy.reset();
    }
}

void MainWindow::offerRecoveryCopies()
{
    const QString folder = QString::fromLatin1(RecoveryFolder);
    QVector<RecoveryCopy::Left> left = RecoveryCopy::leftIn(folder);
    for (RecoveryCopy::Left& copy : left) {
        // One map is open at a time: the others wait for the next start.
        if (restoredCopy) {
            RecoveryCopy::release(copy);
            continue;
        }
        MapDocument probe;
        MapFile check;
        if (!check.load(copy.copyPath, probe)) {
            const QString aside = RecoveryCopy::refuse(folder, copy);
            reportFileError(QStringLiteral("The recovery copy %1 could not be read, so it is not offered.\n\n%2\n\n"
                                           "It was kept as %3.")
                                .arg(shownName(copy.copyPath), check.error().describe(), shownName(aside)));
            continue;
        }
        const QString name = copy.mapFile.isEmpty() ? QStringLiteral("a new map that was never saved")
                                                    : shownName(copy.mapFile);
        const QString taken = copy.taken.isValid() ? copy.taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                                   : QStringLiteral("at an unknown time");
        const QString text = QStringLiteral("An editor that did not close left a recovery copy of %1, taken %2.\n\n"
                                            "Restore opens it with its unsaved changes; Discard deletes it; "
                                            "Later keeps it for the next start.")
                                 .arg(name, taken);
        RecoveryChoice choice = RecoveryChoice::Later;
        if (askRecovery) {
            choice = askRecovery(text);
        } else {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Stage Crafter"), text, QMessageBox::NoButton, this);
            box.setTextFormat(Qt::PlainText);
            QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
            QPushButton* discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
            QPushButton* later = box.addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
            box.setDefaultButton(restore);
            box.setEscapeButton(later);
            box.exec();
            choice = box.clickedButton() == restore   ? RecoveryChoice::Restore
                     : box.clickedButton() == discard ? RecoveryChoice::Discard
                                                      : RecoveryChoice::Later;
        }
        switch (choice) {
        case RecoveryChoice::Restore:
            restoreRecoveryCopy(copy);
            break;
        case RecoveryChoice::Discard:
            RecoveryCopy::discard(folder, copy);
            break;
        case RecoveryChoice::Later:
            RecoveryCopy::release(copy);
            break;
        }
    }
}

void MainWindow::restoreRecoveryCopy(RecoveryCopy::Left& left)
{
    if (!maybeSave() || !mapFile.load(left.copyPath, document)) {
        RecoveryCopy::release(left);
        return;
    }
    mapPropertiesDialog->refresh();
    canvas->showContent();
    // The map belongs where it was going to be saved; it differs from that file.
    setCurrentFile(left.mapFile);
    document.markUnsaved();
    restoredCopy = left;
    updateUndoRedo();
}
