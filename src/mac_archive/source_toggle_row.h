#pragma once

#include <QAbstractButton>

class QHBoxLayout;
class QLabel;

// One place to search as a row the user clicks (or presses Space on) to
// switch it: a check mark, the place's glyph, its title and an optional
// subtitle, on a rounded tint that turns gold while it is selected. A row
// that can't be used is dimmed and doesn't click.
class SourceToggleRow : public QAbstractButton {
    Q_OBJECT
public:
    SourceToggleRow(const QString &glyph, const QString &title, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Empty hides the subtitle.
    void setSubtitle(const QString &subtitle);
    QString subtitle() const;
    // A widget shown after the title, such as a get-ready status.
    void addTrailing(QWidget *widget);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_selected = false;
    QWidget *m_check = nullptr;
    QLabel *m_subtitle = nullptr;
    QHBoxLayout *m_row = nullptr;
};
