/*
 * Feeds the tile grid with one event's matches and the pictures loaded for them. The items are the
 * scanner's and are read anew at each showMatchesChanged, while the pictures live here by item id,
 * so they outlast a change of rows. A tick is only passed to the scanner.
 */
#include "screens/multi_race/match_tile_model.h"

#include "scanning/photo_scanner.h"

#include <QSet>

MatchTileModel::MatchTileModel(PhotoScanner &scanner, QUuid eventId, QObject *parent)
    : KeyedItemModel(
          [](const MatchedPhoto &photo) { return photo.id; }, [](const MatchedPhoto &photo) { return photo.id; },
          parent)
    , m_scanner(scanner)
    , m_eventId(eventId)
{
    setItems(scanner.showMatches().value(eventId));
    connect(&m_scanner, &PhotoScanner::showMatchesChanged, this, &MatchTileModel::refresh);
}

QVariant MatchTileModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const MatchedPhoto &photo = item(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return photo.id;
    case SelectedRole:
        return photo.isSelected;
    case PathRole:
        // An item without an asset answers with an empty path, for which the grid starts no load.
        return photo.asset ? photo.asset->originalPath : QByteArray();
    case VideoRole:
        return photo.isVideo;
    case DurationRole:
        return photo.durationText().value_or(QString());
    case Qt::DecorationRole:
        if (const QImage *image = thumbnail(index.row()))
            return *image;
        // The invalid value tells the delegate to draw the grey tile and ask for a thumbnail.
        return {};
    default:
        return {};
    }
}

QStringList MatchTileModel::ids() const
{
    QStringList out;
    out.reserve(items().size());
    for (const MatchedPhoto &photo : items())
        out.append(photo.id);
    return out;
}

void MatchTileModel::toggle(int row)
{
    // The grid's click arrives after a delay, by which time the list may have become shorter.
    if (row >= 0 && row < rowCount())
        m_scanner.toggleSelection(item(row).id);
}

void MatchTileModel::setThumbnail(const QString &id, const QImage &image)
{
    const int row = rowOf(id);
    // A load can finish after its item has left the list; its picture is then dropped.
    if (row < 0)
        return;
    if (image.isNull())
        m_thumbnails.remove(id);
    else
        m_thumbnails.insert(id, image);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {Qt::DecorationRole});
}

// The pointer leads into the hash, so it must be used before m_thumbnails changes.
const QImage *MatchTileModel::thumbnail(int row) const
{
    const auto found = m_thumbnails.constFind(item(row).id);
    return found == m_thumbnails.cend() ? nullptr : &*found;
}

void MatchTileModel::refresh()
{
    // The new items must be in place before ids() is read, or pictures would be kept by the old
    // list. An event without matches gives an empty list, which drops all pictures.
    setItems(m_scanner.showMatches().value(m_eventId));
    const QStringList shown = ids();
    const QSet<QString> kept(shown.cbegin(), shown.cend());
    m_thumbnails.removeIf(
        [&kept](QHash<QString, QImage>::iterator thumbnail) { return !kept.contains(thumbnail.key()); });
}
