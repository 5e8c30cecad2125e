// The settings file "vsc.conf" and the recently opened files.
#include "mainwindow.h"

#include "canvas.h"

#include <QAction>
#include <QActionGroup>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalMapper>

namespace {
const int maxRecentFiles = 5;
const int defaultGridSize = 32;

// A missing element reads as one without attributes, so each attribute falls
// back to its own default.
QDomElement firstElement(const QDomDocument& document, const QString& tag)
{
    return document.elementsByTagName(tag).item(0).toElement();
}

QDomElement firstElement(const QDomElement& parent, const QString& tag)
{
    return parent.elementsByTagName(tag).item(0).toElement();
}

int intAttribute(const QDomElement& element, const QString& name, const QString& fallback)
{
    return element.attribute(name, fallback).toInt();
}

// A window can be taken by its title bar when a piece of the strip along its
// top edge lies on some screen.
bool canBeGrabbed(QPoint pos, QSize size)
{
    const QRect titleStrip(pos, QSize(qMax(size.width(), 1), 32));
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = titleStrip.intersected(screen->availableGeometry());
        if (shown.width() >= 64 && shown.height() >= 16)
            return true;
    }
    return false;
}

// Settings written with another set of screens may put the window where no
// screen is now: centre it on the primary screen instead.
QPoint visiblePosition(QPoint pos, QSize size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || canBeGrabbed(pos, size))
        return pos;
    const QRect area = screen->availableGeometry();
    return QPoint(area.left() + qMax(0, (area.width() - size.width()) / 2),
                  area.top() + qMax(0, (area.height() - size.height()) / 2));
}

// The settings file goes through the same guards as a map, with limits fit
// for a handful of elements: a hostile or broken file must not crash, stall
// or exhaust the editor at every start.
MapFile settingsFile()
{
    MapFile file;
    file.kind = QStringLiteral("settings");
    file.requireMapContent = false;
    file.maxFileSize = 1024 * 1024;
    file.maxDepth = 32;
    file.maxElements = 10000;
    file.maxAttributes = 64;
    file.maxTotalAttributes = 40000;
    return file;
}

// A free name beside fileName for a file kept aside.
QString asideName(const QString& fileName)
{
    const QString base = fileName + QStringLiteral(".refused");
    QString name = base;
    for (int i = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++i)
        name = base + QLatin1Char('.') + QString::number(i);
    return name;
}
} // namespace

bool MainWindow::loadSettings(const QString& fileName)
{
    QDomDocument document;
    MapFile file = settingsFile();
    if (!file.load(fileName, document)) {
        const QFileInfo info(fileName);
        // No file at all is the first start, nothing to tell.
        if (!info.exists() && !info.isSymLink())
            return false;
        // A regular file that was refused still holds the recent files and
        // the window's place: it is moved aside at close, not overwritten. A
        // device or pipe is never replaced anyway.
        QString kept;
        if (info.isFile()) {
            refusedSettingsFile = fileName;
            kept = QStringLiteral("; it will be kept as %1").arg(asideName(fileName));
        }
        showStatus(QStringLiteral("Settings not read from %1 (%2): the editor starts with its defaults%3.")
                       .arg(fileName, file.error().describe(), kept));
        return false;
    }

    const QDomElement window = firstElement(document, QStringLiteral("Window"));
    const QDomElement pos = firstElement(window, QStringLiteral("pos"));
    const QDomElement size = firstElement(window, QStringLiteral("size"));
    const QDomElement maximized = firstElement(window, QStringLiteral("maximized"));
    const QDomElement editor = firstElement(document, QStringLiteral("Editor"));
    const QDomElement path = firstElement(editor, QStringLiteral("current_path"));
    const QDomElement history = firstElement(document, QStringLiteral("History"));
    const QDomNodeList files = history.elementsByTagName(QStringLiteral("file"));

    currentPath = path.attribute(QStringLiteral("path"), QString());

    showGridAction->setChecked(intAttribute(editor, QStringLiteral("show_grid"), QStringLiteral("0")) != 0);
    useGridAction->setChecked(intAttribute(editor, QStringLiteral("use_grid"), QStringLiteral("0")) != 0);

    // Only the three menu sizes have a menu entry; any other positive size is
    // kept by the canvas alone and shows as the default choice. The canvas
    // divides by the size, so a size that is no positive number becomes the default.
    bool isNumber = false;
    int gridSize = editor.attribute(QStringLiteral("grid_size"), QStringLiteral("32")).toInt(&isNumber);
    if (!isNumber || gridSize <= 0)
        gridSize = defaultGridSize;
    grid32Action->setChecked(true);
    if (gridSize == 32)
        grid32Action->setChecked(true);
    else if (gridSize == 64)
        grid64Action->setChecked(true);
    else if (gridSize == 16)
        grid16Action->setChecked(true);
    canvas->setGridSize(gridSize);

    // Seconds from the last change to the recovery copy; 0 or less writes none.
    const int autosave = editor.attribute(QStringLiteral("autosave_seconds"), QString::number(DefaultAutosaveSeconds))
                             .toInt(&isNumber);
    autosaveSeconds = !isNumber ? DefaultAutosaveSeconds : qBound(0, autosave, 24 * 3600);

    const QSize windowSize(intAttribute(size, QStringLiteral("width"), QStringLiteral("800")),
                           intAttribute(size, QStringLiteral("height"), QStringLiteral("600")));
    move(visiblePosition(QPoint(intAttribute(pos, QStringLiteral("x"), QStringLiteral("0")),
                                intAttribute(pos, QStringLiteral("y"), QStringLiteral("0"))),
                         windowSize));
    resize(windowSize);
    // Maximized when it is shown, not here: the window is still being built.
    if (intAttribute(maximized, QStringLiteral("maximized"), QStringLiteral("0")) != 0)
        setWindowState(windowState() | Qt::WindowMaximized);

    QStringList recent;
    for (int i = 0; i < maxRecentFiles && i < files.size(); ++i)
        recent.append(files.item(i).toElement().attribute(QStringLiteral("name"), QString()));
    recentFiles = recent;
    rebuildRecentMenu();
    return true;
}

bool MainWindow::saveSettings(const QString& fileName)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("VontrelStageCrafter"));
    QDomElement window = document.createElement(QStringLiteral("Window"));
    QDomElement editor = document.createElement(QStringLiteral("Editor"));
    QDomElement history = document.createElement(QStringLiteral("History"));
    QDomElement path = document.createElement(QStringLiteral("current_path"));

    path.setAttribute(QStringLiteral("path"), currentPath);
    editor.appendChild(path);

    QDomElement pos = document.createElement(QStringLiteral("pos"));
    QDomElement size = document.createElement(QStringLiteral("size"));
    QDomElement maximized = document.createElement(QStringLiteral("maximized"));
    pos.setAttribute(QStringLiteral("x"), this->pos().x());
    pos.setAttribute(QStringLiteral("y"), this->pos().y());
    size.setAttribute(QStringLiteral("width"), width());
    size.setAttribute(QStringLiteral("height"), height());
    maximized.setAttribute(QStringLiteral("maximized"), isMaximized() ? 1 : 0);
    window.appendChild(pos);
    window.appendChild(size);
    window.appendChild(maximized);

    canvas->writeGridSettings(editor);
    editor.setAttribute(QStringLiteral("autosave_seconds"), autosaveSeconds);

    for (const QString& name : qAsConst(recentFiles)) {
        QDomElement entry = document.createElement(QStringLiteral("file"));
        entry.setAttribute(QStringLiteral("name"), name);
        history.appendChild(entry);
    }

    document.appendChild(root);
    root.appendChild(window);
    root.appendChild(editor);
    root.appendChild(history);

    if (fileName == refusedSettingsFile) {
        if (!QFile::rename(fileName, asideName(fileName)))
            return false;
        refusedSettingsFile.clear();
    }
    // Written beside the old file and renamed over it only when complete: a
    // failed write leaves the previous settings as they were.
    MapFile file = settingsFile();
    return file.save(fileName, document);
}

void MainWindow::recordRecentFile(const QString& fileName)
{
    recentFiles.removeAll(fileName);
    recentFiles.prepend(fileName);
    if (recentFiles.size() > maxRecentFiles)
        recentFiles.removeLast();
    rebuildRecentMenu();
}

void MainWindow::rebuildRecentMenu()
{
    // Choosing an entry can lead here (a successful open records the file
    // again) while its action and the mapper are still emitting: let them go
    // once control is back in the event loop.
    const QList<QAction*> previous = recentMenu->actions();
    recentMenu->clear();
    for (QAction* action : previous)
        action->deleteLater();
    if (recentMapper)
        recentMapper->deleteLater();

    recentMapper = new QSignalMapper(this);
    for (const QString& name : qAsConst(recentFiles)) {
        // An ampersand in a file name is part of the name, not a mnemonic.
        auto* action = new QAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
        recentMenu->addAction(action);
        connect(action, &QAction::triggered, recentMapper, qOverload<>(&QSignalMapper::map));
        recentMapper->setMapping(action, name);
    }
    connect(recentMapper, qOverload<const QString&>(&QSignalMapper::mapped), this,
            qOverload<QString>(&MainWindow::openMap));
}
