#pragma once

#include <QDialog>
#include <QStringList>
#include <QVector>

class QComboBox;
class QPushButton;
class QTableWidget;

// The recovery copies that editors which died left behind, all in one
// window: what to do with each, and buttons for all at once. One map is open
// at a time, so one copy at most is restored; the others wait.
class RecoveryDialog : public QDialog
{
public:
    enum class Choice { Restore, Discard, Later };

    // copies: one line each, naming the map by its whole path and when the
    // copy was taken.
    RecoveryDialog(QWidget* parent, const QStringList& copies);

    QVector<Choice> choices() const;
    void setAll(Choice choice);

    // Children of the dialog.
    QTableWidget* table = nullptr;
    QPushButton* discardAllButton = nullptr;
    QPushButton* laterAllButton = nullptr;
    QPushButton* okButton = nullptr;

private:
    QComboBox* choiceBox(int row) const;
    // A second Restore takes the first one's place.
    void keepOneRestore(int chosenRow);
};
