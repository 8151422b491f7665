#pragma once

#include "screens/tour_import/tour_import_text.h"
#include "tour_import/tour_import_row.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

// The preview's shows as one list: a card per year, its header line (the
// year, its count and the "Exclude Year" / "Include Year" toggle) over one
// line per show, ticked when included. Entries are keyed ("year:2019", or a
// row's id), so a toggle repaints its lines in place.
class TourPreviewModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, IsHeaderRole, YearRole, PositionsRole, IncludedRole, DetailRole,
                AllIncludedRole, IsLastRole };

    explicit TourPreviewModel(QObject *parent = nullptr);

    // A new list of rows (new ids) rebuilds the entries; the same rows with
    // other choices change them in place.
    void setRows(const QList<TourImportRow> &rows);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Entry {
        QString key;
        int year = 0;
        int position = -1; // the row's; -1 for a year's header
        QList<int> positions; // a header's rows
        bool last = false;    // the year's last line
    };
    QList<TourImportRow> m_rows;
    QList<Entry> m_entries;
};

// Draws the year cards.
class TourPreviewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int headerHeight = 46;
    static constexpr int rowHeight = 50;
    static constexpr int cardGap = 14;
    // Where a header's toggle sits, for clicks.
    static QRect toggleRect(const QStyleOptionViewItem &option, const QString &text);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TourPreviewList : public QListView {
    Q_OBJECT
public:
    explicit TourPreviewList(QWidget *parent = nullptr);
    TourPreviewModel *previewModel() const { return m_model; }

Q_SIGNALS:
    void rowToggled(int position);
    void yearToggled(const QList<int> &positions);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate(const QModelIndex &index);

    TourPreviewModel *m_model;
};
