#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Lays its items out left to right and wraps them into rows as the width allows.
class FlowLayout : public QLayout
{
public:
    FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing);
    FlowLayout(int margin, int hSpacing, int vSpacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The gaps actually used: the stored ones, or the parent's when negative.
    int horizontalSpacing() const;
    int verticalSpacing() const;

    QList<QLayoutItem*> items; // owned
    int hSpacing = -1;
    int vSpacing = -1;

private:
    // Arranges the items into rect, placing them only when asked; returns the height used.
    int arrange(const QRect& rect, bool place) const;
    int parentSpacing(QStyle::PixelMetric metric) const;
};
