#pragma once

#include <QFont>
#include <QStyledItemDelegate>

class Clock;
class NotificationListModel;

// A notice's row: the type's symbol, the message (in ink while it waits to
// be seen, muted once it has been), how long ago it came and whether it asks
// for an answer, and the status mark at the end. The first row of each part
// of the inbox carries the part's header above it. Messages are other
// people's text, drawn plain and isolated.
class NotificationRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    NotificationRowDelegate(const NotificationListModel &model, const Clock &clock, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const NotificationListModel &m_model;
    const Clock &m_clock;
    // Made once: thousands of rows are measured and scrolled past.
    QFont m_messageFont;
    QFont m_detailFont;
    QFont m_headerFont;
    QFont m_countFont;
    int m_linesHeight; // the message and the line under it
};
