#pragma once

#include "mapproperties.h"

#include <QDialog>

class Command;
#include <QStringList>
#include <functional>
#include <memory>

class DifficultyWidget;
class MapDocument;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// Edits a document's properties record. Showing the dialog shows the record;
// Ok writes what was typed into it as one change, Cancel leaves it.
class MapPropertiesDialog : public QDialog
{
public:
    // Edits document's record, or that of a document of its own when none is given.
    explicit MapPropertiesDialog(QWidget* parent, MapDocument* document = nullptr);
    ~MapPropertiesDialog() override;

    // The record with the widgets' contents in place of the fields they show.
    MapProperties properties() const;
    // Makes properties the document's record and shows it.
    void setProperties(const MapProperties& properties);
    // Shows the document's record as it is now.
    void refresh();

    // Only Ok keeps what was typed: Cancel, Escape and closing the window put
    // every field back as it was when the dialog was shown.
    void accept() override;
    void reject() override;
    // Takes the step that Ok makes when it keeps fields that differ from what
    // the dialog showed; without it, Ok writes the record directly.
    std::function<void(Command* command)> pushCommand;

    MapDocument* document() const { return document_; }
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
    std::unique_ptr<MapDocument> ownDocument;
    MapDocument* document_ = nullptr;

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
