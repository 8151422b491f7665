#include "app/sheet_router.h"

#include "account/username_service.h"
#include "gates/terms_gate.h"
#include "google/google_auth_service.h"
#include "kit/lv_sheet_frame.h"
#include "model/archive_manager.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_text.h"

#include <QTimer>

#include <algorithm>

SheetRouter::SheetRouter(Services services, HomeSheetFactories sheets, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_sheets(std::move(sheets))
{
    HomeController &home = m_services.home;
    connect(&home, &HomeController::sheetRequested, this, [this](const HomeSheetRequest &request) { open(request); });
    connect(&home, &HomeController::sheetDue, this, &SheetRouter::raiseWhenFree);
    connect(&home, &HomeController::commandChosen, this, &SheetRouter::run);
    connect(&home, &HomeController::restored, this, &SheetRouter::deliverWaiting);
    connect(&m_services.terms, &TermsGate::consentShownChanged, this, &SheetRouter::deliverWaiting);
    connect(&m_services.terms, &TermsGate::checkingChanged, this, &SheetRouter::deliverWaiting);
    connect(&m_services.auth, &GoogleAuthService::isSignedInChanged, this, &SheetRouter::followSignIn);
    connect(&m_services.auth, &GoogleAuthService::sessionNumberChanged, this, &SheetRouter::followSignIn);
}

bool SheetRouter::reaches(const QString &word) const
{
    if (word == u"signout")
        return true;
    const std::optional<HomeSheet> sheet = HomeText::sheetForCommand(word, m_services.auth.isSignedIn());
    return sheet && m_services.home.hasScreen(*sheet);
}

void SheetRouter::run(const QString &word)
{
    HomeController &home = m_services.home;
    home.setMenuOpen(false);
    if (word == u"signout") {
        QCoro::connect(home.signOut(), this, [] {});
        return;
    }
    const std::optional<HomeSheet> sheet = HomeText::sheetForCommand(word, m_services.auth.isSignedIn());
    if (!sheet)
        return;
    HomeSheetRequest request{.sheet = *sheet};
    if (const std::optional<QString> id = HomeText::archiveIdOfCommand(word)) {
        // Owned archives come first, so an owned copy wins over a joined one.
        const QList<Archive> all = m_services.archives.allArchives();
        const auto found = std::find_if(all.cbegin(), all.cend(),
                                        [&](const Archive &archive) { return HomeText::archiveIdText(archive) == *id; });
        if (found == all.cend())
            return;
        // The detail is a page of the home pane, not a sheet over it; it
        // doesn't replace the page under an open sheet.
        if (*sheet == HomeSheet::ArchiveDetail) {
            if (!m_openSheet)
                home.showArchive(*found);
            return;
        }
        request.archive = *found;
    }
    if (*sheet == HomeSheet::JoinArchive && home.pendingInviteCode())
        request.invitation = JoinLink{*home.pendingInviteCode(), home.pendingAlsoCodes()};
    open(std::move(request));
}

bool SheetRouter::open(HomeSheetRequest request)
{
    // One sheet at a time: the window-modal sheet already up keeps the window.
    if (!offers(request.sheet) || m_openSheet)
        return false;
    m_openSheet = request.sheet;
    Q_EMIT sheetRequested(request);
    present(request);
    return true;
}

void SheetRouter::present(const HomeSheetRequest &request)
{
    if (!m_host)
        return;
    LVSheetFrame *frame = m_sheets.at(request.sheet)(m_host, request);
    const HomeSheet sheet = request.sheet;
    if (!frame) {
        closed(sheet);
        return;
    }
    connect(frame, &QDialog::finished, this, [this, sheet] { closed(sheet); });
}

void SheetRouter::closed(HomeSheet sheet)
{
    if (m_openSheet != sheet)
        return;
    m_openSheet.reset();
    HomeController &home = m_services.home;
    // The join sheets consume the code they opened with, joined or not.
    if (sheet == HomeSheet::JoinArchive)
        home.setPendingInvitation(std::nullopt, home.pendingAlsoCodes());
    else if (sheet == HomeSheet::MultiJoin)
        home.setPendingInvitation(std::nullopt, {});
    // Approving or dismissing owners there changes the sidebar's count.
    else if (sheet == HomeSheet::BetaAdmin)
        home.recountPendingRequests();
    const QList<std::function<void()>> handOffs = std::exchange(m_onClose, {});
    if (handOffs.isEmpty())
        return deliverWaiting();
    // What the sheet handed on goes before anything that waited behind it.
    QTimer::singleShot(0, this, [this, handOffs] {
        for (const std::function<void()> &next : handOffs)
            next();
        deliverWaiting();
    });
}

void SheetRouter::afterClose(std::function<void()> next)
{
    if (m_openSheet) {
        m_onClose.append(std::move(next));
        return;
    }
    QTimer::singleShot(0, this, std::move(next));
}

void SheetRouter::scanJoined(const Archive &archive)
{
    afterClose([this, archive] { open(HomeSheetRequest{.sheet = HomeSheet::Contribute, .archive = archive}); });
}

void SheetRouter::scanJoinedRaces(const QList<QUuid> &archiveIds, int skippedCount)
{
    // Kept at once, so a sign-out meanwhile drops it.
    m_waitingRaces = MultiContributeRequest{QUuid::createUuid(), archiveIds, skippedCount};
    afterClose([this] { deliverWaiting(); });
}

void SheetRouter::runOnceClosed(const QString &word)
{
    afterClose([this, word] { run(word); });
}

void SheetRouter::showArchiveOnceClosed(const Archive &archive)
{
    // A page under the window, not a sheet over it: nothing to wait for once the sheet has gone.
    if (!m_openSheet)
        return m_services.home.showArchive(archive);
    m_onClose.append([this, archive] {
        if (!m_openSheet)
            m_services.home.showArchive(archive);
    });
}

LVSheetFrame *SheetRouter::createArchiveOver(QWidget *over, CreateArchiveInputs inputs)
{
    return m_services.createArchive ? m_services.createArchive(over, std::move(inputs)) : nullptr;
}

void SheetRouter::openLink(const QString &text)
{
    std::optional<JoinLink> link = JoinLinks::parse(text);
    if (!link)
        return;
    // A newer link replaces one still waiting, as it would replace the invitation.
    m_waitingLink = std::move(link);
    deliverWaiting();
}

void SheetRouter::raiseWhenFree(HomeSheet sheet)
{
    if (!m_dueSheets.contains(sheet))
        m_dueSheets.append(sheet);
    deliverWaiting();
}

bool SheetRouter::covered() const
{
    const TermsGate &terms = m_services.terms;
    return !m_services.home.isRestored() || terms.checking() || terms.consentShown() || m_openSheet.has_value();
}

void SheetRouter::deliverWaiting()
{
    if (covered())
        return;
    HomeController &home = m_services.home;
    GoogleAuthService &auth = m_services.auth;
    if (m_waitingLink) {
        const JoinLink link = *std::exchange(m_waitingLink, std::nullopt);
        home.setPendingInvitation(link.code, link.alsoCodes);
        // Signed out, the landing shows the invitation until the sign-in.
        if (auth.isSignedIn() && !m_dueSheets.contains(HomeSheet::JoinArchive))
            m_dueSheets.append(HomeSheet::JoinArchive);
    }
    if (m_waitingRaces && !m_openSheet)
        open(HomeSheetRequest{.sheet = HomeSheet::MultiContribute, .races = std::exchange(m_waitingRaces, std::nullopt)});
    while (!m_dueSheets.isEmpty() && !m_openSheet) {
        const HomeSheet due = m_dueSheets.takeFirst();
        const std::optional<QString> uid = auth.userId();
        if (due == HomeSheet::UsernameSetup && uid && !m_services.usernames.currentUsername())
            open(HomeSheetRequest{.sheet = due, .userId = *uid});
        // Offered behind another sheet, it is moot once an archive or a code came meanwhile.
        if (due == HomeSheet::InvitePrompt && auth.isSignedIn() && !home.pendingInviteCode()
            && m_services.archives.allArchives().isEmpty())
            open(HomeSheetRequest{.sheet = due});
        // The codes are read now: a newer link or a closed join sheet changed them.
        if (due == HomeSheet::JoinArchive && home.pendingInviteCode() && auth.isSignedIn()) {
            const QStringList also = home.pendingAlsoCodes();
            open(HomeSheetRequest{.sheet = also.isEmpty() ? HomeSheet::JoinArchive : HomeSheet::MultiJoin,
                                  .invitation = JoinLink{*home.pendingInviteCode(), also}});
        }
    }
}

// What a sign-in raised was for that account: a sign-out or another
// account's sign-in drops it.
void SheetRouter::followSignIn()
{
    const GoogleAuthService &auth = m_services.auth;
    std::optional<QString> user;
    if (auth.isSignedIn())
        user = auth.userId().value_or(QString());
    if (user == m_signedInUser)
        return;
    if (std::exchange(m_signedInUser, user)) {
        m_dueSheets.clear();
        m_waitingRaces.reset();
    }
}
