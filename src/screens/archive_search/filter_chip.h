#pragma once

#include <QAbstractButton>

// A capsule that narrows the results to a year, or shows them all: brand
// blue with white bold text when chosen, a hairline-outlined card otherwise.
class FilterChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit FilterChip(const QString &text, QWidget *parent = nullptr);

    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont fontNow() const;

    bool m_chosen = false;
};
