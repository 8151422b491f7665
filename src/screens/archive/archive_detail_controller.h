#pragma once

#include "account/friend_records.h"
#include "gates/lv_report_target.h"
#include "model/archive.h"
#include "screens/archive/archive_detail_services.h"

class ArchiveEventChanges;
class EventStore;

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The flows of one archive's detail screen. It never keeps its own copy of
// the archive: what it shows and acts on is the archive manager's copy with
// the screen's id (the archive it was opened with once the manager no longer
// holds it), read at the moment it is needed.
//
// Opening starts two reads that don't wait for each other: the gallery flag
// of the archive's invite record and the refresh of its events. An owner's
// deletion retires the invite record first and removes the archive here only
// once the backend took that; a contributor's leaving is local and can't fail.
// Both end the screen (`closed`).
class ArchiveDetailController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool galleryEnabled READ galleryEnabled NOTIFY galleryEnabledChanged)
    Q_PROPERTY(std::optional<QString> deleteError READ deleteError NOTIFY deleteErrorChanged)

public:
    ArchiveDetailController(ArchiveDetailServices services, EventStore &events, Archive archive,
                            QObject *parent = nullptr);

    Archive currentArchive() const;
    bool galleryEnabled() const { return m_galleryEnabled; }
    std::optional<QString> deleteError() const { return m_deleteError; }

    // The two reads of the screen's opening, started and not awaited.
    void start();
    // Sets the flag once the record holds a JSON true; nothing ever clears it.
    QCoro::Task<> readGalleryFlag();
    QCoro::Task<> refreshEvents();

    // The confirmation's "Delete": clears the last failure, then deletes the
    // archive as it is now.
    void confirmDelete();
    QCoro::Task<> deleteArchive(Archive archive);
    void leaveArchive();
    // A new target for every report, so each opens the sheet afresh.
    LVReportTarget reportTarget() const;
    void openDriveFolder();
    void openGallery();
    // An owner's edits and removals of the archive's events.
    ArchiveEventChanges &eventChanges() const { return *m_eventChanges; }
    // The friends chosen in the picker join the archive's tagged friends;
    // untagging drops every entry of the friend. Both are kept on this
    // computer only, and tell nobody.
    void addTaggedFriends(const QList<FriendRecord> &chosen);
    void untagFriend(const TaggedFriend &tagged);

Q_SIGNALS:
    void archiveChanged();
    void galleryEnabledChanged();
    void deleteErrorChanged();
    // The archive was deleted or left: the screen ends.
    void closed();

private:
    void setDeleteError(std::optional<QString> text);

    ArchiveDetailServices m_services;
    Archive m_archive;
    ArchiveEventChanges *m_eventChanges;
    bool m_galleryEnabled = false;
    std::optional<QString> m_deleteError;
};
