/*
 * Drives the object properties dialog of a real main window with clicks and keystrokes, then
 * checks what reaches the entity's attributes, the canvas and the saved map. Free helpers find
 * widgets and type into cells; the test class puts an entity on the canvas, triggers the Edit menu
 * action on it and lets perform() carry out scripted edits before the dialog is accepted or
 * dismissed. The dialog is deleted through a deferred event, so tests that outlast it hold a
 * QPointer and call finishDeletion() before expecting null. Message boxes block inside the click
 * that raises them, so a MessageBoxCloser has to exist before that click.
 */
#include "canvas.h"
#include "canvasdriver.h"
#include "dummyentity.h"
#include "switchentity.h"
#include "trophyentity.h"
#include "entity.h"
#include "mainwindow.h"
#include "objectpropertiesdialog.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using Attributes = QHash<QString, QString>;
// The alias keeps the comma of QHash<QString, QString> out of macro arguments, where it would
// split the type in two. This declaration and QFETCH both depend on that.
Q_DECLARE_METATYPE(Attributes)

namespace {
// Matches the exact action text, so a mnemonic ampersand or an ellipsis added to the menu entry
// makes this return null. The tests trigger the result directly and therefore need the text to
// agree.
QAction* editAction(MainWindow* window, const QString& text)
{
    for (QAction* action : window->editMenu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QDialogButtonBox* buttonBox(ObjectPropertiesDialog* dialog)
{
    return dialog->findChild<QDialogButtonBox*>();
}

// New is found by its caption because it is not one of the box's standard buttons, which
// okButton() and cancelButton() look up by enum value. Renaming the button makes this return null.
QPushButton* newButton(ObjectPropertiesDialog* dialog)
{
    for (QAbstractButton* candidate : buttonBox(dialog)->buttons()) {
        if (candidate->text() == QLatin1String("New"))
            return qobject_cast<QPushButton*>(candidate);
    }
    return nullptr;
}

QPushButton* okButton(ObjectPropertiesDialog* dialog)
{
    return buttonBox(dialog)->button(QDialogButtonBox::Ok);
}

QPushButton* cancelButton(ObjectPropertiesDialog* dialog)
{
    return buttonBox(dialog)->button(QDialogButtonBox::Cancel);
}

// Returns the first exact match, or -1. With "speed" in row 0 and a new row 2 also named "speed",
// the answer is 0, so the existing attribute wins over a later duplicate. Cells without an item
// are skipped.
int rowOf(const QTableWidget& table, const QString& name)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.item(row, 0) && table.item(row, 0)->text() == name)
            return row;
    }
    return -1;
}

// The editor of the cell being edited; closed editors linger until deleted.
QLineEdit* openEditor(QTableWidget& table)
{
    for (QLineEdit* editor : table.viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// visualRect() gives viewport coordinates, so the click has to go to the viewport and not to the
// table around it. The cell must be scrolled into view beforehand.
void clickCell(QTableWidget& table, int row, int column)
{
    const QRect cell = table.visualRect(table.model()->index(row, column));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Types into a cell the way a user does: click it, F2, replace the text, Return.
void typeIntoCell(QTableWidget& table, int row, int column, const QString& text)
{
    // Without scrolling, a cell further down a long table would lie outside the viewport and the
    // click would miss it.
    table.scrollTo(table.model()->index(row, column));
    clickCell(table, row, column);
    // F2 edits the current cell, which the click before it has just set.
    QTest::keyClick(&table, Qt::Key_F2);
    QLineEdit* editor = openEditor(table);
    // A failed check returns from this helper only. The test is marked as failed, but its caller
    // carries on with the next statement.
    QVERIFY2(editor, "no editor opened on the cell");
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // Erasing explicitly matters when the new text is empty: keyClicks() then types nothing, and
    // the old value would otherwise stay.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// The edits a row of a data table performs, one step per entry:
// "edit NAME VALUE" types into the value cell of an existing attribute,
// "new NAME VALUE" presses New and fills the new row (either part may be empty).
void perform(ObjectPropertiesDialog* dialog, const QStringList& steps)
{
    for (const QString& step : steps) {
        // Empty parts are kept, which the data rows rely on: "new  5" with two spaces gives an
        // empty name and the value 5, "edit speed " gives an empty value, and a bare "new" gives
        // two empty strings through value(). Names and values themselves cannot contain spaces
        // here.
        const QStringList parts = step.split(QLatin1Char(' '));
        const QString name = parts.value(1);
        const QString value = parts.value(2);
        if (parts.first() == QLatin1String("edit")) {
            // The attribute must already be in the table; otherwise the remaining steps are
            // skipped and the test fails.
            const int row = rowOf(dialog->table, name);
            QVERIFY2(row >= 0, qPrintable(QStringLiteral("no row for %1").arg(name)));
            typeIntoCell(dialog->table, row, 1, value);
        } else {
            // Any step that does not start with "edit" is taken as "new".
            QTest::mouseClick(newButton(dialog), Qt::LeftButton);
            // New appends its row at the end, so the last row is the one to fill.
            const int row = dialog->table.rowCount() - 1;
            if (!name.isEmpty())
                typeIntoCell(dialog->table, row, 0, name);
            if (!value.isEmpty())
                typeIntoCell(dialog->table, row, 1, value);
        }
    }
}

// Answers every message box that opens while it lives, noting its text. The
// boxes run their own event loop, where its timer gets its turn.
class MessageBoxCloser : public QObject
{
public:
    MessageBoxCloser()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            // The properties dialog is modal as well and may be the active modal widget. The cast
            // lets only message boxes through, so the dialog under test is never dismissed from
            // here.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                // Rejecting ends the box's own event loop, which lets the click that opened it
                // return to the test.
                box->reject();
            }
        });
        // An interval of zero fires on each pass of whichever event loop is running, including the
        // nested one of a message box.
        timer.start(0);
    }

    // Grows by one entry per answered box, so its size tells a test how many boxes have appeared
    // so far.
    QStringList texts;

private:
    QTimer timer;
};

// deleteLater() only posts an event, and processEvents() called straight from a test function need
// not deliver it. Sending that event type explicitly, for all receivers, makes the deletion happen
// now.
void finishDeletion()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// Qt Test runs init() and cleanup() around each test function and around each row of its _data()
// twin, so no entity or dialog carries over from one row to the next.
class TestObjectProperties : public QObject
{
    Q_OBJECT

private:
    // Declared before the window, so implicit destruction also takes the window down first, in the
    // same order as cleanup().
    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    std::unique_ptr<MainWindow> window;

    // Builds a plain Entity, whatever type name is given, at one fixed position. The attributes
    // are assigned before the entity is added, so the canvas already sees its "z" at that moment.
    Entity* place(const QString& type, const Attributes& attributes)
    {
        auto* entity = new Entity(type, KindEntity, QPoint(100, 100), false);
        entity->attributes = attributes;
        window->canvas->addEntity(entity);
        return entity;
    }

    // Opens the dialog as a user would: select, then trigger the menu action. The call returns
    // while the dialog is still open, so the test can go on driving it. The result is null if no
    // dialog appeared, which callers check. findChild() returns a single match, so no earlier
    // dialog may still be waiting for deletion.
    ObjectPropertiesDialog* openFor(Entity* entity)
    {
        window->canvas->selectOnly(entity);
        editAction(window.get(), QStringLiteral("Object Properties"))->trigger();
        auto* dialog = window->findChild<ObjectPropertiesDialog*>();
        if (dialog && !QTest::qWaitForWindowExposed(dialog))
            qWarning("object properties dialog was not exposed");
        return dialog;
    }

private slots:
    // The scratch directory is entered before the window is created and released after it, so it
    // is there for the window's whole life.
    void init()
    {
        scratch = TestSupport::enterScratchWorkdir();
        window = TestSupport::showMainWindow();
    }

    // Resetting an empty pointer does nothing, so a test may destroy the window itself, as
    // windowGoesWhileDialogAwaitsDeletion() does.
    void cleanup()
    {
        window.reset();
        scratch.reset();
    }

    // Taken together, the rows describe the rule: a letter or underscore comes first, and digits,
    // dots, dashes and combining marks may follow. Colons, spaces and markup characters are
    // refused wherever they stand. Rows marked valid also go through the write and read check.
    void attributeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("one letter") << "z" << true;
        QTest::newRow("underscores and digits") << "points_needed2" << true;
        QTest::newRow("starts with underscore") << "_hidden" << true;
        QTest::newRow("starts with colon, a prefix the loader refuses") << ":odd" << false;
        QTest::newRow("dots and dashes inside") << "a.b-c" << true;
        QTest::newRow("a namespace prefix, refused by the loader") << "a:b" << false;
        QTest::newRow("starts with xml") << "xmlThing" << true;
        QTest::newRow("accented letters") << "vitesse_élevée" << true;
        QTest::newRow("middle dot inside, refused by the map reader") << QString::fromUtf8("a\u00b7b") << false;
        // The combining accent is accepted after a letter but refused as the first character, as a
        // later row shows. The middle dot is refused in both positions.
        QTest::newRow("combining accent inside") << QString::fromUtf8("e\u0301") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("starts with digit") << "1up" << false;
        QTest::newRow("starts with dash") << "-x" << false;
        QTest::newRow("starts with dot") << ".x" << false;
        QTest::newRow("middle dot first") << QString::fromUtf8("\u00b7b") << false;
        QTest::newRow("combining accent first") << QString::fromUtf8("\u0301e") << false;
        QTest::newRow("space") << "two words" << false;
        QTest::newRow("quote") << "say\"hi" << false;
        QTest::newRow("angle bracket") << "a<b" << false;
        QTest::newRow("equals sign") << "a=b" << false;
        QTest::newRow("ampersand") << "a&b" << false;
        QTest::newRow("trailing space") << "z " << false;
    }

    void attributeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(ObjectPropertiesDialog::isValidAttributeName(name), valid);
        // What the check protects: an attribute it lets through is written by
        // the DOM and read back with its value.
        if (valid) {
            // Goes through text and a second document on purpose: a DOM element can hold a name in
            // memory that the parser would refuse on reading.
            QDomDocument written;
            QDomElement element = written.createElement(QStringLiteral("Box"));
            element.setAttribute(name, QStringLiteral("v"));
            written.appendChild(element);
            QDomDocument read;
            QString error;
            QVERIFY2(read.setContent(written.toString(1), &error), qPrintable(error));
            QCOMPARE(read.documentElement().attribute(name), QStringLiteral("v"));
        }
    }

    void tableShowsAttributes_data()
    {
        QTest::addColumn<Attributes>("attributes");
        QTest::newRow("no attributes") << Attributes{};
        QTest::newRow("one attribute") << Attributes{{"z", "40"}};
        // Includes an attribute whose value is empty: it still has to get a row of its own.
        QTest::newRow("several attributes") << Attributes{{"z", "40"}, {"speed", "3"}, {"name", "gate"}, {"empty", ""}};
    }

    void tableShowsAttributes()
    {
        QFETCH(Attributes, attributes);
        Entity* entity = place(QStringLiteral("Crate"), attributes);
        ObjectPropertiesDialog* dialog = openFor(entity);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Object Properties - Crate"));
        QTableWidget& table = dialog->table;
        QCOMPARE(table.columnCount(), 2);
        QCOMPARE(table.horizontalHeaderItem(0)->text(), QStringLiteral("attribute"));
        QCOMPARE(table.horizontalHeaderItem(1)->text(), QStringLiteral("value"));
        QVERIFY(table.verticalHeader()->isHidden());
        QCOMPARE(table.rowCount(), attributes.size());
        // Listed by name.
        QStringList names = entity->attributes.keys();
        // A QHash returns its keys in no fixed order, so the expected order is made by sorting:
        // the row with several attributes gives empty, name, speed, z.
        names.sort();
        for (int row = 0; row < names.size(); ++row) {
            QCOMPARE(table.item(row, 0)->text(), names.at(row));
            QCOMPARE(table.item(row, 1)->text(), entity->attributes.value(names.at(row)));
            // The flags are compared exactly. The name lacks ItemIsEditable while the value has
            // it, which is what keeps existing names fixed.
            QCOMPARE(table.item(row, 0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            QCOMPARE(table.item(row, 1)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        }
        QDialogButtonBox* box = buttonBox(dialog);
        QVERIFY(box);
        auto* column = qobject_cast<QVBoxLayout*>(dialog->layout());
        QVERIFY2(column, "the dialog is not laid out top to bottom");
        QCOMPARE(column->itemAt(0)->widget(), &table);
        // A stretch of 1 against 0 for the button box gives the table all the extra height when
        // the dialog grows.
        QCOMPARE(column->stretch(0), 1);
        QCOMPARE(column->itemAt(1)->widget(), box);
        QCOMPARE(column->stretch(1), 0);
        QCOMPARE(box->orientation(), Qt::Horizontal);
        QVERIFY(newButton(dialog));
        // A button with ActionRole neither accepts nor rejects, so pressing New leaves the dialog
        // open.
        QCOMPARE(box->buttonRole(newButton(dialog)), QDialogButtonBox::ActionRole);
        QVERIFY(okButton(dialog));
        QVERIFY(cancelButton(dialog));
    }

    void existingNamesCannotBeEdited()
    {
        Entity* entity = place(QStringLiteral("Crate"), {{"z", "40"}});
        ObjectPropertiesDialog* dialog = openFor(entity);
        QVERIFY(dialog);
        clickCell(dialog->table, 0, 0);
        // F2 on the current cell would open an editor if its flags allowed it, so a missing editor
        // shows that the name is locked.
        QTest::keyClick(&dialog->table, Qt::Key_F2);
        QVERIFY2(!openEditor(dialog->table), "the name of an existing attribute opened an editor");
    }

    void newRowsAreEditable()
    {
        Entity* entity = place(QStringLiteral("Crate"), {{"z", "40"}});
        ObjectPropertiesDialog* dialog = openFor(entity);
        QVERIFY(dialog);
        QTest::mouseClick(newButton(dialog), Qt::LeftButton);
        QTest::mouseClick(newButton(dialog), Qt::LeftButton);
        QCOMPARE(dialog->table.rowCount(), 3);
        // Row 0 holds the existing "z"; rows 1 and 2 come from the two clicks. Both cells of a new
        // row need an item from the start, since the checks dereference them.
        for (int row = 1; row < 3; ++row) {
            for (int column = 0; column < 2; ++column) {
                QCOMPARE(dialog->table.item(row, column)->text(), QString());
                QCOMPARE(dialog->table.item(row, column)->flags(),
                         Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
            }
        }
    }

    void okWritesTheTableBack_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<Attributes>("expected");
        // Must match the attributes that okWritesTheTableBack() gives its entity, because rows
        // that change nothing expect exactly these.
        const Attributes start{{"z", "40"}, {"speed", "3"}};
        QTest::newRow("changed value") << QStringList{"edit speed 7"} << Attributes{{"z", "40"}, {"speed", "7"}};
        QTest::newRow("new attribute") << QStringList{"new target gate"}
                                       << Attributes{{"z", "40"}, {"speed", "3"}, {"target", "gate"}};
        QTest::newRow("second new row left empty") << QStringList{"new target gate", "new"}
                                                   << Attributes{{"z", "40"}, {"speed", "3"}, {"target", "gate"}};
        // The two spaces are intended: they make the name empty and the value 5.
        QTest::newRow("value without a name is skipped") << QStringList{"new  5"} << start;
        // The table then holds speed 7, z 40 and a second speed 9. The lower row wins, so 9 is
        // written.
        QTest::newRow("new row replaces an edited attribute") << QStringList{"edit speed 7", "new speed 9"}
                                                              << Attributes{{"z", "40"}, {"speed", "9"}};
        QTest::newRow("later of two new rows wins") << QStringList{"new a 1", "new a 2"}
                                                    << Attributes{{"z", "40"}, {"speed", "3"}, {"a", "2"}};
        // The trailing space makes the new value empty. The attribute has to stay with an empty
        // value and not disappear.
        QTest::newRow("cleared value stays as empty text") << QStringList{"edit speed "}
                                                           << Attributes{{"z", "40"}, {"speed", ""}};
        QTest::newRow("nothing changed") << QStringList{} << start;
    }

    void okWritesTheTableBack()
    {
        QFETCH(QStringList, steps);
        QFETCH(Attributes, expected);
        Entity* entity = place(QStringLiteral("Crate"), {{"z", "40"}, {"speed", "3"}});
        QPointer<ObjectPropertiesDialog> dialog = openFor(entity);
        QVERIFY(dialog);
        perform(dialog, steps);
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        QCOMPARE(entity->attributes, expected);
        // Ok only hides the dialog at first. The object still exists here and goes away when the
        // deferred deletion is delivered.
        QVERIFY(dialog);
        QVERIFY(!dialog->isVisible());
        finishDeletion();
        QVERIFY2(dialog.isNull(), "the dialog did not delete itself after Ok");
    }

    // Ok is clicked while the editor is still open on the value cell, so the pending 75 has to be
    // committed before the table is read. Otherwise the old 40 would be written back.
    void textStillBeingTypedCountsOnOk()
    {
        Entity* entity = place(QStringLiteral("Crate"), {{"z", "40"}});
        QPointer<ObjectPropertiesDialog> dialog = openFor(entity);
        QVERIFY(dialog);
        clickCell(dialog->table, 0, 1);
        QTest::keyClick(&dialog->table, Qt::Key_F2);
        QLineEdit* editor = openEditor(dialog->table);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("75"));
        // No Return: the user goes straight for Ok.
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        QCOMPARE(entity->attributes.value("z"), QStringLiteral("75"));
    }

    void closingWithoutOkLeavesEntity_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "cancel";
        QTest::newRow("Escape key") << "escape";
        QTest::newRow("window closed") << "close";
    }

    void closingWithoutOkLeavesEntity()
    {
        QFETCH(QString, how);
        const Attributes start{{"z", "40"}, {"speed", "3"}};
        Entity* entity = place(QStringLiteral("Crate"), start);
        QPointer<ObjectPropertiesDialog> dialog = openFor(entity);
        QVERIFY(dialog);
        // Changes both existing values and adds a row, so a write to any of them shows up in the
        // comparison with start.
        perform(dialog, {"edit speed 8", "edit z 2", "new extra 1"});
        // Escape is sent to the table, not to the dialog, and has to travel up from there to
        // dismiss it.
        if (how == "cancel")
            QTest::mouseClick(cancelButton(dialog), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(&dialog->table, Qt::Key_Escape);
        else
            dialog->close();
        // The null test comes first so that a dialog already deleted is not dereferenced.
        QVERIFY(dialog.isNull() || !dialog->isVisible());
        QCOMPARE(entity->attributes, start);
        finishDeletion();
        QVERIFY2(dialog.isNull(), "the dialog did not delete itself");
    }

    void invalidNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("space") << "two words";
        QTest::newRow("leading digit") << "9lives";
        QTest::newRow("angle bracket") << "a<b";
    }

    void invalidNameIsRefused()
    {
        QFETCH(QString, name);
        const Attributes start{{"z", "40"}, {"speed", "3"}};
        Entity* entity = place(QStringLiteral("Crate"), start);
        QPointer<ObjectPropertiesDialog> dialog = openFor(entity);
        QVERIFY(dialog);
        perform(dialog, {"edit speed 8", "new good 1"});
        // perform() splits its steps at spaces and would cut "two words" short, so the row is made
        // with a plain placeholder name that is then overtyped directly.
        perform(dialog, {"new placeholder 2"});
        typeIntoCell(dialog->table, dialog->table.rowCount() - 1, 0, name);

        QPushButton* ok = okButton(dialog);
        // Has to be alive before the click: the message box runs its loop inside mouseClick(),
        // which would not return if nothing answered it.
        MessageBoxCloser boxes;
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(name),
                 qPrintable(QStringLiteral("the message does not name it: ") + boxes.texts.first()));
        // Acceptance is all or nothing: the valid edits, speed 8 and good 1, must not be written
        // while one name is bad.
        QCOMPARE(entity->attributes, start);
        QVERIFY2(dialog && dialog->isVisible(), "the dialog closed and lost what was typed");
        // Four rows: speed, z, good and the refused one, which is therefore row 3.
        QCOMPARE(dialog->table.rowCount(), 4);
        QCOMPARE(dialog->table.item(rowOf(dialog->table, "speed"), 1)->text(), QStringLiteral("8"));

        // Mending the name lets the whole table through.
        typeIntoCell(dialog->table, 3, 0, QStringLiteral("mended"));
        QTest::mouseClick(ok, Qt::LeftButton);
        // The count is still 1 from the first attempt, so the second Ok raised no further message.
        QCOMPARE(boxes.texts.size(), 1);
        // The outer parentheses protect the commas inside the braces from being read as macro
        // argument separators.
        QCOMPARE(entity->attributes,
                 (Attributes{{"z", "40"}, {"speed", "8"}, {"good", "1"}, {"mended", "2"}}));
        finishDeletion();
        QVERIFY(dialog.isNull());
    }

    void emptySelectionOpensNothing()
    {
        place(QStringLiteral("Crate"), {{"z", "1"}});
        // Selecting null leaves nothing selected although the map has an object. The test passes
        // too if the action is disabled, since trigger() then does nothing.
        window->canvas->selectOnly(nullptr);
        editAction(window.get(), QStringLiteral("Object Properties"))->trigger();
        QVERIFY(!window->findChild<ObjectPropertiesDialog*>());
    }

    void severalSelectedEditsTheFirst()
    {
        Entity* first = place(QStringLiteral("First"), {{"z", "1"}});
        Entity* second = place(QStringLiteral("Second"), {{"z", "2"}});
        // First means first in the selection, not first placed: the entities are added as First,
        // Second but selected in the opposite order.
        window->canvas->setSelection(QVector<Entity*>{second, first});
        editAction(window.get(), QStringLiteral("Object Properties"))->trigger();
        auto* dialog = window->findChild<ObjectPropertiesDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->entity, second);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Object Properties - Second"));
    }

    void changedZReordersDrawing()
    {
        // With z at 50 and 40, Front is drawn before Back. Raising Back from 40 to 60 has to swap
        // them.
        Entity* front = place(QStringLiteral("Front"), {{"z", "50"}});
        Entity* back = place(QStringLiteral("Back"), {{"z", "40"}});
        QPointer<ObjectPropertiesDialog> dialog = openFor(back);
        QVERIFY(dialog);
        perform(dialog, {"edit z 60"});
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        QCOMPARE(back->attributes.value("z"), QStringLiteral("60"));
        finishDeletion();
        QVERIFY(dialog.isNull());
        // Higher "z" lies further back: it is drawn first.
        QCOMPARE(window->canvas->entities, (QLinkedList<Entity*>{back, front}));
    }

    // What Ok accepted is in the map after Save and Open, typed through the
    // table the way a designer types.
    void acceptedValuesComeBackAfterSaveAndOpen_data()
    {
        // An "edit" step works only for attributes that a newly placed object of that type already
        // lists, such as z on Shark or onetime on Switch. Others have to use "new", or perform()
        // fails for lack of a row.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("a trophy's name") << "Trophy" << QStringList{"new name golden"} << "name" << "golden";
        QTest::newRow("an enemy's z") << "Shark" << QStringList{"edit z 45"} << "z" << "45";
        QTest::newRow("an enemy's own attribute") << "Shark" << QStringList{"new hunger 5"} << "hunger" << "5";
        QTest::newRow("a switch's onetime") << "Switch" << QStringList{"edit onetime 1"} << "onetime" << "1";
        QTest::newRow("a box's free attribute") << "Box" << QStringList{"edit top 0"} << "top" << "0";
    }

    void acceptedValuesComeBackAfterSaveAndOpen()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, steps);
        QFETCH(QString, name);
        QFETCH(QString, value);
        CanvasDriver driver(window.get());
        // The driver is used here because place() gives an entity just the attributes passed to
        // it, while the "edit" steps need those the type starts with.
        Entity* placed = driver.place(QStringLiteral("Entities"), type, QPoint(128, 128));
        QVERIFY(placed);
        QPointer<ObjectPropertiesDialog> dialog = openFor(placed);
        QVERIFY(dialog);
        perform(dialog, steps);
        // No box is expected, but one that did open would block the click. Its text then goes into
        // the failure message.
        MessageBoxCloser boxes;
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));

        const QString file = scratch->filePath(QStringLiteral("saved.xml"));
        QVERIFY(window->saveToFile(file, true));
        QVERIFY(window->loadFromFile(file));
        // The object is looked up afresh by type name after loading, not through the pointer from
        // before. If several matched, the last would be taken.
        Entity* reopened = nullptr;
        for (Entity* e : window->canvas->entities) {
            if (e->typeName() == type)
                reopened = e;
        }
        QVERIFY(reopened);
        // A trophy's name is checked through trophyName() and not in the attributes; any other
        // value is compared as attribute text.
        if (auto* trophy = dynamic_cast<TrophyEntity*>(reopened); trophy && name == QLatin1String("name"))
            QCOMPARE(trophy->trophyName(), value);
        else
            QCOMPARE(reopened->attributes.value(name), value);
        // The switch's onetime is checked twice: as text above, and here as the number in its own
        // field, "1" becoming 1.
        if (auto* sw = dynamic_cast<SwitchEntity*>(reopened); sw && name == QLatin1String("onetime"))
            QCOMPARE(sw->oneTime, value.toInt());
    }

    void namesTheFileTakesFromTheObjectAreRefused_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("a box's x") << "Box" << "x";
        QTest::newRow("a box's width") << "Box" << "width";
        QTest::newRow("a box's invisible flag") << "Box" << "invisible";
        QTest::newRow("an enemy's range") << "Shark" << "range";
        QTest::newRow("a door's y") << "Door" << "y";
        QTest::newRow("a constraint's area width") << "AreaConstraint" << "aw";
    }

    void namesTheFileTakesFromTheObjectAreRefused()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        CanvasDriver driver(window.get());
        Entity* placed = driver.place(QStringLiteral("Entities"), type, QPoint(128, 128));
        QVERIFY(placed);
        // The rectangle and the attributes are copied before the dialog opens, so a change that
        // slipped through to either can be detected afterwards.
        const QRect rect = placed->rect();
        const Attributes before = placed->attributes;
        QPointer<ObjectPropertiesDialog> dialog = openFor(placed);
        QVERIFY(dialog);
        // Some of these names may already be rows of the table and others not, so the value is
        // typed into the existing row if there is one and into a new row otherwise.
        if (rowOf(dialog->table, name) >= 0)
            perform(dialog, {QStringLiteral("edit %1 5").arg(name)});
        else
            perform(dialog, {QStringLiteral("new %1 5").arg(name)});
        MessageBoxCloser boxes;
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        QCOMPARE(boxes.texts.size(), 1);
        // Looks for the name with its quotes, because a short name such as x could turn up in the
        // message by chance.
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("\"%1\"").arg(name)), qPrintable(boxes.texts.first()));
        QVERIFY2(dialog && dialog->isVisible(), "the dialog closed and lost what was typed");
        QCOMPARE(placed->attributes, before);
        QCOMPARE(placed->rect(), rect);
    }

    void aLinkedObjectIsEditedItself()
    {
        CanvasDriver driver(window.get());
        auto* sw = dynamic_cast<SwitchEntity*>(driver.place(QStringLiteral("Entities"), QStringLiteral("Switch"), QPoint(200, 100)));
        Entity* door = driver.place(QStringLiteral("Entities"), QStringLiteral("Door"), QPoint(380, 47));
        QVERIFY(sw && door);
        // Dragging from the switch's connector point onto the door links the two; the next check
        // confirms it before the test relies on it.
        driver.drag(sw->connectorPoint(), door->rect().center());
        QCOMPARE(door->connectedSwitch, sw);
        driver.click(door->rect().center());
        // Clicking the linked door selects a DummyEntity in its place. The dialog must
        // nevertheless show and change the door, as the title and the attribute checks below
        // confirm.
        QVERIFY(dynamic_cast<DummyEntity*>(window->canvas->selection.first()));
        editAction(window.get(), QStringLiteral("Object Properties"))->trigger();
        QPointer<ObjectPropertiesDialog> dialog = window->findChild<ObjectPropertiesDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Object Properties - Door"));
        QVERIFY(rowOf(dialog->table, QStringLiteral("is_open")) >= 0);
        perform(dialog, {"edit is_open 1"});
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        QCOMPARE(door->attributes.value(QStringLiteral("is_open")), QStringLiteral("1"));

        const QString file = scratch->filePath(QStringLiteral("linked.xml"));
        QVERIFY(window->saveToFile(file, true));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QDomDocument document;
        QVERIFY(document.setContent(&saved));
        // A linked door is saved as a child of its switch. If either element were absent, this
        // would be a null element with an empty attribute, so the comparison fails without
        // crashing.
        const QDomElement savedDoor = document.elementsByTagName(QStringLiteral("Switch")).item(0).firstChildElement(QStringLiteral("Door"));
        QCOMPARE(savedDoor.attribute(QStringLiteral("is_open")), QStringLiteral("1"));
    }

    void okRepaintsTheCanvasAtOnce()
    {
        Entity* entity = place(QStringLiteral("Crate"), {{"z", "40"}});
        QPointer<ObjectPropertiesDialog> dialog = openFor(entity);
        QVERIFY(dialog);
        perform(dialog, {"edit z 70"});
        // Delivers repaints still pending from typing and from the editors before counting starts,
        // so that only those caused by Ok are counted.
        QCoreApplication::processEvents();
        TestSupport::PaintCounter paints(window->canvas);
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY2(paints.count > 0, "the canvas was not repainted after Ok");
    }

    void newRowIsShownAndReadyToType()
    {
        Attributes many;
        // Sixty rows are meant to overflow the table, so that the new one starts out of sight.
        // Zero padding gives attribute00 to attribute59, which also sort in numeric order.
        for (int i = 0; i < 60; ++i)
            many.insert(QStringLiteral("attribute%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i));
        Entity* entity = place(QStringLiteral("Crate"), many);
        QPointer<ObjectPropertiesDialog> dialog = openFor(entity);
        QVERIFY(dialog);
        QTest::mouseClick(newButton(dialog), Qt::LeftButton);
        QTableWidget& table = dialog->table;
        const int row = table.rowCount() - 1;
        // The rectangle is in viewport coordinates, and contains() requires the whole cell to be
        // visible, not just part of it.
        const QRect cell = table.visualItemRect(table.item(row, 0));
        QVERIFY2(table.viewport()->rect().contains(cell), "the new row is not scrolled into view");
        // Nothing was clicked or pressed since New, so an open editor here means that New started
        // editing the name by itself.
        QLineEdit* editor = openEditor(table);
        QVERIFY2(editor, "the new row's name is not being edited");
        QTest::keyClicks(editor, QStringLiteral("typed"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits a closed editor's text through a queued call.
        QCoreApplication::processEvents();
        QCOMPARE(table.item(row, 0)->text(), QStringLiteral("typed"));
    }

    void windowGoesWhileDialogAwaitsDeletion()
    {
        Entity* entity = place(QStringLiteral("Crate"), {{"z", "40"}});
        QPointer<ObjectPropertiesDialog> dialog = openFor(entity);
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Escape has only scheduled the deletion, and finishDeletion() is left out on purpose so
        // that the window is destroyed while it is still pending.
        QVERIFY(dialog);
        // The window and its canvas go before the deferred deletion runs; the
        // dialog goes with them without reaching the canvas.
        window.reset();
        QVERIFY(dialog.isNull());
    }
};

// Provides a main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestObjectProperties)
#include "tst_objectproperties.moc"
