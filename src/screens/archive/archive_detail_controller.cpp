/*
 * Carries out the actions of an archive's detail screen by reading the manager's current copy,
 * changing it and handing it back. The manager's signals then tell the screen what changed.
 * Network work runs in coroutines that can outlive the controller, so whatever they touch after a
 * wait is either guarded by a QPointer or copied beforehand.
 */
#include "screens/archive/archive_detail_controller.h"

#include "account/user_account_service.h"
#include "google/google_drive_service.h"
#include "invites/firebase_invite_service.h"
#include "model/archive_manager.h"
#include "model/archive_sharing.h"
#include "platform/clock.h"
#include "screens/archive/archive_cards_text.h"
#include "screens/archive/archive_detail_text.h"
#include "screens/archive/archive_event_changes.h"
#include "kit/screens_log.h"

#include <QPointer>

#include <exception>

// `m_archive` is declared before `m_eventChanges`, so it copies the archive before the last
// initializer moves it away.
ArchiveDetailController::ArchiveDetailController(ArchiveDetailServices services, EventStore &events, Archive archive,
                                                 QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_archive(archive)
    , m_eventChanges(new ArchiveEventChanges(services.archives, events, services.account, std::move(archive), this))
{
    // The archive may be in either list, owned or joined, so a change to each counts as a change
    // to it.
    connect(&m_services.archives, &ArchiveManager::myArchivesChanged, this, &ArchiveDetailController::archiveChanged);
    connect(&m_services.archives, &ArchiveManager::joinedArchivesChanged, this,
            &ArchiveDetailController::archiveChanged);
}

Archive ArchiveDetailController::currentArchive() const
{
    return m_services.archives.archive(m_archive.id).value_or(m_archive);
}

void ArchiveDetailController::start()
{
    QCoro::connect(readGalleryFlag(), this, [] {});
    QCoro::connect(refreshEvents(), this, [] {});
}

QCoro::Task<> ArchiveDetailController::readGalleryFlag()
{
    // The screen may close during the wait below; the pointer then reads null, and no member may
    // be touched.
    QPointer<ArchiveDetailController> self(this);
    const std::optional<QString> code = currentArchive().inviteCode;
    if (!code)
        co_return;
    const bool enabled = co_await m_services.invites.galleryEnabled(*code);
    // `self` is tested first, since `m_galleryEnabled` can only be read while the controller
    // lives.
    if (!self || !enabled || m_galleryEnabled)
        co_return;
    m_galleryEnabled = true;
    Q_EMIT galleryEnabledChanged();
}

// The manager publishes what changed, and the screen follows its signals.
QCoro::Task<> ArchiveDetailController::refreshEvents()
{
    // Nothing follows the wait, so this needs no guard for a closed screen.
    co_await m_services.archives.refreshEvents(m_archive.id);
}

void ArchiveDetailController::confirmDelete()
{
    setDeleteError(std::nullopt);
    QCoro::connect(deleteArchive(currentArchive()), this, [] {});
}

// The local removal waits for the backend's answer, so an archive is never
// dropped here while its record still takes contributors. Once the backend
// took the retirement, the removal goes on even if the screen has gone.
QCoro::Task<> ArchiveDetailController::deleteArchive(Archive archive)
{
    QPointer<ArchiveDetailController> self(this);
    // Copies the references into the coroutine, so the services can be reached after the
    // controller is gone.
    const ArchiveDetailServices services = m_services;
    if (archive.inviteCode && !archive.inviteCode->isEmpty()) {
        // Stays false when the patch throws, and the archive is then kept. An archive without an
        // invite code has no record to retire and goes straight to the removal.
        bool retired = false;
        try {
            co_await services.invites.patchInvite(*archive.inviteCode,
                                                  ArchiveDetailText::retirePatch(services.clock.now()));
            retired = true;
        } catch (const std::exception &error) {
            qCInfo(lcScreens) << "the archive's invite record was not retired:" << error.what();
        }
        if (!retired) {
            if (self)
                setDeleteError(ArchiveDetailText::deleteFailed);
            co_return;
        }
    }
    // Read after the wait, so changes made to the list in the meantime are not overwritten.
    QList<Archive> mine = services.archives.myArchives();
    mine.removeIf([&](const Archive &kept) { return kept.id == archive.id; });
    services.archives.setMyArchives(mine);
    services.archives.save();
    // Tied to the manager and not to this controller, because the screen may already be closed.
    // Without a uid nothing is pushed.
    if (services.account.uid())
        QCoro::connect(services.account.pushOwnedArchives(services.archives), &services.archives, [] {});
    if (self)
        Q_EMIT closed();
}

// The list is saved before the contributions are synced, and `closed` comes last because the
// screen ends on it.
void ArchiveDetailController::leaveArchive()
{
    const QUuid id = currentArchive().id;
    QList<Archive> joined = m_services.archives.joinedArchives();
    joined.removeIf([&](const Archive &kept) { return kept.id == id; });
    m_services.archives.setJoinedArchives(joined);
    m_services.archives.save();
    m_services.account.syncContributions(m_services.archives);
    Q_EMIT closed();
}

LVReportTarget ArchiveDetailController::reportTarget() const
{
    const Archive archive = currentArchive();
    return LVReportTarget::archive(archive.inviteCode.value_or(QString()), archive.name);
}

void ArchiveDetailController::openDriveFolder()
{
    QCoro::connect(m_services.drive.openDriveFolder(currentArchive().driveFolderId), this, [] {});
}

void ArchiveDetailController::openGallery()
{
    openGooglePhotos(m_services.application, m_services.photosAlbumsUrl);
}

void ArchiveDetailController::addTaggedFriends(const QList<FriendRecord> &chosen)
{
    m_services.archives.updateArchive(ArchiveCardsText::withFriendsTagged(currentArchive(), chosen));
}

void ArchiveDetailController::untagFriend(const TaggedFriend &tagged)
{
    m_services.archives.updateArchive(ArchiveCardsText::untagged(currentArchive(), tagged.uid));
}

void ArchiveDetailController::setDeleteError(std::optional<QString> text)
{
    // An unchanged text sends no signal. `confirmDelete` clears the text first, so a second
    // failure with the same words is announced again.
    if (m_deleteError == text)
        return;
    m_deleteError = std::move(text);
    Q_EMIT deleteErrorChanged();
}
