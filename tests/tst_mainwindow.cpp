/*
 * Drives the editor's main window from outside and checks its wiring: menu texts and order,
 * shortcuts, docks, scroll area, status bar and guide. QtTest calls the private slots in turn, and
 * feeds a slot the rows of its namesake ending in _data where there is one. The tests share no
 * state: each first enters a scratch directory and then makes a window of its own. Tests that
 * depend on layout, visibility or key events take their window from the support code. The static
 * helpers turn a menu into text or look an action up by its text, so a renamed entry shows up as a
 * failure.
 */
#include "canvas.h"
#include "guidewindow.h"
#include "mainwindow.h"
#include "mapview.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTextBrowser>
#include <QTest>
#include <QWheelEvent>
#include <functional>

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Flattens one menu level into strings that can be compared: a separator becomes "-" and a
    // submenu its title in brackets. The contents of a submenu are not included; call this again
    // on the submenu to list them.
    static QStringList describeMenu(QMenu* menu)
    {
        QStringList entries;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                entries << QStringLiteral("-");
            else if (action->menu())
                entries << QStringLiteral("[%1]").arg(action->text());
            else
                entries << action->text();
        }
        return entries;
    }

    // Compares the whole text, ampersand included, so "&View" is found and "View" is not. Gives
    // null when no title matches, which callers that check the result turn into a failure.
    static QMenu* topMenu(MainWindow* window, const QString& title)
    {
        for (QAction* action : window->menuBar()->actions()) {
            if (action->text() == title)
                return action->menu();
        }
        return nullptr;
    }

    // Searches depth first. An action's own text is compared before its submenu is entered, so
    // looking for "Grid size" returns the action that opens the submenu, not an entry in it. Gives
    // null when nothing matches at any depth.
    static QAction* findAction(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
            if (action->menu()) {
                if (QAction* inner = findAction(action->menu(), text))
                    return inner;
            }
        }
        return nullptr;
    }

private slots:
    void firstStartWithoutSettingsFile()
    {
        // Declared before the window because locals are destroyed in reverse order: the window
        // goes first, while the scratch directory object still exists. The other tests keep the
        // same order.
        auto scratch = TestSupport::enterScratchWorkdir();
        auto window = TestSupport::showMainWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Stage Crafter - untitled"));
        QCOMPARE(window->size(), QSize(800, 600));
        QVERIFY2(!window->undoAction->isEnabled(), "Undo must start disabled");
        QVERIFY2(!window->redoAction->isEnabled(), "Redo must start disabled");
        QVERIFY(!window->showGridAction->isChecked());
        QVERIFY(!window->useGridAction->isChecked());
        QVERIFY(!window->snapRightAction->isChecked());
        QVERIFY(window->snapBottomAction->isChecked());
        QVERIFY(window->grid32Action->isChecked());
        // Together with the line above this pins the default to exactly one of the three sizes.
        // The canvas must agree with the menu, which the last comparison of this test checks
        // through its grid size of 32.
        QVERIFY(!window->grid16Action->isChecked() && !window->grid64Action->isChecked());
        // The canvas took over the unchecked grid toggles.
        QVERIFY(!window->canvas->showGrid());
        QVERIFY(!window->canvas->useGrid());
        QCOMPARE(window->canvas->gridSize(), 32);
    }

    // The rows use the notation of describeMenu. A tab and key name, as in "Test Run\tCtrl+T", are
    // part of the action's text itself, so they have to be repeated wherever the entry is looked
    // up.
    void menusInOrder_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("File") << "&File"
            << QStringList{"New map", "Open map", "[Recently opened files]", "-", "Save map", "Save map as....", "-",
                           "Test Run\tCtrl+T", "Check level", "-", "Create map pack", "Upload map", "Upload map pack", "-", "&Quit"};
        QTest::newRow("Edit") << "&Edit"
            << QStringList{"Undo", "Redo", "-", "Copy", "Cut", "Paste", "Duplicate", "Delete", "-", "Select All",
                           "Select None", "Select Same Kind", "-", "Move up", "Move down",
                           "Move to top", "Move to Bottom", "-", "Mirror Horizontally", "Mirror Vertically", "-",
                           "Object Properties", "Map Properties"};
        QTest::newRow("View") << "&View"
            << QStringList{"Show grid", "Use grid", "Snap right", "Snap Bottom", "[Grid size]", "-",
                           "Zoom in", "Zoom out", "Actual size", "Fit map"};
        QTest::newRow("Help") << "?"
            << QStringList{"Help contents\tF1", "-", "Vontrel Website", "-", "About"};
    }

    void menusInOrder()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, entries);
        auto scratch = TestSupport::enterScratchWorkdir();
        MainWindow window;
        QStringList titles;
        for (QAction* action : window.menuBar()->actions())
            titles << action->text();
        // The list is wrapped in parentheses because QCOMPARE is a macro: the preprocessor would
        // take the commas between the braces for argument separators.
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "?"}));
        QMenu* found = topMenu(&window, menu);
        QVERIFY(found);
        QCOMPARE(describeMenu(found), entries);
    }

    void gridSizeSubmenuIsExclusive()
    {
        auto scratch = TestSupport::enterScratchWorkdir();
        MainWindow window;
        QMenu* view = topMenu(&window, "&View");
        QAction* gridMenu = findAction(view, "Grid size");
        QVERIFY(gridMenu && gridMenu->menu());
        QCOMPARE(describeMenu(gridMenu->menu()), (QStringList{"16 x 16", "32 x 32", "64 x 64"}));
        // Triggering a checkable action toggles it as a click would. Starting from 32, the choice
        // of 64 must also uncheck 32, and the canvas must have the new size at once.
        window.grid64Action->trigger();
        QVERIFY(window.grid64Action->isChecked());
        QVERIFY(!window.grid32Action->isChecked());
        QCOMPARE(window.canvas->gridSize(), 64);
        window.grid16Action->trigger();
        QCOMPARE(window.canvas->gridSize(), 16);
    }

    void menusShowTheirShortcutsAndOnlyTogglesAreCheckable()
    {
        auto scratch = TestSupport::enterScratchWorkdir();
        MainWindow window;
        const QStringList checkable{"Show grid", "Use grid", "Snap right", "Snap Bottom", "16 x 16", "32 x 32", "64 x 64"};
        // Each entry's keys; the entries not named have none.
        const QHash<QString, QStringList> keys{
            {"New map", {"Ctrl+N"}},
            {"Open map", {"Ctrl+O"}},
            {"Save map", {"Ctrl+S"}},
            {"Save map as....", {"Ctrl+Shift+S"}},
            {"Test Run\tCtrl+T", {"Ctrl+T"}},
            {"Check level", {"Ctrl+Shift+T"}},
            {"&Quit", {"Ctrl+Q"}},
            {"Undo", {"Ctrl+Z"}},
            {"Redo", {"Ctrl+Y", "Ctrl+Shift+Z"}},
            {"Copy", {"Ctrl+C"}},
            {"Cut", {"Ctrl+X"}},
            {"Paste", {"Ctrl+V"}},
            {"Duplicate", {"Ctrl+D"}},
            {"Delete", {"Del"}},
            {"Select All", {"Ctrl+A"}},
            {"Select None", {"Ctrl+Shift+A"}},
            {"Help contents\tF1", {"F1"}},
            {"Zoom in", {"Ctrl++"}},
            {"Zoom out", {"Ctrl+-"}},
            {"Actual size", {"Ctrl+0"}},
            {"Fit map", {"Ctrl+Shift+0"}},
        };
        QList<QAction*> menuActions;
        // A std::function rather than auto, since the lambda calls itself through the captured
        // variable. It gathers only the leaves: a submenu is entered but its title action is not
        // kept, and separators are dropped.
        std::function<void(QMenu*)> collect = [&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->menu())
                    collect(action->menu());
                else if (!action->isSeparator())
                    menuActions << action;
            }
        };
        for (QAction* top : window.menuBar()->actions())
            collect(top->menu());
        QStringList withKeys;
        for (QAction* action : menuActions) {
            QStringList shortcuts;
            // PortableText gives the same spelling on every platform and in every language, so the
            // result can be compared with the fixed strings of the table.
            for (const QKeySequence& sequence : action->shortcuts())
                shortcuts << sequence.toString(QKeySequence::PortableText);
            // An entry missing from the table yields an empty list, which the branch below reads
            // as "must have no shortcut at all".
            const QStringList expected = keys.value(action->text());
            // Asks only that the listed keys are present. Standard shortcuts may carry additional
            // keys on some platforms, and those do not fail the test.
            for (const QString& key : expected)
                QVERIFY2(shortcuts.contains(key), qPrintable(action->text() + " lacks " + key + ", has " + shortcuts.join(", ")));
            if (expected.isEmpty())
                QVERIFY2(shortcuts.isEmpty(), qPrintable(action->text() + " has " + shortcuts.join(", ")));
            else
                withKeys << action->text();
            QCOMPARE(action->isCheckable(), checkable.contains(action->text()));
            // Undo, Redo and the mirrors wait for something to act on.
            const QList<QAction*> waiting{window.undoAction, window.redoAction, window.mirrorHorizontallyAction,
                                          window.mirrorVerticallyAction};
            // The four waiting actions are left out whatever their state; this test makes no claim
            // about them. All other leaves must be usable in a fresh window.
            if (!waiting.contains(action))
                QVERIFY2(action->isEnabled(), qPrintable(action->text() + " must be enabled"));
        }
        // Catches a table entry that matches no menu text, which the loop alone would never
        // notice. With one of the 21 names misspelt, the count here would be 20.
        QCOMPARE(withKeys.size(), keys.size());
    }

    void f1OpensTheGuideInAWindowOfTheEditor()
    {
        auto scratch = TestSupport::enterScratchWorkdir();
        auto window = TestSupport::showMainWindow();
        // The guide is created on demand, so a fresh window must not own one yet.
        QVERIFY(!window->findChild<GuideWindow*>());
        QTest::keyClick(window->canvas, Qt::Key_F1);
        // Being found here means the guide is a descendant of the main window, while isWindow
        // below asks that it is nevertheless a top-level window and not embedded.
        auto* guide = window->findChild<GuideWindow*>();
        QVERIFY(guide);
        QVERIFY(guide->isVisible());
        QVERIFY(guide->isWindow());
        QCOMPARE(guide->windowTitle(), QStringLiteral("Stage Crafter guide"));
        // The compiled-in text, rendered: headings and the table of keys.
        const QString shown = guide->browser()->toPlainText();
        for (const char* part : {"Placing objects", "The view", "Ctrl+Shift+0", "Test Run"})
            QVERIFY2(shown.contains(QLatin1String(part)), part);
        // A leftover "## " would mean that the headings were shown as raw markup instead of being
        // rendered.
        QVERIFY(!shown.contains(QLatin1String("## ")));
        // Asked again, the same window comes to the front.
        guide->hide();
        // The guide was hidden, not deleted, so the second key press has to show the existing one:
        // still a single GuideWindow, visible again.
        QTest::keyClick(window->canvas, Qt::Key_F1);
        QCOMPARE(window->findChildren<GuideWindow*>().size(), 1);
        QVERIFY(guide->isVisible());
    }

    // Each action is triggered once, so the expected value is the opposite of its start state.
    // Snap bottom begins checked and therefore must end up false, the other three true.
    void viewTogglesReachTheCanvas()
    {
        auto scratch = TestSupport::enterScratchWorkdir();
        MainWindow window;
        window.showGridAction->trigger();
        QVERIFY(window.canvas->showGrid());
        window.useGridAction->trigger();
        QVERIFY(window.canvas->useGrid());
        window.snapRightAction->trigger();
        QVERIFY(window.canvas->snapRight);
        window.snapBottomAction->trigger();
        QVERIFY(!window.canvas->snapBottom);
    }

    void docksAreTabbedWithVontrelsInFront()
    {
        auto scratch = TestSupport::enterScratchWorkdir();
        auto window = TestSupport::showMainWindow();
        // QMainWindow makes a tab bar for docks that share a place, so its tabs reveal both that
        // the docks are stacked and in which order.
        const QList<QTabBar*> tabBars = window->findChildren<QTabBar*>();
        QVERIFY(!tabBars.isEmpty());
        QTabBar* tabs = tabBars.first();
        QCOMPARE(tabs->count(), 3);
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        QCOMPARE(titles, (QStringList{"Vontrels", "Entities", "Images"}));
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Vontrels"));
        for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
            QCOMPARE(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
            QVERIFY(!(dock->features() & QDockWidget::DockWidgetClosable));
            QVERIFY(dock->features() & QDockWidget::DockWidgetMovable);
            QVERIFY(dock->features() & QDockWidget::DockWidgetFloatable);
        }
    }

    void canvasSitsInScrollAreaWithScrollBars()
    {
        auto scratch = TestSupport::enterScratchWorkdir();
        auto window = TestSupport::showMainWindow();
        QCOMPARE(window->centralWidget(), window->scrollArea);
        QCOMPARE(window->scrollArea->widget(), window->canvas);
        QCOMPARE(window->scrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(window->scrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // The map's layout at zoom 1, larger than the view: both bars show.
        QCOMPARE(window->canvas->size(), QSize(7000, 7000));
        // The window starts at 800 by 600, far less than the 7000 by 7000 canvas, so with the
        // as-needed policy both bars have to appear.
        QVERIFY(window->scrollArea->horizontalScrollBar()->isVisible());
        QVERIFY(window->scrollArea->verticalScrollBar()->isVisible());
        // The cast gives both sides the same type, as QCOMPARE requires; the host pointer refers
        // to the CanvasHost base of the window.
        QCOMPARE(window->canvas->host, static_cast<CanvasHost*>(window.get()));
        QCOMPARE(window->canvas->document(), &window->document);
    }

    void wheelOverViewportNeverScrolls()
    {
        auto scratch = TestSupport::enterScratchWorkdir();
        auto window = TestSupport::showMainWindow();
        QWidget* viewport = window->scrollArea->viewport();
        // Scrolling moves the canvas inside the viewport, so its position is a second witness next
        // to the scroll bar's value.
        const QPoint before = window->canvas->pos();
        const int scrollBefore = window->scrollArea->verticalScrollBar()->value();
        // An angle delta of -120 is one notch of a usual wheel, turned towards the user, which
        // would normally scroll down.
        QWheelEvent wheel(QPointF(50, 50), QPointF(viewport->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Calling the filter directly shows that it claims the event. Sending the event afterwards
        // shows that the filter is really installed on the viewport, since otherwise the scroll
        // area would handle the wheel.
        QVERIFY(window->eventFilter(viewport, &wheel));
        QApplication::sendEvent(viewport, &wheel);
        QCOMPARE(window->scrollArea->verticalScrollBar()->value(), scrollBefore);
        QCOMPARE(window->canvas->pos(), before);
    }

    void statusTextGoesToBarAndPermanentLabel()
    {
        auto scratch = TestSupport::enterScratchWorkdir();
        MainWindow window;
        window.showStatus(QStringLiteral("x=120 y=45"));
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("x=120 y=45"));
        QCOMPARE(window.statusLabel->text(), QStringLiteral("x=120 y=45"));
        // Adding a widget to a status bar makes the bar its parent, so this tells a label placed
        // in the bar from one standing elsewhere.
        QCOMPARE(window.statusLabel->parentWidget(), window.statusBar());
    }

    void deleteWithEmptySelectionRecordsNothing()
    {
        auto scratch = TestSupport::enterScratchWorkdir();
        MainWindow window;
        QMenu* edit = topMenu(&window, "&Edit");
        findAction(edit, "Delete")->trigger();
        // Nothing went, so there is nothing to undo and the map is unchanged.
        QVERIFY(!window.undoAction->isEnabled());
        QVERIFY(!window.redoAction->isEnabled());
        QVERIFY(!window.isModified());
    }

    void paletteServicesWithNothingSelected()
    {
        auto scratch = TestSupport::enterScratchWorkdir();
        auto window = TestSupport::showMainWindow();
        // With no palette entry selected there is nothing to create, and the answer is a null
        // pointer that callers must expect. The clearing call after it has no result to compare;
        // it only has to return.
        QVERIFY(window->createPaletteEntity() == nullptr);
        window->clearPaletteSelection();
    }
};

// Supplies main with a QApplication, which widgets need. The moc include below it is required
// because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
