#pragma once

#include <QStyledItemDelegate>

// Paints a friend's row as a rounded card: the choice mark, the avatar,
// "@" and the username over the e-mail, and "Tagged" for a friend already
// tagged, whose row is dimmed. Chosen rows are tinted green; the current row
// shows the gold focus ring while the keyboard moves through the list.
class FriendRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Rows lie this far apart.
    static constexpr int rowGap = 8;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
