#include "mappropertiesdialog.h"

// Placeholder until the properties dialog is built: holds the values only.
MapPropertiesDialog::MapPropertiesDialog(QWidget* parent)
    : QDialog(parent)
{
    values.date = QDate::currentDate();
}

MapPropertiesDialog::~MapPropertiesDialog() = default;

MapProperties MapPropertiesDialog::properties()
{
    values.date = QDate::currentDate();
    ++values.version;
    return values;
}

void MapPropertiesDialog::setProperties(const MapProperties& properties)
{
    values = properties;
}
