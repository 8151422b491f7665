#pragma once

#include "account/phone_setup.h"

#include "model/archive_invite.h"
#include "screens/home/drive_file_counts.h"
#include "screens/home/home_services.h"
#include "screens/home/join_link.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// The home screen's flows, the one place where command words, join links and
// sign-ins become actions. It asks its view to open sheets (only those whose
// screen exists) and keeps the pending invitation.
//
// What a sign-in made while the program runs raises on this screen is
// handled here: the presence stamp, "sign_in", the username check, the phone
// offer and the sheets it opens. The account's stores and its cloud refresh
// are the session lifecycle's; a sign-in restored at launch is the root's
// launch work.
//
// Join links, and the sheets a sign-in raises by itself, wait until the
// stored session is restored, the terms check has settled without the
// consent screen, and no sheet of this screen is open; then a signed-in user
// is asked to join, a signed-out one sees the invitation.
class HomeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> pendingInviteCode READ pendingInviteCode NOTIFY pendingInvitationChanged)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateAvailableChanged)
    Q_PROPERTY(int pendingRequestCount READ pendingRequestCount NOTIFY pendingRequestCountChanged)
    Q_PROPERTY(std::optional<ArchiveInvite> claimableInvite READ claimableInvite NOTIFY claimableInviteChanged)
    Q_PROPERTY(bool menuOpen READ menuOpen WRITE setMenuOpen NOTIFY menuOpenChanged)

public:
    // The invite prompt has been offered on this computer, to whichever account.
    static inline const QString invitePromptSeenKey = QStringLiteral("Tavrin_HasSeenInvitePrompt");

    explicit HomeController(HomeServices services, QObject *parent = nullptr);

    const HomeServices &services() const { return m_services; }
    // The saved events, the session lifecycle's.
    EventStore &events();

    std::optional<QString> pendingInviteCode() const { return m_pendingCode; }
    QStringList pendingAlsoCodes() const { return m_alsoCodes; }
    bool updateAvailable() const { return m_updateAvailable; }
    int pendingRequestCount() const { return m_pendingRequestCount; }
    std::optional<ArchiveInvite> claimableInvite() const { return m_claimable; }
    // A waiting offer to scan for the races searched on another device.
    const std::optional<PhoneSetup::Offer> &phoneOffer() const { return m_phoneOffer; }
    std::optional<HomeSheet> openSheet() const { return m_openSheet; }
    // The home list's archives section is open; every new home screen starts open.
    bool archivesExpanded() const { return m_archivesExpanded; }
    void toggleArchivesExpanded();
    // The Drive file counts of the archive rows, kept for the session.
    DriveFileCounts &fileCounts() { return m_fileCounts; }
    // The side menu shows; every command word closes it.
    bool menuOpen() const { return m_menuOpen; }
    void setMenuOpen(bool open);
    // A join link waits for the window to be free.
    bool linkWaiting() const { return m_waitingLink.has_value(); }

    bool hasScreen(HomeSheet sheet) const;
    // The archive whose detail page the pane shows instead of its list.
    std::optional<Archive> shownArchive() const { return m_shownArchive; }
    // Shows the archive's detail page, afresh even for the archive shown;
    // nothing while a sheet is open or without the page.
    void showArchive(const Archive &archive);
    // Back to the list.
    void closeArchive();
    // Whether the word leads anywhere now: "signout" always, any other word
    // only when the screen it opens exists.
    bool reaches(const QString &word) const;

    // The session restore at start has ended: from now on sign-ins are this
    // screen's, and links may open.
    void sessionRestored();
    // Runs the word: opens its sheet, or signs out; an unknown word, or one
    // whose screen doesn't exist, does nothing.
    void handleCommand(const QString &word);
    // The signed-in user changed (a sign-in, a sign-out or a switch of
    // account); the host calls it once the services and the session
    // lifecycle follow the new session. Acts on changes made during the run.
    void signInChanged();
    // A link handed to the program; refused unless it is a join link.
    void openLink(const QString &text);
    // The view closed the sheet it opened for `sheetRequested`.
    void sheetClosed(HomeSheet sheet);
    // An archive row's "Scan" or "Contribute".
    void contribute(const Archive &archive);
    // The claim banner's "Claim my archive": opens the claim sheet while an
    // archive waits to be claimed.
    void claim();

    // The landing's "Continue with Code": the typed code becomes the pending
    // invitation (replacing any further codes) and the sign-in starts. Text
    // that holds no code once trimmed changes nothing.
    void continueWithCode(const QString &typed);
    // The landing's sign-in, with the codes pending now: identity only when
    // every pending code's archive takes private uploads, else with Drive.
    void beginSignIn();
    // Whether a sign-in for these codes may ask for the identity alone: only
    // when there is a code and every code's archive takes private uploads.
    // The codes are asked one after another, and the first "no" ends it.
    QCoro::Task<bool> identityOnlySignIn(std::optional<QString> code, QStringList alsoCodes);
    // A while after a sign-in: asks "Were you invited?" once on this computer,
    // when the user has no archive and no code waits (read now, not at the
    // sign-in).
    void offerInvitePrompt();
    // The races just joined from one link: one search for all of them.
    void contributeToRaces(const QList<QUuid> &archiveIds, int skippedCount);
    // The screen shows for the first time: runs the start-up chain, once.
    void firstShown();
    // Saved events linked to archives, the service's kill switch (the
    // pending requests for an administrator), the update notice.
    QCoro::Task<> runStartupChain();
    // Fills or clears the archive set up for this user that waits to be claimed.
    QCoro::Task<> checkClaimableInvite();
    // The claim sheet closed after claiming the invite of that code: it is no
    // longer offered, and the check looks for a further one.
    void claimCompleted(const QString &code);
    // Reads the waiting phone-scan offer for the signed-in session.
    QCoro::Task<> fetchPhoneOffer();
    // The card's "Not now".
    void dismissPhoneOffer();
    // The card's scan: the first code as the invitation's, the others as its
    // further codes, joined like a link's.
    void scanPhoneOffer();

Q_SIGNALS:
    void sheetRequested(const HomeSheetRequest &request);
    void pendingInvitationChanged();
    void updateAvailableChanged();
    void pendingRequestCountChanged();
    void claimableInviteChanged();
    void phoneOfferChanged();
    void menuOpenChanged();
    void shownArchiveChanged();
    void archivesExpandedChanged();

private:
    QCoro::Task<> checkUsernameAfterSignIn();
    QCoro::Task<> signOut();
    bool requestSheet(HomeSheetRequest request);
    // True while a link or a join request must wait.
    bool covered() const;
    void deliverWaiting();
    void raiseWhenFree(HomeSheet sheet);
    void setPendingInvitation(std::optional<QString> code, QStringList alsoCodes);
    bool isAdmin() const;
    // The sidebar's count of owners waiting for approval, for an administrator
    // (none for anyone else); the count belongs to the session it was asked in.
    QCoro::Task<> countPendingRequests();
    QCoro::Task<> signInForCodes(std::optional<QString> code, QStringList alsoCodes);
    void recountSentArchives();

    HomeServices m_services;
    bool m_restored = false;
    bool m_startedUp = false;
    bool m_menuOpen = false;
    // Whom this screen's sign-in work was last done for: nobody while signed
    // out, an empty text for a session without an identifier.
    std::optional<QString> m_signedInUser;
    std::optional<HomeSheet> m_openSheet;
    std::optional<Archive> m_shownArchive;
    std::optional<JoinLink> m_waitingLink;
    // Sheets the program raises by itself (the username, the join step), due
    // once nothing covers the window, in the order they were raised.
    QList<HomeSheet> m_dueSheets;
    std::optional<QString> m_pendingCode;
    QStringList m_alsoCodes;
    bool m_updateAvailable = false;
    int m_pendingRequestCount = 0;
    bool m_archivesExpanded = true;
    DriveFileCounts m_fileCounts;
    std::optional<ArchiveInvite> m_claimable;
    // Claimed this run; the session's listing was read before the claim and
    // still shows them as waiting.
    QSet<QString> m_claimedCodes;
    std::optional<PhoneSetup::Offer> m_phoneOffer;
    std::optional<MultiContributeRequest> m_waitingRaces; // joined, waiting for the window to be free
};
