/*
 * Stacks the filter field over the tool box and forwards each text change to the box.
 */
#include "palettepanel.h"

#include "toolbox.h"

#include <QLineEdit>
#include <QVBoxLayout>

PalettePanel::PalettePanel(QWidget* parent, ToolBox* box)
    : QWidget(parent)
    , filter(new QLineEdit(this))
    , box(box)
{
    filter->setPlaceholderText(QStringLiteral("Filter"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(filter);
    // Adding the box makes it the panel's child; the stretch gives it the spare height.
    layout->addWidget(box, 1);
    connect(filter, &QLineEdit::textChanged, box, [box](const QString& text) { box->filter(text); });
}
