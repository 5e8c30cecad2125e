// The main window's clipboard commands: Copy, Cut, Paste and Duplicate.
#include "mainwindow.h"

#include "canvas.h"
#include "commanddeleteentity.h"
#include "commandpasteentities.h"
#include "dummyentity.h"
#include "mapfragment.h"
#include "mapmath.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

QString objectsText(int count)
{
    return count == 1 ? QStringLiteral("1 object") : QStringLiteral("%1 objects").arg(count);
}

// Connectors add nothing to the bounds, so a list of nothing else gives a null rectangle: left and
// top 0, width and height 0. pasteFragment then places the entries as if they were a point at the
// origin.
QRect boundsOf(const QVector<Entity*>& entries)
{
    QRect bounds;
    for (Entity* e : entries) {
        // United with a null rectangle, a rectangle stays as it is, so the first object sets the
        // bounds instead of stretching them to the origin.
        if (e->kind() != KindConnector)
            bounds = bounds.united(standsFor(e)->rect());
    }
    return bounds;
}

} // namespace

// Returns false, with the clipboard untouched, when no object is selected; onCut relies on that to
// delete nothing it has not copied.
bool MainWindow::copySelection(const QString& done)
{
    const MapFragment::Written written = MapFragment::write(document);
    if (written.objects == 0) {
        showStatus(QStringLiteral("Nothing to copy: no object is selected"));
        return false;
    }
    auto* data = new QMimeData;
    // The same text goes out twice: under the editor's own type, which onPaste looks for first,
    // and as plain text for other programs.
    data->setData(MapFragment::MimeType, written.text);
    data->setText(QString::fromUtf8(written.text));
    // The clipboard takes ownership of the data, which must not be used or deleted afterwards.
    QApplication::clipboard()->setMimeData(data);
    QString status = QStringLiteral("%1 %2").arg(done, objectsText(written.objects));
    if (written.linksLeftOut > 0)
        status += QStringLiteral("; %1 to objects outside the copy left out")
                      .arg(written.linksLeftOut == 1 ? QStringLiteral("1 link")
                                                     : QStringLiteral("%1 links").arg(written.linksLeftOut));
    showStatus(status);
    return true;
}

void MainWindow::onCopy()
{
    if (canvas->gestureInProgress())
        return;
    copySelection(QStringLiteral("Copied"));
}

void MainWindow::onCut()
{
    if (canvas->gestureInProgress()) {
        canvas->abandonGesture();
        return;
    }
    if (!copySelection(QStringLiteral("Cut")))
        return;
    // A command without entities is deleted here rather than pushed, so that Undo never offers a
    // step that does nothing.
    auto* command = new CommandDeleteEntity(&document, document.selection);
    command->verb = QStringLiteral("Cut");
    if (command->entities.isEmpty()) {
        delete command;
        return;
    }
    pushCommand(command);
}

void MainWindow::onPaste()
{
    if (canvas->gestureInProgress())
        return;
    // The clipboard may give a null pointer, hence the tests below. Plain text is accepted too and
    // left to MapFragment::read to judge.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QByteArray text;
    if (data && data->hasFormat(MapFragment::MimeType))
        text = data->data(MapFragment::MimeType);
    else if (data && data->hasText())
        text = data->text().toUtf8();
    if (text.trimmed().isEmpty()) {
        showStatus(QStringLiteral("Nothing pasted: the clipboard holds no map objects"));
        return;
    }
    pasteFragment(text, QStringLiteral("Paste"), canvas->pointerOnMap());
}

void MainWindow::onDuplicate()
{
    if (canvas->gestureInProgress())
        return;
    // Takes the same way through text as Copy and Paste but leaves the clipboard as it was.
    // Without a pointer the copies land beside their originals.
    const MapFragment::Written written = MapFragment::write(document);
    if (written.objects == 0) {
        showStatus(QStringLiteral("Nothing to duplicate: no object is selected"));
        return;
    }
    pasteFragment(written.text, QStringLiteral("Duplicate"), std::nullopt);
}

void MainWindow::pasteFragment(const QByteArray& text, const QString& verb, std::optional<QPoint> pointer)
{
    QVector<Entity*> entries;
    QString error;
    if (!MapFragment::read(text, entries, error)) {
        showStatus(QStringLiteral("Nothing pasted: %1").arg(error));
        return;
    }
    // Centred under the pointer, or one grid step right and down of where
    // the objects were; on the grid when it is used. The text has them at
    // the numbers of a file, which this map's file offset turns into its own.
    const QRect bounds = boundsOf(entries);
    const QPoint offset = document.fileOffset();
    const int step = canvas->gridSize();
    // Worked in 64 bits, since coordinates near the limits of int would overflow. With left 100,
    // file offset 20 and step 32 this gives 100 - 20 + 32 = 112, a dx of 12 below when the grid is
    // off.
    qint64 left = bounds.left() - qint64(offset.x()) + step;
    qint64 top = bounds.top() - qint64(offset.y()) + step;
    if (pointer) {
        left = pointer->x() - qint64(bounds.width()) / 2;
        top = pointer->y() - qint64(bounds.height()) / 2;
    }
    int x = MapMath::clampToInt(left);
    int y = MapMath::clampToInt(top);
    if (canvas->useGrid()) {
        x = MapMath::snapTowardZero(x, step);
        y = MapMath::snapTowardZero(y, step);
    }
    // Measured from the bounds as read, so one shift covers both the file offset and the new
    // place. Every entry moves by the same amount, which keeps their arrangement.
    const int dx = MapMath::clampToInt(qint64(x) - bounds.left());
    const int dy = MapMath::clampToInt(qint64(y) - bounds.top());
    for (Entity* e : qAsConst(entries))
        e->moveBy(dx, dy);
    auto* command = new CommandPasteEntities(&document, entries, verb);
    // Counted before the push hands the command to the history.
    const int count = command->objects().size();
    pushCommand(command);
    showStatus(QStringLiteral("%1 %2").arg(verb == QLatin1String("Paste") ? QStringLiteral("Pasted")
                                                                           : QStringLiteral("Duplicated"),
                                          objectsText(count)));
}
