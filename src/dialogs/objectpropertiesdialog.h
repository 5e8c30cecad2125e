#pragma once

#include <QDialog>
#include <QTableWidget>
#include <functional>

class Entity;

// The free attributes of one entity as a table of names and values, listed by
// name, with the few that the entity keeps in fields of its own (a trophy's
// name). Existing names are fixed; rows added with "New" take a name of their
// own. Ok writes the table into the entity, Cancel leaves it alone; the dialog
// deletes itself either way.
class ObjectPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    ObjectPropertiesDialog(QWidget* parent, Entity* entity);
    ~ObjectPropertiesDialog() override;

    void fillTable();
    // Stores every row with a name into the entity. Refuses, with a message and
    // without storing anything, when a name could not be written to a map file;
    // returns whether it stored the table.
    bool writeBack();

    // Whether text is an XML Name that the map reader accepts, so that it can
    // stand as an attribute name in a map file that opens again.
    static bool isValidAttributeName(const QString& text);
    // Whether the map file takes this name from the entity itself, so that a
    // free attribute of that name would be lost or would override what the
    // canvas shows.
    static bool isWrittenFromObject(Entity* entity, const QString& name);

signals:
    // Ok stored something that differs from what the dialog showed.
    void edited();

public slots:
    void addItem();
    void accept() override;
    void reject() override;

public:
    Entity* entity = nullptr; // not owned; outlives the modal dialog
    QTableWidget table;
    // Runs store, which writes the attributes `names` into the entity, as one
    // step of the history; without it the table is stored directly.
    std::function<void(const QStringList& names, const std::function<void()>& store)> recordChange;

private:
    bool refuse(int row, const QString& message);
    QHash<QString, QString> shown; // what each existing row showed
};
