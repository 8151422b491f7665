#pragma once

#include <QColor>
#include <QWidget>

// A rounded surface in one colour, the box a screen sets a note in; a
// translucent tint can lie over a base colour of its own (a tint over the
// white card). Screens lay out their content inside it.
class FilledPanel : public QWidget {
    Q_OBJECT
public:
    FilledPanel(const QColor &fill, qreal cornerRadius, QWidget *parent = nullptr);

    // Painted under the fill; none while invalid.
    void setBase(const QColor &base);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_base;
    qreal m_cornerRadius;
};
