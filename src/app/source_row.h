#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// A row of the "Where to search" card: an icon, a title with an optional
// subtitle, and trailing controls, on a paper-filled rounded rectangle.
class SourceRow : public QWidget {
    Q_OBJECT
public:
    SourceRow(const QString &glyph, const QString &title, QWidget *parent = nullptr);

    QLabel *subtitle() const { return m_subtitle; }
    void addTrailing(QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_subtitle = nullptr;
    QHBoxLayout *m_row = nullptr;
};
