/*
 * Builds the pack form in one pass: the widgets are made first as children of the dialog, then a
 * grid places them, labels in column 0 and fields in column 1. Nothing typed is read back here,
 * and the only limit on input is the one numberEdit puts on the points.
 */
#include "mappackdialog.h"

#include "dialogform.h"
#include "difficultywidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

MapPackDialog::MapPackDialog(QWidget* parent)
    : QDialog(parent)
{
    nameLabel = new QLabel(QStringLiteral("Pack name:"), this);
    authorLabel = new QLabel(QStringLiteral("Author:"), this);
    difficultyLabel = new QLabel(QStringLiteral("Difficulty:"), this);
    descriptionLabel = new QLabel(QStringLiteral("Description:"), this);
    pointsLabel = new QLabel(QStringLiteral("Points needed:"), this);
    // Tab visits widgets in the order they are built, so the description comes right after the
    // author although it sits near the bottom.
    nameEdit = new QLineEdit(this);
    authorEdit = new QLineEdit(this);
    descriptionEdit = new QTextEdit(this);
    pointsEdit = numberEdit(100, 10000, this);
    difficultyWidget = new DifficultyWidget(this, 0);
    visibleBox = new QCheckBox(QStringLiteral("visible"), this);
    unlockedBox = new QCheckBox(QStringLiteral("unlocked"), this);
    okButton = new QPushButton(QStringLiteral("Ok"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    mainLayout = new QGridLayout;
    mainLayout->addWidget(nameLabel, 0, 0);
    mainLayout->addWidget(nameEdit, 0, 1);
    mainLayout->addWidget(authorLabel, 1, 0);
    mainLayout->addWidget(authorEdit, 1, 1);
    mainLayout->addWidget(difficultyLabel, 2, 0);
    mainLayout->addWidget(difficultyWidget, 2, 1);
    mainLayout->addWidget(pointsLabel, 4, 0);
    mainLayout->addWidget(pointsEdit, 4, 1);
    mainLayout->addWidget(visibleBox, 5, 1);
    mainLayout->addWidget(unlockedBox, 6, 1);
    // Top alignment keeps the label level with the first line of the tall text box.
    mainLayout->addWidget(descriptionLabel, 7, 0, Qt::AlignTop);
    mainLayout->addWidget(descriptionEdit, 7, 1);
    buttonLayout = okCancelGrid(this, okButton, cancelButton);
    mainLayout->addLayout(buttonLayout, 8, 1);

    // The dialog takes over mainLayout here, and with it the nested button grid.
    setLayout(mainLayout);
    setWindowTitle(QStringLiteral("Create map pack"));
    setModal(true);
}

MapPackDialog::~MapPackDialog() = default;
