#pragma once

#include "kit/keyed_item_model.h"
#include "model/matched_photo.h"

#include <QHash>
#include <QImage>
#include <QUuid>

class PhotoScanner;

// One event's full matches as a list model, one row per item keyed by its
// id, following the scanner: a change of the event's items or their marks
// changes only the rows that came, went or changed, so the grid keeps its
// current tile. Thumbnails are kept only for the items that were drawn.
class MatchTileModel : public KeyedItemModel<MatchedPhoto> {
public:
    enum Role {
        SelectedRole = Qt::UserRole + 1, // bool
        PathRole,                        // QByteArray: the file the thumbnail comes from
        VideoRole,                       // bool
        DurationRole,                    // QString: "m:ss" for a video
    };

    MatchTileModel(PhotoScanner &scanner, QUuid eventId, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    QStringList ids() const;
    void toggle(int row);
    // The thumbnail of the item with that id; a null image forgets it.
    void setThumbnail(const QString &id, const QImage &image);
    const QImage *thumbnail(int row) const;

private:
    void refresh();

    PhotoScanner &m_scanner;
    QUuid m_eventId;
    QHash<QString, QImage> m_thumbnails;
};
