#include "objectpropertiesdialog.h"

#include "entity.h"
#include "mapformat.h"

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

// No ':': the map loader refuses namespace prefixes, so a name with a colon
// would make the saved map impossible to open.
bool isNameStartChar(uint c)
{
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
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
    shown = entity->attributes;
    const QHash<QString, QString> applied = entity->appliedAttributes();
    for (auto it = applied.cbegin(); it != applied.cend(); ++it)
        shown.insert(it.key(), it.value());
    // By name, so that a row is found where the eye looks for it.
    QStringList names = shown.keys();
    names.sort();

    table.clear();
    table.verticalHeader()->hide();
    table.setColumnCount(2);
    table.setRowCount(names.size());
    table.setHorizontalHeaderLabels({QStringLiteral("attribute"), QStringLiteral("value")});
    for (int row = 0; row < names.size(); ++row) {
        table.setItem(row, 0, nameItem(names.at(row), false));
        table.setItem(row, 1, valueItem(shown.value(names.at(row))));
    }
}

void ObjectPropertiesDialog::addItem()
{
    const int row = table.rowCount();
    table.insertRow(row);
    QTableWidgetItem* name = nameItem(QString(), true);
    table.setItem(row, 0, name);
    table.setItem(row, 1, valueItem(QString()));
    // Ready to type, wherever the table was scrolled to.
    table.scrollToItem(name);
    table.setCurrentItem(name);
    table.setFocus();
    table.editItem(name);
}

bool ObjectPropertiesDialog::isWrittenFromObject(Entity* entity, const QString& name)
{
    // A creature's element keeps whatever it carries except these.
    if (entity->kind() == KindVontrel)
        return name == QLatin1String("type") || name == QLatin1String("x") || name == QLatin1String("y");
    return MapFormat::isFixedAttribute(name) || entity->writesOwnAttribute(name);
}

bool ObjectPropertiesDialog::refuse(int row, const QString& message)
{
    QMessageBox::warning(this, windowTitle(), message);
    table.setCurrentCell(row, 0);
    return false;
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

    // A row without a name has nothing to be stored under, and a row showing
    // what it showed at the start changes nothing; later rows win over
    // earlier ones of the same name.
    struct Change {
        int row;
        QString name;
        QString value;
    };
    QList<Change> changes;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString name = cellText(table, row, 0);
        const QString value = cellText(table, row, 1);
        if (!name.isEmpty() && !(shown.contains(name) && shown.value(name) == value))
            changes.append(Change{row, name, value});
    }

    // Check every name first: a refused table stores nothing, so the user can
    // correct it without half of it already in the entity.
    for (const Change& change : qAsConst(changes)) {
        if (!isValidAttributeName(change.name))
            return refuse(change.row, QStringLiteral("\"%1\" cannot be an attribute name: it must start with a letter "
                                                     "or '_' and hold only letters, digits, '.', '-' and '_'.")
                                          .arg(change.name));
        if (!entity->appliesAttribute(change.name) && isWrittenFromObject(entity, change.name))
            return refuse(change.row, QStringLiteral("\"%1\" cannot be set here: the map file takes it from the "
                                                     "object itself (move or resize the object on the canvas instead).")
                                          .arg(change.name));
    }

    if (changes.isEmpty())
        return true;
    auto store = [this, &changes] {
        for (const Change& change : qAsConst(changes)) {
            if (entity->appliesAttribute(change.name))
                entity->applyAttribute(change.name, change.value);
            else
                entity->attributes.insert(change.name, change.value);
        }
    };
    if (recordChange) {
        QStringList names;
        for (const Change& change : qAsConst(changes))
            names.append(change.name);
        names.removeDuplicates();
        recordChange(names, store);
    } else {
        store();
    }
    emit edited();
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
