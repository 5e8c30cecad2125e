/*
 * Moves a properties record between a document and a form. The document holds the last kept
 * record, the widgets hold what is being typed, and shownFields remembers the widgets as they
 * stood at the last show or Ok. Showing the dialog loads the record and takes that snapshot; Ok
 * compares the widgets with it and writes only on a difference, while Cancel copies it back into
 * the widgets.
 */
#include "mappropertiesdialog.h"

#include "commandmapproperties.h"
#include "dialogform.h"
#include "difficultywidget.h"
#include "mapdocument.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>

// ownDocument is declared before document_ in the class, so it is already built when document_
// takes its address. A document passed in is not owned and has to outlive the dialog's use of it.
MapPropertiesDialog::MapPropertiesDialog(QWidget* parent, MapDocument* document)
    : QDialog(parent)
    , ownDocument(document ? nullptr : std::make_unique<MapDocument>())
    , document_(document ? document : ownDocument.get())
{
    const MapProperties& values = document_->properties();
    nameLabel = new QLabel(QStringLiteral("Map name:"), this);
    authorLabel = new QLabel(QStringLiteral("Author:"), this);
    bgmLabel = new QLabel(QStringLiteral("Background music:"), this);
    difficultyLabel = new QLabel(QStringLiteral("Difficulty:"), this);
    descriptionLabel = new QLabel(QStringLiteral("Description:"), this);
    pointsLabel = new QLabel(QStringLiteral("Points needed:"), this);
    seedLabel = new QLabel(QStringLiteral("Seed:"), this);
    adjustmentLabel = new QLabel(QStringLiteral("Adjustment:"), this);

    nameEdit = new QLineEdit(values.name, this);
    authorEdit = new QLineEdit(values.author, this);
    bgmEdit = new QLineEdit(values.bgm, this);
    difficultyWidget = new DifficultyWidget(this, values.difficulty);
    // The description is plain text: the game shows it verbatim, so markup the
    // user types must neither render nor get lost on the way to the file.
    descriptionEdit = new QTextEdit(this);
    descriptionEdit->setAcceptRichText(false);
    descriptionEdit->setPlainText(values.description);

    pointsEdit = numberEdit(values.pointsNeeded, 10000, this);
    seedEdit = numberEdit(values.seed, 32767, this);
    xAdjustEdit = numberEdit(values.xAdjust, 32767, this);
    yAdjustEdit = numberEdit(values.yAdjust, 32767, this);

    visibleBox = new QCheckBox(QStringLiteral("visible"), this);
    unlockedBox = new QCheckBox(QStringLiteral("unlocked"), this);
    completedBox = new QCheckBox(QStringLiteral("completed"), this);
    visibleBox->setChecked(values.visible);
    unlockedBox->setChecked(values.unlocked);
    completedBox->setChecked(values.completed);
    okButton = new QPushButton(QStringLiteral("Ok"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    mainLayout = new QGridLayout;
    mainLayout->addWidget(nameLabel, 0, 0);
    mainLayout->addWidget(nameEdit, 0, 1);
    mainLayout->addWidget(authorLabel, 1, 0);
    mainLayout->addWidget(authorEdit, 1, 1);
    mainLayout->addWidget(bgmLabel, 2, 0);
    mainLayout->addWidget(bgmEdit, 2, 1);
    mainLayout->addWidget(difficultyLabel, 3, 0);
    mainLayout->addWidget(difficultyWidget, 3, 1);
    mainLayout->addWidget(pointsLabel, 5, 0);
    mainLayout->addWidget(pointsEdit, 5, 1);
    mainLayout->addWidget(visibleBox, 6, 1);
    mainLayout->addWidget(unlockedBox, 7, 1);
    mainLayout->addWidget(completedBox, 8, 1);
    mainLayout->addWidget(descriptionLabel, 9, 0, Qt::AlignTop);
    mainLayout->addWidget(descriptionEdit, 9, 1);
    mainLayout->addWidget(seedLabel, 10, 0);
    mainLayout->addWidget(seedEdit, 10, 1);
    mainLayout->addWidget(adjustmentLabel, 11, 0);
    // mainLayout takes ownership of this grid in addLayout, so the pointer can be reused below
    // without losing it; after construction subLayout means the button row.
    subLayout = new QGridLayout;
    subLayout->addWidget(xAdjustEdit, 0, 0);
    subLayout->addWidget(yAdjustEdit, 0, 1);
    mainLayout->addLayout(subLayout, 11, 1);
    // The widgets are the store between transfers: the next save takes
    // whatever they show once Ok has kept it.
    subLayout = okCancelGrid(this, okButton, cancelButton);
    mainLayout->addLayout(subLayout, 12, 1);

    setLayout(mainLayout);
    setWindowTitle(QStringLiteral("Map Properties"));
    setModal(true);
}

// Defined here because destroying ownDocument needs the complete MapDocument type, which the
// header only declares.
MapPropertiesDialog::~MapPropertiesDialog() = default;

// Starts from a copy of the record, so anything in it without a widget passes through unchanged.
// An empty number field reads as 0, which is what toInt returns for text it cannot parse.
MapProperties MapPropertiesDialog::properties() const
{
    MapProperties values = document_->properties();
    values.name = nameEdit->text();
    values.author = authorEdit->text();
    values.bgm = bgmEdit->text();
    values.difficulty = difficultyWidget->value();
    values.description = descriptionEdit->toPlainText();
    values.pointsNeeded = pointsEdit->text().toInt();
    values.visible = visibleBox->isChecked();
    values.unlocked = unlockedBox->isChecked();
    values.completed = completedBox->isChecked();
    values.seed = seedEdit->text().toInt();
    values.xAdjust = xAdjustEdit->text().toInt();
    values.yAdjust = yAdjustEdit->text().toInt();
    return values;
}

// Writes straight to the document, past pushCommand, and leaves shownFields alone until the next
// show or Ok.
void MapPropertiesDialog::setProperties(const MapProperties& properties)
{
    document_->setProperties(properties);
    refresh();
}

void MapPropertiesDialog::refresh()
{
    const MapProperties& values = document_->properties();
    nameEdit->setText(values.name);
    authorEdit->setText(values.author);
    bgmEdit->setText(values.bgm);
    difficultyWidget->setValue(values.difficulty);
    // setValue only stores the number, so without this the old stars could stay on screen.
    difficultyWidget->update();
    descriptionEdit->setPlainText(values.description);
    // Values from a file are shown as they are, also outside the ranges the
    // validators allow for typing.
    pointsEdit->setText(QString::number(values.pointsNeeded));
    seedEdit->setText(QString::number(values.seed));
    xAdjustEdit->setText(QString::number(values.xAdjust));
    yAdjustEdit->setText(QString::number(values.yAdjust));
    visibleBox->setChecked(values.visible);
    unlockedBox->setChecked(values.unlocked);
    completedBox->setChecked(values.completed);
}

void MapPropertiesDialog::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; reloading then would discard what the user has typed.
    if (!event->spontaneous()) {
        refresh();
        // Has to follow refresh(), or the snapshot would hold the fields from before the record
        // was loaded.
        shownFields = currentFields();
    }
    QDialog::showEvent(event);
}

void MapPropertiesDialog::accept()
{
    // Compares with the snapshot, not the record, because the widgets can differ from the record
    // untouched: a difficulty of 23 shows as 1 (23 % 11), and Ok alone must not write that 1. It
    // has to run before the next line replaces the snapshot.
    const bool changed = !(currentFields() == shownFields);
    shownFields = currentFields();
    // Closes the dialog before the record is written, so a handler connected directly to
    // accepted() still finds the old record in the document.
    QDialog::accept();
    if (!changed)
        return;
    // The document still holds the old record at this point, so the command receives both the
    // state before and the state after. It is handed over as a raw pointer, and the callback
    // becomes responsible for it.
    if (pushCommand)
        pushCommand(new CommandMapProperties(document_, document_->properties(), properties()));
    else
        document_->setProperties(properties());
}

void MapPropertiesDialog::reject()
{
    // The widgets outlive the closing of the dialog and properties() reads them at any time, so
    // rejected text must not stay in them.
    showFields(shownFields);
    QDialog::reject();
}

// Texts are compared as typed: 0100 in place of 100 counts as a change although both read as 100.
bool MapPropertiesDialog::Fields::operator==(const Fields& other) const
{
    return texts == other.texts && description == other.description && difficulty == other.difficulty
        && checks == other.checks;
}

MapPropertiesDialog::Fields MapPropertiesDialog::currentFields() const
{
    Fields fields;
    // The position in this list is the only link between a text and its field; showFields relies
    // on the same order, and so do the check boxes below.
    for (const QLineEdit* edit : {nameEdit, authorEdit, bgmEdit, pointsEdit, seedEdit, xAdjustEdit, yAdjustEdit})
        fields.texts.append(edit->text());
    fields.description = descriptionEdit->toPlainText();
    fields.difficulty = difficultyWidget->value();
    for (const QCheckBox* box : {visibleBox, unlockedBox, completedBox})
        fields.checks.append(box->isChecked());
    return fields;
}

void MapPropertiesDialog::showFields(const Fields& fields)
{
    // A new field has to be added at the same place here and in currentFields, and the 7 raised
    // with it; the boxes and their 3 follow the same rule.
    QLineEdit* edits[] = {nameEdit, authorEdit, bgmEdit, pointsEdit, seedEdit, xAdjustEdit, yAdjustEdit};
    for (int i = 0; i < fields.texts.size() && i < 7; ++i)
        edits[i]->setText(fields.texts.at(i));
    descriptionEdit->setPlainText(fields.description);
    difficultyWidget->setValue(fields.difficulty);
    difficultyWidget->update();
    QCheckBox* boxes[] = {visibleBox, unlockedBox, completedBox};
    for (int i = 0; i < fields.checks.size() && i < 3; ++i)
        boxes[i]->setChecked(fields.checks.at(i));
}
