#pragma once

#include <QAbstractButton>

class QLabel;

// The clickable head of the partial-match card: a question-mark disc, the
// title over its explanation line, and a chevron that says whether the card
// is open. The whole row takes clicks; Space and Return press it too.
class FoldHeader : public QAbstractButton {
    Q_OBJECT
public:
    explicit FoldHeader(const QString &subtitle, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setExpanded(bool expanded);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_title;
    bool m_expanded = false;
};
