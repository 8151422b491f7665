#pragma once

#include "model/matched_photo.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QUuid>

class PhotoScanner;

// One event's full matches as a list model, one row per item, following the
// scanner: a change of selection updates only the rows whose mark changed;
// other changes of the event's items reset the list. Thumbnails are kept
// only for the rows that were drawn.
class MatchTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        SelectedRole = Qt::UserRole + 1, // bool
        PathRole,                        // QByteArray: the file the thumbnail comes from
        VideoRole,                       // bool
        DurationRole,                    // QString: "m:ss" for a video
    };

    MatchTileModel(PhotoScanner &scanner, QUuid eventId, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QList<MatchedPhoto> &photos() const { return m_photos; }
    QStringList ids() const;
    void toggle(int row);
    void setThumbnail(int row, const QImage &image);
    const QImage *thumbnail(int row) const;

private:
    void refresh();

    PhotoScanner &m_scanner;
    QUuid m_eventId;
    QList<MatchedPhoto> m_photos;
    QHash<int, QImage> m_thumbnails;
};
