/*
 * Turns import rows into a scrolling list of year cards and reports clicks as row positions. The
 * model flattens the rows into header and show entries, the delegate draws each entry from the
 * model's roles, and the view turns a click or the space bar into a signal. Nothing here flips a
 * row's choice: the signals carry positions within the list last given to setRows, and a changed
 * tick appears once the owner calls setRows again with the updated rows. Positions are therefore
 * meaningful just for that list. Painting and hit testing share toggleRect, so the drawn toggle
 * and its clickable area stay together.
 */
#include "screens/tour_import/tour_preview_list.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/symbols.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPreviewInset = 14;
constexpr qreal kPreviewCardRadius = 14;

// The card's outline behind one line: rounded above for the header, below
// for the year's last line.
QPainterPath previewCardPart(const QRectF &box, bool top, bool bottom)
{
    QPainterPath path;
    const qreal r = kPreviewCardRadius;
    path.moveTo(box.left(), box.top() + (top ? r : 0));
    if (top)
        path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(box.right() - (top ? r : 0), box.top());
    if (top)
        path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(box.right(), box.bottom() - (bottom ? r : 0));
    if (bottom)
        path.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(box.left() + (bottom ? r : 0), box.bottom());
    if (bottom)
        path.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    path.closeSubpath();
    return path;
}
} // namespace

TourPreviewModel::TourPreviewModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void TourPreviewModel::setRows(const QList<TourImportRow> &rows)
{
    // Sizes are compared first so that std::equal does not run past the end of the shorter list.
    // Ids must match in the same order, because the entries kept from before point into the rows
    // by position.
    const bool sameRows = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                      [](const TourImportRow &a, const TourImportRow &b) { return a.id == b.id; });
    // The rows are replaced before dataChanged goes out, since the view reads the new choices back
    // through data() in response.
    m_rows = rows;
    if (sameRows) {
        // With two empty lists there is no first or last index to announce, so no signal is sent.
        if (!m_entries.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1));
        return;
    }
    beginResetModel();
    m_entries.clear();
    // Each group gives one header entry holding its positions, then one entry per show. A year
    // with positions 4 and 7 becomes a header with {4, 7}, a line for 4, and a line for 7 marked
    // as last, which later closes the card.
    for (const TourImportText::YearGroup &group : TourImportText::yearGroups(rows)) {
        m_entries.append({QStringLiteral("year:%1").arg(group.year), group.year, -1, group.positions, false});
        for (const int position : group.positions)
            m_entries.append({rows.at(position).id.toString(QUuid::WithoutBraces), group.year, position, {},
                              position == group.positions.last()});
    }
    endResetModel();
}

int TourPreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant TourPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &entry = m_entries.at(index.row());
    const bool header = entry.position < 0;
    // Used for headers, whose positions list is filled; a show's own list stays empty, and all_of
    // would call that true. One excluded show is enough to make the year count as not fully
    // included.
    const auto allIncluded = [&] {
        return std::all_of(entry.positions.cbegin(), entry.positions.cend(),
                           [this](int p) { return m_rows.at(p).include; });
    };
    switch (role) {
    case KeyRole:
        return entry.key;
    case IsHeaderRole:
        return header;
    case YearRole:
        return entry.year;
    case PositionsRole:
        // A show answers with a list of one, so activate() can read headers and shows through the
        // same role.
        return QVariant::fromValue(header ? entry.positions : QList<int>{entry.position});
    case IncludedRole:
        return header ? allIncluded() : m_rows.at(entry.position).include;
    case AllIncludedRole:
        return header && allIncluded();
    case IsLastRole:
        return entry.last;
    case Qt::DisplayRole:
        return header ? QString::number(entry.year) : TourImportText::venueText(m_rows.at(entry.position));
    case DetailRole:
        return header ? TourImportText::yearCountText(int(entry.positions.size()))
                      : TourImportText::rowDetailText(m_rows.at(entry.position));
    case Qt::AccessibleTextRole:
        if (header)
            return QStringLiteral("%1, %2").arg(entry.year).arg(TourImportText::yearToggleText(allIncluded()));
        return QStringLiteral("%1, %2, %3")
            .arg(TourImportText::venueText(m_rows.at(entry.position)),
                 TourImportText::rowDetailText(m_rows.at(entry.position)),
                 m_rows.at(entry.position).include ? QStringLiteral("included") : QStringLiteral("not included"));
    default:
        return {};
    }
}

// The rectangle is right-aligned inside the card's inset and depends on the text, so callers must
// pass the wording currently shown. In a line whose right() is 399, a text 60 wide gives a width
// of 68 and a left edge at 399 - 14 - 68 = 317; the height is 46 - 16 = 30.
QRect TourPreviewDelegate::toggleRect(const QStyleOptionViewItem &option, const QString &text)
{
    const QFontMetrics metrics(BrandFonts::subheadline());
    const int width = metrics.horizontalAdvance(text) + 8;
    const QRect line = option.rect.adjusted(0, 0, 0, 0);
    return QRect(line.right() - kPreviewInset - width, line.top() + 8, width, headerHeight - 16);
}

QSize TourPreviewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool header = index.data(TourPreviewModel::IsHeaderRole).toBool();
    const bool last = index.data(TourPreviewModel::IsLastRole).toBool();
    // A year's last line also carries the gap below the card and 6 pixels of padding: 50 + 14 + 6
    // = 70. paint() takes the same amounts off again, so the two must change together.
    return QSize(option.rect.width(), (header ? headerHeight : rowHeight) + (last ? cardGap + 6 : 0));
}

void TourPreviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool header = index.data(TourPreviewModel::IsHeaderRole).toBool();
    const bool last = index.data(TourPreviewModel::IsLastRole).toBool();
    // For a last line of 70, the card part ends 14 higher, at 56, and the content box another 6
    // higher, at 50. Its text and tick therefore sit just as in the other lines, while the gap
    // stays unpainted.
    QRectF box = option.rect;
    if (last)
        box.setBottom(box.bottom() - cardGap);
    painter->fillPath(previewCardPart(box, header, last), BrandColor::card());
    const QRectF inner = box.adjusted(kPreviewInset, 0, -kPreviewInset, last ? -6 : 0);

    if (header) {
        painter->setFont(BrandFonts::headline());
        painter->setPen(BrandColor::brandBlue());
        const QString year = index.data(Qt::DisplayRole).toString();
        const QRectF yearBox = inner.adjusted(0, 0, 0, 0);
        painter->drawText(yearBox, Qt::AlignLeft | Qt::AlignVCenter, year);
        const int yearWidth = QFontMetrics(BrandFonts::headline()).horizontalAdvance(year);
        painter->setFont(BrandFonts::body());
        painter->setPen(BrandColor::muted());
        // The count starts 10 pixels after the measured year, so the year has to be measured in
        // the headline font it was drawn with.
        painter->drawText(yearBox.adjusted(yearWidth + 10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(TourPreviewModel::DetailRole).toString());
        const QString toggle =
            TourImportText::yearToggleText(index.data(TourPreviewModel::AllIncludedRole).toBool());
        QFont underlined = BrandFonts::subheadline();
        underlined.setUnderline(true);
        painter->setFont(underlined);
        painter->setPen(BrandColor::ink());
        painter->drawText(toggleRect(option, toggle), Qt::AlignRight | Qt::AlignVCenter, toggle);
    } else {
        const bool included = index.data(TourPreviewModel::IncludedRole).toBool();
        // The highlight reaches 6 pixels beyond the content on both sides but stays 3 short of the
        // line's top and bottom, so neighbouring ticked shows keep a visible break.
        const QRectF line = inner.adjusted(-6, 3, 6, -3);
        if (included) {
            QPainterPath highlight;
            highlight.addRoundedRect(line, 8, 8);
            painter->fillPath(highlight, BrandColor::withOpacity(BrandColor::brandGold(), 0.15));
        }
        const QRectF mark(line.left() + 8, line.center().y() - 10, 20, 20);
        paintSymbol(*painter, included ? u"checkmark.circle.fill" : u"circle", mark,
                    included ? BrandColor::brandGreen() : BrandColor::withOpacity(BrandColor::muted(), 0.5));
        // The text clears the mark: 8 before it, 20 for its width and 10 after it make 38. Title
        // and detail share this box, one at its top and one at its bottom, and are elided to its
        // width.
        const QRectF text = line.adjusted(38, 5, -8, -5);
        painter->setFont(BrandFonts::body());
        painter->setPen(BrandColor::ink());
        const QFontMetrics metrics(BrandFonts::body());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop,
                          metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, int(text.width())));
        painter->setFont(BrandFonts::caption());
        painter->setPen(BrandColor::muted());
        const QFontMetrics small(BrandFonts::caption());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                          small.elidedText(index.data(TourPreviewModel::DetailRole).toString(), Qt::ElideRight,
                                           int(text.width())));
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(BrandColor::brandBlue(), 1.5));
        // Without this the focus outline would be filled with whatever brush the painter holds and
        // could cover the line just drawn.
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(inner.adjusted(-8, 2, 8, -2), 8, 8);
    }
    painter->restore();
}

TourPreviewList::TourPreviewList(QWidget *parent)
    : QListView(parent)
    , m_model(new TourPreviewModel(this))
{
    setObjectName(QStringLiteral("tourPreviewList"));
    setModel(m_model);
    // The view does not take ownership of a delegate, so the parent is what deletes it.
    setItemDelegate(new TourPreviewDelegate(this));
    setFrameShape(QFrame::NoFrame);
    // Inclusion lives in the rows, not in Qt's selection; the current index still moves and shows
    // the keyboard focus.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // Headers, shows and last lines have heights of 46, 50 and 70, so the view must ask for each
    // size.
    setUniformItemSizes(false);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void TourPreviewList::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton)
        return;
    // A show reacts anywhere on its line, a header just on its toggle text, so a click on the year
    // or its count changes nothing. toggleRect reads no more than the option's rect, which is why
    // a fresh option is enough.
    if (index.data(TourPreviewModel::IsHeaderRole).toBool()) {
        QStyleOptionViewItem option;
        option.rect = visualRect(index);
        const QString toggle =
            TourImportText::yearToggleText(index.data(TourPreviewModel::AllIncludedRole).toBool());
        if (!TourPreviewDelegate::toggleRect(option, toggle).contains(event->position().toPoint()))
            return;
    }
    activate(index);
}

void TourPreviewList::keyPressEvent(QKeyEvent *event)
{
    // Space toggles the line in focus; Return stays the sheet's import.
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        activate(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

// Shared by mouse and keyboard. A header sends all its positions in one signal, so the receiver
// can switch the year in one step; a show sends its single position, and an empty list sends
// nothing.
void TourPreviewList::activate(const QModelIndex &index)
{
    const QList<int> positions = index.data(TourPreviewModel::PositionsRole).value<QList<int>>();
    if (index.data(TourPreviewModel::IsHeaderRole).toBool())
        Q_EMIT yearToggled(positions);
    else if (!positions.isEmpty())
        Q_EMIT rowToggled(positions.first());
}
