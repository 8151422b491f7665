#pragma once

#include "send/batch_delivery.h"
#include "google/upload_records.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

class GoogleDriveService;
class PrivateTempFolder;

// The subfolder the first successful pass of a batch landed in; later offers
// are dropped. Touched only on the batch's thread.
struct SubfolderBox {
    QString id;
    void offer(const QString &offered)
    {
        if (id.isEmpty())
            id = offered;
    }
};

// Where and how the items of one batch go.
struct ItemTarget {
    QString slug;
    bool original = false;
    std::optional<PassUploadContext> pass; // present: through the backend's upload pass
    ConcertShow event;
    SubfolderBox *box = nullptr;
    QString folderId;    // the event folder of a direct batch
    QString description; // the Drive description of a direct upload
    // Told each file's session before its bytes go, so a kill after they
    // arrived can't lose the file.
    std::function<void(const SendIntent &)> sending;
};

using PlacedItem = std::pair<int, UploadedItem>;

// How one item of a batch ended: in Drive, or passed over because its file
// can't be read.
struct ItemEnd {
    int position = 0;
    std::optional<UploadedItem> arrived;
    QString unreadable; // the file's own name when it was passed over
};

// One item of a batch into its destination: the file (a folder file, or the
// original of a picture-library item) is prepared off the window's thread,
// then sent through an upload pass or straight into the event folder, and
// the shrunk copy made for it is gone once the upload has ended, whichever
// way it ended. A direct upload refused with 401 or 403 is sent once more
// after the account service hands out a fresh token. A file that can't be
// read (gone, or no picture that opens) is passed over rather than failing
// the batch: it can't be sent however often the user tries.
class ItemUpload {
public:
    ItemUpload(GoogleDriveService &drive, const PrivateTempFolder &temp);

    QCoro::Task<ItemEnd> upload(int position, MatchedPhoto item, ItemTarget target, std::stop_token stop);
    // A file an earlier batch put into Drive, copied into another event folder
    // under its earlier name.
    QCoro::Task<PlacedItem> copy(int position, UploadedItem earlier, QString folderId, QString contributorEmail,
                                 std::stop_token stop);

    static QString descriptionFor(const QString &contributorEmail);

private:
    QCoro::Task<UploadedItem> send(int position, MatchedPhoto item, ItemTarget target, std::stop_token stop);

    GoogleDriveService &m_drive;
    const PrivateTempFolder &m_temp;
};
