#pragma once

#include "kit/brand_color.h"

#include <QBasicTimer>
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
    // A 2-point line of this colour around the fill; none while invalid.
    void setOutline(const QColor &color);
    // A symbol of the design drawn before the text in the label's colour.
    void setLeadingSymbol(const QString &name);
    QString leadingSymbol() const { return m_symbol; }
    // While busy, a spinner in the label's colour leads the text (in place of
    // the symbol), turning until the work ends.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QColor fillColor() const { return m_fill; }
    QColor labelColor() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qreal symbolSide() const;
    qreal symbolRoom() const; // the symbol or spinner and the space after it

    static constexpr QMargins m_padding{14, 11, 14, 11};

    QColor m_fill;
    QColor m_label;
    QColor m_outline;
    qreal m_radius = 12;
    QString m_symbol;
    bool m_busy = false;
    int m_spinnerStep = 0;
    QBasicTimer m_spinnerTimer;
};

// A sheet's full-width action: the design's symbol (none when empty) before
// the text, corner radius 12, at least 44 points tall, white with blue
// letters unless the sheet gives other colours.
FillButton *wideButton(const QString &text, const QString &symbol, const QString &objectName,
                       const QColor &fill = BrandColor::card(), const QColor &label = BrandColor::brandBlue());
