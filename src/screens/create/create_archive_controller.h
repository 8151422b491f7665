#pragma once

#include "model/archive.h"
#include "model/archive_category.h"
#include "model/archive_event.h"
#include "model/concert_show.h"
#include "model/contributor_permission.h"
#include "model/tagged_friend.h"
#include "platform/http_client.h"
#include "screens/create/create_archive_services.h"
#include "screens/create/create_archive_text.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

// The flows of the create-archive sheet: the form's choices, the owner-status
// check behind the gallery card, the Photos connection, the events and friends
// chosen, and the creation sequence, which connects the owner's Drive with
// the backend when needed, builds the archive's folders, writes the invite
// record, stores the archive and invites the tagged friends.
class CreateArchiveController : public QObject {
    Q_OBJECT
public:
    struct State {
        QString archiveName;
        QString festivalName;
        ArchiveCategory category = ArchiveCategory::music;
        bool hasFestival = false;
        ContributorPermission permission = ContributorPermission::uploadOnly;
        bool isCreating = false;
        // The creation waits for the owner to let the backend into their Drive in the browser.
        bool finishingInBrowser = false;
        std::optional<QString> errorMessage;
        QSet<QUuid> selectedExistingEventIds;
        bool useExistingEvent = false;
        QList<TaggedFriend> taggedFriends;
        std::optional<bool> photosConnected;
        bool galleryOptIn = false;
        bool showGalleryNote = false;
        bool connectingPhotos = false;
        bool gateBlocked = false;
        bool gateRequestSent = false;
        // Set once the archive is made; the sheet then shows the created screen.
        std::optional<QString> createdInviteCode;
        std::optional<QString> createdFolderId;
        bool galleryOn = false;
        bool galleryFailed = false;
        // The owner-status check gave no readable answer, twice.
        bool ownerStatusUnchecked = false;
    };

    CreateArchiveController(CreateArchiveServices services, CreateArchiveInputs inputs, QObject *parent = nullptr);

    const State &state() const { return m_state; }
    // Shows the given state as it is, without running anything: the screen
    // gallery's pictures of each state.
    void adoptState(State state);
    const CreateArchiveInputs &inputs() const { return m_inputs; }
    CreateArchiveServices services() const { return m_services; }
    bool isSignedIn() const;
    // The chosen saved events, in the store's order.
    QList<ConcertShow> selectedShows() const;
    // The archive made, while the created screen shows.
    std::optional<Archive> createdArchive() const;
    // The form holds typed input that closing the sheet would throw away; a
    // creation under way or done keeps it.
    bool hasUnsavedInput() const;
    // Who the archive's invitation goes to: the friends tagged when Create is
    // pressed, once each.
    QList<TaggedFriend> invitedFriends() const;

    void setArchiveName(const QString &name);
    void setFestivalName(const QString &name);
    void setCategory(ArchiveCategory category);
    void setHasFestival(bool on);
    void setPermission(ContributorPermission permission);

    // The sheet comes on screen: the suggested name, the handed-in friends,
    // and the owner-status check (not awaited).
    void prepareForm();
    QCoro::Task<> loadPhotosStatus();
    // Create: the creation, or the sign-in text.
    void startCreation();
    QCoro::Task<> createArchive(QString ownerEmail);
    QCoro::Task<bool> enableGallery(QString code, QString token);

    // Gallery card.
    void setPhotosStatus(bool connected);
    void toggleGalleryOptIn();
    void toggleGalleryNote();
    void startPhotosConnection();
    QCoro::Task<> connectPhotosForGallery();

    // Events card.
    void selectImportedShows(const QList<ConcertShow> &shows);
    void removeSelectedShow(const QUuid &showId);
    // The editor opens: remembers which events are saved already.
    void openFullEventEditor();
    void selectCreatedShows(const QList<ConcertShow> &shows);
    // The editor closed: chooses every event saved while it was open.
    void selectShowsAddedByEditor();

    // Tag-friends cards; on the created screen the stored archive follows.
    void tagPickedFriends(const QList<FriendRecord> &picked);
    void removeTaggedFriend(const QString &uid);

    // The invite-only notice's "Request Access".
    QCoro::Task<> requestCreatorAccess();

Q_SIGNALS:
    void stateChanged();
    // The creation has ended, in whatever way.
    void creationEnded();

private:
    // A form snapshot: what Create was pressed with.
    struct Request {
        QString ownerEmail;
        QString archiveName;
        bool hasFestival = false;
        QString festivalName;
        ArchiveCategory category = ArchiveCategory::music;
        ContributorPermission permission = ContributorPermission::uploadOnly;
        QList<ArchiveEvent> events;
        QList<QUuid> eventIds;
        QList<TaggedFriend> taggedFriends;
        bool galleryAsked = false;
    };
    Request snapshot(const QString &ownerEmail) const;
    QCoro::Task<CreateArchiveText::DriveConnection> checkDriveConnection(QString email, QString token);
    // The owner-status reply; status 0 when none arrived.
    QCoro::Task<HttpResponse> fetchOwnerStatus(QString email, QString token);
    // The archive's own folder and its subfolders in the owner's Drive; throws
    // the Drive's error when a level of the path can't be found or made.
    QCoro::Task<QString> buildFolderTree(Request request);
    QCoro::Task<QString> archiveFolder(QString name, QString parentId, QString pathKey);
    QCoro::Task<QString> findOrCreate(QString name, std::optional<QString> parentId);
    QCoro::Task<> makeSubFolders(QString archiveFolderId);
    void stop(const QString &text);
    void keepTaggedFriendsOnArchive();
    void changed() { Q_EMIT stateChanged(); }

    CreateArchiveServices m_services;
    CreateArchiveInputs m_inputs;
    State m_state;
    std::optional<QUuid> m_createdArchiveId;
    QSet<QUuid> m_preEditorEventIds;
    // Archive folders this sheet made, by path: a retry after a later step
    // failed uses its folder again rather than making another.
    QHash<QString, QString> m_madeArchiveFolders;
};
