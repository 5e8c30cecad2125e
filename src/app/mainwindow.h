#pragma once

#include "canvashost.h"
#include "mapdocument.h"
#include "mapfile.h"
#include "recoverycopy.h"
#include "recoverydialog.h"
#include "undohistory.h"

#include <QElapsedTimer>
#include <QKeySequence>
#include <QMainWindow>
#include <QMessageBox>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Canvas;
class Command;
class Entity;
class MapPropertiesDialog;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class GuideWindow;
class LevelCheckDock;
class MapView;
class QTimer;
class QSignalMapper;
class ToolBox;

class MainWindow : public QMainWindow, public CanvasHost
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Services for the canvas
    void pushCommand(Command* command) override;
    void updateUndoRedo();
    // Enables the entries that depend on the selection.
    void updateEditActions();
    void showStatus(const QString& text) override;
    Entity* createPaletteEntity() override;
    void clearPaletteSelection() override;
    bool dropPaletteChoice() override;
    void showEditMenu(QPoint globalPos) override;
    bool handleWindowKey(const QKeyEvent* event) override;

    // Whether the map differs from what was last opened or saved (MapDocument::isModified).
    bool isModified() const { return document.isModified(); }
    // Asks whether to save a modified map before it goes; false when the
    // user cancels or the save does not happen.
    bool maybeSave();

    // Map files
    bool saveToFile(const QString& fileName, bool updateCurrent);
    bool loadFromFile(const QString& fileName);
    void setCurrentFile(const QString& fileName);

    // Recovery copies (recovery.cpp). Offered at start, all in one window,
    // for the copies that editors which died left behind.
    using RecoveryChoice = RecoveryDialog::Choice;
    void offerRecoveryCopies();
    // Writes this editor's copy now, if the map has unsaved changes.
    void writeRecoveryCopy();
    QString recoveryCopyPath() const;
    // A file name as messages show it: absolute, with the platform's separators.
    static QString shownName(const QString& fileName);
    static constexpr int DefaultAutosaveSeconds = 10;
    int autosaveSeconds = DefaultAutosaveSeconds; // 0: no recovery copies
    // Stand-in for the recovery window: one line per copy, a choice for each.
    std::function<QVector<RecoveryChoice>(const QStringList& copies)> askRecovery;

    // Settings
    bool loadSettings(const QString& fileName);
    bool saveSettings(const QString& fileName);
    void recordRecentFile(const QString& fileName);
    void rebuildRecentMenu();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Gives the entries their keys from the platform's bindings (a stand-in
    // may give another platform's), each key to one entry only.
    using KeyBindings = std::function<QList<QKeySequence>(QKeySequence::StandardKey)>;
    void setShortcuts(const KeyBindings& bindings = QKeySequence::keyBindings);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void sortEntities();
    void newMap();
    void openMap();
    void openMap(QString filename);
    void saveMap();
    void saveMapAs();
    void onTest();
    void onCheckLevel();
    // Selects the object of the problem whose line is text and brings it into view.
    void showLevelProblem(const QString& text);
    void onQuit();
    void onDelete();
    void onSelectAll();
    void onSelectNone();
    void onSelectSameKind();
    void onCopy();
    void onCut();
    void onPaste();
    void onDuplicate();
    void onMapPack();
    void onUploadMap();
    void onUploadMapPack();
    void onAbout();
    void onWebsite();
    void onShowGrid();
    void onUseGrid();
    void onSnapRight();
    void onSnapBottom();
    void onGridSize();
    void onMoveUp();
    void onMoveDown();
    void onMoveTop();
    void onMirrorHorizontally();
    void onMirrorVertically();
    void onMoveBottom();
    void onObjectProperties();
    void onMapProperties();
    void onUndo();
    void onRedo();
    void onHelp();

public:
    // The open map, which the canvas shows and the file commands read and write.
    MapDocument document;
    UndoHistory& history = document.history;
    // Qt children of the window; destroyed with it.
    MapPropertiesDialog* mapPropertiesDialog = nullptr;
    Canvas* canvas = nullptr;
    MapView* scrollArea = nullptr;
    ToolBox* vontrelsToolBox = nullptr;
    ToolBox* entitiesToolBox = nullptr;
    ToolBox* imagesToolBox = nullptr;
    QLabel* statusLabel = nullptr;
    QAction* showGridAction = nullptr;
    QAction* useGridAction = nullptr;
    QAction* snapRightAction = nullptr;
    QAction* snapBottomAction = nullptr;
    QAction* grid16Action = nullptr;
    QAction* grid32Action = nullptr;
    QAction* grid64Action = nullptr;
    QActionGroup* gridSizeGroup = nullptr;
    QMenu* editMenu = nullptr;
    QAction* mirrorHorizontallyAction = nullptr;
    QAction* mirrorVerticallyAction = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    GuideWindow* guideWindow = nullptr; // child window, made when first asked for
    // Recovery (recovery.cpp)
    void followRecovery();
    void dropRecoveryCopies();
    void restoreRecoveryCopy(RecoveryCopy::Left& left, const QString& folder);
    // Made at the first copy, in the folder RecoveryCopy::choose gives.
    std::unique_ptr<RecoveryCopy> recovery;
    QTimer* recoveryTimer = nullptr; // child
    // Since the first change that no copy holds yet: steady editing still
    // gets a copy within three waits.
    QElapsedTimer uncopiedSince;
    std::optional<RecoveryCopy::Left> restoredCopy; // left by another editor, restored here
    QString restoredFolder; // where restoredCopy lies
    LevelCheckDock* levelCheckDock = nullptr; // child, made by the first check
    QAction* checkLevelAction = nullptr;
    QAction* zoomInAction = nullptr;
    QAction* zoomOutAction = nullptr;
    QAction* actualSizeAction = nullptr;
    QAction* fitMapAction = nullptr;
    QMenu* recentMenu = nullptr;
    QString currentFile;
    QString currentPath;
    QStringList recentFiles;
    QSignalMapper* recentMapper = nullptr;
    // A settings file that was there but could not be read: moved aside
    // before the settings are next written to that name.
    QString refusedSettingsFile;

    // Every Open, Save and test run reads and writes through it.
    MapFile mapFile;
    // Stand-ins for the modal file dialogs and the error message box; when
    // empty, the standard dialogs ask and tell the user. Tests answer here.
    using FileNameQuestion = std::function<QString(const QString& caption, const QString& folder, const QString& filter)>;
    FileNameQuestion askOpenFileName;
    FileNameQuestion askSaveFileName;
    std::function<void(const QString& title, const QString& text)> showFileError;
    // Stand-in for the "Save changes?" question: Save, Discard or Cancel.
    std::function<QMessageBox::StandardButton(const QString& text)> askSaveChanges;
    // Test Run's question when the level has problems: true runs the game anyway.
    std::function<bool(const QString& text)> askRunAnyway;

private:
    // How the process's heap treats freed memory, set once (filecommands.cpp).
    static void keepFreedMemoryForReuse();
    bool writeMapFile(const QString& fileName);
    // Save, or Save as when the map has no file yet: true when it was written.
    bool saveCurrentMap();
    // Asks for a file name and saves there: false when cancelled or failed.
    bool saveUnderAskedName();
    void markClean();
    void createMapPropertiesDialog();
    void updateTitle();
    void refreshLevelCheck();
    void reorder(QAction* action, bool (MapDocument::*move)());
    void reportFileError(const QString& text);
    // Clipboard (editcommands.cpp). copySelection is false when nothing was
    // copied; the status bar says what was done ("Copied", "Cut").
    bool copySelection(const QString& done);
    // Reads text as a fragment and puts it in the map as one step named verb:
    // centred under pointer when given, else one grid step right and down.
    void pasteFragment(const QByteArray& text, const QString& verb, std::optional<QPoint> pointer);
    void createActions();
    void createMenus();
    void createDocks();
    ToolBox* frontToolBox();
    QAction* makeAction(const QString& text);

    // The remaining actions, reached only through menus and connections.
    QAction* newAction = nullptr;
    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* testAction = nullptr;
    QAction* mapPackAction = nullptr;
    QAction* uploadMapAction = nullptr;
    QAction* uploadMapPackAction = nullptr;
    QAction* quitAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* cutAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* duplicateAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* selectAllAction = nullptr;
    QAction* selectNoneAction = nullptr;
    QAction* selectSameKindAction = nullptr;
    QAction* moveUpAction = nullptr;
    QAction* moveDownAction = nullptr;
    QAction* moveTopAction = nullptr;
    QAction* moveBottomAction = nullptr;
    QAction* objectPropertiesAction = nullptr;
    QAction* mapPropertiesAction = nullptr;
    QAction* helpAction = nullptr;
    QAction* websiteAction = nullptr;
    QAction* aboutAction = nullptr;
};
