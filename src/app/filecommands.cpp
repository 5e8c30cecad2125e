// Map file commands of the File and ? menus: new, open, save, the test run,
// and the Help contents, About and website entries.
#include "mainwindow.h"

#include "canvas.h"
#include "guidewindow.h"
#include "levelcheck.h"
#include "levelcheckdock.h"
#include "mappropertiesdialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const char* const TestMapFile = "testapp/xml/maps/demo.xml";
const char* const GameExecutable = "testapp/vontrel.exe";
const char* const WebsiteAddress = "https://stagecrafter.example.org/";
const char* const ContactAddress = "team@stagecrafter.example.org";

// A map saved without a suffix would not show in the Open dialog, whose
// filter asks for ".xml".
QString withMapSuffix(const QString& fileName)
{
    if (!QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + (fileName.endsWith(QLatin1Char('.')) ? QStringLiteral("xml") : QStringLiteral(".xml"));
}

} // namespace

QString MainWindow::shownName(const QString& fileName)
{
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

void MainWindow::keepFreedMemoryForReuse()
{
#ifdef __GLIBC__
    // Open and Save make and free hundreds of thousands of small blocks (the
    // entities' strings and tables, each element's text) and megabytes of
    // text, and the next Open or Save needs as much again. With glibc's
    // defaults the benchmark's Open of a 20,000-object map took 1.7 times a
    // DOM parse of the same bytes instead of 0.7, and the map core alone 1.5
    // times instead of 0.6; the fast bins alone made most of that difference:
    //
    // Freed small blocks do not wait unmerged in glibc's fast bins, which
    // the next large allocation would merge all at once, a stall charged to
    // whatever came next. The per-thread cache still serves small blocks
    // that come and go. Freed memory is kept for reuse rather than handing
    // the top of the heap back at every free, which the next save faulted
    // in again.
    static const bool once = [] {
        mallopt(M_MXFAST, 0);
        // One heap for all threads: the editor allocates on one, and the
        // thread that frees a replaced map (EntityDisposal) only frees.
        mallopt(M_ARENA_MAX, 1);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        // Setting one threshold ends glibc's adapting of both: buffers up to
        // the size of a large map's text come from the heap and are reused,
        // as the adapted threshold would have had it.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        return true;
    }();
    Q_UNUSED(once)
#endif
}

void MainWindow::newMap()
{
    if (!maybeSave())
        return;
    document.newMap();
    createMapPropertiesDialog();
    setCurrentFile(QString());
    markClean();
    // A new map starts where the editor starts: at the map's origin.
    canvas->showContent();
    refreshLevelCheck();
    updateUndoRedo();
    document.freeClearedEntities();
}

void MainWindow::openMap()
{
    const QString caption = tr("Open Map File");
    const QString filter = tr("Map Files (*.xml)");
    const QString fileName = askOpenFileName ? askOpenFileName(caption, currentPath, filter)
                                             : QFileDialog::getOpenFileName(this, caption, currentPath, filter);
    openMap(fileName);
}

void MainWindow::openMap(QString filename)
{
    // A cancelled dialog gives a null name and a recent entry without a name an
    // empty one: both open nothing, and the next dialog starts where this one did.
    if (filename.isEmpty())
        return;
    if (!maybeSave())
        return;
    currentPath = QFileInfo(filename).absolutePath();
    loadFromFile(filename);
}

void MainWindow::saveMap()
{
    saveCurrentMap();
}

bool MainWindow::saveCurrentMap()
{
    if (currentFile.isEmpty())
        return saveUnderAskedName();
    return saveToFile(currentFile, true);
}

void MainWindow::saveMapAs()
{
    saveUnderAskedName();
}

bool MainWindow::saveUnderAskedName()
{
    const QString caption = tr("Save Map File");
    const QString filter = tr("Map Files (*.xml)");
    QString fileName;
    if (askSaveFileName) {
        fileName = askSaveFileName(caption, currentPath, filter);
    } else {
        // The dialog adds the suffix itself, so that it asks about replacing
        // the file that will really be written.
        QFileDialog dialog(this, caption, currentPath, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        if (dialog.exec() == QDialog::Accepted)
            fileName = dialog.selectedFiles().value(0);
    }
    if (fileName.isEmpty())
        return false;
    return saveToFile(withMapSuffix(fileName), true);
}

bool MainWindow::maybeSave()
{
    if (!isModified())
        return true;
    const QString name = currentFile.isEmpty() ? QStringLiteral("the new map") : QFileInfo(currentFile).fileName();
    const QString text = QStringLiteral("Save changes to %1?").arg(name);
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    if (askSaveChanges) {
        answer = askSaveChanges(text);
    } else {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Stage Crafter"), text,
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::Save);
        answer = QMessageBox::StandardButton(box.exec());
    }
    if (answer == QMessageBox::Discard)
        return true;
    if (answer == QMessageBox::Save)
        return saveCurrentMap();
    return false;
}

bool MainWindow::writeMapFile(const QString& fileName)
{
    currentPath = QFileInfo(fileName).absolutePath();
    // The file gets today's date and the next version; the map keeps them only
    // once they are written, or the next save would skip a version.
    const MapProperties saved = document.propertiesToSave();
    if (!mapFile.save(fileName, document))
        return false;
    document.markSaved(saved);
    return true;
}

bool MainWindow::saveToFile(const QString& fileName, bool updateCurrent)
{
    if (!writeMapFile(fileName)) {
        reportFileError(QStringLiteral("The map could not be saved to %1.\n\n%2")
                            .arg(shownName(fileName), mapFile.error().describe()));
        return false;
    }
    if (updateCurrent) {
        document.keepSavedFileOffset();
        setCurrentFile(fileName);
        markClean();
    }
    return true;
}

bool MainWindow::loadFromFile(const QString& fileName)
{
    // Only a file that was read whole replaces the open map.
    if (!mapFile.load(fileName, document)) {
        reportFileError(QStringLiteral("The map file %1 could not be opened.\n\n%2")
                            .arg(shownName(fileName), mapFile.error().describe()));
        return false;
    }
    mapPropertiesDialog->refresh();
    canvas->showContent();
    // The first paint needs the index anyway.
    canvas->ensureIndexed();
    document.freeClearedEntities();
    setCurrentFile(fileName);
    markClean();
    refreshLevelCheck();
    updateUndoRedo();
    return true;
}

void MainWindow::setCurrentFile(const QString& fileName)
{
    currentFile = fileName;
    updateTitle();
    if (fileName.isEmpty())
        return;
    recordRecentFile(fileName);
}

void MainWindow::updateTitle()
{
    QString title = QCoreApplication::translate("window_title", "Stage Crafter") + QStringLiteral(" - ")
                    + (currentFile.isEmpty() ? QStringLiteral("untitled") : currentFile);
    if (isModified())
        title += QStringLiteral(" *");
    setWindowTitle(title);
    followRecovery();
}

void MainWindow::onTest()
{
    // The game cannot say why a level does not work: the editor can, first.
    const QVector<LevelProblem> problems = LevelCheck::run(document);
    if (!problems.isEmpty()) {
        constexpr int Listed = 5;
        QStringList lines;
        for (int i = 0; i < qMin(Listed, problems.size()); ++i)
            lines << problems.at(i).text;
        if (problems.size() > Listed)
            lines << QStringLiteral("and %1 more").arg(problems.size() - Listed);
        const QString text = QStringLiteral("The level has problems:\n\n%1\n\nRun the game anyway?").arg(lines.join(QLatin1Char('\n')));
        bool runAnyway = false;
        if (askRunAnyway) {
            runAnyway = askRunAnyway(text);
        } else {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Stage Crafter"), text, QMessageBox::NoButton, this);
            box.setTextFormat(Qt::PlainText);
            QPushButton* run = box.addButton(QStringLiteral("Run anyway"), QMessageBox::AcceptRole);
            box.setDefaultButton(box.addButton(QMessageBox::Cancel));
            box.exec();
            runAnyway = box.clickedButton() == run;
        }
        if (!runAnyway) {
            onCheckLevel();
            return;
        }
    }
    const QString mapFileName = QString::fromLatin1(TestMapFile);
    // A game started on the previous demo map would test something else than
    // what the user sees.
    if (!writeMapFile(mapFileName)) {
        reportFileError(QStringLiteral("The test map could not be written to %1, so the game was not started.\n\n%2")
                            .arg(shownName(mapFileName), mapFile.error().describe()));
        return;
    }
    // The editor waits for the game; its window does not react meanwhile.
    QProcess::execute(QString::fromLatin1(GameExecutable), QStringList());
}

void MainWindow::onCheckLevel()
{
    if (!levelCheckDock) {
        levelCheckDock = new LevelCheckDock(this);
        levelCheckDock->onChosen = [this](const QString& line) { showLevelProblem(line); };
        addDockWidget(Qt::BottomDockWidgetArea, levelCheckDock);
    }
    const QVector<LevelProblem> problems = LevelCheck::run(document);
    levelCheckDock->setProblems(problems);
    levelCheckDock->show();
    levelCheckDock->raise();
    showStatus(problems.isEmpty() ? QStringLiteral("The level has no problems")
                                  : problems.size() == 1 ? QStringLiteral("The level has 1 problem")
                                                         : QStringLiteral("The level has %1 problems").arg(problems.size()));
}

void MainWindow::refreshLevelCheck()
{
    // The lines spoke of the map that went: one in sight checks the new map,
    // one out of sight forgets them.
    if (!levelCheckDock)
        return;
    levelCheckDock->setProblems(levelCheckDock->isVisible() ? LevelCheck::run(document) : QVector<LevelProblem>());
}

void MainWindow::showLevelProblem(const QString& text)
{
    for (const LevelProblem& problem : LevelCheck::run(document)) {
        if (problem.text != text)
            continue;
        if (problem.object) {
            canvas->selectOnly(problem.entry);
            canvas->centreOn(QRectF(problem.object->rect()).center());
            canvas->setFocus();
        }
        return;
    }
    // Mended since the check: the list is brought up to date.
    onCheckLevel();
    showStatus(QStringLiteral("That problem is gone; the list is up to date"));
}

void MainWindow::reportFileError(const QString& text)
{
    const QString title = QStringLiteral("Stage Crafter");
    if (showFileError) {
        showFileError(title, text);
        return;
    }
    // Plain text: a file name must not be taken for markup.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void MainWindow::onAbout()
{
    const QString website = QString::fromLatin1(WebsiteAddress);
    const QString text = QStringLiteral("<b>StageCrafter v0.6</b><br>"
                                        "made by the Stage Crafter team<br>"
                                        "<br>"
                                        "<a href=\"%1\">%1</a><br>"
                                        "contact: <a href=\"mailto:%2\">%2</a>")
                             .arg(website, QString::fromLatin1(ContactAddress));
    QMessageBox::about(this, QStringLiteral("About Stage Crafter..."), text);
}

void MainWindow::onWebsite()
{
    // Without a browser (or a desktop) the address is still worth knowing.
    if (!QDesktopServices::openUrl(QUrl(QString::fromLatin1(WebsiteAddress))))
        showStatus(QStringLiteral("No browser could be opened; the Vontrel website is at %1")
                       .arg(QString::fromLatin1(WebsiteAddress)));
}

void MainWindow::onHelp()
{
    if (!guideWindow)
        guideWindow = new GuideWindow(this);
    guideWindow->show();
    guideWindow->raise();
    guideWindow->activateWindow();
}
