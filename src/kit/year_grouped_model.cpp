/*
 * Presents a list of rows as a tree: either flat, or as section headers with the entries beneath
 * them, as YearGrouping decides from the dates. The rows stay in the order given; the grouping
 * holds positions into them, and position() translates a model index into such a position for
 * data(). An optional accessory slot takes the first row of each section and shifts its entries
 * down. Rows, positions by id and grouping must always match, so they are replaced together inside
 * one model reset.
 */
#include "kit/year_grouped_model.h"

// Child indexes carry their section's number plus one as internal id; top-level
// indexes carry 0.

YearGroupedModel::YearGroupedModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void YearGroupedModel::setRows(QList<YearListRow> rows)
{
    // Equal rows cause no signal at all, so callers may pass the same list again at no cost to the
    // view.
    if (rows == m_rows)
        return;
    QList<QDateTime> dates;
    dates.reserve(rows.size());
    for (const YearListRow &row : std::as_const(rows))
        dates.append(row.date);
    // Only the dates are passed, in row order, so the positions in the grouping are positions in
    // rows.
    YearGrouping::Grouping grouping = YearGrouping::group(dates);
    // The same entries in the same places change in place, so the view keeps
    // its current row, scroll position and the accessories it shows.
    const bool sameEntries = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                      [](const YearListRow &a, const YearListRow &b) { return a.id == b.id; });
    // With the same ids in the same places m_positionById stays right as well, and only the rows
    // need replacing. A changed date that moves an entry to another section makes the groupings
    // differ and leads to the reset below.
    if (sameEntries && grouping == m_grouping) {
        m_rows = std::move(rows);
        // An empty role list means that any role may have changed.
        emitChangedEverywhere({});
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    // Built anew from the new rows; if an id occurs twice, the later row's position is kept, and
    // setSelected reaches only that row.
    m_positionById.clear();
    m_positionById.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        m_positionById.insert(m_rows[i].id, i);
    m_grouping = std::move(grouping);
    endResetModel();
}

void YearGroupedModel::setCountNoun(const QString &noun)
{
    m_countNoun = noun;
    // Only sections carry a count, so a flat list needs no notice. The range runs over the
    // headers.
    if (m_grouping.sectioned && !m_grouping.sections.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_grouping.sections.size()) - 1, 0), {CountTextRole});
}

void YearGroupedModel::setBadge(BadgeFunction badge)
{
    m_badge = std::move(badge);
    // data() calls the function whenever a header's badge is asked for, so this notice is what
    // makes the view ask again.
    if (m_grouping.sectioned && !m_grouping.sections.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_grouping.sections.size()) - 1, 0), {BadgeRole});
}

void YearGroupedModel::setHasAccessory(bool hasAccessory)
{
    if (m_hasAccessory == hasAccessory)
        return;
    // Adding or removing the slot shifts the rows of every section at once, which a reset covers.
    // The early return above spares the view from losing its open sections for nothing.
    beginResetModel();
    m_hasAccessory = hasAccessory;
    endResetModel();
}

void YearGroupedModel::setSelected(const QStringList &ids, bool selected)
{
    bool changed = false;
    for (const QString &id : ids) {
        const auto found = m_positionById.constFind(id);
        // Unknown ids and rows already in the wanted state are skipped, so a call that changes
        // nothing sends no signal.
        if (found == m_positionById.cend() || m_rows[*found].selected == selected)
            continue;
        m_rows[*found].selected = selected;
        changed = true;
    }
    // One round of notices covers the whole batch, however many ids were given.
    if (changed)
        emitChangedEverywhere({Qt::CheckStateRole});
}

void YearGroupedModel::emitChangedEverywhere(const QList<int> &roles)
{
    // One notice per level: the view repaints only what it shows.
    if (rowCount() == 0)
        return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), roles);
    if (!m_grouping.sectioned)
        return;
    for (int s = 0; s < m_grouping.sections.size(); ++s) {
        const QModelIndex header = index(s, 0);
        // A dataChanged range must lie under one parent, so each section needs a notice of its own
        // besides the top-level one.
        emit dataChanged(index(0, 0, header), index(rowCount(header) - 1, 0, header), roles);
    }
}

// The pointer leads into m_grouping and is only good until the next setRows; null means there is
// no such section.
const YearGrouping::Section *YearGroupedModel::section(const QString &id) const
{
    for (const YearGrouping::Section &section : m_grouping.sections)
        if (section.id == id)
            return &section;
    return nullptr;
}

QModelIndex YearGroupedModel::headerIndex(const QString &sectionId) const
{
    // In a flat list the top-level rows are entries, so no index may pass for a header.
    if (!m_grouping.sectioned)
        return {};
    for (int s = 0; s < m_grouping.sections.size(); ++s)
        if (m_grouping.sections[s].id == sectionId)
            return index(s, 0);
    return {};
}

QModelIndex YearGroupedModel::accessoryIndex(const QString &sectionId) const
{
    const QModelIndex header = headerIndex(sectionId);
    // The slot is row 0 of its section; the result is invalid without accessories or for an
    // unknown section.
    return header.isValid() && m_hasAccessory ? index(0, 0, header) : QModelIndex();
}

QStringList YearGroupedModel::ids(const QString &sectionId) const
{
    QStringList result;
    // Gives the entries in the order the section shows them; an unknown section gives an empty
    // list.
    if (const YearGrouping::Section *found = section(sectionId))
        for (int position : found->positions)
            result.append(m_rows[position].id);
    return result;
}

QStringList YearGroupedModel::ids() const
{
    QStringList result;
    result.reserve(m_grouping.order.size());
    // Follows the grouping's order, not the order in which the rows were passed in.
    for (int position : m_grouping.order)
        result.append(m_rows[position].id);
    return result;
}

YearGroupedModel::Kind YearGroupedModel::kind(const QModelIndex &index)
{
    return Kind(index.data(KindRole).toInt());
}

QModelIndex YearGroupedModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    // The second entry row under the header in row 3 gets row 1 and internal id 4. Adding one
    // keeps 0 free to mean top level, even for children of the first section.
    return createIndex(row, column, parent.isValid() ? quintptr(parent.row() + 1) : quintptr(0));
}

QModelIndex YearGroupedModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // Undoes the numbering from index(): internal id 4 leads back to the header in row 3, itself a
    // top-level index with id 0.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int YearGroupedModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_grouping.sectioned ? m_grouping.sections.size() : m_grouping.order.size());
    // Entries and accessory slots have no children, and neither has any row of a flat list.
    if (!m_grouping.sectioned || parent.internalId() != 0)
        return 0;
    // A section with 5 entries has 6 rows when the accessory slot is there.
    return accessoryRows() + int(m_grouping.sections[parent.row()].positions.size());
}

int YearGroupedModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// Gives the row's place in m_rows, or -1 for a header or an accessory slot, which have no row of
// their own.
int YearGroupedModel::position(const QModelIndex &index) const
{
    if (!m_grouping.sectioned)
        return index.internalId() == 0 ? m_grouping.order[index.row()] : -1;
    if (index.internalId() == 0)
        return -1;
    const int row = index.row() - accessoryRows();
    // With the slot in row 0, that row gives -1 and row 3 gives positions[2].
    return row < 0 ? -1 : m_grouping.sections[int(index.internalId() - 1)].positions[row];
}

QVariant YearGroupedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int at = position(index);
    // Only a sectioned list gets here with a valid index, so a section can be looked up: by the
    // row for a header, by the internal id less one for a slot.
    if (at < 0) {
        const bool isHeader = index.internalId() == 0;
        const YearGrouping::Section &section = m_grouping.sections[isHeader ? index.row() : int(index.internalId() - 1)];
        switch (role) {
        case KindRole:
            return int(isHeader ? Kind::Header : Kind::Accessory);
        case Qt::DisplayRole:
        case IdRole:
            return section.id;
        case CountTextRole:
            return YearGrouping::countText(int(section.positions.size()), m_countNoun);
        case BadgeRole:
            // A badge appears only if a function is set and returns a value for this section; a
            // slot gets none.
            if (isHeader && m_badge)
                if (const std::optional<YearPill> pill = m_badge(section.id))
                    return QVariant::fromValue(*pill);
            return {};
        case Qt::AccessibleTextRole:
            return QStringLiteral("%1, %2").arg(section.id, YearGrouping::countText(int(section.positions.size()), m_countNoun));
        default:
            return {};
        }
    }
    const YearListRow &row = m_rows[at];
    switch (role) {
    case KindRole:
        return int(Kind::Entry);
    case Qt::DisplayRole:
        return row.title;
    case IdRole:
        return row.id;
    case VenueRole:
        return row.venue;
    case DetailRole:
        return row.detail;
    case Qt::CheckStateRole:
        // This role is how the selected state reaches whoever paints the row; setSelected names it
        // in its notices.
        return row.selected ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleTextRole:
        return QStringList{row.title, row.venue, row.detail}.join(QStringLiteral(", "));
    default:
        return {};
    }
}

Qt::ItemFlags YearGroupedModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Headers, slots and entries share these flags. Without ItemIsUserCheckable a click on a row
    // doesn't switch its check state, which changes through setSelected and setRows.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
