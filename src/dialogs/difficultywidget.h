#pragma once

#include <QImage>
#include <QWidget>

// A row of five stars that shows a rating in half stars and lets the user pick
// one with the mouse: the stars under the pointer preview the rating a click
// would set.
class DifficultyWidget : public QWidget
{
public:
    DifficultyWidget(QWidget* parent, int value);

    int value() const { return value_; }
    // Reduces to the range of a rating by the remainder of division by 11,
    // which keeps the sign of the given value. Does not repaint.
    void setValue(int value);

    // Loads the three star images that every instance shares; called once,
    // before the first widget is built, from the working folder's img/.
    static void loadImages();

    static const int starSize = 16;
    static QImage emptyStarImage;
    static QImage fullStarImage;
    static QImage hoverStarImage;

    // The rating in half stars. Named value in the design; the suffix only
    // keeps it apart from the accessor.
    int value_ = 0;
    // The rating under the pointer, shown as a preview; 0 when there is none.
    int hoverValue = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static void paintStars(QPainter& painter, const QImage& star, int halfStars);
};
