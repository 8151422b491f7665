#pragma once

#include <QColor>
#include <QPushButton>

// A full-width button that draws its own rounded fill and label in the
// colours its screen gives it (a white start button, a blue or green Save,
// the sign-in button). The screen sets the
// colours for each state; the button adds only the pressed tint and the
// keyboard focus ring. Focused, it answers Return like the kit's other buttons.
class FillButton : public QPushButton {
    Q_OBJECT
public:
    explicit FillButton(const QString &text, QWidget *parent = nullptr);

    void setColors(const QColor &fill, const QColor &label);
    void setCornerRadius(qreal radius);
    // A glyph drawn before the text in the label's colour, as the design's symbols are.
    void setLeadingGlyph(const QString &glyph);

    QColor fillColor() const { return m_fill; }
    QColor labelColor() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString labelText() const;

    static constexpr QMargins m_padding{14, 11, 14, 11};

    QColor m_fill;
    QColor m_label;
    qreal m_radius = 12;
    QString m_glyph;
};
