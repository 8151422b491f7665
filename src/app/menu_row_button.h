#pragma once

#include "app/menu_rows.h"

#include <QAbstractButton>

// One sidebar row: the tinted icon, title and optional subtitle, the red
// count capsule at the end, and for the shown pane a card fill with a gold
// bar at the leading edge. The whole rounded rectangle takes the click.
class MenuRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MenuRowButton(const MenuRow &row, QWidget *parent = nullptr);

    const MenuRow &row() const { return m_row; }
    void setRow(const MenuRow &row);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Room for the title and subtitle, between the icon and the count capsule.
    int textWidth() const;
    // The whole title as a tool tip when the row cuts it.
    void updateToolTip();

    MenuRow m_row;
};
