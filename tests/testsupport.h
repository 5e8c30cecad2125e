#pragma once

#include <QByteArray>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class Canvas;

class MainWindow;
class QWidget;

namespace TestSupport {

// Changes into a fresh scratch folder that sees the generated artwork as img/
// and the stand-in game under testapp/, as the editor's working folder would.
// The folder lives as long as the returned object; the previous working
// directory is restored when it goes away.
class ScratchWorkdir
{
public:
    ScratchWorkdir();
    ~ScratchWorkdir();
    QString path() const;
    QString filePath(const QString& name) const;

private:
    QTemporaryDir dir;
    QString previous;
};

std::unique_ptr<ScratchWorkdir> enterScratchWorkdir();

// The generated working folder (artwork, stand-in game) of this build.
QString generatedWorkdir();
QString testDataPath(const QString& name);

// A small deterministic generator: a seeded session is the same in every run.
class Sequence
{
public:
    explicit Sequence(unsigned seed) : state(seed) {}
    // A number in [0, bound).
    int next(int bound)
    {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % unsigned(bound));
    }

private:
    unsigned state;
};

// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString& name);
// Writes bytes to the file; a failure fails the running test.
void writeFile(const QString& name, const QByteArray& bytes);

// The colour the widget shows at p (widget pixels), as grab() renders it.
QColor pixelAt(QWidget* widget, QPoint p);
// The first pixel, row by row, where two pictures of one size differ; (-1, -1)
// when none does.
QPoint firstDifferingPixel(const QImage& a, const QImage& b);

// What the canvas paints of view (its pixels) with every entity, as it paints
// it: zoomed out tile by tile, each under a clip of its own (Qt's raster
// engine starts a clipped line where the clip cuts it, so a line's pixels
// depend on the clip). RGB32, like culledView.
QImage everythingIn(Canvas* canvas, const QRect& view);
// What the canvas shows of view as it paints for the screen, in RGB32.
QImage culledView(Canvas* canvas, const QRect& view);

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QObject* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

// A shown main window, exposed, ready for real events.
std::unique_ptr<MainWindow> showMainWindow();

} // namespace TestSupport
