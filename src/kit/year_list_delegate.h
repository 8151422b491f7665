#pragma once

#include <QStyledItemDelegate>

// Paints a year-grouped list: section headers (year, count, badge, chevron)
// and entries as hairline-outlined cards. Screens that need another entry
// layout subclass it and override paintEntry and entrySize.
class YearListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int spacing = 8; // between the list's children

    explicit YearListDelegate(QObject *parent = nullptr);

    // Entries show a selection mark (for lists the user picks from).
    void setShowsSelection(bool shows) { m_showsSelection = shows; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    virtual void paintEntry(QPainter &painter, const QRectF &card, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const;
    virtual int entryHeight() const;

private:
    void paintHeader(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const;

    bool m_showsSelection = false;
    int m_headerHeight;
};
