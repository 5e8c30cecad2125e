// Recovery copies: written a few seconds after the last change while the map
// has unsaved changes (and at the latest three such waits after the first
// one), removed once it has none, offered at the next start when the editor
// that wrote them died.
#include "mainwindow.h"

#include "canvas.h"
#include "mappropertiesdialog.h"

#include <QDir>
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
    if (!isModified()) {
        recoveryTimer->stop();
        uncopiedSince.invalidate();
        dropRecoveryCopies();
        return;
    }
    if (autosaveSeconds <= 0)
        return;
    // Every change starts the wait again, so that the copy follows a pause
    // in the editing; but never past three waits from the first change.
    if (!uncopiedSince.isValid())
        uncopiedSince.start();
    const qint64 wait = qint64(autosaveSeconds) * 1000;
    const qint64 ceiling = 3 * wait - uncopiedSince.elapsed();
    recoveryTimer->start(int(qBound<qint64>(0, qMin(wait, ceiling), wait)));
}

void MainWindow::writeRecoveryCopy()
{
    if (!isModified())
        return;
    if (!recovery) {
        const RecoveryCopy::Folder folder = RecoveryCopy::choose(QString::fromLatin1(RecoveryFolder), true);
        if (!folder.note.isEmpty())
            showStatus(folder.note);
        if (!folder.problem.isEmpty()) {
            showStatus(folder.problem);
            return;
        }
        recovery = std::make_unique<RecoveryCopy>(folder.path);
    }
    QString why;
    if (!recovery->write(document, currentFile, &why)) {
        showStatus(QStringLiteral("The recovery copy could not be written to %1: %2")
                       .arg(shownName(recovery->copyPath()), why));
        return;
    }
    uncopiedSince.invalidate();
}

void MainWindow::dropRecoveryCopies()
{
    if (recovery && recovery->exists())
        recovery->remove();
    if (restoredCopy) {
        RecoveryCopy::discard(restoredFolder, *restoredCopy);
        restoredCopy.reset();
    }
}

void MainWindow::offerRecoveryCopies()
{
    const QString folder = RecoveryCopy::choose(QString::fromLatin1(RecoveryFolder), false).path;
    QVector<RecoveryCopy::Left> offered;
    for (RecoveryCopy::Left& copy : RecoveryCopy::leftIn(folder)) {
        MapDocument probe;
        MapFile check;
        if (check.load(copy.copyPath, probe)) {
            offered.append(copy);
            continue;
        }
        const QString aside = RecoveryCopy::refuse(folder, copy);
        reportFileError(QStringLiteral("The recovery copy %1 could not be read, so it is not offered.\n\n%2\n\n"
                                       "It was kept as %3.")
                            .arg(shownName(copy.copyPath), check.error().describe(), shownName(aside)));
    }
    if (offered.isEmpty())
        return;

    // Each map by its whole path: the designer sees which file a restored
    // copy will be saved to.
    QStringList lines;
    for (const RecoveryCopy::Left& copy : qAsConst(offered)) {
        const QString name = copy.mapFile.isEmpty() ? QStringLiteral("a new map that was never saved")
                                                    : shownName(copy.mapFile);
        const QString taken = copy.taken.isValid() ? copy.taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                                   : QStringLiteral("at an unknown time");
        lines << QStringLiteral("%1, taken %2").arg(name, taken);
    }
    QVector<RecoveryChoice> choices;
    if (askRecovery) {
        choices = askRecovery(lines);
    } else {
        RecoveryDialog dialog(this, lines);
        if (dialog.exec() == QDialog::Accepted)
            choices = dialog.choices();
    }

    bool restored = false;
    for (int i = 0; i < offered.size(); ++i) {
        RecoveryCopy::Left& copy = offered[i];
        // Closed without an answer, everything waits for the next start.
        const RecoveryChoice choice = choices.value(i, RecoveryChoice::Later);
        if (choice == RecoveryChoice::Restore && !restored) {
            restored = true;
            restoreRecoveryCopy(copy, folder);
        } else if (choice == RecoveryChoice::Discard) {
            RecoveryCopy::discard(folder, copy);
        } else {
            RecoveryCopy::release(copy);
        }
    }
}

void MainWindow::restoreRecoveryCopy(RecoveryCopy::Left& left, const QString& folder)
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
    restoredFolder = folder;
    updateUndoRedo();
}
