#pragma once

#include "kit/button_row_list.h"

// The rows of the administrators' screen, drawn by delegates so lists of
// thousands of requests stay smooth; each row's buttons are laid out here and
// pressed through `ButtonRowList`. Rows show other people's text (names,
// addresses, phone numbers, handles) as plain text.
class BetaRowDelegate : public ButtonRowDelegate {
    Q_OBJECT
public:
    using ButtonRowDelegate::ButtonRowDelegate;

protected:
    // The ring around the row's button that holds the keyboard focus.
    static void paintFocus(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                           const QList<QRect> &boxes);
};

// An owner's access request: name, source badge, address, handle and phone;
// "Approve" (button 0) and dismiss (button 1).
class OwnerRequestDelegate : public BetaRowDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 68;
    enum Button { approveButton, dismissButton };
    using BetaRowDelegate::BetaRowDelegate;

    QList<QRect> buttons(const QRect &row, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A seat request: archive, owner, counts; "+10", "+25", "+50" (buttons 0 to 2,
// each missing when its raise wouldn't fit) and dismiss (button 3).
class SeatRequestDelegate : public BetaRowDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 100;
    static constexpr int dismissButton = 3;
    using BetaRowDelegate::BetaRowDelegate;

    QList<QRect> buttons(const QRect &row, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// An address of the allow-list with its remove button (button 0).
class AllowListDelegate : public BetaRowDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 36;
    using BetaRowDelegate::BetaRowDelegate;

    QList<QRect> buttons(const QRect &row, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
