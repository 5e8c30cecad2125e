#pragma once

class QDialog;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Pieces the map properties form and the map pack form are built from alike.

// A line edit showing value that takes whole numbers from 0 to top; the
// validator is the edit's child.
QLineEdit* numberEdit(int value, int top, QWidget* parent);

// Ok and Cancel side by side in a small grid of their own, for the caller to
// place; Ok accepts the dialog and Cancel rejects it.
QGridLayout* okCancelGrid(QDialog* dialog, QPushButton* okButton, QPushButton* cancelButton);
