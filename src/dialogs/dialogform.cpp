/*
 * Builds ready-wired form parts: a number field with a limit on typing, and an Ok/Cancel row tied
 * to its dialog.
 */
#include "dialogform.h"

#include "boundedintvalidator.h"

#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

QLineEdit* numberEdit(int value, int top, QWidget* parent)
{
    // The validator judges typing, not text set by code, so a value outside 0 to top still shows.
    auto* edit = new QLineEdit(QString::number(value), parent);
    edit->setValidator(new BoundedIntValidator(0, top, edit));
    return edit;
}

QGridLayout* okCancelGrid(QDialog* dialog, QPushButton* okButton, QPushButton* cancelButton)
{
    // The grid has no parent yet; adding it to another layout hands over its ownership.
    auto* grid = new QGridLayout;
    grid->addWidget(okButton, 0, 0);
    grid->addWidget(cancelButton, 0, 1);
    QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    return grid;
}
