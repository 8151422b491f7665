#pragma once

#include "kit/button_row_list.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

// The buttons a row of the friends screen's lists can carry, drawn at the
// row's end in the order a list gives them.
enum class PersonControl { accept, more, decline, unblock };

// A row of the friends screen's lists: the person symbol, the name line in
// ink and the quiet detail line under it, on a 10-point rounded row, and the
// list's buttons at its end ("Accept" on green, the "…" of the row's menu,
// the decline mark, "Unblock" outlined). Every row of a list has the same
// buttons, so their boxes depend only on the row's box. Other people's names
// are drawn as isolated plain text.
class PersonRowDelegate : public ButtonRowDelegate {
    Q_OBJECT
public:
    PersonRowDelegate(QString symbol, QColor symbolColor, QList<PersonControl> controls, QObject *parent = nullptr);

    // The list's buttons, a button's number being its place here.
    const QList<PersonControl> &controls() const { return m_controls; }
    // That control's button number; -1 when the list's rows don't carry it.
    int buttonOf(PersonControl control) const { return int(m_controls.indexOf(control)); }
    QList<QRect> buttons(const QRect &row, const QModelIndex &index) const override;
    QString buttonToolTip(const QModelIndex &index, int button) const override;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The boxes of the buttons in a row drawn in `row`, in the order of `controls`.
    QList<QRect> controlBoxes(const QRect &row) const;
    int controlWidth(PersonControl control) const;
    void paintControl(QPainter &painter, PersonControl control, const QRect &box, bool pressed) const;

    QString m_symbol;
    QColor m_symbolColor;
    QList<PersonControl> m_controls;
    QList<int> m_controlWidths; // in the order of the controls
    // Made once: thousands of rows are measured and scrolled past.
    QFont m_nameFont;
    QFont m_detailFont;
    QFont m_buttonFont;
};
