#include "objectpropertiesdialog.h"

#include "entity.h"

#include <QDialogButtonBox>
#include <QDomDocument>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
bool inRanges(uint c, std::initializer_list<std::pair<uint, uint>> ranges)
{
    for (const auto& range : ranges) {
        if (c >= range.first && c <= range.second)
            return true;
    }
    return false;
}

bool isNameStartChar(uint c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
        || inRanges(c, {{0xC0, 0xD6}, {0xD8, 0xF6}, {0xF8, 0x2FF}, {0x370, 0x37D}, {0x37F, 0x1FFF},
                        {0x200C, 0x200D}, {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF},
                        {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}, {0x10000, 0xEFFFF}});
}

bool isNameChar(uint c)
{
    return isNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
        || inRanges(c, {{0x300, 0x36F}, {0x203F, 0x2040}});
}

QTableWidgetItem* nameItem(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

QTableWidgetItem* valueItem(const QString& text)
{
    return nameItem(text, true);
}

QString cellText(const QTableWidget& table, int row, int column)
{
    const QTableWidgetItem* item = table.item(row, column);
    return item ? item->text() : QString();
}
} // namespace

ObjectPropertiesDialog::ObjectPropertiesDialog(QWidget* parent, Entity* entity)
    : QDialog(parent)
    , entity(entity)
{
    setWindowTitle(QStringLiteral("Object Properties - ") + entity->typeName());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&table, 1);

    auto* buttons = new QDialogButtonBox(Qt::Horizontal, this);
    QPushButton* newButton = buttons->addButton(QStringLiteral("New"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(newButton, &QPushButton::clicked, this, &ObjectPropertiesDialog::addItem);
    connect(buttons, &QDialogButtonBox::accepted, this, &ObjectPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ObjectPropertiesDialog::reject);
    layout->addWidget(buttons, 0);

    fillTable();
}

ObjectPropertiesDialog::~ObjectPropertiesDialog()
{
    // The table is a member: take it out of the layout before it goes, so the
    // layout never holds a widget that no longer exists.
    if (QLayout* own = layout())
        own->removeWidget(&table);
}

void ObjectPropertiesDialog::fillTable()
{
    table.clear();
    table.verticalHeader()->hide();
    table.setColumnCount(2);
    table.setRowCount(entity->attributes.size());
    table.setHorizontalHeaderLabels({QStringLiteral("attribute"), QStringLiteral("value")});
    int row = 0;
    for (auto it = entity->attributes.cbegin(); it != entity->attributes.cend(); ++it, ++row) {
        table.setItem(row, 0, nameItem(it.key(), false));
        table.setItem(row, 1, valueItem(it.value()));
    }
}

void ObjectPropertiesDialog::addItem()
{
    const int row = table.rowCount();
    table.insertRow(row);
    table.setItem(row, 0, nameItem(QString(), true));
    table.setItem(row, 1, valueItem(QString()));
}

bool ObjectPropertiesDialog::isValidAttributeName(const QString& text)
{
    const QVector<uint> chars = text.toUcs4();
    if (chars.isEmpty() || !isNameStartChar(chars.first()))
        return false;
    for (int i = 1; i < chars.size(); ++i) {
        if (!isNameChar(chars.at(i)))
            return false;
    }
    // Our own map reader follows the older character tables of XML and turns
    // down a few names the current production allows (a middle dot inside, for
    // one). A map it could not open again would be lost, so it has the last word.
    QDomDocument probe;
    return probe.setContent(QStringLiteral("<e %1=\"\"/>").arg(text));
}

bool ObjectPropertiesDialog::writeBack()
{
    // A cell being typed into still holds its text in the editor.
    table.setCurrentItem(nullptr);

    // Check every name first: a refused table stores nothing, so the user can
    // correct it without half of it already in the entity.
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString name = cellText(table, row, 0);
        if (name.isEmpty() || isValidAttributeName(name))
            continue;
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("\"%1\" cannot be an attribute name: it must start with a letter, "
                                            "'_' or ':' and hold only letters, digits, '.', '-', '_' and ':'.")
                                 .arg(name));
        table.setCurrentCell(row, 0);
        return false;
    }
    // A row without a name has nothing to be stored under; later rows win
    // over earlier ones of the same name.
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString name = cellText(table, row, 0);
        if (!name.isEmpty())
            entity->attributes.insert(name, cellText(table, row, 1));
    }
    return true;
}

void ObjectPropertiesDialog::accept()
{
    if (!writeBack())
        return;
    QDialog::accept();
    deleteLater();
}

void ObjectPropertiesDialog::reject()
{
    QDialog::reject();
    deleteLater();
}
