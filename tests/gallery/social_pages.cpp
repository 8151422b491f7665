// Gallery pages of the social sheets: the friend picker empty, with friends
// chosen (one tagged already) and narrowed by a search (two chosen out of
// sight, one in it); the username sheet
// with a free, a taken and a wrongly formed name, saving and failed. The
// username look-ups go to a small local server that finds every name free,
// or held by someone else, and answers a claim's write never or with a
// failure.
#include "canned_server.h"
#include "gallery_registry.h"

#include "account/friends_service.h"
#include "account/notification_ledger.h"
#include "account/user_account_service.h"
#include "account/username_service.h"
#include "gates/lv_block_list.h"
#include "gates/safety_calls.h"
#include "invites/firebase_invite_service.h"
#include "kit/brand_color.h"
#include "model/archive_manager.h"
#include "platform/account_session.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"
#include "screens/social/friend_picker_controller.h"
#include "screens/social/friend_picker_sheet.h"
#include "screens/social/friends_controller.h"
#include "screens/social/friends_text.h"
#include "screens/social/friends_view.h"
#include "screens/social/notifications_view.h"
#include "screens/social/set_username_controller.h"
#include "screens/social/set_username_view.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {
using namespace std::chrono_literals;

// These pages run the real social controllers against small local servers or cached lists, under a
// fixed user and a fixed date. Each builder makes a fixture, creates the screen on its services,
// brings the controller to a state by calling it or typing into its fields, and waits for the
// replies that state depends on. The picker gets its friends directly, the friends screen reads
// them from settings written beforehand, and the inbox is fetched from a canned reply. The fixture
// is captured by a connection to the widget, so services outlive the screen that uses them.
const QSize socialSheetSize(860, 640);

enum class Names { free, taken };
enum class Write { never, fails };

// Answers a look-up of a name (free: nothing stored; taken: held by someone
// else) and a claim's write (never, or 500).
class NameServer : public QTcpServer {
public:
    NameServer(Names names, Write write)
        : m_names(names)
        , m_write(write)
    {
        // Listens on a port the system picks. This has to happen in the constructor, because url()
        // reads the port as soon as the fixture builds its database client.
        listen(QHostAddress::LocalHost);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(serverPort())); }

protected:
    // Takes the raw connection itself, so nothing has to collect pending sockets. Each socket is a
    // child of the server and is closed with it.
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray request = socket->readAll();
            // Only the verb is looked at: a GET counts as a look-up whatever its path, and any
            // other request as a write.
            if (request.startsWith("GET")) {
                // A JSON null is how the database says that nothing is stored at a path, so the
                // name reads as free. The other body names an owner who is not the gallery's user.
                reply(*socket, "200 OK", m_names == Names::free ? "null" : R"({"uid":"uid-someone"})");
            } else if (m_write == Write::fails) {
                // With Write::never nothing is sent back and the connection stays open, which
                // keeps a claim in its saving state.
                reply(*socket, "500 Internal Server Error", R"({"error":"down"})");
            }
        });
    }

private:
    static void reply(QTcpSocket &socket, const QByteArray &status, const QByteArray &body)
    {
        // The connection isn't closed after a reply, so the length is what tells the client where
        // the body ends. A blank line separates headers and body.
        socket.write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nETag: \"gallery\"\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    Names m_names;
    Write m_write;
};

// Hands out a token, so calls that need one go on to the local server.
class GallerySession final : public AccountSession {
public:
    std::optional<QString> userId() const override { return QStringLiteral("uid-gallery"); }
    std::optional<QString> userEmail() const override { return QStringLiteral("gallery@example.com"); }
    quint64 sessionNumber() const override { return 1; }
    QCoro::Task<std::optional<QString>> validAccessToken() override
    {
        co_return std::optional<QString>(QStringLiteral("token"));
    }
};

// Noon UTC on 1 December 2026 is "now" for these pages; the dates in the sample inbox are chosen
// against it.
class FixedClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC); }
    SteadyTime steadyNow() const override { return {}; }
};

struct SocialFixture {
    explicit SocialFixture(Names names = Names::free, Write write = Write::never)
        : server(names, write)
    {
    }

    // First, because the database client below needs its address while the fixture is being built.
    // It is also destroyed last, after the clients that talk to it.
    NameServer server;
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    HttpClient http;
    DatabaseClient database{http, server.url()};
    GallerySession session;
    FixedClock clock;
    UsernameService usernames{database, session, defaults, clock};
};

// Returns a plain QWidget; a caller that needs the concrete type, such as friendsView(), keeps its
// own pointer and ignores the result.
QWidget *keepingSocial(std::shared_ptr<SocialFixture> fixture, QWidget *widget)
{
    QObject::connect(widget, &QObject::destroyed, [fixture] {});
    return widget;
}

// Waits up to 10 seconds for `done`, checking it between slices of event handling, then returns
// either way.
template <typename Done>
void settleSocial(Done done)
{
    QDeadlineTimer bound(std::chrono::seconds(10));
    while (!done() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Lets posted layout and update events through before the page is drawn.
    QCoreApplication::sendPostedEvents();
}

QList<FriendRecord> sampleFriends()
{
    const char *const names[] = {"ana.lucia", "benji_k", "carmen", "dmitri.v", "eli", "farah.n", "gus", "hana_m"};
    QList<FriendRecord> friends;
    for (const char *name : names) {
        const QString username = QString::fromLatin1(name);
        friends.append({QStringLiteral("uid-") + username, username,
                        QString(username).remove(u'.').remove(u'_') + QStringLiteral("@example.com"),
                        QStringLiteral("2026-01-01T00:00:00Z")});
    }
    return friends;
}

enum class Picker { empty, chosen, filtered };
QWidget *pickerPage(Picker state)
{
    auto fixture = std::make_shared<SocialFixture>();
    // Static, so it outlives every sheet that is given it.
    static const AppConfig config;
    // Carmen is also among the sample friends, so where that list is shown one of its rows is
    // tagged already.
    const QList<TaggedFriend> tagged{{QStringLiteral("uid-carmen"), QStringLiteral("carmen"), QString()}};
    auto *sheet = new FriendPickerSheet({fixture->usernames, config, UIApplication::shared()},
                                        state == Picker::empty ? QList<FriendRecord>() : sampleFriends(), tagged);
    if (state != Picker::empty) {
        // These ids must match those sampleFriends() builds.
        sheet->controller().toggle(QStringLiteral("uid-benji_k"));
        sheet->controller().toggle(QStringLiteral("uid-farah.n"));
    }
    if (state == Picker::filtered) {
        sheet->controller().toggle(QStringLiteral("uid-hana_m"));
        // As a part of a name, "an" occurs in ana.lucia and hana_m only. Hana is thus chosen and
        // in sight, while benji_k and farah.n are chosen but filtered out.
        sheet->findChild<QLineEdit *>(QStringLiteral("pickerSearch"))->setText(QStringLiteral("an"));
    }
    return keepingSocial(fixture, sheet);
}

enum class Username { free, taken, invalid, saving, failed };
QWidget *usernamePage(Username state)
{
    // Only the taken page needs a held name. Saving and failed need a free one, or there would be
    // nothing to claim, and differ in how the write is answered.
    auto fixture = std::make_shared<SocialFixture>(state == Username::taken ? Names::taken : Names::free,
                                                   state == Username::failed ? Write::fails : Write::never);
    auto *view = new SetUsernameView({fixture->usernames}, 0ms);
    SetUsernameController &controller = view->controller();
    // The space makes the first name malformed; the second one is well formed, so its page depends
    // on the server's reply.
    const QString typed = state == Username::invalid ? QStringLiteral("ana lucia") : QStringLiteral("ana.lucia");
    controller.setInput(typed);
    // Either outcome ends the wait: a well-formed name gets an availability answer, a malformed
    // one a validation message.
    settleSocial([&] { return controller.isAvailable().has_value() || controller.validationMessage(); });
    if (state == Username::saving || state == Username::failed) {
        // Started only after the look-up has settled. The saving page returns with the write
        // unanswered; the failed page waits until the 500 has come back as an error.
        QCoro::connect(controller.claim(), view, [] {});
        if (state == Username::failed)
            settleSocial([&] { return controller.claimError().has_value(); });
    }
    return keepingSocial(fixture, view);
}

const GalleryPage pickerEmpty("social/picker-empty", socialSheetSize, [] { return pickerPage(Picker::empty); });
const GalleryPage pickerChosen("social/picker-some-chosen", socialSheetSize, [] { return pickerPage(Picker::chosen); });
const GalleryPage pickerFiltered("social/picker-filtered", socialSheetSize,
                                 [] { return pickerPage(Picker::filtered); });

const GalleryPage usernameFree("social/username-free", socialSheetSize, [] { return usernamePage(Username::free); });
const GalleryPage usernameTaken("social/username-taken", socialSheetSize,
                                [] { return usernamePage(Username::taken); });
const GalleryPage usernameInvalid("social/username-invalid", socialSheetSize,
                                  [] { return usernamePage(Username::invalid); });
const GalleryPage usernameSaving("social/username-saving", socialSheetSize,
                                 [] { return usernamePage(Username::saving); });
const GalleryPage usernameFailed("social/username-failed", socialSheetSize,
                                 [] { return usernamePage(Username::failed); });

} // namespace

namespace {
// The friends screen over cached lists (the refresh goes nowhere): two
// requests received, one sent, the sample friends and two blocked people,
// each row with its buttons; or nothing at all.
struct FriendsFixture : SocialFixture {
    // The name server reports every name as held by uid-someone, which is what lets the search in
    // friendsPage() find a person.
    explicit FriendsFixture(bool filled)
        : SocialFixture(Names::taken)
    {
        // Everything is stored before the service is built at the end of this constructor, so the
        // lists are already there when it starts. That is why `friends` is a pointer and not
        // initialised in its declaration.
        if (filled) {
            // Generic, so that friends and requests share it. It yields a compact JSON array, the
            // form in which the three lists are put into the settings.
            const auto encode = [](const auto &records) {
                QJsonArray array;
                for (const auto &record : records)
                    array.append(record.toJson());
                return QJsonDocument(array).toJson(QJsonDocument::Compact);
            };
            const QList<FriendRequest> incoming{{"uid-ivo", "ivo.p", "ivo@example.com", ""},
                                                {"uid-jun", "", "jun@example.com", ""}};
            const QList<FriendRequest> outgoing{{"uid-kai", "kai_r", "kai@example.com", ""}};
            // The same id that GallerySession reports, so the cached lists belong to the signed-in
            // user.
            defaults.setString(FriendsService::cacheOwnerKey, QStringLiteral("uid-gallery"));
            defaults.setData(FriendsService::friendsKey, encode(sampleFriends()));
            defaults.setData(FriendsService::incomingKey, encode(incoming));
            defaults.setData(FriendsService::outgoingKey, encode(outgoing));
            blocks.publish({{QStringLiteral("uid-x"), QStringLiteral("spam.bot")}, {QStringLiteral("uid-y"), QString()}});
        }
        friends = std::make_unique<FriendsService>(database, session, usernames, ledger, blocks, defaults, clock);
    }

    LVBlockList blocks;
    // The base class is complete before these members are built, so its database, session and
    // clock can be used here.
    NotificationLedger ledger{database, session, blocks, clock};
    SafetyCalls safety{http, QUrl(), session};
    // Declared last and so destroyed first, while the services it was given still exist.
    std::unique_ptr<FriendsService> friends;
};

FriendsView *friendsView(const std::shared_ptr<FriendsFixture> &fixture)
{
    static const AppConfig config;
    auto *view = new FriendsView({*fixture->friends, fixture->blocks, fixture->safety, fixture->usernames, config,
                                  UIApplication::shared()});
    // The fixture converts to a pointer to its base here. The shared pointer still deletes it as
    // the FriendsFixture it was made as, so the members added by the derived type are released
    // too.
    keepingSocial(fixture, view);
    QCoreApplication::sendPostedEvents();
    return view;
}

QWidget *friendsPage(bool filled)
{
    auto fixture = std::make_shared<FriendsFixture>(filled);
    FriendsView *view = friendsView(fixture);
    if (filled) {
        view->findChild<QLineEdit *>(QStringLiteral("friendSearch"))->setText(QStringLiteral("someone"));
        // Called directly for the text just typed, so the page doesn't depend on when the field
        // itself would start a search.
        QCoro::connect(view->controller().performSearch(QStringLiteral("someone")), view, [] {});
        settleSocial([&] { return view->controller().searchState() == FriendsController::SearchState::found; });
        // Comes after the search has ended, so the drawing has both the person found and the
        // message.
        view->controller().showMessage(FriendsText::accepted);
    }
    return view;
}

// The person menu as a right click on a request row opens it.
QWidget *personMenuPage()
{
    auto fixture = std::make_shared<FriendsFixture>(true);
    auto *host = new QWidget;
    FriendsView *view = friendsView(fixture);
    // The view becomes a child of the host and so lives as long as it does, and the fixture with
    // it. The menu was made by this view and needs it to stay.
    view->setParent(host);
    // A child hidden explicitly stays hidden when its parent is shown, leaving just the menu in
    // the drawing.
    view->hide();
    QMenu *menu = view->personMenu(QStringLiteral("uid-ivo"), QStringLiteral("ivo.p"), host);
    // Turns the popup into an ordinary child widget, so it is drawn inside the host instead of
    // opening as a window. Changing the parent hides a widget, hence the show() below.
    menu->setParent(host, Qt::Widget);
    menu->move(12, 12);
    menu->show();
    BrandColor::paintPaper(host);
    return host;
}

const GalleryPage friendsEmpty("social/friends-empty", QSize(1080, 820), [] { return friendsPage(false); });
const GalleryPage friendsFull("social/friends-full", QSize(1080, 820), [] { return friendsPage(true); });
const GalleryPage friendsPersonMenu("social/person-menu", QSize(240, 100), [] { return personMenuPage(); });
} // namespace

namespace {
// The notifications screen over an inbox a canned server hands out: one of
// each state that shows differently, or none.
struct InboxFixture {
    explicit InboxFixture(QByteArray inbox)
        : server(std::move(inbox))
    {
    }

    // Built before the database client, which takes its address.
    CannedServer server;
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    HttpClient http;
    DatabaseClient database{http, server.url()};
    GallerySession session;
    FixedClock clock;
    LVBlockList blocks;
    NotificationLedger ledger{database, session, blocks, clock};
    FirebaseInviteService invites{database};
    ArchiveManager archives{defaults, invites};
    UserAccountService account{database, session, clock};
};

enum class Inbox { empty, full, failed };

QWidget *inboxPage(Inbox inbox)
{
    // An object without entries is an empty inbox; the empty page keeps this value.
    QByteArray stored = QByteArray("{}");
    // Against the fixed clock the five entries are 5 minutes, 3 hours, 1 day, 11 days and 61 days
    // old. Between them they cover the unread, deferred, actioned and read states, and four types.
    if (inbox == Inbox::full)
        stored = QByteArray(R"({
      "a":{"id":"a","type":"archive_invite","message":"Mara invited you to Harbour Lights 2026","createdAt":"2026-12-01T11:55:00Z","status":"unread","metadata":{"archiveName":"Harbour Lights 2026"}},
      "b":{"id":"b","type":"friend_tagged","message":"Jonas tagged you at Night Run","createdAt":"2026-12-01T09:00:00Z","status":"deferred"},
      "c":{"id":"c","type":"friend_request","message":"ana.lucia wants to be friends","createdAt":"2026-11-30T12:00:00Z","status":"unread"},
      "d":{"id":"d","type":"friend_tagged","message":"Eli tagged you at Summer Open","createdAt":"2026-11-20T12:00:00Z","status":"actioned"},
      "e":{"id":"e","type":"archive_contribution","message":"12 new photos in Riverside Jazz","createdAt":"2026-10-01T12:00:00Z","status":"read"}})");
    else if (inbox == Inbox::failed)
        stored = QByteArray("[\"not an inbox\"]"); // read as a failure, like a broken reply
    auto fixture = std::make_shared<InboxFixture>(stored);
    auto *view = new NotificationsView({fixture->ledger, fixture->invites, fixture->archives, fixture->account},
                                       fixture->clock);
    // Runs a nested event loop until the refresh has finished, whether it succeeded or not, so the
    // view is returned with its final state. The other pages here that wait stop after 10 seconds;
    // this wait has no limit of its own and relies on the server replying.
    QCoro::waitFor(view->controller().refresh());
    QObject::connect(view, &QObject::destroyed, [fixture] {});
    return view;
}

const GalleryPage inboxEmpty("social/inbox-empty", socialSheetSize, [] { return inboxPage(Inbox::empty); });
const GalleryPage inboxFull("social/inbox-full", socialSheetSize, [] { return inboxPage(Inbox::full); });
const GalleryPage inboxFailed("social/inbox-failed", socialSheetSize, [] { return inboxPage(Inbox::failed); });
} // namespace
