/*
 * Gives the tests a working folder of their own, small file helpers and ways to look at what a
 * widget paints. The scratch folder changes two things the whole process shares, the current
 * directory and the image cache, so only one should be in use at a time.
 */
#include "testsupport.h"

#include "canvas.h"
#include "imagecache.h"
#include "mainwindow.h"

#include <QDir>
#include <QPainter>
#include <QFile>
#include <QTest>

namespace TestSupport {

ScratchWorkdir::ScratchWorkdir()
    : previous(QDir::currentPath())
{
    const QString source = generatedWorkdir();
    QFile::link(source + QStringLiteral("/img"), dir.filePath(QStringLiteral("img")));
    QDir(dir.path()).mkpath(QStringLiteral("testapp/xml/maps"));
    // Must follow mkpath: the link can only be created once testapp/ exists.
    QFile::link(source + QStringLiteral("/testapp/vontrel.exe"), dir.filePath(QStringLiteral("testapp/vontrel.exe")));
    QDir::setCurrent(dir.path());
    ImageCache::clear();
    Canvas::setScale(1.0);
}

ScratchWorkdir::~ScratchWorkdir()
{
    // This body runs before the member dir is destroyed, so the process has left the folder by the
    // time QTemporaryDir removes it.
    QDir::setCurrent(previous);
    ImageCache::clear();
}

QString ScratchWorkdir::path() const { return dir.path(); }
QString ScratchWorkdir::filePath(const QString& name) const { return dir.filePath(name); }

std::unique_ptr<ScratchWorkdir> enterScratchWorkdir()
{
    return std::make_unique<ScratchWorkdir>();
}

QString generatedWorkdir()
{
    return QStringLiteral(STAGECRAFTER_WORKDIR);
}

QString testDataPath(const QString& name)
{
    return QStringLiteral(STAGECRAFTER_TESTDATA) + QLatin1Char('/') + name;
}

QByteArray readFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    // These macros return from writeFile only. The test is marked as failed, but the caller
    // carries on with its next statement.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(name));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QColor pixelAt(QWidget* widget, QPoint p)
{
    return QColor(widget->grab(QRect(p, QSize(1, 1))).toImage().pixel(0, 0));
}

QPoint firstDifferingPixel(const QImage& a, const QImage& b)
{
    // The loops follow a's size, so b must not be smaller.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

std::unique_ptr<MainWindow> showMainWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->show();
    // A window that is not exposed in time only causes a warning; the caller gets it all the same.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("main window was not exposed");
    return window;
}


QImage everythingIn(Canvas* canvas, const QRect& view)
{
    canvas->cullPainting = false;
    QImage whole(view.size(), QImage::Format_RGB32);
    if (Canvas::scale() >= 1.0) {
        whole = canvas->grab(view).toImage().convertToFormat(QImage::Format_RGB32);
    } else {
        const int side = TileCache::TileSide;
        QPainter painter(&whole);
        // Rounds down to the tile grid: were the side 256, a view from 300 would start at tile
        // 256. That tile is drawn at 256 - 300 = -44, and the painter cuts off what lies outside
        // the picture.
        for (int top = view.top() / side * side; top <= view.bottom(); top += side) {
            for (int left = view.left() / side * side; left <= view.right(); left += side) {
                const QRect tile = QRect(left, top, side, side) & canvas->rect();
                painter.drawImage(tile.topLeft() - view.topLeft(), canvas->grab(tile).toImage());
            }
        }
    }
    // Set to true whatever it was before, so later grabs such as culledView cull again.
    canvas->cullPainting = true;
    return whole;
}

QImage culledView(Canvas* canvas, const QRect& view)
{
    return canvas->grab(view).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace TestSupport
