/*
 * Keeps the home page's state in plain members and announces changes to it through signals, while
 * the slow work runs in coroutines against the services. After a co_await the object may be gone,
 * so a QPointer is tested before a member is touched; answers that belong to an account are also
 * dropped when the session number has moved on. sessionRestored() records who was signed in at
 * launch, and signInChanged() then acts on differences from that user, so the restore has to be
 * reported first. Sheets leave through sheetRequested for a user's press and sheetDue for those
 * that wait for a free window.
 */
#include "screens/home/home_controller.h"

#include "account/session_lifecycle.h"
#include "account/telemetry.h"
#include "account/username_service.h"
#include "gates/beta_gate.h"
#include "google/google_auth_service.h"
#include "google/google_drive_service.h"
#include "invites/firebase_invite_service.h"
#include "invites/shared_invite_listing.h"
#include "model/admin_emails.h"
#include "model/archive_manager.h"
#include "platform/user_defaults.h"
#include "screens/home/home_text.h"
#include "send/upload_manager.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {
using namespace std::chrono_literals;
// A sheet raised by the sign-in waits until the window has settled after it.
constexpr auto kUsernameSheetDelay = 500ms;
// This and the prompt's delay count from signInChanged(), so the join sheet falls due at 800 ms
// and the prompt is considered at 2500 ms. The username sheet's 500 ms start when its lookup has
// ended, so its place among them is not fixed.
constexpr auto kJoinSheetDelay = 800ms;
constexpr auto kInvitePromptDelay = 2500ms;
} // namespace

HomeController::HomeController(HomeServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_fileCounts(m_services.drive, m_services.auth)
{
    // The check also clears the claimable invite when there is no email or no session, so a
    // sign-out needs no clearing of its own.
    connect(&m_services.auth, &GoogleAuthService::userEmailChanged, this,
            [this] { QCoro::connect(checkClaimableInvite(), this, [] {}); });
    connect(&m_services.uploads, &UploadManager::phaseChanged, this, &HomeController::recountSentArchives);
}

EventStore &HomeController::events()
{
    return m_services.lifecycle.events();
}

bool HomeController::hasScreen(HomeSheet sheet) const
{
    // The detail page is shown in the pane and not as a sheet, so the sheet offers are not asked
    // about it.
    if (sheet == HomeSheet::ArchiveDetail)
        return m_services.detail.has_value();
    return m_services.sheets.exists(sheet);
}

void HomeController::showArchive(const Archive &archive)
{
    if (!hasScreen(HomeSheet::ArchiveDetail))
        return;
    m_shownArchive = archive;
    Q_EMIT shownArchiveChanged();
}

void HomeController::closeArchive()
{
    if (!m_shownArchive)
        return;
    m_shownArchive.reset();
    Q_EMIT shownArchiveChanged();
}

void HomeController::sessionRestored()
{
    // Set before restored() goes out, so a slot that asks isRestored() gets true. Recording the
    // user as well makes a later signInChanged() for the same account return early, without a
    // second "sign_in" event.
    m_restored = true;
    if (m_services.auth.isSignedIn()) {
        m_signedInUser = m_services.auth.userId().value_or(QString());
        QCoro::connect(fetchPhoneOffer(), this, [] {});
    }
    Q_EMIT restored();
}

void HomeController::setMenuOpen(bool open)
{
    if (m_menuOpen == open)
        return;
    m_menuOpen = open;
    Q_EMIT menuOpenChanged();
}

void HomeController::contribute(const Archive &archive)
{
    Q_EMIT sheetRequested(HomeSheetRequest{.sheet = HomeSheet::Contribute, .archive = archive});
}

void HomeController::claim()
{
    if (m_claimable)
        Q_EMIT sheetRequested(HomeSheetRequest{.sheet = HomeSheet::Claim});
}

void HomeController::continueWithCode(const QString &typed)
{
    const QString code = HomeText::landingCode(typed);
    if (code.isEmpty())
        return;
    // The code must be pending before beginSignIn(), which reads the members to decide what kind
    // of sign-in to ask for.
    setPendingInvitation(code, {});
    beginSignIn();
}

void HomeController::beginSignIn()
{
    // The codes go in by value: an invitation replaced while the checks run does not alter the
    // sign-in already under way.
    QCoro::connect(signInForCodes(m_pendingCode, m_alsoCodes), this, [] {});
}

QCoro::Task<> HomeController::signInForCodes(std::optional<QString> code, QStringList alsoCodes)
{
    QPointer<HomeController> self(this);
    const bool identityOnly = co_await identityOnlySignIn(std::move(code), std::move(alsoCodes));
    if (self)
        m_services.auth.signIn(identityOnly);
}

QCoro::Task<bool> HomeController::identityOnlySignIn(std::optional<QString> code, QStringList alsoCodes)
{
    QPointer<HomeController> self(this);
    if (!code)
        co_return false;
    // For codes A, B and C where A answers yes and B no, the loop stops before C is asked and the
    // result is false, so the sign-in includes Drive. A controller destroyed meanwhile also gives
    // false, and the caller then skips the sign-in.
    bool identityOnly = co_await m_services.inviteRecords.privateUploadsEnabled(*code);
    for (const QString &also : std::as_const(alsoCodes)) {
        if (!identityOnly || !self)
            break;
        identityOnly = co_await m_services.inviteRecords.privateUploadsEnabled(also);
    }
    co_return identityOnly && self;
}

void HomeController::setPendingInvitation(std::optional<QString> code, QStringList alsoCodes)
{
    // Both parts must match to count as unchanged: the same first code with different further
    // codes is stored and signalled.
    if (code == m_pendingCode && alsoCodes == m_alsoCodes)
        return;
    m_pendingCode = std::move(code);
    m_alsoCodes = std::move(alsoCodes);
    Q_EMIT pendingInvitationChanged();
}

bool HomeController::isAdmin() const
{
    const std::optional<QString> email = m_services.auth.userEmail();
    return email && isAdminEmail(*email, m_services.adminEmails);
}

// Only a change made during the run: the restore's own is the launch's.
void HomeController::signInChanged()
{
    // The user is empty when signed out and an empty text when signed in without an identifier, so
    // those two states still compare as different.
    GoogleAuthService &auth = m_services.auth;
    std::optional<QString> user;
    if (auth.isSignedIn())
        user = auth.userId().value_or(QString());
    if (!m_restored || user == m_signedInUser)
        return;
    // What a sign-in raised was for that account.
    if (std::exchange(m_signedInUser, user)) {
        // Reached when somebody was signed in before, thus on a sign-out or a switch of account. A
        // first sign-in from the signed-out state skips it.
        closeArchive();
        dismissPhoneOffer();
    }
    // Placed before the signed-out return because a sign-out needs it too: the count falls back to
    // zero there.
    QCoro::connect(countPendingRequests(), this, [] {});
    if (!user)
        return;

    const std::optional<QString> uid = auth.userId();
    const std::optional<QString> email = auth.userEmail();
    if (!m_services.usernames.currentUsername() && uid)
        QCoro::connect(checkUsernameAfterSignIn(), this, [] {});
    if (uid)
        m_services.telemetry.updateProfilePresence(*uid);
    QCoro::connect(fetchPhoneOffer(), this, [] {});
    m_services.telemetry.logEvent(QStringLiteral("sign_in"), email);
    // The delayed sheets compare this number when their timers fire, so a sign-out or a switch
    // during the wait drops them.
    const quint64 session = auth.sessionNumber();
    if (m_pendingCode) {
        QTimer::singleShot(kJoinSheetDelay, this, [this, session] {
            if (m_services.auth.sessionNumber() == session)
                Q_EMIT sheetDue(HomeSheet::JoinArchive);
        });
    }
    QTimer::singleShot(kInvitePromptDelay, this, [this, session] {
        if (m_services.auth.sessionNumber() == session)
            offerInvitePrompt();
    });
}

void HomeController::offerInvitePrompt()
{
    UserDefaults &defaults = m_services.defaults;
    if (!hasScreen(HomeSheet::InvitePrompt) || !m_services.auth.isSignedIn() || m_pendingCode
        || !m_services.archives.allArchives().isEmpty() || defaults.boolean(invitePromptSeenKey).value_or(false))
        return;
    // Marked as seen once all the conditions hold, so a user who has archives does not use up the
    // single prompt for this computer.
    defaults.setBoolean(invitePromptSeenKey, true);
    Q_EMIT sheetDue(HomeSheet::InvitePrompt);
}

QCoro::Task<> HomeController::fetchPhoneOffer()
{
    if (!m_services.phone)
        co_return;
    QPointer<HomeController> self(this);
    const quint64 session = m_services.auth.sessionNumber();
    std::optional<PhoneSetup::Offer> offer = co_await m_services.phone->fetchScanOffer();
    // An offer read for one account is never shown to another.
    if (!self || m_services.auth.sessionNumber() != session || offer == m_phoneOffer)
        co_return;
    // An answer without an offer is stored as well and takes away a card shown before; an equal
    // answer has returned above without a signal.
    m_phoneOffer = std::move(offer);
    Q_EMIT phoneOfferChanged();
}

// A send that ended, finished or not, may have put files into its archives'
// Drive folders: the counts kept of them are old. The folder the send used
// and the one the archive here names are both forgotten, should they differ.
void HomeController::recountSentArchives()
{
    using Kind = UploadManager::Phase::Kind;
    const UploadManager &uploads = m_services.uploads;
    if (uploads.phase().kind != Kind::complete && uploads.phase().kind != Kind::failed)
        return;
    QStringList folders;
    for (const UploadManager::Destination &destination : uploads.destinations()) {
        if (destination.archiveFolderId)
            folders << *destination.archiveFolderId;
        // The destination's key is read as the archive's UUID. Both folders go into the list
        // without a comparison, so the same folder may stand there twice.
        if (const std::optional<Archive> archive = m_services.archives.archive(QUuid::fromString(destination.key)))
            folders << archive->driveFolderId;
    }
    m_fileCounts.recount(folders);
}

void HomeController::dismissPhoneOffer()
{
    if (!m_phoneOffer)
        return;
    m_phoneOffer.reset();
    Q_EMIT phoneOfferChanged();
}

void HomeController::scanPhoneOffer()
{
    if (!m_phoneOffer)
        return;
    // The offer is taken out before the signal, so listeners already find none, and a second press
    // of the scan returns at the check above.
    const QStringList codes = std::exchange(m_phoneOffer, std::nullopt)->codes;
    Q_EMIT phoneOfferChanged();
    if (codes.isEmpty())
        return;
    // One code of an archive joined already: nothing to join, its search opens.
    if (codes.size() == 1) {
        // The invite codes are compared in upper case. With two or more codes this search is
        // skipped, and the join sheet gets them all, even if one belongs to a joined archive.
        const QList<Archive> joined = m_services.archives.joinedArchives();
        const auto found = std::find_if(joined.cbegin(), joined.cend(), [&](const Archive &archive) {
            return archive.upperInviteCode() == codes.first().toUpper();
        });
        if (found != joined.cend())
            return contribute(*found);
    }
    // The join sheets check every code's form before anything is looked up.
    setPendingInvitation(codes.first(), codes.mid(1));
    // The invitation is set first so that the sheet finds it: codes A, B and C become the pending
    // code A with B and C as further codes, while a single code leaves that list empty.
    Q_EMIT sheetDue(HomeSheet::JoinArchive);
}

QCoro::Task<> HomeController::checkUsernameAfterSignIn()
{
    QPointer<HomeController> self(this);
    const quint64 session = m_services.auth.sessionNumber();
    co_await m_services.usernames.loadOwnUsername();
    if (!self || m_services.auth.sessionNumber() != session || m_services.usernames.currentUsername())
        co_return;
    // The delay runs from the end of the lookup, and the session is compared once more because it
    // can end during these 500 ms as well.
    QTimer::singleShot(kUsernameSheetDelay, this, [this, session] {
        if (m_services.auth.sessionNumber() == session)
            Q_EMIT sheetDue(HomeSheet::UsernameSetup);
    });
}

// Nothing of the user stays on the computer but folders, drive memory and
// settings: the session ends first, so work still running for it stops, then
// the local stores are emptied.
QCoro::Task<> HomeController::signOut()
{
    // A QCoro task starts running when it is called, so the session's end is under way before the
    // next two lines. It is awaited last, so emptying the stores does not wait for it, and no
    // member is used after the wait.
    QCoro::Task<> ending = m_services.auth.signOut();
    m_services.drive.markSignedOut();
    m_services.lifecycle.endSession();
    co_await std::move(ending);
}

void HomeController::recountPendingRequests()
{
    QCoro::connect(countPendingRequests(), this, [] {});
}

QCoro::Task<> HomeController::countPendingRequests()
{
    QPointer<HomeController> self(this);
    // Zero is the answer for anyone but a signed-in administrator, and that path never suspends,
    // so a former administrator's count disappears at once on sign-out.
    int count = 0;
    if (m_services.auth.isSignedIn() && isAdmin()) {
        const quint64 session = m_services.auth.sessionNumber();
        const QList<BetaGate::AccessRequest> requests = co_await m_services.betaGate.pendingRequests();
        if (!self || m_services.auth.sessionNumber() != session)
            co_return;
        count = int(requests.size());
    }
    if (m_pendingRequestCount == count)
        co_return;
    m_pendingRequestCount = count;
    Q_EMIT pendingRequestCountChanged();
}

void HomeController::firstShown()
{
    // The flag is raised before the chain starts, so a later showing cannot start a second one,
    // even while the first still waits.
    if (std::exchange(m_startedUp, true))
        return;
    QCoro::connect(runStartupChain(), this, [] {});
}

QCoro::Task<> HomeController::runStartupChain()
{
    QPointer<HomeController> self(this);
    events().linkShowsToArchives(m_services.archives.allArchives());
    // The kill switch is the pause gate's; an administrator's start counts
    // the waiting owners.
    co_await countPendingRequests();
    if (!self)
        co_return;
    BetaGate &gate = m_services.betaGate;
    // No session number is compared here: the update notice does not depend on who is signed in.
    const bool update = co_await gate.checkForUpdate();
    if (!self || m_updateAvailable == update)
        co_return;
    m_updateAvailable = update;
    Q_EMIT updateAvailableChanged();
}

QCoro::Task<> HomeController::checkClaimableInvite()
{
    QPointer<HomeController> self(this);
    const std::optional<QString> email = m_services.auth.userEmail();
    const auto publish = [this](std::optional<ArchiveInvite> invite) {
        // Worked out before the move below replaces the old invite. The codes are compared when
        // both sides hold one, as a difference in presence has already decided the first half. An
        // invite with the same code but other details is stored without a signal.
        const bool changed = invite.has_value() != m_claimable.has_value()
                             || (invite && invite->code != m_claimable->code);
        m_claimable = std::move(invite);
        if (changed)
            Q_EMIT claimableInviteChanged();
    };
    if (!m_services.auth.isSignedIn() || !email) {
        publish(std::nullopt);
        co_return;
    }
    const quint64 session = m_services.auth.sessionNumber();
    // The launch's or the sign-in's listing of this session serves here too.
    const std::optional<QList<ArchiveInvite>> invites = co_await m_services.invites.list();
    // A listing that gave no answer leaves the current offer standing, whereas an empty list goes
    // on and clears it. The email is compared too, since the search below uses the one read before
    // the wait.
    if (!self || !invites || m_services.auth.sessionNumber() != session || m_services.auth.userEmail() != email)
        co_return;
    const QString wanted = email->toLower();
    const auto found = std::find_if(invites->cbegin(), invites->cend(), [&](const ArchiveInvite &invite) {
        return invite.ownerEmail.toLower() == wanted && invite.provisioned.value_or(false)
               && invite.driveFolderId.isEmpty() && !invite.status && !m_claimedCodes.contains(invite.code);
    });
    publish(found == invites->cend() ? std::nullopt : std::optional(*found));
}

void HomeController::claimCompleted(const QString &code)
{
    // The code goes into the set before the new check, which would otherwise find the same invite
    // again. The banner is cleared without waiting for that check.
    m_claimedCodes.insert(code);
    if (m_claimable) {
        m_claimable.reset();
        Q_EMIT claimableInviteChanged();
    }
    QCoro::connect(checkClaimableInvite(), this, [] {});
}

void HomeController::toggleArchivesExpanded()
{
    m_archivesExpanded = !m_archivesExpanded;
    Q_EMIT archivesExpandedChanged();
}
