#pragma once

#include "mapproperties.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class DifficultyWidget;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// Edits the open map's properties and holds them between reading and writing.
class MapPropertiesDialog : public QDialog
{
public:
    explicit MapPropertiesDialog(QWidget* parent);
    ~MapPropertiesDialog() override;

    // Takes the widgets' contents, stamps today's date and raises the version.
    MapProperties properties();
    void setProperties(const MapProperties& properties);

    // Only Ok keeps what was typed: Cancel, Escape and closing the window put
    // every field back as it was when the dialog was shown.
    void accept() override;
    void reject() override;
    // Called when Ok keeps fields that differ from what the dialog showed.
    std::function<void()> onEdited;

    // What was last transferred, plus the date, version and map format, which
    // no widget shows. Between transfers the widgets hold the editable fields.
    MapProperties values;
    // Children of the dialog. subLayout serves in turn for the adjustment row
    // and the button row.
    QGridLayout* mainLayout = nullptr;
    QGridLayout* subLayout = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* authorLabel = nullptr;
    QLabel* bgmLabel = nullptr;
    QLabel* difficultyLabel = nullptr;
    QLabel* descriptionLabel = nullptr;
    QLabel* pointsLabel = nullptr;
    QLabel* seedLabel = nullptr;
    QLabel* adjustmentLabel = nullptr;
    QLineEdit* seedEdit = nullptr;
    QLineEdit* xAdjustEdit = nullptr;
    QLineEdit* yAdjustEdit = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLineEdit* authorEdit = nullptr;
    QLineEdit* bgmEdit = nullptr;
    QLineEdit* pointsEdit = nullptr;
    QCheckBox* visibleBox = nullptr;
    QCheckBox* unlockedBox = nullptr;
    QCheckBox* completedBox = nullptr;
    DifficultyWidget* difficultyWidget = nullptr;
    QTextEdit* descriptionEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the widgets show, as typed.
    struct Fields {
        QStringList texts;
        QString description;
        int difficulty = 0;
        QList<bool> checks;
        bool operator==(const Fields& other) const;
    };
    Fields currentFields() const;
    void showFields(const Fields& fields);
    Fields shownFields;
};
