#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// One entry of a palette: the type's picture at half size, highlighted while selected.
class ToolItem : public QWidget
{
public:
    ToolItem(QWidget* box, int category, const QString& typeName, bool resizable);

    QString typeName() const { return typeName_; }
    int category() const { return category_; }
    bool isResizable() const { return resizable; }
    bool isSelected() const { return selected; }
    // The frame drawn over a selected entry's edge, in pixels.
    static constexpr int FrameWidth = 2;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

public:
    bool selected = false;
    bool resizable = false;
    QImage icon; // the picture at half its width and height
    // These two carry a suffix only because their accessors share their names.
    int category_ = 0;
    QString typeName_;
};
