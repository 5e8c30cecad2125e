#pragma once

#include <QScrollArea>

class Canvas;

// The scroll area the canvas is shown in. When it changes size (the window is
// resized, a palette is docked or undocked) the map point at the centre of
// the view stays there.
class MapView : public QScrollArea
{
public:
    explicit MapView(QWidget* parent);
    void setCanvas(Canvas* canvas);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Canvas* canvas = nullptr;
    QSize shownSize; // the viewport's size when the view was last placed
};
