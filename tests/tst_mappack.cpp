/*
 * Exercises the form behind the File menu's "Create map pack" entry inside a real main window.
 * Before each test, init() sets up a scratch directory and a window; the test then gets its form
 * from openForm(), drives it with simulated keys and clicks, and reads the widgets back. The form
 * is expected to start from fixed defaults, to leave the window and its map alone when closed, and
 * to be a new object for every use. cleanup() destroys the window after each test, so no form
 * carries over to the next one.
 */
#include "canvas.h"
#include "mainwindow.h"
#include "mappackdialog.h"
#include "mappropertiesdialog.h"
#include "difficultywidget.h"
#include "testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

namespace {
// Matches the whole text exactly and gives null when the File menu has no such entry.
QAction* fileAction(MainWindow* window, const QString& text)
{
    for (QAction* top : window->menuBar()->actions()) {
        // The text is tested before menu() is used, since menu() is null for a top-level action
        // without a submenu.
        if (top->text() != QLatin1String("&File"))
            continue;
        for (QAction* action : top->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

// On the box's indicator, not the middle of a stretched row.
void clickBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// An empty cell, a nested layout and a widget that is not a label all read as an empty string, so
// checks for empty cells ask itemAtPosition() directly.
QString labelAt(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = grid->itemAtPosition(row, column);
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}
} // namespace

class TestMapPack : public QObject
{
    Q_OBJECT

private:
    // Declared before the window: members are destroyed in reverse order, so the window goes first
    // here as it does in cleanup().
    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    std::unique_ptr<MainWindow> window;

    // Lists the window's forms before and after the trigger and returns the new one, so an older
    // form that still exists is not mistaken for it. Null means that no form appeared. The trigger
    // has to return while the form is open, so the menu entry cannot run a blocking dialog loop.
    MapPackDialog* openForm()
    {
        const QList<MapPackDialog*> before = window->findChildren<MapPackDialog*>();
        fileAction(window.get(), QStringLiteral("Create map pack"))->trigger();
        for (MapPackDialog* form : window->findChildren<MapPackDialog*>()) {
            if (!before.contains(form)) {
                // A form that is not exposed in time only logs a warning, and the test carries on
                // with it.
                if (!QTest::qWaitForWindowExposed(form))
                    qWarning("map pack form was not exposed");
                return form;
            }
        }
        return nullptr;
    }

private slots:
    // QtTest calls this before every test function and again before every data row, so each row
    // gets its own window.
    void init()
    {
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
    }

    void cleanup()
    {
        window.reset();
        scratch.reset();
    }

    void formOpensEmpty()
    {
        MapPackDialog* form = openForm();
        QVERIFY2(form, "Create map pack showed no form");
        QVERIFY(form->isVisible());
        QVERIFY(form->isModal());
        QCOMPARE(form->windowTitle(), QStringLiteral("Create map pack"));
        QCOMPARE(form->nameEdit->text(), QString());
        QCOMPARE(form->authorEdit->text(), QString());
        QCOMPARE(form->descriptionEdit->toPlainText(), QString());
        QCOMPARE(form->pointsEdit->text(), QStringLiteral("100"));
        QVERIFY(!form->visibleBox->isChecked());
        QVERIFY(!form->unlockedBox->isChecked());
        QCOMPARE(form->visibleBox->text(), QStringLiteral("visible"));
        QCOMPARE(form->unlockedBox->text(), QStringLiteral("unlocked"));
        QCOMPARE(form->okButton->text(), QStringLiteral("Ok"));
        QCOMPARE(form->cancelButton->text(), QStringLiteral("Cancel"));
    }

    // Labels sit in column 0 and fields in column 1. The check boxes carry their own text, so
    // their rows leave column 0 empty, and row 3 has nothing in either column.
    void formLayout()
    {
        MapPackDialog* form = openForm();
        QVERIFY(form);
        auto* grid = qobject_cast<QGridLayout*>(form->layout());
        QVERIFY(grid);
        QCOMPARE(labelAt(grid, 0, 0), QStringLiteral("Pack name:"));
        QCOMPARE(grid->itemAtPosition(0, 1)->widget(), form->nameEdit);
        QCOMPARE(labelAt(grid, 1, 0), QStringLiteral("Author:"));
        QCOMPARE(grid->itemAtPosition(1, 1)->widget(), form->authorEdit);
        QCOMPARE(labelAt(grid, 2, 0), QStringLiteral("Difficulty:"));
        QCOMPARE(grid->itemAtPosition(2, 1)->widget(), form->difficultyWidget);
        QVERIFY(!grid->itemAtPosition(3, 0) && !grid->itemAtPosition(3, 1));
        QCOMPARE(labelAt(grid, 4, 0), QStringLiteral("Points needed:"));
        QCOMPARE(grid->itemAtPosition(4, 1)->widget(), form->pointsEdit);
        QVERIFY(!grid->itemAtPosition(5, 0));
        QCOMPARE(grid->itemAtPosition(5, 1)->widget(), form->visibleBox);
        QVERIFY(!grid->itemAtPosition(6, 0));
        QCOMPARE(grid->itemAtPosition(6, 1)->widget(), form->unlockedBox);
        QCOMPARE(labelAt(grid, 7, 0), QStringLiteral("Description:"));
        QCOMPARE(grid->itemAtPosition(7, 0)->alignment(), Qt::AlignTop);
        QCOMPARE(grid->itemAtPosition(7, 1)->widget(), form->descriptionEdit);
        QVERIFY(!grid->itemAtPosition(8, 0));
        // The two buttons share one cell through a nested grid, so this item has a layout and no
        // widget.
        auto* buttons = qobject_cast<QGridLayout*>(grid->itemAtPosition(8, 1)->layout());
        QVERIFY(buttons);
        QCOMPARE(buttons->itemAtPosition(0, 0)->widget(), form->okButton);
        QCOMPARE(buttons->itemAtPosition(0, 1)->widget(), form->cancelButton);
    }

    // The validator judges the text that each key would produce, and a refused key leaves the
    // field as it was. For 10001 the first four digits give 1000; the last one would make 10001,
    // above 10000, so 1000 stays.
    void pointsTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a number in range") << "250" << "250";
        QTest::newRow("the limit") << "10000" << "10000";
        QTest::newRow("over the limit") << "10001" << "1000";
        QTest::newRow("five digits over the limit") << "99999" << "9999";
        QTest::newRow("letters and signs") << "-4x2+" << "42";
        QTest::newRow("zero") << "0" << "0";
    }

    void pointsTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        MapPackDialog* form = openForm();
        QVERIFY(form);
        auto* validator = qobject_cast<const QIntValidator*>(form->pointsEdit->validator());
        QVERIFY(validator);
        QCOMPARE(validator->parent(), form->pointsEdit);
        QCOMPARE(validator->bottom(), 0);
        QCOMPARE(validator->top(), 10000);
        // Empties the field first, otherwise the typed digits could join the default 100: 250
        // would then end as 1002.
        QTest::keyClick(form->pointsEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->pointsEdit, Qt::Key_Backspace);
        QTest::keyClicks(form->pointsEdit, typed);
        QCOMPARE(form->pointsEdit->text(), shown);
    }

    void closingChangesNothing_data()
    {
        QTest::addColumn<bool>("useOk");
        QTest::newRow("Ok") << true;
        QTest::newRow("Cancel") << false;
    }

    // Ok and Cancel are held to the same result. The typed name and the ticked box give the form
    // something that must not reach the window or its map.
    void closingChangesNothing()
    {
        QFETCH(bool, useOk);
        const QString title = window->windowTitle();
        const QString nameBefore = window->mapPropertiesDialog->properties().name;
        MapPackDialog* form = openForm();
        QVERIFY(form);
        QTest::keyClicks(form->nameEdit, QStringLiteral("Pack one"));
        clickBox(form->visibleBox);
        QVERIFY(form->visibleBox->isChecked());
        QTest::mouseClick(useOk ? form->okButton : form->cancelButton, Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->parent(), window.get());
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(window->mapPropertiesDialog->properties().name, nameBefore);
        QVERIFY(window->canvas->entities.isEmpty());
    }

    void everyUseGetsAFreshForm()
    {
        // QPointer turns null when the form is destroyed, which a plain pointer could not show.
        QPointer<MapPackDialog> first = openForm();
        QVERIFY(first);
        QTest::keyClicks(first->nameEdit, QStringLiteral("First pack"));
        // Moves the field off 100, so that a reused form would fail the check on the second one.
        QTest::keyClick(first->pointsEdit, Qt::Key_Backspace);
        clickBox(first->unlockedBox);
        QVERIFY(first->unlockedBox->isChecked());
        // Deletion may come only when later events are processed, so the check after this click
        // polls instead of looking once.
        QTest::mouseClick(first->okButton, Qt::LeftButton);
        // A closed form goes: forms do not pile up in the window.
        QTRY_VERIFY(first.isNull());

        MapPackDialog* second = openForm();
        QVERIFY(second);
        QVERIFY(second->isVisible());
        QCOMPARE(second->nameEdit->text(), QString());
        QCOMPARE(second->pointsEdit->text(), QStringLiteral("100"));
        QVERIFY(!second->unlockedBox->isChecked());
    }
};

// Supplies main() with an application object. The moc file has to be included because the Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(TestMapPack)
#include "tst_mappack.moc"
