#include "guidewindow.h"

#include <QFile>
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
}

QString GuideWindow::guideText()
{
    registerGuide();
    QFile file(QStringLiteral(":/guide/guide.md"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The guide is missing from this build.");
    return QString::fromUtf8(file.readAll());
}
