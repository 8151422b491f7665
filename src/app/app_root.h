#pragma once

#include "account/friends_service.h"
#include "account/notification_ledger.h"
#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "account/username_service.h"
#include "app/mac_shell.h"
#include "app/menu_commands.h"
#include "app/sheet_router.h"
#include "gates/contributor_seats.h"
#include "gates/gate_records.h"
#include "gates/beta_gate.h"
#include "gates/pause_gate.h"
#include "gates/seat_requests.h"
#include "gates/lv_block_list.h"
#include "account/phone_setup.h"
#include "account/session_lifecycle.h"
#include "gates/safety_calls.h"
#include "gates/terms_gate.h"
#include "google/google_auth_service.h"
#include "google/google_drive_service.h"
#include "invites/firebase_invite_service.h"
#include "invites/mac_archive_store.h"
#include "invites/place_search.h"
#include "invites/race_shelf.h"
#include "invites/shared_invite_listing.h"
#include "screens/archive_search/mac_archive_services.h"
#include "screens/create/create_archive_services.h"
#include "screens/create/join_archive_services.h"
#include "screens/event_editor/event_editor_services.h"
#include "screens/home/home_controller.h"
#include "screens/safety/consent_screen.h"
#include "screens/safety/safety_services.h"
#include "screens/tour_import/tour_import_services.h"
#include "model/archive_manager.h"
#include "model/upload_history.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/function_client.h"
#include "platform/http_client.h"
#include "platform/private_temp_folder.h"
#include "send/arrival_journal.h"
#include "send/upload_batch.h"
#include "send/upload_manager.h"
#include "sources/mac_sources.h"
#include "tour_import/venue_resolver.h"

#include <memory>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStandardPaths>

#include <QCoroTask>

struct AppConfig;
class Keychain;
class LVSheetFrame;
class MacPhotoSearch;
class UIApplication;
class UserDefaults;

// What the root takes from the machine: the program's settings and secrets
// and the build settings. The application passes the desktop's; tests pass
// isolated ones pointed at the stand-in cloud.
struct RootPlatform {
    UserDefaults &defaults;
    Keychain &keychain;
    const AppConfig &config;
    UIApplication &application;
    Clock &clock;
    MacSources::Dependencies sources;
    // The system's data folder (XDG), under which the program keeps its upload journal.
    QString dataBaseDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
};

// The composition root: makes the network clients and every long-lived
// service once, hands each its dependencies, and runs the start-up and
// sign-in wiring. Nothing else constructs a service; the window and its
// screens get them from here.
class LVAppRoot : public QObject {
    Q_OBJECT
public:
    explicit LVAppRoot(RootPlatform platform, QObject *parent = nullptr);
    ~LVAppRoot() override;

    GoogleAuthService &auth() { return m_auth; }
    GoogleDriveService &drive() { return m_drive; }
    ArchiveManager &archives() { return m_archives; }
    UploadHistory &uploadHistory() { return m_history; }
    UserAccountService &account() { return m_account; }
    UsernameService &usernames() { return m_usernames; }
    FriendsService &friends() { return m_friends; }
    UploadManager &uploads() { return m_uploads; }
    NotificationLedger &ledger() { return m_ledger; }
    MacSources &sources() { return m_sources; }
    MacArchiveStore &archiveStore() { return m_archiveStore; }
    SafetyCalls &safety() { return m_safety; }
    PhoneSetup &phoneSetup() { return m_phoneSetup; }
    LVBlockList &blocks() { return m_blocks; }
    SessionLifecycle &lifecycle() { return m_lifecycle; }
    // Requests no one awaits (a notice, its counters, telemetry) may still be
    // under way after the flow that sent them ended.
    int requestsUnderWay() const { return m_http.requestsUnderWay(); }
    TermsGate &termsGate() { return m_terms; }
    Telemetry &telemetry() { return m_telemetry; }
    BetaGate &betaGate() { return m_betaGate; }
    // Whether the kill switch pauses this copy; checked at start and at each change of session.
    PauseGate &pauseGate() { return m_pause; }
    MenuCommands &commands() { return m_commands; }
    HomeController &home() { return m_home; }
    // The window's sheets, the command words and the links waiting for the window.
    SheetRouter &sheets() { return m_router; }
    SharedInviteListing &inviteListing() { return m_inviteListing; }
    FirebaseInviteService &invites() { return m_invites; }
    FunctionClient &functions() { return m_functions; }
    const AppConfig &config() const { return m_platform.config; }
    UserDefaults &defaults() { return m_platform.defaults; }
    UIApplication &application() { return m_platform.application; }

    // A search engine of its own for a screen that asks about the picture
    // library; each screen that needs one gets a fresh one.
    std::unique_ptr<MacPhotoSearch> newPhotoSearch();
    // Whether any search made by `newPhotoSearch` is listing or searching.
    bool isSearching() const;
    // Before the program ends: stops a running upload and waits, a bounded
    // time, until what arrived is confirmed and recorded.
    QCoro::Task<> windDown();
    // What an archive's search screen takes from the window and the services.
    MacArchiveServices archiveScreenServices();
    ArchiveDetailServices archiveDetailServices();
    // What the create-archive sheet takes.
    CreateArchiveServices createArchiveServices();
    // What the window's shell and its panes take.
    MacShell::Services shellServices();
    // What the consent screen over the window's content takes.
    ConsentServices consentServices();
    // What opens each sheet of the window, as the sheet router is given them.
    HomeSheetFactories sheetFactories();
    // What the report sheet and the block confirmation take.
    SafetyServices safetyServices() { return {m_safety, m_blocks}; }

    // Restores the saved sign-in and, for a signed-in user, runs the start-up
    // work; `launchRefreshed` tells when its refresh, friends and notices have
    // been read.
    QCoro::Task<> start();
    // A link the program was opened with, or a second start passed on: it
    // opens once the window is free for it.
    void openLink(const QString &text) { m_router.openLink(text); }
    // The window became active again, as a phone app comes back to the
    // front: the friend requests and notices that came meanwhile are read,
    // at most once a minute within one session.
    void windowActivated();

Q_SIGNALS:
    void launchRefreshed();

private:
    QCoro::Task<> launchWork();
    QCoro::Task<> confirmArrivals();
    QCoro::Task<> launchRefresh();
    QCoro::Task<> readFriendsAndNotices();
    void handleSignInChange();
    HomeServices homeServices();
    // The create-archive sheet over the parent's window, with what it starts from.
    LVSheetFrame *presentCreateArchive(QWidget *parent, CreateArchiveInputs inputs);
    JoinArchiveServices joinArchiveServices();
    UploadScreenServices uploadScreenServices();
    EventEditorServices eventEditorServices(ArchiveManager *archives);
    // Sends the owned archives to the user's cloud record on the next turn, once
    // for all the changes made until then.
    void pushOwnedArchivesSoon();
    // The site's questions page the create-archive form links to.
    QUrl faqPage() const;
    TourImportServices tourImportServices();
    void followSession();

    RootPlatform m_platform;
    HttpClient m_http;
    PlaceSearch m_places;      // venue look-ups of the event editor and the tour import
    VenueLookupCache m_venues; // places the tour import found, kept for the run
    DatabaseClient m_database;
    FunctionClient m_functions;
    FirebaseInviteService m_invites;
    RaceShelf m_raceShelf; // the course shelf of the event editor
    LVBlockList m_blocks;
    GoogleAuthService m_auth;
    SharedInviteListing m_inviteListing;
    SafetyCalls m_safety;
    PhoneSetup m_phoneSetup;
    TermsGate m_terms;
    GoogleDriveService m_drive;
    ArchiveManager m_archives;
    UploadHistory m_history;
    UserAccountService m_account;
    UsernameService m_usernames;
    NotificationLedger m_ledger;
    FriendsService m_friends;
    SessionLifecycle m_lifecycle;
    Telemetry m_telemetry;
    GateRecords m_gateRecords;
    BetaGate m_betaGate;
    SeatRequests m_seatRequests;
    PauseGate m_pause;
    ContributorSeats m_seats;
    std::unique_ptr<PrivateTempFolder> m_uploadTemp; // the shrunk copies of uploads
    ArrivalJournal m_arrivals;
    UploadBatch m_batch;
    UploadManager m_uploads;
    MacSources m_sources;
    MacArchiveStore m_archiveStore;
    MenuCommands m_commands;
    HomeController m_home; // after every service it is given
    SheetRouter m_router;  // after the home page, whose sheets it opens
    QList<QPointer<MacPhotoSearch>> m_searches; // those the screens still hold
    bool m_restored = false;
    // Whom the sign-in wiring was last run for: nobody while signed out, an
    // empty text for a session without an identifier.
    std::optional<QString> m_sessionUser;
    bool m_ownedPushDue = false;
    // When the friend requests and notices were last read, and for whom.
    struct SocialRead {
        quint64 session = 0;
        Clock::SteadyTime at;
    };
    std::optional<SocialRead> m_socialRead;
};
