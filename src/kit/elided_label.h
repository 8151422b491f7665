#pragma once

#include <QLabel>

// One line of someone else's text that may be any length: it shows as much
// as its width allows, isolated (`isolatedText`) and cut with "…", and a cut
// text is whole in the tool tip. Its layout may make it as narrow as a few
// letters, so a long name never makes a page wider.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode = Qt::ElideRight, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showFitting();

    Qt::TextElideMode m_mode;
    QString m_full;
};
