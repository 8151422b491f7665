/*
 * Serves a fixed list of matches to the grid, joining each row with two changing things: the
 * choice, read from the search by id, and the thumbnails the grid puts in and takes out. A toggle
 * goes to the search and comes back as selectedChanged, which becomes dataChanged for the view.
 */
#include "screens/archive_search/mac_tile_model.h"

#include "search/mac_photo_search.h"

MacTileModel::MacTileModel(MacPhotoSearch &search, QList<MacMatch> matches, QObject *parent)
    : QAbstractListModel(parent)
    , m_search(search)
    , m_matches(std::move(matches))
{
    connect(&m_search, &MacPhotoSearch::selectedChanged, this, &MacTileModel::onChoiceChanged);
}

int MacTileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_matches.size());
}

QVariant MacTileModel::data(const QModelIndex &index, int role) const
{
    // Turns away indexes that are out of range, have a parent or belong to another model, so the
    // row can be used unchecked below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MacMatch &match = m_matches[index.row()];
    switch (role) {
    case ChosenRole:
        return isChosen(index.row());
    case Qt::DecorationRole:
        if (const QImage *image = thumbnail(index.row()))
            return *image;
        return {};
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
        return QStringLiteral("%1%2").arg(match.item->isVideo ? QStringLiteral("Video") : QStringLiteral("Photo"),
                                          isChosen(index.row()) ? QStringLiteral(", selected") : QString());
    default:
        return {};
    }
}

QStringList MacTileModel::matchIds() const
{
    QStringList ids;
    ids.reserve(m_matches.size());
    for (const MacMatch &match : m_matches)
        ids.append(match.id);
    return ids;
}

bool MacTileModel::isChosen(int row) const
{
    return m_search.selected().contains(m_matches[row].id);
}

void MacTileModel::toggle(int row)
{
    if (row < 0 || row >= m_matches.size())
        return;
    // Marks the row while the search runs, so that a selectedChanged emitted during the call
    // repaints this tile alone.
    m_toggling = row;
    m_search.toggleSelection(m_matches[row].id);
    m_toggling = -1;
}

void MacTileModel::setThumbnail(int row, const QImage &image)
{
    // Dropping sends no dataChanged, so a removal by itself causes no repaint.
    if (image.isNull()) {
        m_thumbnails.remove(row);
        return;
    }
    m_thumbnails.insert(row, image);
    emit dataChanged(index(row), index(row), {Qt::DecorationRole});
}

// The pointer leads into m_thumbnails and holds until that hash next changes.
const QImage *MacTileModel::thumbnail(int row) const
{
    const auto found = m_thumbnails.constFind(row);
    return found == m_thumbnails.cend() ? nullptr : &*found;
}

void MacTileModel::onChoiceChanged()
{
    // An empty list has no first and last index to report.
    if (m_matches.isEmpty())
        return;
    if (m_toggling >= 0)
        emit dataChanged(index(m_toggling), index(m_toggling), {ChosenRole});
    else
        emit dataChanged(index(0), index(rowCount() - 1), {ChosenRole});
}
