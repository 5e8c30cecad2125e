// libFuzzer target: any input the map loader accepts is read into the editor,
// saved, read again and saved again. The saved text must load, the second
// save must be the first byte for byte (raised from the same version), and
// each must be the text of the document with its coordinates shifted in
// place. Run by scripts/fuzz; findings become fixtures in tests/data/fuzz.
#include "canvas.h"
#include "mainwindow.h"
#include "mapfile.h"
#include "mappropertiesdialog.h"

#include <QApplication>
#include <QByteArray>
#include <QDomDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

MainWindow* editor = nullptr;

[[noreturn]] void finding(const char* what, const QByteArray& first, const QByteArray& second)
{
    std::fprintf(stderr, "%s\n--- first save ---\n%s\n--- second ---\n%s\n", what, first.constData(), second.constData());
    std::abort();
}

QByteArray save()
{
    // As Save writes it, the coordinates shifted while the text is written.
    const int version = editor->mapPropertiesDialog->values.version;
    QByteArray text;
    QString problem;
    // Whatever the loader let in can be written.
    if (!MapFile::mapText(editor->document, text, &problem))
        finding(qPrintable(QStringLiteral("a map that opened could not be saved: ") + problem), QByteArray(), QByteArray());
    // The same properties again: the document shifted in place must read the same.
    editor->mapPropertiesDialog->values.version = version;
    QDomDocument document;
    MapFile::buildDocument(editor->document, document);
    const QByteArray shifted = MapFile::documentText(document);
    if (shifted != text)
        finding("the text shifted while written differs from the document shifted in place", text, shifted);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives as long as the process: libFuzzer never returns from its loop.
    static QApplication app(*argc, *argv);
    editor = new MainWindow;
    editor->showFileError = [](const QString&, const QString&) {};
    // The reader centres in the canvas's height, as in the editor.
    editor->canvas->resize(editor->canvas->sizeHint());
    // The inputs are small; the loader need not allow for 64 MiB.
    editor->mapFile.maxFileSize = 1024 * 1024;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MapFile& file = editor->mapFile;
    QDomDocument document;
    if (!file.parse(QByteArray(reinterpret_cast<const char*>(data), int(size)), document))
        return 0;
    editor->history.clear();
    editor->canvas->readMap(document);
    const int version = editor->mapPropertiesDialog->values.version;
    const QByteArray first = save();

    QDomDocument reread;
    if (!file.parse(first, reread))
        finding(qPrintable(QStringLiteral("the saved map does not load: ") + file.error().describe()), first, QByteArray());
    editor->canvas->readMap(reread);
    editor->mapPropertiesDialog->values.version = version;
    const QByteArray second = save();
    if (second != first)
        finding("the second save differs from the first", first, second);
    return 0;
}
