/*
 * Builds the editor's main window and passes menu entries, keys and the wheel on to handlers that
 * work on the canvas or the document. Edits made here go through pushCommand into the history,
 * after which updateUndoRedo brings the menu texts and the title into line. Keys are shared out
 * once, in setShortcuts; handleWindowKey reads them back from the actions, so both ways of
 * pressing a key agree. The canvas points into the window's document, so it is created after and
 * deleted before it. Handlers that would disturb a running mouse gesture ask the canvas about it
 * first.
 */
#include "mainwindow.h"

#include "canvas.h"
#include "commandchangeentities.h"
#include "commandmirror.h"
#include "dummyentity.h"
#include "entity.h"
#include "mappropertiesdialog.h"
#include "mapview.h"
#include "palettepanel.h"
#include "toolbox.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

// The order matters: menus need the actions, the palettes and settings come once the canvas
// exists, and the on... calls near the end need both the canvas and the check marks.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    // Comes first, so that the allocator is set up before the window and any map allocate through
    // it.
    keepFreedMemoryForReuse();
    resize(800, 600);
    setWindowTitle(QCoreApplication::translate("window_title", "Stage Crafter"));
    createActions();
    createMenus();

    statusLabel = new QLabel(statusBar());
    statusBar()->addPermanentWidget(statusLabel, 1);

    scrollArea = new MapView(this);
    // Wheel events go to the viewport and not to this window, so eventFilter has to catch them
    // there.
    scrollArea->viewport()->installEventFilter(this);
    canvas = new Canvas(scrollArea, &document);
    canvas->host = this;
    scrollArea->setCanvas(canvas);
    canvas->show();
    setCentralWidget(scrollArea);

    createDocks();
    // Created ahead of setCurrentFile, whose updateTitle already calls followRecovery. Being
    // single-shot, it fires once for each start.
    recoveryTimer = new QTimer(this);
    recoveryTimer->setSingleShot(true);
    connect(recoveryTimer, &QTimer::timeout, this, &MainWindow::writeRecoveryCopy);
    loadSettings(QStringLiteral("vsc.conf"));
    setCurrentFile(QString());
    // Checking an action from code does not emit triggered, so the canvas is told the state of
    // these two entries by hand.
    onShowGrid();
    onUseGrid();
    updateUndoRedo();
    createMapPropertiesDialog();
    setWindowIcon(QIcon(QStringLiteral("img/icon.png")));
}

// Deleting the canvas here also takes it off its parent's list of children, so the later clean-up
// of the children does not delete it a second time.
MainWindow::~MainWindow()
{
    // The canvas refers into the document, which goes before the window's children.
    delete canvas;
    canvas = nullptr;
}

// The window is the parent and deletes the action with itself.
QAction* MainWindow::makeAction(const QString& text)
{
    return new QAction(text, this);
}

// Runs before the canvas exists, so nothing here may use it directly; handlers read the member
// when an entry is triggered. Every action must be made before setShortcuts, which goes through
// them.
void MainWindow::createActions()
{
    newAction = makeAction(QStringLiteral("New map"));
    openAction = makeAction(QStringLiteral("Open map"));
    saveAction = makeAction(QStringLiteral("Save map"));
    saveAsAction = makeAction(QStringLiteral("Save map as...."));
    testAction = makeAction(QStringLiteral("Test Run\tCtrl+T"));
    checkLevelAction = makeAction(QStringLiteral("Check level"));
    mapPackAction = makeAction(QStringLiteral("Create map pack"));
    uploadMapAction = makeAction(QStringLiteral("Upload map"));
    uploadMapPackAction = makeAction(QStringLiteral("Upload map pack"));
    quitAction = makeAction(QStringLiteral("&Quit"));
    undoAction = makeAction(QStringLiteral("Undo"));
    redoAction = makeAction(QStringLiteral("Redo"));
    copyAction = makeAction(QStringLiteral("Copy"));
    cutAction = makeAction(QStringLiteral("Cut"));
    pasteAction = makeAction(QStringLiteral("Paste"));
    duplicateAction = makeAction(QStringLiteral("Duplicate"));
    deleteAction = makeAction(QStringLiteral("Delete"));
    selectAllAction = makeAction(QStringLiteral("Select All"));
    selectNoneAction = makeAction(QStringLiteral("Select None"));
    selectSameKindAction = makeAction(QStringLiteral("Select Same Kind"));
    moveUpAction = makeAction(QStringLiteral("Move up"));
    moveDownAction = makeAction(QStringLiteral("Move down"));
    moveTopAction = makeAction(QStringLiteral("Move to top"));
    moveBottomAction = makeAction(QStringLiteral("Move to Bottom"));
    mirrorHorizontallyAction = makeAction(QStringLiteral("Mirror Horizontally"));
    mirrorVerticallyAction = makeAction(QStringLiteral("Mirror Vertically"));
    objectPropertiesAction = makeAction(QStringLiteral("Object Properties"));
    mapPropertiesAction = makeAction(QStringLiteral("Map Properties"));
    showGridAction = makeAction(QStringLiteral("Show grid"));
    useGridAction = makeAction(QStringLiteral("Use grid"));
    snapRightAction = makeAction(QStringLiteral("Snap right"));
    snapBottomAction = makeAction(QStringLiteral("Snap Bottom"));
    zoomInAction = makeAction(QStringLiteral("Zoom in"));
    zoomOutAction = makeAction(QStringLiteral("Zoom out"));
    actualSizeAction = makeAction(QStringLiteral("Actual size"));
    fitMapAction = makeAction(QStringLiteral("Fit map"));
    for (QAction* toggle : {showGridAction, useGridAction, snapRightAction, snapBottomAction})
        toggle->setCheckable(true);
    snapBottomAction->setChecked(true);

    // In an exclusive group, checking one size unchecks the other two, so onGridSize can ask the
    // group for the answer. The group is also the parent of its three actions.
    gridSizeGroup = new QActionGroup(this);
    gridSizeGroup->setExclusive(true);
    grid16Action = new QAction(QStringLiteral("16 x 16"), gridSizeGroup);
    grid32Action = new QAction(QStringLiteral("32 x 32"), gridSizeGroup);
    grid64Action = new QAction(QStringLiteral("64 x 64"), gridSizeGroup);
    for (QAction* choice : {grid16Action, grid32Action, grid64Action})
        choice->setCheckable(true);
    grid32Action->setChecked(true);

    helpAction = makeAction(QStringLiteral("Help contents\tF1"));
    websiteAction = makeAction(QStringLiteral("Vontrel Website"));
    aboutAction = makeAction(QStringLiteral("About"));

    setShortcuts();
    // The slots take no argument, so the checked flag that triggered carries is dropped. Handlers
    // that need it ask their action, whose state has changed by the time the signal is sent.
    auto bind = [this](QAction* action, void (MainWindow::*slot)()) {
        connect(action, &QAction::triggered, this, slot);
    };
    bind(newAction, &MainWindow::newMap);
    // openMap exists with and without a file name; qOverload picks the one that shows the dialog.
    bind(openAction, qOverload<>(&MainWindow::openMap));
    bind(saveAction, &MainWindow::saveMap);
    bind(saveAsAction, &MainWindow::saveMapAs);
    bind(testAction, &MainWindow::onTest);
    bind(checkLevelAction, &MainWindow::onCheckLevel);
    bind(mapPackAction, &MainWindow::onMapPack);
    bind(uploadMapAction, &MainWindow::onUploadMap);
    bind(uploadMapPackAction, &MainWindow::onUploadMapPack);
    bind(quitAction, &MainWindow::onQuit);
    bind(undoAction, &MainWindow::onUndo);
    bind(redoAction, &MainWindow::onRedo);
    bind(deleteAction, &MainWindow::onDelete);
    bind(selectAllAction, &MainWindow::onSelectAll);
    bind(selectNoneAction, &MainWindow::onSelectNone);
    bind(selectSameKindAction, &MainWindow::onSelectSameKind);
    bind(copyAction, &MainWindow::onCopy);
    bind(cutAction, &MainWindow::onCut);
    bind(pasteAction, &MainWindow::onPaste);
    bind(duplicateAction, &MainWindow::onDuplicate);
    bind(moveUpAction, &MainWindow::onMoveUp);
    bind(moveDownAction, &MainWindow::onMoveDown);
    bind(moveTopAction, &MainWindow::onMoveTop);
    bind(moveBottomAction, &MainWindow::onMoveBottom);
    bind(mirrorHorizontallyAction, &MainWindow::onMirrorHorizontally);
    bind(mirrorVerticallyAction, &MainWindow::onMirrorVertically);
    bind(objectPropertiesAction, &MainWindow::onObjectProperties);
    bind(mapPropertiesAction, &MainWindow::onMapProperties);
    bind(showGridAction, &MainWindow::onShowGrid);
    bind(useGridAction, &MainWindow::onUseGrid);
    bind(snapRightAction, &MainWindow::onSnapRight);
    bind(snapBottomAction, &MainWindow::onSnapBottom);
    // All three sizes share one slot, which finds out from the group which of them is checked.
    bind(grid16Action, &MainWindow::onGridSize);
    bind(grid32Action, &MainWindow::onGridSize);
    bind(grid64Action, &MainWindow::onGridSize);
    bind(helpAction, &MainWindow::onHelp);
    // The lambdas capture the window and not the canvas pointer, which is not set yet at this
    // point.
    connect(zoomInAction, &QAction::triggered, this, [this] { canvas->zoomIn(); });
    connect(zoomOutAction, &QAction::triggered, this, [this] { canvas->zoomOut(); });
    connect(actualSizeAction, &QAction::triggered, this, [this] { canvas->zoomToActualSize(); });
    connect(fitMapAction, &QAction::triggered, this, [this] { canvas->fitMap(); });
    bind(websiteAction, &MainWindow::onWebsite);
    bind(aboutAction, &MainWindow::onAbout);
}

// The bindings come in as a function from standard key to sequences, so the sharing out does not
// depend on the platform's own table. The order of the list below is the order of precedence:
// moving an entry can change which keys it gets.
void MainWindow::setShortcuts(const KeyBindings& bindings)
{
    // The menus show the keys their entries answer to. The canvas answers the
    // same keys itself when an entry is disabled or the key reaches it first.
    // Ctrl+T and F1 stand in their entries' texts already. A key goes to the
    // first entry here that asks for it: the platform's bindings may give one
    // key to two entries (X11's Delete includes Ctrl+D, Duplicate's key), and
    // Qt then runs neither.
    const QList<QPair<QAction*, QList<QKeySequence>>> keys = {
        {newAction, bindings(QKeySequence::New)},
        {openAction, bindings(QKeySequence::Open)},
        {saveAction, bindings(QKeySequence::Save)},
        {saveAsAction, bindings(QKeySequence::SaveAs)
                           + QList<QKeySequence>{QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_S)}},
        {testAction, {QKeySequence(Qt::CTRL + Qt::Key_T)}},
        {checkLevelAction, {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_T)}},
        {quitAction, bindings(QKeySequence::Quit) + QList<QKeySequence>{QKeySequence(Qt::CTRL + Qt::Key_Q)}},
        {undoAction, bindings(QKeySequence::Undo)},
        // Both customs of redoing, whatever the platform's own binding is.
        {redoAction, QList<QKeySequence>{QKeySequence(Qt::CTRL + Qt::Key_Y), QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z)}
                         + bindings(QKeySequence::Redo)},
        {copyAction, bindings(QKeySequence::Copy)},
        {cutAction, bindings(QKeySequence::Cut)},
        {pasteAction, bindings(QKeySequence::Paste)},
        {duplicateAction, {QKeySequence(Qt::CTRL + Qt::Key_D)}},
        {deleteAction, bindings(QKeySequence::Delete)},
        {selectAllAction, bindings(QKeySequence::SelectAll)},
        {selectNoneAction, QList<QKeySequence>{QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_A)}
                               + bindings(QKeySequence::Deselect)},
        {helpAction, bindings(QKeySequence::HelpContents)},
        {zoomInAction, bindings(QKeySequence::ZoomIn)
                           + QList<QKeySequence>{QKeySequence(Qt::CTRL + Qt::Key_Equal)}},
        {zoomOutAction, bindings(QKeySequence::ZoomOut)},
        {actualSizeAction, {QKeySequence(Qt::CTRL + Qt::Key_0)}},
        {fitMapAction, {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_0)}},
    };
    // Holds every sequence given out so far. If the platform binds Delete to Del and Ctrl+D,
    // Duplicate stands earlier and takes Ctrl+D, and Delete is left with Del.
    QList<QKeySequence> taken;
    for (const auto& [action, sequences] : keys) {
        QList<QKeySequence> own;
        for (const QKeySequence& sequence : sequences) {
            // This also drops repeats within one entry: Save as adds Ctrl+Shift+S itself, which
            // the platform may have listed already.
            if (!sequence.isEmpty() && !taken.contains(sequence)) {
                own.append(sequence);
                taken.append(sequence);
            }
        }
        // Replaces whatever the action had, with an empty list too if all its keys were taken. The
        // first key left is the one the menu shows.
        action->setShortcuts(own);
    }
}

void MainWindow::createMenus()
{
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->addAction(newAction);
    fileMenu->addAction(openAction);
    // Kept as a member because its entries are not made here.
    recentMenu = fileMenu->addMenu(QStringLiteral("Recently opened files"));
    fileMenu->addSeparator();
    fileMenu->addAction(saveAction);
    fileMenu->addAction(saveAsAction);
    fileMenu->addSeparator();
    fileMenu->addAction(testAction);
    fileMenu->addAction(checkLevelAction);
    fileMenu->addSeparator();
    fileMenu->addAction(mapPackAction);
    fileMenu->addAction(uploadMapAction);
    fileMenu->addAction(uploadMapPackAction);
    fileMenu->addSeparator();
    fileMenu->addAction(quitAction);

    // Kept as a member because showEditMenu opens this same menu at the mouse.
    editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The selection can change without a command being pushed, so the mirror entries are checked
    // again each time the menu opens, from the menu bar or by right button.
    connect(editMenu, &QMenu::aboutToShow, this, &MainWindow::updateEditActions);
    editMenu->addAction(undoAction);
    editMenu->addAction(redoAction);
    editMenu->addSeparator();
    editMenu->addAction(copyAction);
    editMenu->addAction(cutAction);
    editMenu->addAction(pasteAction);
    editMenu->addAction(duplicateAction);
    editMenu->addAction(deleteAction);
    editMenu->addSeparator();
    editMenu->addAction(selectAllAction);
    editMenu->addAction(selectNoneAction);
    editMenu->addAction(selectSameKindAction);
    editMenu->addSeparator();
    editMenu->addAction(moveUpAction);
    editMenu->addAction(moveDownAction);
    editMenu->addAction(moveTopAction);
    editMenu->addAction(moveBottomAction);
    editMenu->addSeparator();
    editMenu->addAction(mirrorHorizontallyAction);
    editMenu->addAction(mirrorVerticallyAction);
    editMenu->addSeparator();
    editMenu->addAction(objectPropertiesAction);
    editMenu->addAction(mapPropertiesAction);

    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    viewMenu->addAction(showGridAction);
    viewMenu->addAction(useGridAction);
    viewMenu->addAction(snapRightAction);
    viewMenu->addAction(snapBottomAction);
    QMenu* gridMenu = viewMenu->addMenu(QStringLiteral("Grid size"));
    gridMenu->addAction(grid16Action);
    gridMenu->addAction(grid32Action);
    gridMenu->addAction(grid64Action);
    viewMenu->addSeparator();
    viewMenu->addAction(zoomInAction);
    viewMenu->addAction(zoomOutAction);
    viewMenu->addAction(actualSizeAction);
    viewMenu->addAction(fitMapAction);

    QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("?"));
    helpMenu->addAction(helpAction);
    helpMenu->addSeparator();
    helpMenu->addAction(websiteAction);
    helpMenu->addSeparator();
    helpMenu->addAction(aboutAction);
}

void MainWindow::createDocks()
{
    // Ties a palette's title and category to the window's member that will point to its tool box,
    // so that one loop can build all three.
    struct Palette {
        const char* title;
        int category;
        ToolBox** member;
    };
    // QT_TR_NOOP marks the titles for translation without translating them; tr does that in the
    // loop.
    const Palette palettes[] = {
        {QT_TR_NOOP("Vontrels"), 0, &vontrelsToolBox},
        {QT_TR_NOOP("Entities"), 1, &entitiesToolBox},
        {QT_TR_NOOP("Images"), 2, &imagesToolBox},
    };
    QDockWidget* docks[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* dock = new QDockWidget(tr(palettes[i].title), this);
        dock->setAllowedAreas(Qt::AllDockWidgetAreas);
        auto* box = new ToolBox(dock, palettes[i].category);
        *palettes[i].member = box;
        dock->setWidget(new PalettePanel(dock, box));
        // The closable feature is left out, so a palette can be moved and floated but has no close
        // button.
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        addDockWidget(Qt::RightDockWidgetArea, dock);
        docks[i] = dock;
    }
    // Chaining the calls puts all three docks into one group of tabs, and raising the first makes
    // it the one in front.
    tabifyDockWidget(docks[0], docks[1]);
    tabifyDockWidget(docks[1], docks[2]);
    docks[0]->raise();
}

// The common way in for edits, used by the clipboard commands, the reordering and the map
// properties dialog. The refresh must follow the push, since it reads the newest step's text from
// the stack.
void MainWindow::pushCommand(Command* command)
{
    history.push(command);
    updateUndoRedo();
}

// To be called after anything that changes the history or replaces the map. It also refreshes the
// mirror entries and, through updateTitle, the mark for unsaved changes.
void MainWindow::updateUndoRedo()
{
    // The entries name the step they take, as the right-button menu shows too.
    undoAction->setEnabled(history.canUndo());
    // last() must not be called on an empty list, so the text is asked for only when there is a
    // step to undo; Redo does the same.
    undoAction->setText(history.canUndo() ? QStringLiteral("Undo %1").arg(history.undoStack.last()->text())
                                          : QStringLiteral("Undo"));
    redoAction->setEnabled(history.canRedo());
    redoAction->setText(history.canRedo() ? QStringLiteral("Redo %1").arg(history.redoStack.last()->text())
                                          : QStringLiteral("Redo"));
    updateEditActions();
    updateTitle();
}

// An entry is enabled when mirroring that way would change something in the selection; the flag is
// false for horizontal and true for vertical.
void MainWindow::updateEditActions()
{
    mirrorHorizontallyAction->setEnabled(CommandMirror::changesAny(document.selection, false));
    mirrorVerticallyAction->setEnabled(CommandMirror::changesAny(document.selection, true));
}

// Throws the old dialog away and builds a new one on the same document. newMap does this after
// resetting the document, while loading a file just refreshes the existing dialog. Pointers to the
// old dialog are invalid afterwards.
void MainWindow::createMapPropertiesDialog()
{
    delete mapPropertiesDialog;
    mapPropertiesDialog = new MapPropertiesDialog(this, &document);
    // Changes made in the dialog go through the window's pushCommand, so they can be undone and
    // show in the title like other edits.
    mapPropertiesDialog->pushCommand = [this](Command* command) { pushCommand(command); };
}

// The title is rebuilt after the document is marked, or the asterisk would stay.
void MainWindow::markClean()
{
    document.markClean();
    updateTitle();
}

// exec returns once the menu is closed, so a chosen entry's handler may have changed the map or
// the selection by then.
void MainWindow::showEditMenu(QPoint globalPos)
{
    if (editMenu)
        editMenu->exec(globalPos);
}

// Returns true when the key belonged to an entry listed here and its handler was run, false when
// the caller may still use the key.
bool MainWindow::handleWindowKey(const QKeyEvent* event)
{
    // The entries' own keys, as setShortcuts shared them out, so that a key
    // means the same here as in the menus.
    const QKeySequence pressed(event->key()
                              | int(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier
                                                          | Qt::MetaModifier)));
    // The mask above leaves out the keypad flag, so Del on the keypad compares equal to the plain
    // Del key. Entries missing from this table, such as Test Run and the zoom entries, make the
    // method return false even for their own keys.
    const QPair<QAction*, void (MainWindow::*)()> windowKeys[] = {
        {undoAction, &MainWindow::onUndo},
        {redoAction, &MainWindow::onRedo},
        {copyAction, &MainWindow::onCopy},
        {cutAction, &MainWindow::onCut},
        {pasteAction, &MainWindow::onPaste},
        {duplicateAction, &MainWindow::onDuplicate},
        {deleteAction, &MainWindow::onDelete},
        {selectAllAction, &MainWindow::onSelectAll},
        {selectNoneAction, &MainWindow::onSelectNone},
        {newAction, &MainWindow::newMap},
        {openAction, qOverload<>(&MainWindow::openMap)},
        {saveAction, &MainWindow::saveMap},
        {saveAsAction, &MainWindow::saveMapAs},
        {helpAction, &MainWindow::onHelp},
        {quitAction, &MainWindow::onQuit},
    };
    // The handler is called directly instead of triggering the action, so it runs even when the
    // entry is disabled. The order here does not matter, since setShortcuts gives no sequence to
    // two entries.
    for (const auto& [action, slot] : windowKeys) {
        if (action->shortcuts().contains(pressed)) {
            (this->*slot)();
            return true;
        }
    }
    return false;
}

void MainWindow::showStatus(const QString& text)
{
    // Has no time limit, but the status tips of menu entries can replace or clear it. The
    // permanent label set below keeps the text even then.
    statusBar()->showMessage(text);
    // Painted with the next turn of the event loop, together with the canvas.
    statusLabel->setText(text);
}

// Gives null when no palette in sight has a chosen entry.
ToolBox* MainWindow::frontToolBox()
{
    // The palettes in sight: the one whose tab is in front, one docked on its
    // own, and every floating one. Of those with a chosen entry, the one
    // chosen last answers. A palette behind another's tab never does: the
    // dock layout moves it out of the window, so none of it shows.
    ToolBox* front = nullptr;
    for (ToolBox* box : {vontrelsToolBox, entitiesToolBox, imagesToolBox}) {
        if (!box || !box->currentItem() || !box->isVisible() || box->visibleRegion().isEmpty())
            continue;
        // With serials 4 and 7 the palette with 7 answers, wherever it stands in the list.
        if (!front || box->pickSerial > front->pickSerial)
            front = box;
    }
    return front;
}

// Gives null when there is nothing to place; the caller must expect that.
Entity* MainWindow::createPaletteEntity()
{
    ToolBox* box = frontToolBox();
    return box ? box->createEntity() : nullptr;
}

// Clears the choice in all three palettes, hidden ones included, since a hidden choice would count
// again once its tab came to the front. The result tells the caller whether there was anything to
// drop.
bool MainWindow::dropPaletteChoice()
{
    bool dropped = false;
    for (ToolBox* box : {vontrelsToolBox, entitiesToolBox, imagesToolBox}) {
        if (box && box->currentItem()) {
            box->setCurrentItem(nullptr);
            dropped = true;
        }
    }
    return dropped;
}

// Clears just the palette that answers now. If another one in sight has a chosen entry too, that
// one answers next.
void MainWindow::clearPaletteSelection()
{
    if (ToolBox* box = frontToolBox())
        box->setCurrentItem(nullptr);
}

// Returning true stops the wheel event before the scroll area sees it; everything else goes on to
// the base class.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport never scrolls by the wheel: the canvas zooms with it
    // instead, also where a small map leaves a margin around the canvas.
    if (scrollArea && watched == scrollArea->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // The position is relative to the viewport, not to the canvas. Only the vertical turn is
        // passed on, so a purely sideways one arrives as 0 and is still swallowed.
        canvas->zoomByWheel(wheel->angleDelta().y(), wheel->position());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Keys that reach the window go to the canvas, so they work without the canvas having the focus.
void MainWindow::keyPressEvent(QKeyEvent* event)
{
    canvas->handleKeyPress(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // False means the user cancelled or the save failed; either way the window stays open and
    // neither settings nor recovery copies are touched.
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    saveSettings(QStringLiteral("vsc.conf"));
    // Saved or discarded, the map needs no recovery copy any more.
    recoveryTimer->stop();
    // The timer is stopped before this, or a pending timeout could write a new copy after the old
    // ones were dropped.
    dropRecoveryCopies();
    event->accept();
}

void MainWindow::sortEntities() { canvas->sortEntities(); }
// Goes through closeEvent, so quitting from the menu asks about unsaved changes just like closing
// the window.
void MainWindow::onQuit() { close(); }

void MainWindow::onDelete()
{
    canvas->deleteSelection();
}

// While a gesture holds its objects, the selection stays as it is.
void MainWindow::onSelectAll()
{
    if (!canvas->gestureInProgress())
        canvas->selectAll();
    // Selecting pushes no command, so the refresh that comes with pushCommand does not happen and
    // is done here.
    updateEditActions();
}

void MainWindow::onSelectNone()
{
    // Selecting only a null entry leaves nothing selected.
    if (!canvas->gestureInProgress())
        canvas->selectOnly(nullptr);
    updateEditActions();
}

void MainWindow::onSelectSameKind()
{
    if (!canvas->gestureInProgress())
        canvas->selectSameKind();
    updateEditActions();
}

// This and the next three read the check mark instead of toggling a state of their own, so they
// can be called at any time, as the constructor does for the first two.
void MainWindow::onShowGrid() { canvas->setShowGrid(showGridAction->isChecked()); }
void MainWindow::onUseGrid() { canvas->setUseGrid(useGridAction->isChecked()); }
void MainWindow::onSnapRight() { canvas->setSnapRight(snapRightAction->isChecked()); }
void MainWindow::onSnapBottom() { canvas->setSnapBottom(snapBottomAction->isChecked()); }

// Goes by the entries' texts, which must stay the same as in createActions: a changed label would
// match none of the cases and leave the grid size as it was. The same happens when no size is
// checked.
void MainWindow::onGridSize()
{
    QAction* checked = gridSizeGroup->checkedAction();
    const QString text = checked ? checked->text() : QString();
    if (text == QLatin1String("16 x 16"))
        canvas->setGridSize(16);
    else if (text == QLatin1String("32 x 32"))
        canvas->setGridSize(32);
    else if (text == QLatin1String("64 x 64"))
        canvas->setGridSize(64);
}

// The drawing order and the "z" it sets are written to the file: a move that
// changed either is a step, named as its menu entry.
void MainWindow::reorder(QAction* action, bool (MapDocument::*move)())
{
    if (canvas->gestureInProgress())
        return;
    // The "z" is the object's own, also where a stand-in lists it.
    QVector<Entity*> objects;
    // Both the entries and their order come from the document; each is replaced by the object it
    // stands for before recording.
    for (Entity* e : document.selectedEntries())
        objects.append(standsFor(e));
    // The move is handed over as a function so that record can run it between looking at the old
    // and the new state. It must not be called here as well, or the objects would move twice.
    Command* step = CommandChangeEntities::record(&document, action->text(), objects, {QStringLiteral("z")},
                                                  [this, move] { (document.*move)(); });
    // Null means that nothing changed, for example when the object was at the top already; the
    // history then stays as it is.
    if (step)
        pushCommand(step);
}

void MainWindow::onMoveUp() { reorder(moveUpAction, &MapDocument::moveUp); }
void MainWindow::onMoveDown() { reorder(moveDownAction, &MapDocument::moveDown); }
void MainWindow::onMoveTop() { reorder(moveTopAction, &MapDocument::moveToTop); }
void MainWindow::onMoveBottom() { reorder(moveBottomAction, &MapDocument::moveToBottom); }
void MainWindow::onMirrorHorizontally() { canvas->mirrorHorizontally(); }
void MainWindow::onMirrorVertically() { canvas->mirrorVertically(); }

// Pressed while a mouse gesture is in progress, Undo and Redo only cancel that
// gesture: the gesture must not go on with an entity the step would take away.
void MainWindow::onUndo()
{
    // The first press ends the gesture and leaves the history alone; another press is needed to
    // take the step.
    if (canvas->gestureInProgress()) {
        canvas->abandonGesture();
        return;
    }
    history.undo();
    // The step moved between the two stacks, so both entries need new texts, and the title may
    // gain or lose its asterisk.
    updateUndoRedo();
}

void MainWindow::onRedo()
{
    if (canvas->gestureInProgress()) {
        canvas->abandonGesture();
        return;
    }
    // Mirrors onUndo, down to the refresh that must follow the step.
    history.redo();
    updateUndoRedo();
}
