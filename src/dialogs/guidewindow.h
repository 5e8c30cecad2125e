#pragma once

#include <QWidget>

class QTextBrowser;

// The designer's guide in a window of its own beside the editor. The text is
// compiled into the editor, so it shows without a network or a browser.
class GuideWindow : public QWidget
{
    Q_OBJECT

public:
    explicit GuideWindow(QWidget* parent);

    QTextBrowser* browser() const { return text; }
    // The guide's Markdown source, as shipped.
    static QString guideText();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* text = nullptr; // child
};
