#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStyledItemDelegate>

// A row of the friends screen's lists: the person symbol, the name line in
// ink and the quiet detail line under it, on a 10-point rounded row. Other
// people's names are drawn as isolated plain text.
class PersonRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PersonRowDelegate(QString symbol, QColor symbolColor, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QString m_symbol;
    QColor m_symbolColor;
    // Made once: thousands of rows are measured and scrolled past.
    QFont m_nameFont;
    QFont m_detailFont;
};
