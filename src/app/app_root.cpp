/*
 * Owns the application's long-lived services, wires them together and lends them to the shell, the
 * sheets and the views as bundles built on request. Start-up restores the sign-in first, then runs
 * the session's work: arrivals of an earlier run, username, cloud record, friends and notices.
 * Later sign-ins, sign-outs and account switches arrive as signals and are compared with the
 * remembered user, so one change is handled once. Tasks that wait watch the root through a
 * QPointer and compare the session number where their next step belongs to one session.
 */
#include "app/app_root.h"

#include "app/bearer_token.h"
#include "app/leaving_page.h"
#include "kit/lv_sheet_frame.h"
#include "screens/archive_search/mac_scan_sheet.h"
#include "platform/app_config.h"
#include "platform/picture_library.h"
#include "platform/user_defaults.h"
#include "screens/beta/beta_admin_view.h"
#include "screens/create/create_archive_view.h"
#include "screens/create/join_archive_view.h"
#include "screens/event_editor/event_editor_view.h"
#include "screens/home/about_view.h"
#include "screens/home/archives_list_view.h"
#include "screens/home/claim_flow_view.h"
#include "screens/home/drive_settings_view.h"
#include "screens/home/invite_prompt_view.h"
#include "screens/home/profile_view.h"
#include "screens/multi_race/multi_contribute_view.h"
#include "screens/multi_race/multi_race_join_view.h"
#include "screens/multi_race/multi_race_text.h"
#include "screens/multi_race/tag_response_view.h"
#include "screens/social/friends_view.h"
#include "screens/social/notifications_view.h"
#include "screens/social/set_username_view.h"
#include "screens/tour_import/tour_import_view.h"
#include "screens/upload/upload_status_sheet.h"
#include "screens/upload/upload_view.h"
#include "search/mac_photo_search.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <QCoroSignal>

#include <algorithm>

namespace {
// How long quitting waits for a stopped upload to confirm what arrived.
constexpr std::chrono::seconds kWindDownBound(20);
// A flurry of focus changes reads the friend requests and notices once.
constexpr std::chrono::seconds kSocialRereadGap(60);

// The result is never null, because qFatal ends the process. The constructor relies on that when
// it dereferences m_uploadTemp to build m_batch.
std::unique_ptr<PrivateTempFolder> privateTempFolder()
{
    // A run that was killed left its shrunk copies, which carry the pictures' places.
    PrivateTempFolder::removeLeftovers();
    std::unique_ptr<PrivateTempFolder> folder = PrivateTempFolder::create();
    // Uploads shrink copies into it; without one no upload could be prepared safely.
    if (!folder)
        qFatal("No private temporary folder could be made");
    return folder;
}
} // namespace

// Members are built in the order the class declares them, whatever the order of this list, so a
// member that uses another while being built must be declared after it: m_batch needs m_uploadTemp
// to exist already. homeServices and sheetFactories run while the object is still under
// construction. They may bind references and make closures, but anything those closures call on
// m_router has to wait until the router is built.
LVAppRoot::LVAppRoot(RootPlatform platform, QObject *parent)
    : QObject(parent)
    , m_platform(std::move(platform))
    , m_places(m_http, m_platform.config)
    , m_database(m_http, m_platform.config.databaseUrl)
    , m_functions(m_http, m_platform.config.functionsUrl)
    , m_invites(m_database, m_platform.clock)
    , m_raceShelf(m_database)
    , m_auth(m_http, m_platform.keychain, m_platform.defaults, m_platform.config, m_platform.clock)
    , m_inviteListing(m_invites, m_auth)
    , m_safety(m_http, m_platform.config.functionsUrl, m_auth)
    , m_phoneSetup(m_http, m_platform.config.functionsUrl, m_auth)
    , m_terms(TermsGate::Dependencies{
          .session = m_auth,
          .safety = m_safety,
          .blocks = m_blocks,
          .defaults = m_platform.defaults,
          .termsVersion = m_platform.config.termsVersion,
      })
    , m_drive(m_http, m_functions, m_platform.application, m_platform.config)
    , m_archives(m_platform.defaults, m_invites)
    , m_history(m_platform.defaults)
    , m_account(m_database, m_auth, m_platform.clock)
    , m_usernames(m_database, m_auth, m_platform.defaults, m_platform.clock)
    , m_ledger(m_database, m_auth, m_blocks, m_platform.clock)
    , m_friends(m_database, m_auth, m_usernames, m_ledger, m_blocks, m_platform.defaults, m_platform.clock)
    , m_lifecycle(SessionLifecycle::Dependencies{
          .session = m_auth,
          .defaults = m_platform.defaults,
          .archives = m_archives,
          .history = m_history,
          .account = m_account,
          .friends = m_friends,
          .ledger = m_ledger,
          .invites = m_inviteListing,
      })
    , m_telemetry(m_database, m_platform.config.buildNumber, m_platform.config.version, m_platform.clock)
    , m_gateRecords(m_database)
    , m_betaGate(m_gateRecords, m_platform.config.adminEmails, m_platform.config.buildNumber, m_platform.clock)
    , m_seatRequests(m_gateRecords)
    , m_pause(PauseGate::Dependencies{m_auth, m_betaGate, m_platform.config.adminEmails})
    , m_seats(m_gateRecords, m_platform.config.adminEmails)
    , m_uploadTemp(privateTempFolder())
    , m_arrivals(m_platform.dataBaseDir)
    , m_batch(m_drive, m_database, m_platform.clock, *m_uploadTemp, m_arrivals)
    , m_uploads(UploadManager::Dependencies{
          .session = m_auth,
          .drive = m_drive,
          .batch = m_batch,
          .invites = m_invites,
          .seats = m_seats,
          .history = m_history,
          .account = m_account,
          .telemetry = m_telemetry,
          .application = m_platform.application,
      })
    , m_sources(m_platform.sources)
    , m_archiveStore(m_http, m_database, m_platform.config)
    , m_home(homeServices())
    , m_router(
          SheetRouter::Services{
              .auth = m_auth,
              .terms = m_terms,
              .usernames = m_usernames,
              .archives = m_archives,
              .home = m_home,
              .createArchive = [this](QWidget *parent,
                                      CreateArchiveInputs inputs) { return presentCreateArchive(parent, std::move(inputs)); },
          },
          sheetFactories())
{
    // Set here and not through the constructors: the database and functions clients are built
    // without m_auth, while services built on top of them take both. Requests that need the user's
    // token must not start before this point.
    const AccessTokenProvider bearer = bearerTokenProvider(m_auth);
    m_database.setAccessTokenProvider(bearer);
    m_functions.setAccessTokenProvider(bearer);
    m_drive.setAuthService(&m_auth);
    // A sign-in over another account's session leaves the signed-in state as
    // it was: only the session number tells of it.
    connect(&m_auth, &GoogleAuthService::isSignedInChanged, this, &LVAppRoot::handleSignInChange);
    // One sign-in can raise both signals. The first call stores the new user in m_sessionUser, and
    // the second finds no difference and returns.
    connect(&m_auth, &GoogleAuthService::sessionNumberChanged, this, &LVAppRoot::handleSignInChange);
    // Connected on its own as well, because handleSignInChange returns early before the restore
    // has finished and when the same user gets a new session. The username, friends and ledger
    // services must follow the session number in those cases too.
    connect(&m_auth, &GoogleAuthService::sessionNumberChanged, this, &LVAppRoot::followSession);
    connect(&m_commands, &MenuCommands::command, &m_router, &SheetRouter::run);
    // Every sign-in, sign-out and account switch (the restore's too) checks
    // the terms again and refreshes or empties the block list.
    connect(&m_auth, &GoogleAuthService::sessionNumberChanged, &m_terms, &TermsGate::followSession);
    // Passes on both directions of the change, so the restriction is lifted again when the consent
    // goes away.
    connect(&m_terms, &TermsGate::consentShownChanged, this,
            [this] { m_commands.setSignOutOnly(m_terms.consentShown()); });
    // Posted as a command word, so the gate's sign-out takes the same way as one from the menu:
    // through m_commands to the router's run.
    connect(&m_terms, &TermsGate::signOutRequested, this, [this] { m_commands.post(QStringLiteral("signout")); });
    // The start asks the kill switch once the session is restored; later
    // changes of session ask again.
    connect(&m_auth, &GoogleAuthService::sessionNumberChanged, this, [this] {
        // Changes made by the restore itself are skipped, since start asks once when the restore
        // is over.
        if (m_restored)
            m_pause.followSession();
    });
    // Null when no GUI application object exists; the root then works without the reread on
    // activation.
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                windowActivated();
        });
}

LVAppRoot::~LVAppRoot() = default;

// Each caller gets a search of its own and owns it; m_searches only watches. The library is read
// from the settings now for the first use, while currentLibrary reads them again at each call and
// so sees a folder changed later. That closure refers to the defaults and not to the root, so the
// defaults must outlive the search.
std::unique_ptr<MacPhotoSearch> LVAppRoot::newPhotoSearch()
{
    MacPhotoSearch::Dependencies dependencies{
        .library = PictureLibrary::fromSettings(m_platform.defaults),
        .memoryBaseDir = m_platform.sources.memoryBaseDir,
        .clock = m_platform.clock,
        .scan = m_platform.sources.scan,
        .currentLibrary = [&defaults = m_platform.defaults] { return PictureLibrary::fromSettings(defaults); },
    };
    auto search = std::make_unique<MacPhotoSearch>(std::move(dependencies));
    // A QPointer turns null when its search is destroyed. Clearing those here keeps the list from
    // growing with every search ever made.
    m_searches.removeIf([](const QPointer<MacPhotoSearch> &held) { return held.isNull(); });
    m_searches.append(search.get());
    return search;
}

bool LVAppRoot::isSearching() const
{
    return std::any_of(m_searches.cbegin(), m_searches.cend(), [](const QPointer<MacPhotoSearch> &search) {
        // Searches destroyed since the last newPhotoSearch are still in the list as null entries.
        if (!search)
            return false;
        const SearchPhase::Kind kind = search->phase().kind;
        return kind == SearchPhase::Kind::listing || kind == SearchPhase::Kind::searching;
    });
}

// Asks the upload to stop, then waits until it reports that it has, at most for the bound. The
// loop is needed because phaseChanged can announce a phase in which the upload is still running.
// The root may be destroyed during a wait, so self is tested before any member is touched again.
QCoro::Task<> LVAppRoot::windDown()
{
    QPointer<LVAppRoot> self(this);
    m_uploads.stopUpload();
    QDeadlineTimer bound(kWindDownBound);
    while (self && m_uploads.isUploading() && !bound.hasExpired()) {
        // Each wait gets only what is left of the bound, so the waits together stay within it: if
        // a phase change comes after 15 seconds, the next wait lasts 5 at most.
        const auto remaining = std::chrono::milliseconds(bound.remainingTime());
        co_await qCoro(&m_uploads, &UploadManager::phaseChanged, remaining);
    }
}

UploadScreenServices LVAppRoot::uploadScreenServices()
{
    // Filled by position: the order here has to follow the order in UploadScreenServices.
    return {m_auth, m_drive, m_archives, m_history, m_uploads, m_betaGate, m_database, m_platform.defaults,
            m_platform.clock};
}

MacArchiveServices LVAppRoot::archiveScreenServices()
{
    return {
        .store = m_archiveStore,
        .sources = m_sources,
        .safety = m_safety,
        .upload = uploadScreenServices(),
        .application = m_platform.application,
    };
}

// Also runs during construction, through homeServices. The two closures look up their editor and
// import services when a sheet is opened, not when the bundle is made.
ArchiveDetailServices LVAppRoot::archiveDetailServices()
{
    return {
        .archives = m_archives,
        .invites = m_invites,
        .account = m_account,
        .drive = m_drive,
        .safety = m_safety,
        .application = m_platform.application,
        .photosAlbumsUrl = m_platform.config.photosAlbumsUrl,
        .clock = m_platform.clock,
        .seats = m_seats,
        .seatRequests = m_seatRequests,
        .telemetry = m_telemetry,
        .friends = m_friends,
        .usernames = m_usernames,
        .config = m_platform.config,
        // The editor links what it saves into the archive here and into its
        // shared record; the owned archives of the user's cloud record follow.
        .addEvent =
            [this](QWidget *parent, const QUuid &archiveId) {
                // Which show was saved doesn't matter to the callback, because the push writes the
                // whole list of owned archives.
                EventEditorView::present(parent, eventEditorServices(&m_archives), archiveId,
                                         [this](const ConcertShow &) { pushOwnedArchivesSoon(); });
            },
        .importTourHistory =
            [this](QWidget *parent, const Archive &archive) {
                TourImportView::present(parent, tourImportServices(), {.archives = &m_archives, .lockedArchive = archive});
            },
    };
}

// The caller decides about linking through the archives pointer: the archive detail passes the
// real manager, the create form passes null. The router is reached through a closure because it
// opens the group form over whatever parent the editor gives at that time.
EventEditorServices LVAppRoot::eventEditorServices(ArchiveManager *archives)
{
    // The group archive is made with the form the home screen opens, given
    // the editor's event and friends; without an event (no venue yet) its
    // events card offers the tour import and the editor like any other.
    const GroupArchiveSheet groupArchive = [this](QWidget *parent, CreateArchiveInputs inputs) {
        return m_router.createArchiveOver(parent, std::move(inputs));
    };
    return {m_lifecycle.events(), archives, m_places, m_telemetry, m_auth, m_platform.config,
            EventTagServices{.friends = m_friends,
                             .ledger = m_ledger,
                             .picker = {m_usernames, m_platform.config, m_platform.application},
                             .application = m_platform.application,
                             .clock = m_platform.clock,
                             .groupArchive = groupArchive},
            &m_raceShelf};
}

// A course's race days arrive one by one from one save; a push each could
// land out of order and leave an older list in the cloud, so they share one.
void LVAppRoot::pushOwnedArchivesSoon()
{
    // With three race days saved in one go, the first call sets the flag and starts the timer and
    // the other two return here. The timer fires once control is back in the event loop and reads
    // m_archives as it is then, so the single push carries all three.
    if (m_ownedPushDue)
        return;
    m_ownedPushDue = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the push starts, so a change made while that write is under way schedules
        // another one.
        m_ownedPushDue = false;
        // Asked when the timer fires, since the user may have signed out after the save.
        if (m_account.uid())
            QCoro::connect(m_account.pushOwnedArchives(m_archives), this, [] {});
    });
}

QUrl LVAppRoot::faqPage() const
{
    QUrl page = m_platform.config.siteUrl;
    // Appends to the site's own path instead of replacing it: "/app" becomes "/app/faq.html".
    page.setPath(page.path() + QStringLiteral("/faq.html"));
    return page;
}

TourImportServices LVAppRoot::tourImportServices()
{
    return {m_lifecycle.events(), m_places, m_venues, m_telemetry, m_auth};
}

MacShell::Services LVAppRoot::shellServices()
{
    // Shared by the hub and the settings, but each call makes a separate search. Going through
    // newPhotoSearch also enters it in m_searches, where isSearching can find it.
    const auto newSearch = [this] { return newPhotoSearch(); };
    return {
        .menu = {m_auth, m_archives, m_friends, m_usernames, m_ledger, m_platform.config.adminEmails,
                 [this](const QString &word) { return m_router.reaches(word); }},
        .hub = {.archives = m_archives, .newPhotoSearch = newSearch, .archiveScreen = archiveScreenServices()},
        .settings = {.newPhotoSearch = newSearch,
                     .sources = m_sources,
                     .auth = m_auth,
                     .defaults = m_platform.defaults,
                     .config = m_platform.config,
                     .database = m_database,
                     .clock = m_platform.clock},
        .auth = m_auth,
        .home = m_home,
        .sheets = m_router,
        .archiveStore = m_archiveStore,
        .commands = m_commands,
        .application = m_platform.application,
        .defaults = m_platform.defaults,
    };
}

ConsentServices LVAppRoot::consentServices()
{
    return {
        .gate = m_terms,
        .application = m_platform.application,
        .termsUrl = m_platform.config.termsUrl,
        .privacyUrl = m_platform.config.privacyUrl,
    };
}

// The steps depend on their order. While the restore runs, m_restored is false and
// handleSignInChange ignores its signals. Afterwards the restored user is remembered, so a later
// signal for the same user isn't taken for a new sign-in. The pause check and the home screen are
// told even when nobody is signed in, and before launchWork, which waits on the network.
QCoro::Task<> LVAppRoot::start()
{
    QPointer<LVAppRoot> self(this);
    co_await m_auth.restoreSession();
    if (!self)
        co_return;
    // From here on handleSignInChange reacts to changes. There is no wait between this line and
    // the storing of m_sessionUser, so no other event can slip in with the flag set and the user
    // still unknown.
    m_restored = true;
    if (m_auth.isSignedIn())
        m_sessionUser = m_auth.userId().value_or(QString());
    m_pause.followSession();
    m_home.sessionRestored();
    co_await launchWork();
}

// Start-up work for the user whose sign-in was restored; a sign-in made
// during the run is `handleSignInChange`'s.
QCoro::Task<> LVAppRoot::launchWork()
{
    QPointer<LVAppRoot> self(this);
    const std::optional<QString> uid = m_auth.userId();
    const std::optional<QString> email = m_auth.userEmail();
    // Without a restored user, or with one lacking an id or e-mail, none of the launch work runs
    // and launchRefreshed is not emitted.
    if (!m_auth.isSignedIn() || !uid || !email)
        co_return;

    m_lifecycle.beginSession();
    m_telemetry.updateProfilePresence(*uid);
    m_telemetry.logEvent(QStringLiteral("launch"), email);
    // Awaited before the refresh, so the upload history already lists the earlier run's files when
    // the cloud record is read.
    co_await confirmArrivals();
    if (!self)
        co_return;
    co_await launchRefresh();
    // Emitted also when launchRefresh stopped early because the session changed; only the end of
    // the root prevents it. Listeners learn that the launch work is over, not that each read
    // succeeded.
    if (self)
        Q_EMIT launchRefreshed();
}

// Files a killed run put into Drive go into the upload history (a kill may
// have come before the run recorded them) and their owners are told now, as
// the run's batches would have at their end.
QCoro::Task<> LVAppRoot::confirmArrivals()
{
    QPointer<LVAppRoot> self(this);
    const std::optional<QString> uid = m_auth.userId();
    if (!uid)
        co_return;
    const quint64 session = m_auth.sessionNumber();
    // Handed to the batch, which can ask between its own waits whether to go on. The session
    // number is compared, not the user id, because a new session of the same user is a different
    // one as well.
    const auto stillCurrent = [&] { return self && m_auth.sessionNumber() == session; };
    const auto recordArrived = [this](const BatchDelivery &delivery) {
        // The history files items under their destination key, so a delivery without one can't be
        // recorded.
        if (!delivery.destinationKey.isEmpty())
            m_history.markUploaded(delivery.itemIds(), delivery.event, delivery.destinationKey);
    };
    co_await m_batch.confirmArrivals(*uid, stillCurrent, recordArrived);
}

// The own username, the cloud record, then friends and notices. Whoever is
// signed in may change during any wait: each step goes on only for the
// session it began in.
QCoro::Task<> LVAppRoot::launchRefresh()
{
    QPointer<LVAppRoot> self(this);
    const quint64 session = m_auth.sessionNumber();
    const auto stillCurrent = [&] { return self && m_auth.sessionNumber() == session; };

    // The name goes first because the friends service, read last, takes the user's username from
    // m_usernames.
    co_await m_usernames.loadOwnUsername();
    if (!stillCurrent())
        co_return;
    co_await m_lifecycle.refresh();
    if (!stillCurrent())
        co_return;
    co_await readFriendsAndNotices();
}

void LVAppRoot::windowActivated()
{
    if (!m_restored || !m_auth.isSignedIn())
        return;
    // Within one session a focus change 45 seconds after the last read does nothing, and one after
    // 60 seconds reads again. A read made in another session doesn't count, so a new user never
    // waits out the previous one's gap.
    if (m_socialRead && m_socialRead->session == m_auth.sessionNumber()
        && m_platform.clock.steadyNow() - m_socialRead->at < kSocialRereadGap)
        return;
    QCoro::connect(readFriendsAndNotices(), this, [] {});
}

// Friends and friend requests, then the notices; a read begun for one
// session stops when another begins.
QCoro::Task<> LVAppRoot::readFriendsAndNotices()
{
    QPointer<LVAppRoot> self(this);
    const quint64 session = m_auth.sessionNumber();
    // Noted before the first wait, so a focus change during a slow read doesn't start a second
    // one. A read that fails therefore uses up the gap too.
    m_socialRead = SocialRead{.session = session, .at = m_platform.clock.steadyNow()};
    co_await m_friends.refresh();
    if (!self || m_auth.sessionNumber() != session)
        co_return;
    co_await m_ledger.check();
}

// The username comes first, since the friends service is built on it and must not meet the
// previous user's name.
void LVAppRoot::followSession()
{
    m_usernames.followSession();
    m_friends.followSession();
    m_ledger.followSession();
}

// A sign-in, a sign-out or a switch of account during the run; the
// restore's own change is the start-up's to handle.
void LVAppRoot::handleSignInChange()
{
    // Empty stands for nobody. A signed-in user without an id becomes an empty text instead, which
    // is still different from nobody, so signing out from that state is noticed.
    std::optional<QString> user;
    if (m_auth.isSignedIn())
        user = m_auth.userId().value_or(QString());
    // A switch from user a to user b gets past this test; a second signal for b, or a new session
    // of b, does not.
    if (!m_restored || user == m_sessionUser)
        return;
    // Stored before the work below, so a signal raised by that work finds the user already known
    // and returns.
    m_sessionUser = user;
    // Called directly although it is connected too: on sessionNumberChanged this handler was
    // connected first and runs first, and on isSignedInChanged the other one doesn't run at all.
    // The services have to belong to the new user before the session begins and the home screen is
    // told.
    followSession();
    if (user)
        m_lifecycle.beginSession();
    else
        m_account.reset();
    m_home.signInChanged();
    if (user) {
        // Unlike at launch, the three tasks are started together and none waits for another. The
        // last one also notes its start in m_socialRead, so the window gaining focus shortly after
        // the sign-in doesn't read friends and notices a second time.
        QCoro::connect(m_lifecycle.refresh(), this, [] {});
        QCoro::connect(confirmArrivals(), this, [] {});
        QCoro::connect(readFriendsAndNotices(), this, [] {});
    }
}

CreateArchiveServices LVAppRoot::createArchiveServices()
{
    return CreateArchiveServices{
        .auth = m_auth,
        .drive = m_drive,
        .invites = m_invites,
        .archives = m_archives,
        .events = m_lifecycle.events(),
        .account = m_account,
        .friends = m_friends,
        .ledger = m_ledger,
        .telemetry = m_telemetry,
        .gate = m_betaGate,
        .functions = m_functions,
        .http = m_http,
        .clock = m_platform.clock,
    };
}

JoinArchiveServices LVAppRoot::joinArchiveServices()
{
    return JoinArchiveServices{
        .invites = m_invites,
        .archives = m_archives,
        .account = m_account,
        .telemetry = m_telemetry,
        .session = m_auth,
        .database = m_database,
        .clock = m_platform.clock,
    };
}

// Reached through the closure given to the router in the constructor. The home sheet and the event
// editor go through m_router.createArchiveOver instead of calling this directly, so the router
// knows of the form whichever place opened it.
LVSheetFrame *LVAppRoot::presentCreateArchive(QWidget *parent, CreateArchiveInputs inputs)
{
    return CreateArchiveView::present(
        parent,
        {.flows = createArchiveServices(),
         .picker = {m_usernames, m_platform.config, m_platform.application},
         .application = m_platform.application,
         .faqPage = faqPage(),
         .tourImport =
             [this](QWidget *parent, std::function<void(const QList<ConcertShow> &)> onSaved) {
                 return TourImportView::present(parent, tourImportServices(), {.onImported = std::move(onSaved)});
             },
         // The new archive doesn't exist yet: the editor links into none.
         .eventEditor =
             [this](QWidget *parent, std::function<void(const QList<ConcertShow> &)> onSaved) {
                 return EventEditorView::present(parent, eventEditorServices(nullptr), std::nullopt,
                                                 [onSaved = std::move(onSaved)](const ConcertShow &show) {
                                                     // The form takes a list because a tour import can
                                                     // save many shows; the editor's single show is
                                                     // wrapped to fit the same callback.
                                                     onSaved({show});
                                                 });
             }},
        std::move(inputs));
}

// Builds the table from each home sheet to the function that opens it. It runs inside the
// constructor, so the factories capture the root and collect their services only when a sheet is
// opened. Entries that reuse others copy them out of the table, which makes the order of the
// assignments matter: UsernameSetup before Profile, CreateArchive and JoinArchive before the entry
// sheets. A factory returns null, opening nothing, when its request lacks what the sheet needs.
HomeSheetFactories LVAppRoot::sheetFactories()
{
    HomeSheetFactories sheets;
    sheets[HomeSheet::UploadStatus] = [this](QWidget *parent, const HomeSheetRequest &) {
        return UploadStatusSheet::present(parent, m_uploads, m_drive);
    };
    // The return type is written out because the function returns both nullptr and a frame, from
    // which no common type can be deduced.
    sheets[HomeSheet::Contribute] = [this](QWidget *parent, const HomeSheetRequest &request) -> LVSheetFrame * {
        if (!request.archive)
            return nullptr;
        return MacScanSheet::present(parent, *request.archive, newPhotoSearch(), archiveScreenServices());
    };
    // The friends service reads the user and their username itself, so the
    // sheet has nothing to hand over when it completes.
    sheets[HomeSheet::UsernameSetup] = [this](QWidget *parent, const HomeSheetRequest &) {
        return SetUsernameView::present(parent, {m_usernames});
    };
    sheets[HomeSheet::Notifications] = [this](QWidget *parent, const HomeSheetRequest &) {
        LVSheetFrame *sheet =
            NotificationsView::present(parent, {m_ledger, m_invites, m_archives, m_account}, m_platform.clock);
        // A tag notice opens its response over the inbox.
        connect(qobject_cast<NotificationsView *>(sheet->content()), &NotificationsView::tagChosen, sheet,
                [this, sheet](const NotificationEntry &entry) {
                    const TagResponseServices services{
                        .archives = m_archives,
                        .invites = m_invites,
                        .uploads = m_uploads,
                        .safety = m_safety,
                        .ledger = m_ledger,
                        .session = m_auth,
                        .application = m_platform.application,
                        .clock = m_platform.clock,
                        .createArchive =
                            [this](QWidget *over, std::optional<ArchiveEvent> event, QString name) {
                                m_router.createArchiveOver(
                                    over, {.prefillEvent = std::move(event), .prefillName = std::move(name)});
                            },
                    };
                    // The library is read from the settings when the notice is chosen, so a folder
                    // changed while the inbox was open is the one that counts.
                    TagResponseView::present(sheet, services, entry,
                                             PhotoScanner::libraryDependencies(
                                                 PictureLibrary::fromSettings(m_platform.defaults),
                                                 m_platform.sources.memoryBaseDir));
                });
        return sheet;
    };
    sheets[HomeSheet::Friends] = [this](QWidget *parent, const HomeSheetRequest &) {
        return FriendsView::present(
            parent, {m_friends, m_blocks, m_safety, m_usernames, m_platform.config, m_platform.application});
    };
    // The invitation's code fills the field and is looked up; "Scan My Photos
    // Now" hands the joined archive back, and once the sheet has gone its
    // search opens.
    sheets[HomeSheet::JoinArchive] = [this](QWidget *parent, const HomeSheetRequest &request) {
        // Stays empty when the sheet is opened without an invitation, and the code field then
        // starts blank.
        std::optional<QString> prefill;
        if (request.invitation)
            prefill = request.invitation->code;
        return JoinArchiveView::present(parent, joinArchiveServices(), prefill,
                                        [this](const Archive &archive) { m_router.scanJoined(archive); });
    };
    sheets[HomeSheet::CreateArchive] = [this](QWidget *parent, const HomeSheetRequest &) {
        return m_router.createArchiveOver(parent, {});
    };
    // "Enter Invite Code" closes the prompt, then opens the join sheet.
    sheets[HomeSheet::InvitePrompt] = [this](QWidget *parent, const HomeSheetRequest &) {
        LVSheetFrame *sheet = InvitePromptView::present(parent);
        connect(qobject_cast<InvitePromptView *>(sheet->content()), &InvitePromptView::enterCodeChosen, &m_router,
                [this] { m_router.runOnceClosed(QStringLiteral("join")); });
        return sheet;
    };
    // The link's codes are looked up one by one and the races that take
    // photos are joined together.
    sheets[HomeSheet::MultiJoin] = [this](QWidget *parent, const HomeSheetRequest &request) -> LVSheetFrame * {
        if (!request.invitation)
            return nullptr;
        const MultiRaceJoinServices services{
            .invites = m_invites,
            .safety = m_safety,
            .archives = m_archives,
            .account = m_account,
            .telemetry = m_telemetry,
            .session = m_auth,
        };
        // Once the join sheet has gone, the search for every joined race opens.
        return MultiRaceJoinView::present(
            parent, services, MultiRaceText::joinCodes(request.invitation->code, request.invitation->alsoCodes),
            [this](const QList<QUuid> &archiveIds, int skippedCount) {
                m_router.scanJoinedRaces(archiveIds, skippedCount);
            });
    };
    sheets[HomeSheet::MultiContribute] = [this](QWidget *parent, const HomeSheetRequest &request) -> LVSheetFrame * {
        if (!request.races)
            return nullptr;
        const MultiContributeServices services{
            .archives = m_archives,
            .invites = m_invites,
            .history = m_history,
            .telemetry = m_telemetry,
            .session = m_auth,
            .phone = m_phoneSetup,
            .application = m_platform.application,
            .clock = m_platform.clock,
        };
        // Captures only the root, because it is called after this factory has returned, when its
        // local variables are gone. The upload services are collected anew for each view.
        const auto uploadScreen = [this](PhotoScanner &scanner, const MultiRacePlan &plan) {
            return new UploadView(uploadScreenServices(), scanner, std::nullopt, false, plan);
        };
        return MultiContributeView::present(
            parent, services, uploadScreen, request.races->archiveIds, request.races->skippedCount,
            PhotoScanner::libraryDependencies(PictureLibrary::fromSettings(m_platform.defaults),
                                              m_platform.sources.memoryBaseDir));
    };
    sheets[HomeSheet::BetaAdmin] = [this](QWidget *parent, const HomeSheetRequest &) {
        return BetaAdminView::present(parent, {.gate = m_betaGate, .seatRequests = m_seatRequests, .session = m_auth});
    };
    // The sign-out after a deletion is the router's, so it still follows
    // when the sheet was closed while the backend answered.
    sheets[HomeSheet::Profile] = [this, usernameSheet = sheets.at(HomeSheet::UsernameSetup)](
                                     QWidget *parent, const HomeSheetRequest &) {
        const auto signOut = [this] { m_router.runOnceClosed(QStringLiteral("signout")); };
        return ProfileView::present(parent, {.controller = {.auth = m_auth,
                                                            .usernames = m_usernames,
                                                            .functions = m_functions,
                                                            .telemetry = m_telemetry,
                                                            .defaults = m_platform.defaults,
                                                            .signOutAfterDeletion = signOut},
                                             .sheets = {{HomeSheet::UsernameSetup, usernameSheet}}});
    };
    sheets[HomeSheet::About] = [this](QWidget *parent, const HomeSheetRequest &) {
        LVSheetFrame *sheet = AboutView::present(parent, m_platform.config);
        // The confirmation asks over the sheet, which stays open behind it.
        connect(qobject_cast<AboutView *>(sheet->content()), &AboutView::leaving, sheet,
                [this, sheet](const QString &name, const QUrl &url) {
                    confirmLeaving(sheet, LeavingPage{.name = name, .url = url}, m_platform.application);
                });
        return sheet;
    };
    // The claim offered on the home page; its sheet reports back once it
    // closes after the claim went through.
    sheets[HomeSheet::Claim] = [this](QWidget *parent, const HomeSheetRequest &) -> LVSheetFrame * {
        // Asked at the moment of opening, because the offer may have gone since the home page was
        // drawn; without one no sheet opens.
        const std::optional<ArchiveInvite> invite = m_home.claimableInvite();
        if (!invite)
            return nullptr;
        // The closure keeps its own copy of the code, so the completion names the invite that was
        // claimed even if the home page offers a different one by then.
        return ClaimFlowView::present(
            parent, {m_auth, m_drive, m_invites, m_archives, m_account, m_telemetry, m_functions}, *invite,
            [this, code = invite->code] { m_home.claimCompleted(code); });
    };
    // Last, so the Archives and Drive sheets offer the create and join sheets
    // that exist. An archive's detail is a page of the home pane, not a
    // sheet: a row closes the sheet, then the pane shows that archive.
    HomeSheetFactories entrySheets;
    // Copies just these two factories. The Archives and Drive sheets can thus open the create and
    // join forms but not each other.
    for (HomeSheet inner : {HomeSheet::CreateArchive, HomeSheet::JoinArchive})
        if (const auto found = sheets.find(inner); found != sheets.end())
            entrySheets.insert(*found);
    sheets[HomeSheet::ArchivesList] = [this, entrySheets](QWidget *parent, const HomeSheetRequest &) {
        LVSheetFrame *sheet =
            ArchivesListView::present(parent, {.auth = m_auth, .archives = m_archives, .sheets = entrySheets});
        // The sheet is the context here as well, so a choice can't reach the closure after the
        // sheet is destroyed.
        connect(&qobject_cast<ArchivesListView *>(sheet->content())->controller(),
                &ArchivesListController::archiveChosen, sheet, [this, sheet](const Archive &archive) {
                    sheet->accept();
                    m_router.showArchiveOnceClosed(archive);
                });
        return sheet;
    };
    sheets[HomeSheet::Drive] = [this, entrySheets](QWidget *parent, const HomeSheetRequest &) {
        return DriveSettingsView::present(parent, {.auth = m_auth,
                                                   .drive = m_drive,
                                                   .archives = m_archives,
                                                   .sheets = entrySheets,
                                                   .showArchive = [this](const Archive &archive) {
                                                       m_router.showArchiveOnceClosed(archive);
                                                   }});
    };
    return sheets;
}

// Called to build m_home, which the router in turn takes as a service, so the router isn't ready
// yet at this point. That is why exists and reaches are closures that ask it later; calling
// m_router directly in this function would use an object not yet constructed.
HomeServices LVAppRoot::homeServices()
{
    return HomeServices{
        .auth = m_auth,
        .drive = m_drive,
        .archives = m_archives,
        .history = m_history,
        .account = m_account,
        .lifecycle = m_lifecycle,
        .usernames = m_usernames,
        .friends = m_friends,
        .ledger = m_ledger,
        .uploads = m_uploads,
        .telemetry = m_telemetry,
        .invites = m_inviteListing,
        .inviteRecords = m_invites,
        .betaGate = m_betaGate,
        .defaults = m_platform.defaults,
        .adminEmails = m_platform.config.adminEmails,
        .betaPage = m_platform.config.betaInviteUrl,
        .sheets = {.exists = [this](HomeSheet sheet) { return m_router.offers(sheet); },
                   .reaches = [this](const QString &word) { return m_router.reaches(word); }},
        .detail = archiveDetailServices(),
        .phone = &m_phoneSetup,
    };
}
