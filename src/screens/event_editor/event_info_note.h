#pragma once

#include <QWidget>

class QLabel;

// The editor's note: an info symbol beside a caption on a rounded paper
// card, telling what a section needs or what another one already settles.
class EventInfoNote : public QWidget {
    Q_OBJECT
public:
    explicit EventInfoNote(const QString &text, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text;
};
