#pragma once

#include <QLayout>
#include <QList>

// Lays its widgets out left to right at their size hints and starts a new
// line when the next one doesn't fit, so a result spanning many years keeps
// all its chips in view at any window width.
class ChipFlow : public QLayout {
public:
    explicit ChipFlow(int spacing, QWidget *parent = nullptr);
    ~ChipFlow() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in the rectangle (or only measures); gives the height used.
    int place(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
};
