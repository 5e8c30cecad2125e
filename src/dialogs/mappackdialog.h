#pragma once

#include <QDialog>

class DifficultyWidget;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The form for a map pack's data. It stores nothing: Ok and Cancel only close it.
class MapPackDialog : public QDialog
{
public:
    explicit MapPackDialog(QWidget* parent);
    ~MapPackDialog() override;

    // Children of the dialog.
    QGridLayout* mainLayout = nullptr;
    QGridLayout* buttonLayout = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* authorLabel = nullptr;
    QLabel* difficultyLabel = nullptr;
    QLabel* descriptionLabel = nullptr;
    QLabel* pointsLabel = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLineEdit* authorEdit = nullptr;
    QTextEdit* descriptionEdit = nullptr;
    QLineEdit* pointsEdit = nullptr;
    DifficultyWidget* difficultyWidget = nullptr;
    QCheckBox* visibleBox = nullptr;
    QCheckBox* unlockedBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
