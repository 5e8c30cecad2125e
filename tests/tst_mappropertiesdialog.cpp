/*
 * Tests the map properties dialog and its star rating widget: defaults, layout, typing limits,
 * what closing keeps, and how the pointer changes the rating. The star images are static and
 * shared by the widgets, so initTestCase() writes and loads three solid-colour ones, and a test
 * that loads others puts these back with useSolidStars(). halfStars() turns a grab of the widget
 * into ten letters, to be compared with the ten that expectedStars() builds from a rating and a
 * preview. Pointer tests send their events through the dialog's window, which is why they start
 * from shownDialog().
 */
#include "difficultywidget.h"
#include "mapproperties.h"
#include "mappropertiesdialog.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <cstdlib>

namespace {
// Solid stars, one colour each, so that a grab tells which image covers a half star.
const QColor emptyColour(128, 128, 128);
// halfStars() compares exact colours, so the three must differ from each other and from the
// widget's background.
const QColor fullColour(220, 30, 30);
const QColor hoverColour(30, 30, 220);

// Events sent to a window take window coordinates, so a point given inside a widget has to be
// mapped first.
QPoint inWindow(QWidget* widget, QPoint local)
{
    return widget->mapTo(widget->window(), local);
}

// Which image each of the ten half stars shows in a grab of the widget.
QString halfStars(DifficultyWidget* stars)
{
    const QImage image = stars->grab().toImage();
    // A '?' marks a pixel in none of the three colours, such as bare background where no image was
    // drawn.
    QString shown;
    for (int half = 0; half < 10; ++half) {
        // Each half star is 8 pixels wide and 16 high, and is sampled at its centre: half 0 at x
        // 4, half 9 at x 76, both at y 8.
        const QColor colour = image.pixelColor(half * 8 + 4, 8);
        if (colour == emptyColour)
            shown += QLatin1Char('.');
        else if (colour == fullColour)
            shown += QLatin1Char('F');
        else if (colour == hoverColour)
            shown += QLatin1Char('H');
        else
            shown += QLatin1Char('?');
    }
    return shown;
}

// The preview covers the rating from the left. Value 3 with hover 1 gives one H, two F and seven
// dots; value 3 with hover 5 gives five H and five dots, with no F left to see. A negative value
// fills nothing, because no half is below it.
QString expectedStars(int value, int hover)
{
    QString shown;
    for (int half = 0; half < 10; ++half)
        shown += half < hover ? QLatin1Char('H') : half < value ? QLatin1Char('F') : QLatin1Char('.');
    return shown;
}
} // namespace

class TestMapPropertiesDialog : public QObject
{
    Q_OBJECT

private:
    // Kept for the life of the test object, since useSolidStars() reads the images from it again
    // after a test has loaded others.
    QTemporaryDir starFolder;

    // loadImages() finds its files relative to the current directory, so this steps into the star
    // folder for the call and then goes back. The previous directory matters to whatever runs next
    // with relative paths.
    void useSolidStars()
    {
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(starFolder.path()));
        DifficultyWidget::loadImages();
        QDir::setCurrent(previous);
    }

    // A shown dialog whose stars get real pointer events through its window.
    static std::unique_ptr<MapPropertiesDialog> shownDialog()
    {
        // The dialog has no parent, so the returned pointer is its only owner. If it is not
        // exposed in time, a warning is logged and the test still gets it.
        auto dialog = std::make_unique<MapPropertiesDialog>(nullptr);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qWarning("dialog was not exposed");
        return dialog;
    }

    // A move to where the pointer already is delivers nothing, so every
    // approach starts from the window's corner.
    static void pointerTo(DifficultyWidget* stars, int x)
    {
        // windowHandle() is null until a native window exists, so the dialog must have been shown
        // before this is called.
        QWindow* window = stars->window()->windowHandle();
        QTest::mouseMove(window, QPoint(1, 1));
        // y 8 is the middle of the 16-pixel row, so only x decides the rating.
        QTest::mouseMove(window, inWindow(stars, QPoint(x, 8)));
    }

    // On the box's indicator, not the middle of a stretched row.
    static void clickBox(QCheckBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    }

private slots:
    // QtTest runs this once, before the other tests.
    void initTestCase()
    {
        QVERIFY(starFolder.isValid());
        // Saving an image does not create missing folders, so img has to exist first.
        QDir(starFolder.path()).mkpath(QStringLiteral("img"));
        // The position in this array becomes the file number: star0.png is the empty star,
        // star1.png the full one and star2.png the preview.
        const QColor colours[] = {emptyColour, fullColour, hoverColour};
        for (int i = 0; i < 3; ++i) {
            QImage star(16, 16, QImage::Format_ARGB32);
            star.fill(colours[i]);
            QVERIFY(star.save(starFolder.filePath(QStringLiteral("img/star%1.png").arg(i))));
        }
        useSolidStars();
    }

    // Loads the stars found in a scratch directory in place of the solid ones and checks that they
    // have the expected size and can be told apart. The inner scope gives the directory up
    // straight after loading; the images are already in memory, and useSolidStars() then starts
    // from the normal directory.
    void generatedStarsLoad()
    {
        {
            auto scratch = TestSupport::enterScratchWorkdir();
            DifficultyWidget::loadImages();
        }
        const QImage* images[] = {&DifficultyWidget::emptyStarImage, &DifficultyWidget::fullStarImage,
                                  &DifficultyWidget::hoverStarImage};
        for (const QImage* image : images)
            QCOMPARE(image->size(), QSize(16, 16));
        QVERIFY2(DifficultyWidget::fullStarImage != DifficultyWidget::emptyStarImage,
                 "a rated star would look like an empty one");
        QVERIFY2(DifficultyWidget::hoverStarImage != DifficultyWidget::fullStarImage,
                 "the preview would look like the rating");
        useSolidStars();
    }

    // The dialog is never shown here, so these defaults must already be in place when the
    // constructor returns.
    void newDialogShowsDefaults()
    {
        MapPropertiesDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Map Properties"));
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.nameEdit->text(), QStringLiteral("new map"));
        QCOMPARE(dialog.authorEdit->text(), QStringLiteral("Quillmoor Works"));
        QCOMPARE(dialog.bgmEdit->text(), QString());
        QCOMPARE(dialog.difficultyWidget->value(), 3);
        QCOMPARE(dialog.descriptionEdit->toPlainText(), QStringLiteral("a new level"));
        QCOMPARE(dialog.pointsEdit->text(), QStringLiteral("100"));
        QVERIFY(dialog.visibleBox->isChecked());
        QVERIFY(!dialog.unlockedBox->isChecked());
        QVERIFY(!dialog.completedBox->isChecked());
        QCOMPARE(dialog.xAdjustEdit->text(), QStringLiteral("0"));
        QCOMPARE(dialog.yAdjustEdit->text(), QStringLiteral("0"));
        // The seed comes from a generator, so the field is compared with the document instead of a
        // fixed number.
        QCOMPARE(dialog.seedEdit->text(), QString::number(dialog.document()->properties().seed));
        QCOMPARE(dialog.document()->properties().version, 0);
        QCOMPARE(dialog.document()->properties().mapFormat, 1);
        QCOMPARE(dialog.document()->properties().date, QDate::currentDate());
        QCOMPARE(dialog.visibleBox->text(), QStringLiteral("visible"));
        QCOMPARE(dialog.unlockedBox->text(), QStringLiteral("unlocked"));
        QCOMPARE(dialog.completedBox->text(), QStringLiteral("completed"));
        QCOMPARE(dialog.okButton->text(), QStringLiteral("Ok"));
        QCOMPARE(dialog.cancelButton->text(), QStringLiteral("Cancel"));
    }

    void seedFollowsTheUnseededGenerator()
    {
        // The test seeds the generator itself to know which numbers come next;
        // the editor never does, so its sequence is the same in every run.
        std::srand(1);
        // srand(1) gives the state that rand() has when nothing has seeded it. Two numbers are
        // drawn and the generator is wound back, so the two dialogs must draw the same numbers in
        // the order they are made. That works only while building a dialog takes exactly one
        // number from rand(); a second call would shift the seed of the next dialog.
        const int first = std::rand() % 32768;
        const int second = std::rand() % 32768;
        std::srand(1);
        MapPropertiesDialog one(nullptr);
        MapPropertiesDialog two(nullptr);
        QCOMPARE(one.document()->properties().seed, first);
        QCOMPARE(two.document()->properties().seed, second);
        QCOMPARE(one.seedEdit->text(), QString::number(first));
        // The remainder by 32768 lies in 0 to 32767, which is also the range the seed field
        // accepts.
        QVERIFY(first >= 0 && first <= 32767);
    }

    // An empty label means that column 0 of the row must hold no item at all. Rows 4, 11 and 12
    // are left to descriptionLabelAndSmallGrids().
    void widgetsSitInTheirRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        QTest::newRow("name") << 0 << "Map name:" << "nameEdit";
        QTest::newRow("author") << 1 << "Author:" << "authorEdit";
        QTest::newRow("music") << 2 << "Background music:" << "bgmEdit";
        QTest::newRow("difficulty") << 3 << "Difficulty:" << "difficultyWidget";
        QTest::newRow("points") << 5 << "Points needed:" << "pointsEdit";
        QTest::newRow("visible") << 6 << "" << "visibleBox";
        QTest::newRow("unlocked") << 7 << "" << "unlockedBox";
        QTest::newRow("completed") << 8 << "" << "completedBox";
        QTest::newRow("description") << 9 << "Description:" << "descriptionEdit";
        QTest::newRow("seed") << 10 << "Seed:" << "seedEdit";
    }

    void widgetsSitInTheirRows()
    {
        QFETCH(int, row);
        QFETCH(QString, label);
        QFETCH(QString, field);
        MapPropertiesDialog dialog(nullptr);
        // The data rows name fields as text because every row builds a new dialog, so the table
        // cannot hold widget pointers. A name missing from this map would look up as null.
        const QHash<QString, QWidget*> fields{
            {"nameEdit", dialog.nameEdit}, {"authorEdit", dialog.authorEdit}, {"bgmEdit", dialog.bgmEdit},
            {"difficultyWidget", dialog.difficultyWidget}, {"pointsEdit", dialog.pointsEdit},
            {"visibleBox", dialog.visibleBox}, {"unlockedBox", dialog.unlockedBox},
            {"completedBox", dialog.completedBox}, {"descriptionEdit", dialog.descriptionEdit},
            {"seedEdit", dialog.seedEdit}};
        QCOMPARE(dialog.layout(), dialog.mainLayout);
        QLayoutItem* right = dialog.mainLayout->itemAtPosition(row, 1);
        QVERIFY(right);
        QCOMPARE(right->widget(), fields.value(field));
        QLayoutItem* left = dialog.mainLayout->itemAtPosition(row, 0);
        if (label.isEmpty()) {
            QVERIFY2(!left, "column 0 of this row should stay empty");
        } else {
            QVERIFY(left);
            auto* text = qobject_cast<QLabel*>(left->widget());
            QVERIFY(text);
            QCOMPARE(text->text(), label);
        }
    }

    // Row 4 has nothing in either column. Rows 11 and 12 hold a nested grid in column 1, so those
    // items are read through layout(); widget() would give null for them.
    void descriptionLabelAndSmallGrids()
    {
        MapPropertiesDialog dialog(nullptr);
        QCOMPARE(dialog.mainLayout->itemAtPosition(9, 0)->alignment(), Qt::AlignTop);
        QVERIFY(!dialog.mainLayout->itemAtPosition(4, 0) && !dialog.mainLayout->itemAtPosition(4, 1));
        QVERIFY(!dialog.mainLayout->itemAtPosition(12, 0));
        auto* label = qobject_cast<QLabel*>(dialog.mainLayout->itemAtPosition(11, 0)->widget());
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Adjustment:"));
        auto* adjust = qobject_cast<QGridLayout*>(dialog.mainLayout->itemAtPosition(11, 1)->layout());
        QVERIFY(adjust);
        QCOMPARE(adjust->itemAtPosition(0, 0)->widget(), dialog.xAdjustEdit);
        QCOMPARE(adjust->itemAtPosition(0, 1)->widget(), dialog.yAdjustEdit);
        auto* buttons = qobject_cast<QGridLayout*>(dialog.mainLayout->itemAtPosition(12, 1)->layout());
        QVERIFY(buttons);
        QCOMPARE(buttons->itemAtPosition(0, 0)->widget(), dialog.okButton);
        QCOMPARE(buttons->itemAtPosition(0, 1)->widget(), dialog.cancelButton);
    }

    // "shown" is the text left in the field and "read" the number that properties() makes of it.
    // Keys are judged one at a time: 12345 typed as points stops at 1234, since the fifth digit
    // would pass 10000, while 123456 as an adjustment stops at 12345, since the sixth would pass
    // 32767. An empty field has no number in it and must read as 0.
    void typingIsLimited_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("read");
        QTest::newRow("points: letters refused") << "points" << "a1b2" << "12" << 12;
        QTest::newRow("points: no minus") << "points" << "-40" << "40" << 40;
        QTest::newRow("points: upper limit") << "points" << "10000" << "10000" << 10000;
        QTest::newRow("points: above the limit refused") << "points" << "10001" << "1000" << 1000;
        QTest::newRow("points: five digits over the limit") << "points" << "12345" << "1234" << 1234;
        QTest::newRow("points: no group separator") << "points" << "1,000" << "1000" << 1000;
        QTest::newRow("points: left empty reads 0") << "points" << "" << "" << 0;
        QTest::newRow("seed: upper limit") << "seed" << "32767" << "32767" << 32767;
        QTest::newRow("seed: above the limit refused") << "seed" << "40000" << "4000" << 4000;
        QTest::newRow("seed: spaces refused") << "seed" << "1 2" << "12" << 12;
        QTest::newRow("x adjustment: no minus") << "x" << "-16" << "16" << 16;
        QTest::newRow("y adjustment: six digits") << "y" << "123456" << "12345" << 12345;
    }

    void typingIsLimited()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, read);
        auto dialog = shownDialog();
        // A name other than points, seed or x selects the y adjustment, here and where the result
        // is read below.
        QLineEdit* edit = field == "points" ? dialog->pointsEdit
            : field == "seed"               ? dialog->seedEdit
            : field == "x"                  ? dialog->xAdjustEdit
                                            : dialog->yAdjustEdit;
        auto* validator = qobject_cast<const QIntValidator*>(edit->validator());
        QVERIFY2(validator, "the field has no integer validator");
        QCOMPARE(validator->parent(), edit);
        QCOMPARE(validator->bottom(), 0);
        QCOMPARE(validator->top(), field == "points" ? 10000 : 32767);

        edit->setFocus();
        // The field opens with a value in it, so it is emptied before typing. The row that types
        // nothing relies on this to test an empty field.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        const MapProperties p = dialog->properties();
        const int got = field == "points" ? p.pointsNeeded : field == "seed" ? p.seed : field == "x" ? p.xAdjust : p.yAdjust;
        QCOMPARE(got, read);
    }

    void onlyOkKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Ok") << "ok" << true;
        QTest::newRow("Cancel") << "cancel" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("closing the window") << "close" << false;
    }

    // Changes five properties through the widgets and then closes the dialog in one of four ways.
    // Ok must store them in the document; the other three must leave the document as it was and
    // put the old name back in its field.
    void onlyOkKeepsWhatWasTyped()
    {
        QFETCH(QString, how);
        QFETCH(bool, kept);
        auto dialog = shownDialog();
        const int difficulty = dialog->difficultyWidget->value();
        dialog->nameEdit->clear();
        QTest::keyClicks(dialog->nameEdit, QStringLiteral("Cavern"));
        dialog->pointsEdit->clear();
        QTest::keyClicks(dialog->pointsEdit, QStringLiteral("250"));
        dialog->descriptionEdit->setPlainText(QStringLiteral("changed"));
        // Picks a rating sure to differ from the present one: the default 3 becomes 1, and a 1
        // would become 2.
        dialog->difficultyWidget->setValue(difficulty == 1 ? 2 : 1);
        clickBox(dialog->completedBox);
        if (how == QLatin1String("ok"))
            QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog->nameEdit, Qt::Key_Escape);
        else
            dialog->close();
        QVERIFY2(!dialog->isVisible(), "the dialog is still open");
        QCOMPARE(dialog->nameEdit->text(), kept ? QStringLiteral("Cavern") : QStringLiteral("new map"));
        // What the map holds, not only what the widgets show.
        const MapProperties p = dialog->document()->properties();
        QCOMPARE(p.name, kept ? QStringLiteral("Cavern") : QStringLiteral("new map"));
        QCOMPARE(p.pointsNeeded, kept ? 250 : 100);
        QCOMPARE(p.description, kept ? QStringLiteral("changed") : QStringLiteral("a new level"));
        // Compares two truth values: after Ok the rating must differ from the old one, and after
        // the other ways of closing it must equal it.
        QCOMPARE(p.difficulty == difficulty, !kept);
        QCOMPARE(p.completed, kept);
    }

    // Only a save stamps the date and the version: taking the dialog's
    // properties, however often, changes neither.
    void propertiesStampNothing()
    {
        MapPropertiesDialog dialog(nullptr);
        MapProperties read = dialog.properties();
        // Version 7, a past date and map format 0 all differ from a new map's 0, today and 1, so a
        // stamp or a reset to defaults would show.
        read.version = 7;
        read.date = QDate(2003, 4, 5);
        read.mapFormat = 0;
        dialog.setProperties(read);
        // Reads twice, so that a change made by the first read is caught by the second.
        for (int i = 0; i < 2; ++i) {
            const MapProperties p = dialog.properties();
            QCOMPARE(p.version, 7);
            QCOMPARE(p.date, QDate(2003, 4, 5));
            QCOMPARE(p.mapFormat, 0);
        }
        // The record meant for saving counts the stored version up by one, 7 to 8, and carries
        // today's date.
        QCOMPARE(dialog.document()->propertiesToSave().version, 8);
        QCOMPARE(dialog.document()->propertiesToSave().date, QDate::currentDate());
    }

    void setPropertiesShowsTheRecord()
    {
        MapPropertiesDialog dialog(nullptr);
        MapProperties p;
        p.name = "Harbour";
        p.author = "Somebody";
        p.bgm = "waves.ogg";
        p.difficulty = 7;
        p.description = "line one\nline two";
        p.pointsNeeded = 250;
        p.visible = false;
        p.unlocked = true;
        p.completed = true;
        p.date = QDate(2010, 1, 2);
        p.version = 3;
        p.xAdjust = -64; // outside the validator's range: shown and kept as read
        p.yAdjust = 40000;
        p.seed = 99;
        p.mapFormat = 0;
        dialog.setProperties(p);
        QCOMPARE(dialog.nameEdit->text(), p.name);
        QCOMPARE(dialog.authorEdit->text(), p.author);
        QCOMPARE(dialog.bgmEdit->text(), p.bgm);
        QCOMPARE(dialog.difficultyWidget->value(), 7);
        QCOMPARE(dialog.descriptionEdit->toPlainText(), p.description);
        QCOMPARE(dialog.pointsEdit->text(), QStringLiteral("250"));
        // A validator limits what is typed, not text set from code, so both values appear in
        // fields that accept only 0 to 32767 from the keyboard.
        QCOMPARE(dialog.xAdjustEdit->text(), QStringLiteral("-64"));
        QCOMPARE(dialog.yAdjustEdit->text(), QStringLiteral("40000"));
        QCOMPARE(dialog.seedEdit->text(), QStringLiteral("99"));
        QVERIFY(!dialog.visibleBox->isChecked());
        QVERIFY(dialog.unlockedBox->isChecked());
        QVERIFY(dialog.completedBox->isChecked());

        // Reads the record back as well, to catch a value that is displayed correctly but lost on
        // the way out.
        const MapProperties back = dialog.properties();
        QCOMPARE(back.name, p.name);
        QCOMPARE(back.author, p.author);
        QCOMPARE(back.bgm, p.bgm);
        QCOMPARE(back.difficulty, 7);
        QCOMPARE(back.description, p.description);
        QCOMPARE(back.pointsNeeded, 250);
        QCOMPARE(back.xAdjust, -64);
        QCOMPARE(back.yAdjust, 40000);
        QCOMPARE(back.seed, 99);
        QCOMPARE(back.visible, false);
        QCOMPARE(back.unlocked, true);
        QCOMPARE(back.completed, true);
    }

    // Handling any of these samples as rich text would alter it: tags would vanish, and &amp;
    // would come back as a plain ampersand.
    void descriptionStaysPlainText_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("bold tag") << "<b>Mind</b> the spikes";
        QTest::newRow("whole html page") << "<html><body><p>deep water</p></body></html>";
        QTest::newRow("entities and lines") << "a &amp; b\n<i>second</i> line";
    }

    void descriptionStaysPlainText()
    {
        QFETCH(QString, description);
        MapPropertiesDialog dialog(nullptr);
        // Starts from the document's own record, so the description is the only property that
        // changes.
        MapProperties p = dialog.document()->properties();
        p.description = description;
        dialog.setProperties(p);
        QCOMPARE(dialog.descriptionEdit->toPlainText(), description);
        QCOMPARE(dialog.properties().description, description);
    }

    // Covers markup entered by key, where descriptionStaysPlainText() sets it from code. The
    // brackets must come back as typed, not as HTML produced by the editor.
    void typedMarkupIsKept()
    {
        auto dialog = shownDialog();
        dialog->descriptionEdit->clear();
        QTest::keyClicks(dialog->descriptionEdit, QStringLiteral("<b>x</b>"));
        QCOMPARE(dialog->properties().description, QStringLiteral("<b>x</b>"));
    }

    // Ten half stars are the full rating, so 11 is the first value to wrap. The C++ remainder
    // rounds toward zero and keeps the sign: 14 % 11 is 3 and -14 % 11 is -3.
    void difficultyReducedModulo11_data()
    {
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("shown");
        QTest::newRow("in range") << 7 << 7;
        QTest::newRow("full rating") << 10 << 10;
        QTest::newRow("eleven is zero") << 11 << 0;
        QTest::newRow("14 is one and a half stars") << 14 << 3;
        QTest::newRow("negative keeps its sign") << -14 << -3;
    }

    void difficultyReducedModulo11()
    {
        QFETCH(int, read);
        QFETCH(int, shown);
        auto dialog = shownDialog();
        MapProperties p = dialog->document()->properties();
        p.difficulty = read;
        dialog->setProperties(p);
        QCOMPARE(dialog->difficultyWidget->value(), shown);
        // The pointer has not been moved, so no preview is expected. For -3 the picture is ten
        // empty halves.
        QCOMPARE(halfStars(dialog->difficultyWidget), expectedStars(shown, 0));
        QCOMPARE(dialog->properties().difficulty, shown);
    }

    void starsWidgetShape()
    {
        // The constructor reduces its value just as setValue() does: 25 % 11 is 3, and -25 % 11
        // further down is -3.
        DifficultyWidget stars(nullptr, 25);
        QCOMPARE(stars.value(), 3);
        QCOMPARE(stars.hoverValue, 0);
        // Five stars of 16 pixels take up 80, which leaves 8 spare pixels on the right.
        QCOMPARE(stars.size(), QSize(88, 16));
        QCOMPARE(stars.minimumSize(), QSize(88, 16));
        // Without mouse tracking, moves arrive only while a button is held, and the preview would
        // not follow a free pointer.
        QVERIFY(stars.hasMouseTracking());
        QCOMPARE(stars.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(stars.focusPolicy(), Qt::WheelFocus);
        stars.setValue(-25);
        QCOMPARE(stars.value(), -3);
    }

    // The rows fit (x + 5) / 8 in whole numbers, held at 10: 2 gives 0, 3 gives 1, 10 still gives
    // 1 and 11 gives 2. At the right edge 87 would give 11 and stays at 10. Neighbours such as 2
    // and 3, or 74 and 75, pin down where a step falls.
    void pointerPreviewsRating_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("hover");
        QTest::newRow("left edge") << 0 << 0;
        QTest::newRow("x 2") << 2 << 0;
        QTest::newRow("x 3 starts the first half") << 3 << 1;
        QTest::newRow("x 10") << 10 << 1;
        QTest::newRow("x 11") << 11 << 2;
        QTest::newRow("x 40 is two and a half stars") << 40 << 5;
        QTest::newRow("x 74") << 74 << 9;
        QTest::newRow("x 75 is the full rating") << 75 << 10;
        QTest::newRow("right edge") << 87 << 10;
    }

    void pointerPreviewsRating()
    {
        QFETCH(int, x);
        QFETCH(int, hover);
        auto dialog = shownDialog();
        DifficultyWidget* stars = dialog->difficultyWidget;
        pointerTo(stars, x);
        QCOMPARE(stars->hoverValue, hover);
        // Hovering moves the preview alone; the rating stays at its default until a click.
        QCOMPARE(stars->value(), 3);
        QCOMPARE(halfStars(stars), expectedStars(3, hover));
    }

    // Every row starts with the pointer at x 40, so the preview is 5. The left button turns it
    // into the rating and clears the preview, while the other two buttons leave rating and preview
    // as they were.
    void clickSetsRating_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("hover");
        QTest::newRow("left click sets the preview") << int(Qt::LeftButton) << 5 << 0;
        QTest::newRow("right click changes nothing") << int(Qt::RightButton) << 3 << 5;
        QTest::newRow("middle click changes nothing") << int(Qt::MiddleButton) << 3 << 5;
    }

    void clickSetsRating()
    {
        QFETCH(int, button);
        QFETCH(int, value);
        QFETCH(int, hover);
        auto dialog = shownDialog();
        DifficultyWidget* stars = dialog->difficultyWidget;
        pointerTo(stars, 40);
        QWindow* window = dialog->windowHandle();
        const QPoint at = inWindow(stars, QPoint(40, 8));
        // The checks follow both press and release, so they hold whichever of the two sets the
        // rating.
        QTest::mousePress(window, Qt::MouseButton(button), Qt::NoModifier, at);
        QTest::mouseRelease(window, Qt::MouseButton(button), Qt::NoModifier, at);
        QCOMPARE(stars->value(), value);
        QCOMPARE(stars->hoverValue, hover);
        QCOMPARE(halfStars(stars), expectedStars(value, hover));
        QCOMPARE(dialog->properties().difficulty, value);
    }

    // Entering another widget makes Qt send the stars a leave event. That has to drop the preview
    // and uncover the rating, so five H turn back into three F.
    void leavingClearsPreview()
    {
        auto dialog = shownDialog();
        DifficultyWidget* stars = dialog->difficultyWidget;
        pointerTo(stars, 40);
        QCOMPARE(halfStars(stars), expectedStars(3, 5));
        // Onto the name field, well away from the stars.
        QTest::mouseMove(dialog->windowHandle(), inWindow(dialog->nameEdit, QPoint(5, 5)));
        QCOMPARE(stars->hoverValue, 0);
        QCOMPARE(halfStars(stars), expectedStars(3, 0));
        QCOMPARE(stars->value(), 3);
    }

    void menuShowsTheMapsDialog()
    {
        // Declared before the window, so the window is destroyed first when the test ends.
        auto scratch = TestSupport::enterScratchWorkdir();
        auto window = TestSupport::showMainWindow();
        MapPropertiesDialog* dialog = window->mapPropertiesDialog;
        QVERIFY(dialog);
        QCOMPARE(dialog->parent(), window.get());
        QAction* entry = nullptr;
        for (QAction* action : window->editMenu->actions()) {
            if (action->text() == QLatin1String("Map Properties"))
                entry = action;
        }
        QVERIFY(entry);
        // The trigger must return with the dialog open; a blocking dialog loop would hold the test
        // here.
        entry->trigger();
        QVERIFY2(dialog->isVisible(), "Map Properties did not show the dialog");
        QVERIFY(dialog->isModal());
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        dialog->nameEdit->clear();
        QTest::keyClicks(dialog->nameEdit, QStringLiteral("Renamed"));
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        // Shown again, it holds what Ok kept, and the next save takes it.
        entry->trigger();
        QCOMPARE(dialog->nameEdit->text(), QStringLiteral("Renamed"));
        QVERIFY(window->isModified());
        // Cancel goes back to the stored record, not to the defaults, so the name kept by the
        // earlier Ok must survive it.
        QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
        QCOMPARE(window->mapPropertiesDialog->properties().name, QStringLiteral("Renamed"));
    }

    // Loading from an empty folder leaves the star images null. The widget must still follow the
    // pointer and take clicks, but paint no star, which halfStars() reports as ten '?'.
    void missingStarImagesDrawNothing()
    {
        QTemporaryDir empty;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(empty.path()));
        DifficultyWidget::loadImages();
        QDir::setCurrent(previous);
        QVERIFY(DifficultyWidget::emptyStarImage.isNull());
        {
            // The inner scope destroys the dialog before the solid images are loaded again.
            auto dialog = shownDialog();
            DifficultyWidget* stars = dialog->difficultyWidget;
            pointerTo(stars, 75);
            QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(stars, QPoint(75, 8)));
            QCOMPARE(stars->value(), 10);
            QCOMPARE(halfStars(stars).count(QLatin1Char('?')), 10);
        }
        // The images are shared, so the solid ones go back for whatever test comes next.
        useSolidStars();
    }
};

// Supplies main() with an application object, and the moc file is included because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestMapPropertiesDialog)
#include "tst_mappropertiesdialog.moc"
