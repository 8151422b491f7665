// Gallery pages of the home pane: the landing signed out (with and without a
// pending invitation, and under the update banner), the page signed in with
// and without archives, under the update banner and with an archive waiting
// to be claimed, one archive's detail page in its place, a link waiting
// behind the terms, each state of the toolbar's items, the invite prompt, the
// About sheet at the smallest and the usual sheet size, and the Drive sheet
// signed out (and after a failed sign-in), signed in with archives and with
// none.
#include "canned_server.h"
#include "gallery_registry.h"
#include "gallery_root.h"

#include "app/app_root.h"
#include "app/mac_shell.h"
#include "kit/brand_color.h"
#include "kit/lv_sheet_frame.h"
#include "platform/app_config.h"
#include "screens/home/about_view.h"
#include "screens/home/drive_settings_view.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_view.h"
#include "screens/home/invite_prompt_view.h"
#include "screens/home/status_items.h"
#include "screens/safety/lv_terms_gate.h"

#include <QDeadlineTimer>
#include <QHBoxLayout>

#include <functional>

namespace {

const QString kLink = QStringLiteral("loomvale://join/TAVR-DEMO-2024?also=TAVR-EFGH-5678,TAVR-IJKL-9012");

QWidget *homeOf(std::shared_ptr<GalleryRoot> root)
{
    auto *shell = new MacShell(root->root->shellServices());
    shell->setPane(MacPane::Home);
    QCoreApplication::sendPostedEvents();
    return holding(root, shell);
}

// The restore has ended, so a link opens at once unless something covers the window.
std::shared_ptr<GalleryRoot> restoredRoot(bool signedIn)
{
    auto root = std::make_shared<GalleryRoot>(signedIn);
    root->root->home().sessionRestored();
    return root;
}

// Runs the event loop until `done` holds, or for a few seconds at most.
void settle(const std::function<bool()> &done)
{
    QDeadlineTimer bound(std::chrono::seconds(10));
    while (!done() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Runs the event loop until the terms check of the restored session has settled.
void settleTerms(LVAppRoot &root)
{
    settle([&] { return !root.termsGate().checking(); });
}

// A restored root whose database answers every read with `reply`; the server
// lives as long as the page.
std::shared_ptr<GalleryRoot> answeredRoot(bool signedIn, const QByteArray &reply, QWidget *&keeper)
{
    auto server = std::make_shared<CannedServer>(reply);
    auto root = std::make_shared<GalleryRoot>(signedIn, QStringList(), ScanSetup(), server->url());
    root->root->home().sessionRestored();
    keeper = new QWidget;
    QObject::connect(keeper, &QObject::destroyed, [server] {});
    return root;
}

// The start-up checks find build 42 published while this is build 41.
// A window that has every sheet: each is offered, and every word that names
// one leads there.
HomeSheetOffers everySheet()
{
    return {.exists = [](HomeSheet) { return true; }, .reaches = [](const QString &) { return true; }};
}

QWidget *withUpdateBanner(bool signedIn)
{
    QWidget *keeper = nullptr;
    auto root = answeredRoot(signedIn, "42", keeper);
    HomeController &home = root->root->home();
    home.firstShown();
    settle([&] { return home.updateAvailable(); });
    QWidget *page = homeOf(root);
    keeper->setParent(page);
    return page;
}

const GalleryPage signedOut("home/signed-out", QSize(1380, 900), [] { return homeOf(restoredRoot(false)); });

const GalleryPage signedOutInvited("home/signed-out-invitation", QSize(1380, 900), [] {
    auto root = restoredRoot(false);
    root->root->openLink(kLink);
    return homeOf(root);
});

const GalleryPage signedOutUpdate("home/signed-out-update", QSize(1380, 900), [] { return withUpdateBanner(false); });

const GalleryPage signedInUpdate("home/signed-in-update", QSize(1380, 900), [] { return withUpdateBanner(true); });

// An archive the service set up for this user waits to be claimed; the
// controller has every sheet, the claim sheet's included, so the banner shows.
const GalleryPage signedInClaim("home/signed-in-claim", QSize(1380, 900), [] {
    QWidget *keeper = nullptr;
    auto root = answeredRoot(true, R"({"TAVR-GIFT-0001": {"code": "TAVR-GIFT-0001",
        "archiveName": "Harbour Lights Weekend", "ownerEmail": "demo@loomvale.test", "provisioned": true,
        "driveFolderId": "", "contributorPermission": "Upload Only", "createdAt": "2026-12-01T12:00:00Z"}})", keeper);
    LVAppRoot &r = *root->root;
    auto *home = new HomeController(HomeServices{
        .auth = r.auth(), .drive = r.drive(), .archives = r.archives(), .history = r.uploadHistory(),
        .account = r.account(), .lifecycle = r.lifecycle(), .usernames = r.usernames(), .friends = r.friends(),
        .ledger = r.ledger(), .uploads = r.uploads(), .telemetry = r.telemetry(), .invites = r.inviteListing(),
        .inviteRecords = r.invites(), .betaGate = r.betaGate(),
        .defaults = root->defaults, .adminEmails = {}, .sheets = everySheet()});
    QCoro::connect(home->checkClaimableInvite(), home, [] {});
    settle([&] { return home->claimableInvite().has_value(); });
    auto *view = new HomeView(*home);
    home->setParent(view);
    keeper->setParent(view);
    return holding(root, view);
});

const GalleryPage signedInEmpty("home/signed-in-no-archives", QSize(1380, 900), [] {
    auto root = restoredRoot(true);
    root->root->archives().clearAll();
    return homeOf(root);
});

const GalleryPage signedInArchives("home/signed-in-archives", QSize(1380, 900), [] {
    return homeOf(restoredRoot(true));
});

// An archive's detail shown in the pane in place of the list.
const GalleryPage archiveDetail("home/archive-detail", QSize(1380, 900), [] {
    auto root = restoredRoot(true);
    root->root->home().showArchive(root->root->archives().myArchives().first());
    return homeOf(root);
});

// Signed in, the invitation waits for the join step; the join screen is not
// part of the program yet, so the card offers no button.
const GalleryPage signedInInvited("home/signed-in-invitation", QSize(1380, 900), [] {
    auto root = restoredRoot(true);
    // This user accepted the terms before, so nothing covers the window.
    const QString uid = root->root->auth().userId().value_or(QString());
    root->defaults.setString(TermsGate::termsKey(uid), root->config.termsVersion);
    root->root->termsGate().followSession();
    settleTerms(*root->root);
    root->root->openLink(QStringLiteral("tavrin://join/TAVR-DEMO-2024"));
    return homeOf(root);
});

// The consent screen is up (the terms can't be asked here, so it stays):
// the link waits behind it, and nothing of it shows yet.
const GalleryPage linkBehindTerms("home/link-behind-terms", QSize(1380, 900), [] {
    auto root = restoredRoot(true);
    LVAppRoot &r = *root->root;
    settleTerms(r);
    r.openLink(kLink);
    auto *shell = new MacShell(r.shellServices());
    shell->setPane(MacPane::Home);
    return holding(root, new LVTermsGate(r.consentServices(), shell));
});

const GalleryPage sideMenuOpen("home/side-menu-open", QSize(1380, 900), [] {
    auto root = restoredRoot(true);
    root->root->home().setMenuOpen(true);
    return homeOf(root);
});

// How the menu will look once every screen it leads to is part of the
// program: a controller whose sheets all have a factory (that opens nothing).
const GalleryPage sideMenuEveryScreen("home/side-menu-with-every-screen", QSize(1100, 900), [] {
    auto root = restoredRoot(true);
    LVAppRoot &r = *root->root;
    HomeServices services{.auth = r.auth(), .drive = r.drive(), .archives = r.archives(),
                          .history = r.uploadHistory(), .account = r.account(), .lifecycle = r.lifecycle(),
                          .usernames = r.usernames(), .friends = r.friends(), .ledger = r.ledger(), .uploads = r.uploads(),
                          .telemetry = r.telemetry(), .invites = r.inviteListing(),
                          .inviteRecords = r.invites(), .betaGate = r.betaGate(),
                          .defaults = root->defaults,
                          .adminEmails = {QStringLiteral("demo@loomvale.test")}, .sheets = everySheet()};
    auto *home = new HomeController(std::move(services));
    auto *view = new HomeView(*home);
    home->setParent(view);
    home->setMenuOpen(true);
    return holding(root, view);
});

const GalleryPage toolbarItems("home/toolbar-items", QSize(420, 60), [] {
    using Look = StatusItemButton::Look;
    auto *row = new QWidget;
    BrandColor::paintPaper(row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    const auto item = [&](Look look, double fraction, const QString &badge) {
        auto *button = new StatusItemButton(look);
        button->setFraction(fraction);
        button->setBadge(badge);
        layout->addWidget(button);
    };
    item(Look::uploadRing, 0.04, {});  // an upload at 0 %
    item(Look::uploadRing, 0.5, {});   // at 50 %
    item(Look::uploadDone, 0, {});     // finished
    item(Look::bell, 0, {});           // nothing unread
    item(Look::bell, 0, QStringLiteral("1"));
    item(Look::bell, 0, QStringLiteral("100"));
    item(Look::cloud, 0, {});
    layout->addStretch();
    return row;
});

const AppConfig &aboutSample()
{
    static const AppConfig config = [] {
        AppConfig sample;
        sample.version = QStringLiteral("1.4");
        sample.buildNumber = QStringLiteral("212");
        sample.siteUrl = QUrl(QStringLiteral("https://loomvale.app"));
        sample.contactEmail = QStringLiteral("hello@loomvale.app");
        return sample;
    }();
    return config;
}

const GalleryPage invitePrompt("home/invite-prompt", LVSheetFrame::minimumSheetSize,
                               [] { return new InvitePromptView; });

const GalleryPage about("home/about", LVSheetFrame::minimumSheetSize, [] { return new AboutView(aboutSample()); });
const GalleryPage aboutLarge("home/about-large", LVSheetFrame::idealSheetSize,
                             [] { return new AboutView(aboutSample()); });

// The create and join sheets and the detail page are offered, so their
// buttons show and the rows press.
QWidget *driveSettingsOf(std::shared_ptr<GalleryRoot> root)
{
    HomeSheetFactories sheets;
    for (HomeSheet sheet : {HomeSheet::CreateArchive, HomeSheet::JoinArchive})
        sheets[sheet] = [](QWidget *, const HomeSheetRequest &) -> LVSheetFrame * { return nullptr; };
    LVAppRoot &r = *root->root;
    return holding(root, new DriveSettingsView({.auth = r.auth(), .drive = r.drive(), .archives = r.archives(),
                                                .sheets = sheets, .showArchive = [](const Archive &) {}}));
}

const GalleryPage driveSignedOut("home/drive-signed-out", LVSheetFrame::minimumSheetSize,
                                 [] { return driveSettingsOf(std::make_shared<GalleryRoot>(false)); });

const GalleryPage driveSignedIn("home/drive-signed-in", LVSheetFrame::minimumSheetSize, [] {
    auto root = std::make_shared<GalleryRoot>(true);
    Archive festival = GalleryRoot::archive(QStringLiteral("Harbour Lights Weekend"), 1, false);
    festival.festivalName = QStringLiteral("Harbour Lights");
    festival.ownerEmail = QStringLiteral("maya@loomvale.test");
    root->root->archives().setJoinedArchives({festival});
    return driveSettingsOf(root);
});

const GalleryPage driveNoArchives("home/drive-signed-in-no-archives", LVSheetFrame::minimumSheetSize, [] {
    auto root = std::make_shared<GalleryRoot>(true);
    root->root->archives().clearAll();
    return driveSettingsOf(root);
});

} // namespace
