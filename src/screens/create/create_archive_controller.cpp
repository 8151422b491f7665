/*
 * Holds the state of the create-archive form and runs the creation itself as one coroutine.
 * Setters change the state and call changed(), which tells the view to show it again.
 * startCreation checks the sign-in and the form, then createArchive works on a snapshot: gate,
 * token, Drive connection, folders, invite, gallery, and at last the stored archive. Network steps
 * suspend, so the coroutines that touch this object afterwards hold a QPointer to it and leave if
 * it is gone. Creation ends in creationEnded, whether by success, by stop or at the gate.
 */
#include "screens/create/create_archive_controller.h"

#include "account/friends_service.h"
#include "account/notification_ledger.h"
#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "gates/beta_gate.h"
#include "google/google_auth_service.h"
#include "google/google_drive_service.h"
#include "invites/firebase_invite_service.h"
#include "invites/invite_codes.h"
#include "model/archive_invite.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/clock.h"
#include "platform/function_client.h"
#include "platform/user_facing_error.h"
#include "kit/screens_log.h"

#include <QJsonObject>
#include <QPointer>

namespace {
// An unreadable answer may be a passing fault; one more look before giving up.
constexpr int kOwnerStatusAttempts = 2;

} // namespace

CreateArchiveController::CreateArchiveController(CreateArchiveServices services, CreateArchiveInputs inputs,
                                                 QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_inputs(std::move(inputs))
{
}

// Replaces the form's state as a whole. The created archive's id and the folders already made are
// kept outside State, so they stay as they were.
void CreateArchiveController::adoptState(State state)
{
    m_state = std::move(state);
    changed();
}

bool CreateArchiveController::isSignedIn() const
{
    return m_services.auth.isSignedIn();
}

QList<ConcertShow> CreateArchiveController::selectedShows() const
{
    return CreateArchiveText::selectedShows(m_services.events.shows(), m_state.selectedExistingEventIds);
}

// Looks the archive up by id at each call instead of keeping a copy, so later changes to the
// stored one show. Empty before a creation has succeeded, and whenever the store has no such
// archive.
std::optional<Archive> CreateArchiveController::createdArchive() const
{
    if (!m_createdArchiveId)
        return std::nullopt;
    return m_services.archives.archive(*m_createdArchiveId);
}

bool CreateArchiveController::hasUnsavedInput() const
{
    // Typed text no longer counts as unsaved while a creation is running or once an invite code
    // exists, since the snapshot has already taken it over.
    return !m_state.isCreating && !m_state.createdInviteCode
        && CreateArchiveText::hasTypedInput(m_state.archiveName, m_state.festivalName, m_inputs.prefillName);
}

QList<TaggedFriend> CreateArchiveController::invitedFriends() const
{
    return CreateArchiveText::distinctFriends(m_state.taggedFriends);
}

void CreateArchiveController::setArchiveName(const QString &name)
{
    // An unchanged value returns before changed(), here and in the setters below, so a view that
    // writes back what it was just shown starts no loop of updates.
    if (m_state.archiveName == name)
        return;
    m_state.archiveName = name;
    changed();
}

void CreateArchiveController::setFestivalName(const QString &name)
{
    if (m_state.festivalName == name)
        return;
    m_state.festivalName = name;
    changed();
}

void CreateArchiveController::setCategory(ArchiveCategory category)
{
    if (m_state.category == category)
        return;
    m_state.category = category;
    changed();
}

void CreateArchiveController::setHasFestival(bool on)
{
    if (m_state.hasFestival == on)
        return;
    m_state.hasFestival = on;
    changed();
}

void CreateArchiveController::setPermission(ContributorPermission permission)
{
    if (m_state.permission == permission)
        return;
    m_state.permission = permission;
    changed();
}

void CreateArchiveController::prepareForm()
{
    // The prefilled name fills an empty field only, while prefilled friends replace the list that
    // is there.
    if (m_inputs.prefillName && m_state.archiveName.isEmpty())
        m_state.archiveName = *m_inputs.prefillName;
    if (m_inputs.prefillFriends)
        m_state.taggedFriends = *m_inputs.prefillFriends;
    changed();
    // Runs on without being waited for; the form is usable at once and the Photos status arrives
    // later through setPhotosStatus.
    QCoro::connect(loadPhotosStatus(), this, [] {});
}

// Turns a failed request into an empty reply instead of an exception. loadPhotosStatus recognises
// it by status 0, and checkDriveConnection reads its empty body like any other answer. The strings
// come by value because a coroutine may outlive its caller's arguments.
QCoro::Task<HttpResponse> CreateArchiveController::fetchOwnerStatus(QString email, QString token)
{
    HttpRequest request;
    request.url = CreateArchiveText::ownerStatusUrl(m_services.functions.urlFor(QStringLiteral("ownerStatus")), email);
    request.header("Authorization", "Bearer " + token.toUtf8());
    try {
        co_return co_await m_services.http.send(std::move(request));
    } catch (const std::exception &error) {
        qCInfo(lcScreens) << "the owner status was not read:" << error.what();
        co_return HttpResponse{};
    }
}

QCoro::Task<> CreateArchiveController::loadPhotosStatus()
{
    QPointer<CreateArchiveController> self(this);
    const std::optional<QString> email = m_services.auth.userEmail();
    if (!email)
        co_return;
    const std::optional<QString> token = co_await m_services.auth.validAccessToken();
    // The object may have been deleted during the wait, so the guard is tested before any member
    // is touched again.
    if (!self || !token)
        co_return;
    const HttpResponse reply = co_await fetchOwnerStatus(*email, *token);
    if (!self || reply.status == 0)
        co_return;
    // An answer that doesn't tell leaves the Photos state as it was, rather than counting as not
    // connected.
    if (const std::optional<bool> connected = CreateArchiveText::photosConnected(reply.body))
        setPhotosStatus(*connected);
}

void CreateArchiveController::setPhotosStatus(bool connected)
{
    // The opt-in follows the connection: connected owners start with the gallery chosen, and the
    // others can't have it chosen at all.
    m_state.photosConnected = connected;
    m_state.galleryOptIn = connected;
    changed();
}

void CreateArchiveController::toggleGalleryOptIn()
{
    // Compared with true on purpose: a status not yet known blocks the toggle just as a missing
    // connection does.
    if (m_state.photosConnected != true)
        return;
    m_state.galleryOptIn = !m_state.galleryOptIn;
    changed();
}

void CreateArchiveController::toggleGalleryNote()
{
    m_state.showGalleryNote = !m_state.showGalleryNote;
    changed();
}

void CreateArchiveController::startPhotosConnection()
{
    // A QCoro task runs at once up to its first wait, so connectingPhotos is already set when this
    // returns and a second click starts nothing.
    if (!m_state.connectingPhotos)
        QCoro::connect(connectPhotosForGallery(), this, [] {});
}

QCoro::Task<> CreateArchiveController::connectPhotosForGallery()
{
    QPointer<CreateArchiveController> self(this);
    m_state.connectingPhotos = true;
    changed();
    const bool connected = co_await m_services.auth.connectPhotos();
    if (!self)
        co_return;
    m_state.connectingPhotos = false;
    if (connected) {
        m_state.photosConnected = true;
        m_state.galleryOptIn = true;
    } else {
        // A failed attempt leaves the connection status and the opt-in untouched and only adds the
        // message.
        m_state.errorMessage = CreateArchiveText::photosFailed;
    }
    changed();
}

void CreateArchiveController::selectImportedShows(const QList<ConcertShow> &shows)
{
    if (shows.isEmpty())
        return;
    // The shows are added to the present selection, not put in its place, and the set keeps a show
    // picked twice once. An empty list returns earlier, so it can't switch useExistingEvent on
    // with nothing selected.
    m_state.useExistingEvent = true;
    for (const ConcertShow &show : shows)
        m_state.selectedExistingEventIds.insert(show.id);
    changed();
}

void CreateArchiveController::removeSelectedShow(const QUuid &showId)
{
    m_state.selectedExistingEventIds.remove(showId);
    // Without a selected show the existing-event choice has no meaning, so removing the last one
    // switches it off.
    if (m_state.selectedExistingEventIds.isEmpty())
        m_state.useExistingEvent = false;
    changed();
}

// Notes which shows exist before the editor opens; selectShowsAddedByEditor later compares against
// this. It must run before the editor can add a show, or that show would count as old.
void CreateArchiveController::openFullEventEditor()
{
    m_preEditorEventIds.clear();
    for (const ConcertShow &show : m_services.events.shows())
        m_preEditorEventIds.insert(show.id);
}

void CreateArchiveController::selectCreatedShows(const QList<ConcertShow> &shows)
{
    selectImportedShows(shows);
}

void CreateArchiveController::selectShowsAddedByEditor()
{
    // Whatever isn't in the noted set is new. With A and B noted and A, B and C stored now, only C
    // is selected; if nothing was added the selection stays as it is.
    QList<ConcertShow> added;
    for (const ConcertShow &show : m_services.events.shows())
        if (!m_preEditorEventIds.contains(show.id))
            added << show;
    selectImportedShows(added);
}

void CreateArchiveController::tagPickedFriends(const QList<FriendRecord> &picked)
{
    m_state.taggedFriends = CreateArchiveText::withPickedFriends(m_state.taggedFriends, picked);
    // Comes after the new list is in the state, because it reads the tags from there. Before an
    // archive exists it does nothing.
    keepTaggedFriendsOnArchive();
    changed();
}

void CreateArchiveController::removeTaggedFriend(const QString &uid)
{
    m_state.taggedFriends = CreateArchiveText::withoutFriend(m_state.taggedFriends, uid);
    keepTaggedFriendsOnArchive();
    changed();
}

// On the created screen the tags belong to the stored archive, which follows
// each change (and the user's cloud record with it); nothing is sent to the
// friends.
void CreateArchiveController::keepTaggedFriendsOnArchive()
{
    std::optional<Archive> archive = createdArchive();
    if (!archive)
        return;
    const QList<TaggedFriend> tagged = CreateArchiveText::distinctFriends(m_state.taggedFriends);
    // No tags are stored as an absent value, not as an empty list, the same way createArchive
    // writes them.
    archive->taggedFriends = tagged.isEmpty() ? std::nullopt : std::optional<QList<TaggedFriend>>(tagged);
    m_services.archives.updateArchive(*archive);
    if (m_services.account.uid())
        QCoro::connect(m_services.account.pushOwnedArchives(m_services.archives), &m_services.account, [] {});
}

void CreateArchiveController::startCreation()
{
    const std::optional<QString> email = m_services.auth.userEmail();
    // The sign-in is tested before the form, so a signed-out user gets a message, while a form
    // that isn't ready is ignored silently.
    if (!m_services.auth.isSignedIn() || !email) {
        m_state.errorMessage = CreateArchiveText::signInFirst;
        changed();
        return;
    }
    if (!CreateArchiveText::createEnabled(m_state.archiveName, m_state.isCreating))
        return;
    QCoro::connect(createArchive(*email), this, [] {});
}

// Copies what the creation needs out of the form. Edits made while it waits on the network then
// can't give the invite and the stored archive different contents.
CreateArchiveController::Request CreateArchiveController::snapshot(const QString &ownerEmail) const
{
    const State &s = m_state;
    return Request{
        .ownerEmail = ownerEmail,
        .archiveName = s.archiveName,
        .hasFestival = s.hasFestival,
        .festivalName = s.festivalName,
        .category = s.category,
        .permission = s.permission,
        .events = CreateArchiveText::archiveEvents(m_inputs.prefillEvent, s.useExistingEvent,
                                                   s.selectedExistingEventIds, m_services.events.shows()),
        .eventIds = CreateArchiveText::archiveEventIds(m_inputs.prefillEvent, s.useExistingEvent,
                                                       s.selectedExistingEventIds),
        .taggedFriends = s.taggedFriends,
        .galleryAsked = s.galleryOptIn && s.photosConnected == true,
    };
}

// The common exit for a creation that failed. isCreating is cleared before the signals, so a
// listener finds the form ready for another try, with the error in place.
void CreateArchiveController::stop(const QString &text)
{
    m_state.errorMessage = text;
    m_state.isCreating = false;
    changed();
    Q_EMIT creationEnded();
}

QCoro::Task<CreateArchiveText::DriveConnection> CreateArchiveController::checkDriveConnection(QString email,
                                                                                            QString token)
{
    using CreateArchiveText::DriveConnection;
    DriveConnection connection = DriveConnection::unknown;
    // Asks again only while the answer is unknown, two requests at most. A clear first answer ends
    // the loop; two unclear ones return unknown, which createArchive lets pass.
    for (int attempt = 0; attempt < kOwnerStatusAttempts && connection == DriveConnection::unknown; ++attempt) {
        const HttpResponse reply = co_await fetchOwnerStatus(email, token);
        connection = CreateArchiveText::driveConnection(reply.body);
    }
    co_return connection;
}

// Takes an existing folder of that name under the parent before making one, so a repeated attempt
// doesn't pile up duplicates of shared levels.
QCoro::Task<QString> CreateArchiveController::findOrCreate(QString name, std::optional<QString> parentId)
{
    if (const std::optional<QString> found = co_await m_services.drive.findFolder(name, parentId))
        co_return *found;
    co_return co_await m_services.drive.createFolder(name, parentId);
}

// Each archive gets a folder of its own: a folder of the same name is used
// only when no stored archive keeps its photos there (one left by a creation
// that failed later, say).
QCoro::Task<QString> CreateArchiveController::archiveFolder(QString name, QString parentId, QString pathKey)
{
    // Remembers folders this controller made, by full path. If a later step such as the invite
    // failed, the next try with the same names gets the same folder without a search.
    if (const auto made = m_madeArchiveFolders.constFind(pathKey); made != m_madeArchiveFolders.constEnd())
        co_return *made;
    const std::optional<QString> found = co_await m_services.drive.findFolder(name, parentId);
    const QList<Archive> stored = m_services.archives.allArchives();
    const bool taken = found && std::any_of(stored.cbegin(), stored.cend(), [&](const Archive &archive) {
                           return archive.driveFolderId == *found;
                       });
    if (found && !taken)
        co_return *found;
    // Reached when no folder was found or the one found belongs to a stored archive; in the second
    // case a new folder of the same name is made beside it.
    const QString id = co_await m_services.drive.createFolder(name, parentId);
    m_madeArchiveFolders.insert(pathKey, id);
    co_return id;
}

// The archive works without these; a failure leaves them out.
QCoro::Task<> CreateArchiveController::makeSubFolders(QString archiveFolderId)
{
    std::optional<QString> proContent;
    try {
        proContent = co_await findOrCreate(CreateArchiveText::proContentFolder, archiveFolderId);
    } catch (const std::exception &error) {
        qCInfo(lcScreens) << "a new archive's sub-folder was not made:" << error.what();
    }
    // The inner folders need their parent's id, so they are skipped without it. Each has its own
    // try, so one failure doesn't keep the next from being made.
    if (proContent)
        for (const QString &name : CreateArchiveText::proContentSubFolders) {
            try {
                co_await findOrCreate(name, *proContent);
            } catch (const std::exception &error) {
                qCInfo(lcScreens) << "a new archive's sub-folder was not made:" << error.what();
            }
        }
    try {
        co_await findOrCreate(CreateArchiveText::longFormFolder, archiveFolderId);
    } catch (const std::exception &error) {
        qCInfo(lcScreens) << "a new archive's sub-folder was not made:" << error.what();
    }
}

QCoro::Task<QString> CreateArchiveController::buildFolderTree(Request request)
{
    const QStringList path =
        CreateArchiveText::archiveFolderPath(request.archiveName, request.hasFestival, request.festivalName);
    // The levels above the last are shared and reused; the last goes through archiveFolder. For a
    // path of three, levels 0 and 1 are found or made here and level 2 below. The path needs at
    // least two levels, since parent is read there without a test.
    std::optional<QString> parent;
    for (qsizetype level = 0; level + 1 < path.size(); ++level)
        parent = co_await findOrCreate(path.at(level), parent);
    const QString folder = co_await archiveFolder(path.last(), *parent, path.join(u'/'));
    co_await makeSubFolders(folder);
    co_return folder;
}

// Answers false for a refusal and for a failed call alike. The invite already exists by then, so
// createArchive reports the gallery as failed and carries on.
QCoro::Task<bool> CreateArchiveController::enableGallery(QString code, QString token)
{
    const QJsonObject body{
        {QStringLiteral("code"), code}, {QStringLiteral("enabled"), true}, {QStringLiteral("token"), token}};
    try {
        const HttpResponse reply = co_await m_services.functions.call(QStringLiteral("setGallery"), body);
        co_return CreateArchiveText::galleryReplyOk(reply.status, reply.body);
    } catch (const std::exception &error) {
        qCInfo(lcScreens) << "the new archive's gallery was not switched on:" << error.what();
        co_return false;
    }
}

// The order matters: the invite record needs the folder's id, the gallery switch needs the
// invite's code, and the archive is stored last, when both are known. A failure before that leaves
// no archive on the user's list.
QCoro::Task<> CreateArchiveController::createArchive(QString ownerEmail)
{
    // The sheet hands this object over when it closes during a creation, so
    // it lives until the end; the guard only covers its deletion with the host.
    QPointer<CreateArchiveController> self(this);
    const CreateArchiveServices s = m_services;
    const Request request = snapshot(ownerEmail);
    // Set before the first wait, so startCreation sees a creation under way. The error and the
    // gate notice of an earlier try are cleared with it.
    m_state.isCreating = true;
    m_state.errorMessage.reset();
    m_state.gateBlocked = false;
    changed();

    // Only owners on the allow-list create archives during the beta; the
    // check lets everyone through when the list can't be read.
    const bool allowed = co_await s.gate.isAllowedOwner(ownerEmail);
    if (!self)
        co_return;
    if (!allowed) {
        // Being turned away by the gate is a state of its own and not an error text, so this exit
        // does stop's work without setting a message.
        m_state.gateBlocked = true;
        m_state.isCreating = false;
        changed();
        Q_EMIT creationEnded();
        co_return;
    }

    const std::optional<QString> token = co_await s.auth.validAccessToken();
    if (!self)
        co_return;
    if (!token) {
        stop(CreateArchiveText::sessionExpired);
        co_return;
    }
    // In Apple mode the Drive service isn't given the token; the folders come from ownerScaffold
    // further down instead of buildFolderTree.
    if (!s.auth.appleMode())
        s.drive.markSignedIn(*token, ownerEmail);

    using CreateArchiveText::DriveConnection;
    const DriveConnection connection = co_await checkDriveConnection(ownerEmail, *token);
    if (!self)
        co_return;
    // Only a definite "not connected" sends the user to the browser. An unknown status is noted in
    // the state and the creation goes on.
    m_state.ownerStatusUnchecked = connection == DriveConnection::unknown;
    if (connection == DriveConnection::notConnected) {
        m_state.finishingInBrowser = true;
        changed();
        const bool connected = co_await s.auth.connectDrive();
        if (!self)
            co_return;
        m_state.finishingInBrowser = false;
        if (!connected) {
            stop(CreateArchiveText::driveNotConnected);
            co_return;
        }
        changed();
    }

    QString folderId;
    if (s.auth.appleMode()) {
        const std::optional<QString> scaffold = co_await s.auth.ownerScaffold(
            request.archiveName, CreateArchiveText::storedFestival(request.hasFestival, request.festivalName));
        if (!self)
            co_return;
        // An empty folder id counts as a failure too; the invite and the archive would otherwise
        // point at no folder.
        if (!scaffold || scaffold->isEmpty()) {
            stop(CreateArchiveText::foldersFailed);
            co_return;
        }
        folderId = *scaffold;
    } else {
        try {
            folderId = co_await buildFolderTree(request);
        } catch (const std::exception &error) {
            // The object may have gone while the folders were being made, so the error is shown
            // only if it is still there; the coroutine ends either way.
            if (self)
                stop(userFacingText(error));
            co_return;
        }
        if (!self)
            co_return;
    }

    // The record carries no gallery flag: the backend's gallery switch sets
    // it once it has actually switched the gallery on.
    const ArchiveInvite invite{
        .code = InviteCodes::generate(CreateArchiveText::codeSeed(request.archiveName)),
        .archiveName = request.archiveName,
        .ownerEmail = ownerEmail,
        .driveFolderId = folderId,
        .contributorPermission = request.permission,
        .festivalName = CreateArchiveText::storedFestival(request.hasFestival, request.festivalName),
        .archiveEvents = request.events,
        .category = CreateArchiveText::storedCategory(request.category),
        .privateUploads = true,
    };
    QString code;
    try {
        // From here on the code the invite service returns is used, not the one proposed in the
        // record, for the gallery, the archive and the invitations.
        code = co_await s.invites.createInvite(invite);
    } catch (const std::exception &error) {
        if (self)
            stop(userFacingText(error));
        co_return;
    }
    if (!self)
        co_return;

    bool galleryOn = false;
    if (request.galleryAsked) {
        galleryOn = co_await enableGallery(code, *token);
        if (!self)
            co_return;
    }

    const QList<TaggedFriend> tagged = CreateArchiveText::distinctFriends(request.taggedFriends);
    const Archive archive{
        .id = QUuid::createUuid(),
        .name = request.archiveName,
        .ownerEmail = ownerEmail,
        .driveFolderId = folderId,
        .isOwner = true,
        .inviteCode = code,
        .contributorPermission = request.permission,
        .festivalName = invite.festivalName,
        .eventIds = request.eventIds,
        .archiveEvents = request.events,
        .taggedFriends = tagged.isEmpty() ? std::nullopt : std::optional<QList<TaggedFriend>>(tagged),
        .category = invite.category,
        .privateUploads = true,
    };
    // No wait follows from here on, so storing the archive, linking its shows and updating the
    // state run through without another guard test.
    s.archives.setMyArchives(s.archives.myArchives() << archive);
    s.archives.save();
    // Set once the archive is in the store, so that createdArchive can find it and later tag
    // changes reach it.
    m_createdArchiveId = archive.id;
    if (!archive.eventIds.isEmpty())
        s.events.linkShows(QSet<QUuid>(archive.eventIds.cbegin(), archive.eventIds.cend()), archive.id);

    // Exactly the friends tagged when Create was pressed, once each.
    for (const TaggedFriend &friendTagged : tagged)
        QCoro::connect(s.ledger.send(CreateArchiveText::archiveInvitation(friendTagged, code, request.archiveName,
                                                                          ownerEmail, s.clock.now())),
                       &s.ledger, [] {});
    s.telemetry.logEvent(QStringLiteral("archive_created"), ownerEmail,
                         {{QStringLiteral("name"), request.archiveName},
                          {QStringLiteral("events"), QString::number(request.events.size())}});

    m_state.galleryOn = galleryOn;
    // Failed means asked for and not switched on. Without the request both flags are false, so the
    // created screen can tell "not wanted" from "didn't work".
    m_state.galleryFailed = request.galleryAsked && !galleryOn;
    m_state.createdFolderId = folderId;
    m_state.createdInviteCode = code;
    m_state.isCreating = false;
    changed();
    // Called after the state holds the code and isCreating is off, so a callback that looks at the
    // controller sees the finished creation.
    if (m_inputs.onCreated)
        m_inputs.onCreated(archive, code);
    if (s.account.uid())
        QCoro::connect(s.account.pushOwnedArchives(s.archives), &s.account, [] {});
    Q_EMIT creationEnded();
}

QCoro::Task<> CreateArchiveController::requestCreatorAccess()
{
    QPointer<CreateArchiveController> self(this);
    const std::optional<QString> email = m_services.auth.userEmail();
    if (!email)
        co_return;
    // The sent flag and the telemetry event follow the submission, so neither is set while the
    // request is still on its way.
    co_await m_services.gate.submitAccessRequest(*email);
    if (!self)
        co_return;
    m_services.telemetry.logEvent(QStringLiteral("request_access"), email);
    m_state.gateRequestSent = true;
    changed();
}
