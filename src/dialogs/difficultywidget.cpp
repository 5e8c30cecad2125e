#include "difficultywidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtGlobal>

QImage DifficultyWidget::emptyStarImage;
QImage DifficultyWidget::fullStarImage;
QImage DifficultyWidget::hoverStarImage;

DifficultyWidget::DifficultyWidget(QWidget* parent, int value)
    : QWidget(parent)
{
    setValue(value);
    hoverValue = 0;
    resize(5 * starSize + starSize / 2, starSize);
    setMinimumSize(5 * starSize + starSize / 2, starSize);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
}

void DifficultyWidget::setValue(int value)
{
    value_ = value % 11;
}

void DifficultyWidget::loadImages()
{
    // A missing file leaves a null image, which paints nothing: the rating
    // still works, it just cannot be seen.
    emptyStarImage = QImage(QStringLiteral("img/star0.png"));
    fullStarImage = QImage(QStringLiteral("img/star1.png"));
    hoverStarImage = QImage(QStringLiteral("img/star2.png"));
}

void DifficultyWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    value_ = hoverValue;
    hoverValue = 0;
    repaint();
}

void DifficultyWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Each half star answers from three pixels before its left edge, so the
    // pointer need not reach a star's very edge to pick it.
    const int half = starSize / 2;
    const int x = qRound(event->localPos().x());
    hoverValue = qMin((x + half - 3) / half, 10);
    repaint();
}

void DifficultyWidget::leaveEvent(QEvent*)
{
    hoverValue = 0;
    repaint();
}

void DifficultyWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 5; ++i)
        painter.drawImage(i * starSize, 0, emptyStarImage);
    paintStars(painter, fullStarImage, value_);
    paintStars(painter, hoverStarImage, hoverValue);
}

void DifficultyWidget::paintStars(QPainter& painter, const QImage& star, int halfStars)
{
    // A negative rating (reduced from a file) draws no star at all.
    if (halfStars <= 0)
        return;
    for (int i = 0; i < halfStars / 2; ++i)
        painter.drawImage(i * starSize, 0, star);
    if (halfStars % 2 != 0)
        painter.drawImage(QPointF((halfStars / 2) * starSize, 0), star, QRectF(0, 0, starSize / 2, starSize));
}
