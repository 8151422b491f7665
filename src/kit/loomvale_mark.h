#pragma once

#include <QWidget>

// The brand's ring mark as a widget of a fixed square size. The sidebar, the
// home screen and the gates show it as LoomvaleMark, the settings page as
// LVMark: the same widget, drawn by BrandMark::paint.
class LoomvaleMark : public QWidget {
    Q_OBJECT
public:
    explicit LoomvaleMark(qreal size, bool onDark = false, QWidget *parent = nullptr);

    qreal markSize() const { return m_size; }
    bool onDark() const { return m_onDark; }
    void setOnDark(bool onDark);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
    bool m_onDark;
};

using LVMark = LoomvaleMark;
