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

// The home screen's flows: the page's state, the pending invitation, and
// sign-ins during the run. The sheets its page asks for, and those a sign-in
// raises, go to the window's sheet router through its signals (only those
// whose screen exists are offered).
//
// What a sign-in made while the program runs raises on this screen is
// handled here: the presence stamp, "sign_in", the username check, the phone
// offer and the sheets it asks for. The account's stores and its cloud
// refresh are the session lifecycle's; a sign-in restored at launch is the
// root's launch work.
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
    // The home list's archives section is open; every new home screen starts open.
    bool archivesExpanded() const { return m_archivesExpanded; }
    void toggleArchivesExpanded();
    // The Drive file counts of the archive rows, kept for the session.
    DriveFileCounts &fileCounts() { return m_fileCounts; }
    // The side menu shows; every command word closes it.
    bool menuOpen() const { return m_menuOpen; }
    void setMenuOpen(bool open);
    bool hasScreen(HomeSheet sheet) const;
    // The archive whose detail page the pane shows instead of its list.
    std::optional<Archive> shownArchive() const { return m_shownArchive; }
    // Shows the archive's detail page, afresh even for the archive shown;
    // nothing without the page.
    void showArchive(const Archive &archive);
    // Back to the list.
    void closeArchive();
    // Whether the word leads anywhere now: "signout" always, any other word
    // only when the screen it opens exists.
    bool reaches(const QString &word) const { return m_services.sheets.reaches(word); }

    // The session restore at start has ended: from now on sign-ins are this
    // screen's, and links may open.
    void sessionRestored();
    bool isRestored() const { return m_restored; }
    // A command word chosen on the page, for the sheet router to run.
    void choose(const QString &word) { Q_EMIT commandChosen(word); }
    // The signed-in user changed (a sign-in, a sign-out or a switch of
    // account); the host calls it once the services and the session
    // lifecycle follow the new session. Acts on changes made during the run.
    void signInChanged();
    // The invitation the page shows and a sign-in joins; a link's codes once
    // the window is free for them, gone when a join sheet closes.
    void setPendingInvitation(std::optional<QString> code, QStringList alsoCodes);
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
    // The sidebar's count of owners waiting for approval, asked again.
    void recountPendingRequests();
    // Ends the session, then empties the local stores.
    QCoro::Task<> signOut();

Q_SIGNALS:
    // The page asks for a sheet now (refused while another is open).
    void sheetRequested(const HomeSheetRequest &request);
    // A sheet raised by itself, to open once the window is free.
    void sheetDue(HomeSheet sheet);
    void commandChosen(const QString &word);
    void restored();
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
    std::optional<Archive> m_shownArchive;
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
};
