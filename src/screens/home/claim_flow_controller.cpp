/*
 * Runs the claim as one coroutine whose steps wait for each other: Drive token and email, backend
 * connection, folder path, sub-folders, invite record, local archive. Progress is kept in
 * `m_state`, and `changed` tells the sheet to read it again. `fail` puts the flow in the error
 * phase, from which `retry` starts over; after success `finish` runs the gallery step or asks to
 * close, and `sheetClosed` reports the claim. The controller may be destroyed during an await, so
 * `claim` and `applyGalleryOptIn` check a QPointer before they touch members again.
 */
#include "screens/home/claim_flow_controller.h"

#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "google/google_auth_service.h"
#include "google/google_drive_service.h"
#include "invites/firebase_invite_service.h"
#include "model/archive_manager.h"
#include "platform/function_client.h"
#include "platform/user_facing_error.h"
#include "screens/home/claim_flow_text.h"
#include "kit/screens_log.h"

#include <QJsonObject>
#include <QPointer>

namespace {
// The record's new folder; a JSON null removes "provisioned" from it.
QJsonObject claimedRecordFields(const QString &folderId)
{
    return {{QStringLiteral("driveFolderId"), folderId}, {QStringLiteral("provisioned"), QJsonValue::Null}};
}

// The other clients read the claim's context as the phone app's.
QHash<QString, QString> claimTelemetry(const QString &archiveName)
{
    return {{QStringLiteral("name"), archiveName}, {QStringLiteral("context"), QStringLiteral("ios")}};
}

QJsonObject galleryRequest(const QString &code, const QString &token)
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("enabled"), true}, {QStringLiteral("token"), token}};
}
} // namespace

ClaimFlowController::ClaimFlowController(Services services, ArchiveInvite invite, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_invite(std::move(invite))
{
}

void ClaimFlowController::start()
{
    // A QCoro task runs at once up to its first suspension, and `claim` sets the working phase
    // before that, so a second call here does nothing.
    if (m_state.phase == Phase::intro)
        QCoro::connect(claim(), this, [] {});
}

void ClaimFlowController::retry()
{
    if (m_state.phase != Phase::error)
        return;
    // `start` acts only in the intro phase. No `changed` is emitted for it, so the sheet goes
    // straight from the error to the working phase.
    m_state.phase = Phase::intro;
    start();
}

void ClaimFlowController::setStep(const QString &text)
{
    m_state.stepText = text;
    Q_EMIT changed();
}

void ClaimFlowController::fail(const QString &text)
{
    m_state.phase = Phase::error;
    m_state.errorText = text;
    Q_EMIT changed();
}

QCoro::Task<QString> ClaimFlowController::findOrCreate(QString name, std::optional<QString> parentId)
{
    // Looking for the folder first lets a repeated claim reuse the folders an earlier attempt made
    // instead of making them twice.
    if (const std::optional<QString> found = co_await m_services.drive.findFolder(name, parentId))
        co_return *found;
    co_return co_await m_services.drive.createFolder(name, parentId);
}

QCoro::Task<> ClaimFlowController::makeSubFolders(QString archiveFolderId)
{
    QPointer<ClaimFlowController> self(this);
    QHash<QString, QString> made; // name → id
    for (const ClaimFlowText::SubFolder &folder : ClaimFlowText::archiveSubFolders()) {
        std::optional<QString> parent = archiveFolderId;
        if (folder.parent) {
            // The parent's own creation failed, so its children are skipped; without this they
            // would be made with an empty parent id.
            if (!made.contains(*folder.parent))
                continue;
            parent = made.value(*folder.parent);
        }
        // The archive works without these; a failure leaves them for later.
        try {
            // A folder enters `made` only when this succeeds. The try block is inside the loop, so
            // one failure doesn't stop the folders after it.
            made.insert(folder.name, co_await findOrCreate(folder.name, parent));
        } catch (const std::exception &error) {
            qCInfo(lcScreens) << "a claimed archive's sub-folder was not made:" << error.what();
        }
        if (!self)
            co_return;
    }
}

QCoro::Task<> ClaimFlowController::claim()
{
    QPointer<ClaimFlowController> self(this);
    // The copy lives in the coroutine's frame and holds references, so the services themselves
    // have to outlive the claim.
    Services s = m_services;
    m_state.phase = Phase::working;
    m_state.errorText.clear();
    setStep(ClaimFlowText::connecting);

    const std::optional<QString> token = co_await s.auth.driveAccessToken();
    if (!self)
        co_return;
    if (!token) {
        fail(ClaimFlowText::noToken);
        co_return;
    }
    const std::optional<QString> email = s.auth.userEmail();
    if (!email) {
        fail(ClaimFlowText::noEmail);
        co_return;
    }
    const bool connected = co_await s.auth.connectDrive();
    if (!self)
        co_return;
    if (!connected) {
        fail(ClaimFlowText::driveRefused);
        co_return;
    }
    setStep(ClaimFlowText::buildingFolders);
    s.drive.markSignedIn(*token, email);

    // Empty for the first lookup, which therefore has no parent folder.
    std::optional<QString> folderId;
    try {
        for (const QString &name : ClaimFlowText::archiveFolderPath(m_invite)) {
            const QString id = co_await findOrCreate(name, folderId);
            if (!self)
                co_return;
            // Each folder becomes the parent of the next: for root, festival, archive, the
            // festival is looked up under the root's id and the archive under the festival's.
            // After the loop this is the archive's own folder.
            folderId = id;
        }
    } catch (const std::exception &error) {
        // The exception can arrive after the controller is gone, so `self` is checked before the
        // failure is shown.
        if (self)
            fail(userFacingText(error));
        co_return;
    }
    // `folderId` is set by now, because the path holds at least the root folder and the archive's
    // name.
    co_await makeSubFolders(*folderId);
    if (!self)
        co_return;

    setStep(ClaimFlowText::makingItYours);
    // The record is changed before the archive is stored locally, so a failed patch adds no
    // archive to the user's list. The folders stay in the Drive, where "Try again" finds them by
    // name.
    try {
        co_await s.invites.patchInvite(m_invite.code, claimedRecordFields(*folderId));
    } catch (const std::exception &error) {
        if (self)
            fail(userFacingText(error));
        co_return;
    }
    if (!self)
        co_return;

    // A second claim of the same record (after a retry, or on another day)
    // updates the archive the first one recorded.
    const std::optional<Archive> earlier =
        ClaimFlowText::earlierClaim(s.archives.myArchives(), m_invite.code, *folderId);
    const Archive archive = ClaimFlowText::claimedArchive(m_invite, *email, *folderId, earlier);
    if (earlier) {
        s.archives.updateArchive(archive);
    } else {
        s.archives.setMyArchives(s.archives.myArchives() << archive);
        s.archives.save();
    }
    s.telemetry.logEvent(QStringLiteral("archive_claimed"), email, claimTelemetry(m_invite.archiveName));
    // The push is started only when the account has a uid, and the claim doesn't wait for its
    // result. It is tied to the account service, not to this controller, which may go away with
    // the sheet.
    if (s.account.uid())
        QCoro::connect(s.account.pushOwnedArchives(s.archives), &s.account, [] {});
    m_state.phase = Phase::done;
    Q_EMIT changed();
}

void ClaimFlowController::toggleGalleryOptIn()
{
    if (m_state.galleryBusy)
        return;
    m_state.galleryOptIn = !m_state.galleryOptIn;
    Q_EMIT changed();
}

void ClaimFlowController::finish()
{
    // All three conditions are needed for the gallery step. In any other case, such as an error or
    // a gallery step still running, this only asks to close.
    if (m_state.phase == Phase::done && m_state.galleryOptIn && !m_state.galleryBusy) {
        QCoro::connect(applyGalleryOptIn(), this, [] {});
        return;
    }
    Q_EMIT closeRequested();
}

QCoro::Task<> ClaimFlowController::applyGalleryOptIn()
{
    QPointer<ClaimFlowController> self(this);
    GoogleAuthService &auth = m_services.auth;
    m_state.galleryBusy = true;
    m_state.galleryFailed = false;
    Q_EMIT changed();
    // Stays false when the permission is refused, no token comes or the backend call fails, so
    // these cases share the failure path at the end.
    bool enabled = false;
    if (co_await auth.connectPhotos()) {
        if (!self)
            co_return;
        // The token is used only if the controller still exists after the wait.
        if (const std::optional<QString> token = co_await auth.validAccessToken(); self && token)
            enabled = co_await enableGallery(*token);
    }
    if (!self)
        co_return;
    m_state.galleryBusy = false;
    if (enabled) {
        Q_EMIT changed();
        Q_EMIT closeRequested();
        co_return;
    }
    // The box is cleared, so the next "Done" closes the sheet instead of running the gallery step
    // again; ticking it anew gives another try.
    m_state.galleryOptIn = false;
    m_state.galleryFailed = true;
    Q_EMIT changed();
}

// Exceptions end here as false, so the caller has a single failure case to handle.
QCoro::Task<bool> ClaimFlowController::enableGallery(QString token)
{
    try {
        const HttpResponse reply =
            co_await m_services.functions.call(QStringLiteral("setGallery"), galleryRequest(m_invite.code, token));
        co_return ClaimFlowText::galleryEnabled(reply.status, reply.body);
    } catch (const std::exception &error) {
        qCInfo(lcScreens) << "the claimed archive's gallery was not switched on:" << error.what();
        co_return false;
    }
}

void ClaimFlowController::sheetClosed()
{
    // A sheet closed before the claim is done reports nothing, and the flag keeps a second call
    // from reporting the claim again.
    if (m_state.phase != Phase::done || m_finishReported)
        return;
    m_finishReported = true;
    Q_EMIT claimFinished();
}
