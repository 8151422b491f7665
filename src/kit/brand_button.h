#pragma once

#include <QPushButton>

class QKeyEvent;

// Clicks a focused, enabled button on Return or Enter and says whether it did;
// the kit's buttons call it from their key handling.
bool pressOnReturn(QAbstractButton &button, QKeyEvent *event);

// A push button drawn in one of the brand's styles. It stays a QPushButton, so
// every one takes the keyboard focus in tab order; the focused one answers
// Return and Enter as on every desktop (`pressOnReturn`), and inside a sheet
// the default one answers them while the focus is on something else. Like the
// design, the styles draw the pressed state and no disabled look; a disabled
// button simply doesn't click.
class BrandButton : public QPushButton {
    Q_OBJECT
public:
    enum class Style {
        Primary,   // white Archivo 14 semibold on brand blue, the main action
        Secondary, // brand-blue Archivo 14 semibold on a card outlined in brand blue
        Link,      // brand-blue Archivo 12 semibold text, no chrome
        Capsule,   // ink Archivo 13 semibold on a paper capsule with a hairline outline
        DashedAdd, // brand-blue Archivo 14 semibold, left-aligned, in a dashed brand-blue outline
    };

    explicit BrandButton(Style style, const QString &text, QWidget *parent = nullptr);

    Style style() const { return m_style; }
    // Space between the label and the button's edge.
    QMargins padding() const;
    // A symbol of the design drawn before the text in the label's colour;
    // empty for none.
    void setSymbol(const QString &name);
    QString symbol() const { return m_symbol; }
    // How opaque the button is drawn while disabled; fully, unless a screen
    // fades its main action while it can't run.
    void setDisabledOpacity(qreal opacity);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void paintFace(QPainter &painter) const;
    qreal symbolSide() const;
    int symbolSpacing() const;

    Style m_style;
    qreal m_disabledOpacity = 1.0;
    QString m_symbol;
};
