#include "screens/multi_race/match_tile_model.h"

#include "scanning/photo_scanner.h"

MatchTileModel::MatchTileModel(PhotoScanner &scanner, QUuid eventId, QObject *parent)
    : QAbstractListModel(parent)
    , m_scanner(scanner)
    , m_eventId(eventId)
    , m_photos(scanner.showMatches().value(eventId))
{
    connect(&m_scanner, &PhotoScanner::showMatchesChanged, this, &MatchTileModel::refresh);
}

int MatchTileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_photos.size());
}

QVariant MatchTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_photos.size())
        return {};
    const MatchedPhoto &photo = m_photos[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return photo.id;
    case SelectedRole:
        return photo.isSelected;
    case PathRole:
        return photo.asset ? photo.asset->originalPath : QByteArray();
    case VideoRole:
        return photo.isVideo;
    case DurationRole:
        return photo.durationText().value_or(QString());
    case Qt::DecorationRole:
        if (const QImage *image = thumbnail(index.row()))
            return *image;
        return {};
    default:
        return {};
    }
}

QStringList MatchTileModel::ids() const
{
    QStringList out;
    out.reserve(m_photos.size());
    for (const MatchedPhoto &photo : m_photos)
        out.append(photo.id);
    return out;
}

void MatchTileModel::toggle(int row)
{
    if (row >= 0 && row < m_photos.size())
        m_scanner.toggleSelection(m_photos[row].id);
}

void MatchTileModel::setThumbnail(int row, const QImage &image)
{
    if (row < 0 || row >= m_photos.size())
        return;
    if (image.isNull())
        m_thumbnails.remove(row);
    else
        m_thumbnails.insert(row, image);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {Qt::DecorationRole});
}

const QImage *MatchTileModel::thumbnail(int row) const
{
    const auto found = m_thumbnails.constFind(row);
    return found == m_thumbnails.cend() ? nullptr : &*found;
}

void MatchTileModel::refresh()
{
    const QList<MatchedPhoto> photos = m_scanner.showMatches().value(m_eventId);
    const bool sameItems = photos.size() == m_photos.size()
        && std::equal(photos.cbegin(), photos.cend(), m_photos.cbegin(),
                      [](const MatchedPhoto &a, const MatchedPhoto &b) { return a.id == b.id; });
    if (!sameItems) {
        beginResetModel();
        m_photos = photos;
        m_thumbnails.clear();
        endResetModel();
        return;
    }
    QList<int> changed;
    for (int row = 0; row < photos.size(); ++row)
        if (photos[row].isSelected != m_photos[row].isSelected)
            changed.append(row);
    m_photos = photos;
    for (int row : std::as_const(changed))
        Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
}
