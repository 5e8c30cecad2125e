#include "guidewindow.h"

#include <QFile>
#include <QKeyEvent>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

// Outside any namespace, as Q_INIT_RESOURCE requires: the guide lives in a
// static library, whose resources are registered only when asked for.
static void registerGuide()
{
    Q_INIT_RESOURCE(guide);
}

GuideWindow::GuideWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , text(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("Stage Crafter guide"));
    text->setOpenExternalLinks(false);
    text->setMarkdown(guideText());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    resize(640, 720);
    // A window of its own, closed the way a reader closes one (Escape, which
    // the text leaves alone, reaches keyPressEvent).
    QList<QKeySequence> closing{QKeySequence(Qt::CTRL + Qt::Key_W)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!closing.contains(key))
            closing.append(key);
    }
    for (const QKeySequence& key : qAsConst(closing))
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
}

void GuideWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString GuideWindow::guideText()
{
    registerGuide();
    QFile file(QStringLiteral(":/guide/guide.md"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The guide is missing from this build.");
    return QString::fromUtf8(file.readAll());
}
