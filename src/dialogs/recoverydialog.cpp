/*
 * Shows one table row per recovery copy, with the copy's text beside a combo box, and lets the
 * user settle all of them before pressing Ok. The combo boxes hold the only record of the
 * decisions: the buttons write to them, a change handler keeps at most one on Restore, and
 * choices() reads them back in the order of the copies given.
 */
#include "recoverydialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

RecoveryDialog::RecoveryDialog(QWidget* parent, const QStringList& copies)
    : QDialog(parent)
    , table(new QTableWidget(copies.size(), 2, this))
    , discardAllButton(new QPushButton(QStringLiteral("Discard all"), this))
    , laterAllButton(new QPushButton(QStringLiteral("Later for all"), this))
    , okButton(new QPushButton(QStringLiteral("Ok"), this))
{
    setWindowTitle(QStringLiteral("Recovery copies"));
    auto* intro = new QLabel(QStringLiteral("Editors that did not close left these recovery copies. Restore opens "
                                            "one with its unsaved changes; Discard deletes it; Later keeps it for "
                                            "the next start."),
                             this);
    intro->setWordWrap(true);
    table->setHorizontalHeaderLabels({QStringLiteral("Copy"), QStringLiteral("Choice")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    for (int row = 0; row < copies.size(); ++row) {
        auto* item = new QTableWidgetItem(copies.at(row));
        item->setToolTip(copies.at(row));
        table->setItem(row, 0, item);
        auto* box = new QComboBox(table);
        // The item order must match the Choice enum, because indexes are cast to Choice and back
        // without a lookup.
        box->addItems({QStringLiteral("Restore"), QStringLiteral("Discard"), QStringLiteral("Later")});
        // A single copy is most likely the work just lost.
        box->setCurrentIndex(int(copies.size() == 1 ? Choice::Restore : Choice::Later));
        // Connected after the initial index is set, so filling the table never runs
        // keepOneRestore() while later rows still have no box.
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, row](int index) {
            if (Choice(index) == Choice::Restore)
                keepOneRestore(row);
        });
        table->setCellWidget(row, 1, box);
    }
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    connect(discardAllButton, &QPushButton::clicked, this, [this] { setAll(Choice::Discard); });
    connect(laterAllButton, &QPushButton::clicked, this, [this] { setAll(Choice::Later); });
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    okButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(discardAllButton);
    buttons->addWidget(laterAllButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    // Height grows by 30 per copy up to ten: 3 copies give 250, 10 or more give 460 and the table
    // scrolls.
    resize(720, 160 + 30 * qMin(copies.size(), 10));
}

QComboBox* RecoveryDialog::choiceBox(int row) const
{
    // The unchecked cast relies on the constructor putting a QComboBox in column 1 of every row.
    return static_cast<QComboBox*>(table->cellWidget(row, 1));
}

// Reads the boxes as they stand, whether the dialog was accepted or not.
QVector<RecoveryDialog::Choice> RecoveryDialog::choices() const
{
    QVector<Choice> chosen;
    for (int row = 0; row < table->rowCount(); ++row)
        chosen.append(Choice(choiceBox(row)->currentIndex()));
    return chosen;
}

void RecoveryDialog::setAll(Choice choice)
{
    for (int row = 0; row < table->rowCount(); ++row)
        choiceBox(row)->setCurrentIndex(int(choice));
}

// Setting a box to Later emits its change signal again, but the handler acts only on Restore, so
// this does not recurse.
void RecoveryDialog::keepOneRestore(int chosenRow)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (row != chosenRow && Choice(choiceBox(row)->currentIndex()) == Choice::Restore)
            choiceBox(row)->setCurrentIndex(int(Choice::Later));
    }
}
