// The two long lists of the social screens on the offscreen platform: the
// inbox with 5,000 notices and the friends screen with 2,000 friends. For
// each, opening the screen and drawing its first frame, and one step of
// scrolling (a wheel notch's worth of rows) with the frame that follows,
// which must stay well under one 16 ms frame.
#include "gallery/canned_server.h"

#include "account/friends_service.h"
#include "account/notification_ledger.h"
#include "account/user_account_service.h"
#include "account/username_service.h"
#include "gates/lv_block_list.h"
#include "gates/safety_calls.h"
#include "invites/firebase_invite_service.h"
#include "model/archive_manager.h"
#include "platform/account_session.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/sleep_inhibitor.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"
#include "screens/social/friends_view.h"
#include "screens/social/notifications_view.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>

namespace {
// Serves a generated inbox from a canned server and puts generated friends in the settings cache,
// then loads both through the services before a screen is made. Two shared routines do the
// measuring: one builds, paints and discards a screen in each iteration, the other keeps one
// screen and moves its scroll bar. They take the screen as a pointer to a factory member of the
// surroundings and find its list by object name, so the benchmarks themselves only choose the
// factory, the name and, for opening, the expected row count.
constexpr int kNotices = 5000;
constexpr int kFriends = 2000;
constexpr int kScrollStep = 3; // rows per wheel notch

class ListsBenchSession final : public AccountSession {
public:
    std::optional<QString> userId() const override { return QStringLiteral("uid-bench"); }
    std::optional<QString> userEmail() const override { return QStringLiteral("bench@example.com"); }
    quint64 sessionNumber() const override { return 1; }
    QCoro::Task<std::optional<QString>> validAccessToken() override { co_return std::nullopt; }
};

// An inbox of every kind and state, a minute apart, a third still open.
QByteArray storedInbox()
{
    const char *const types[] = {"friend_request", "friend_accepted", "archive_invite", "friend_tagged",
                                 "archive_contribution", "friend_shared"};
    const char *const statuses[] = {"unread", "read", "deferred", "actioned"};
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    QJsonObject inbox;
    // The type changes with each notice and the status after every six, so 24 notices run through
    // all the pairs: i = 13 gives types[1], friend_accepted, and statuses[2], deferred.
    for (int i = 0; i < kNotices; ++i) {
        // QJsonObject keeps its keys sorted. Padded to five digits, they are also in order of
        // time; unpadded, notice-10 would come before notice-2.
        const QString id = QStringLiteral("notice-%1").arg(i, 5, 10, QLatin1Char('0'));
        inbox.insert(id, QJsonObject{
                             {QStringLiteral("id"), id},
                             {QStringLiteral("type"), QString::fromLatin1(types[i % 6])},
                             {QStringLiteral("message"), QStringLiteral("Someone number %1 did something worth a line").arg(i)},
                             {QStringLiteral("createdAt"), start.addSecs(60 * i).toString(Qt::ISODate)},
                             {QStringLiteral("status"), QString::fromLatin1(statuses[(i / 6) % 4])},
                         });
    }
    return QJsonDocument(inbox).toJson(QJsonDocument::Compact);
}

QByteArray cachedFriends()
{
    // Records are written through FriendRecord::toJson(), so the cache follows the record's own
    // format.
    QJsonArray friends;
    for (int i = 0; i < kFriends; ++i)
        friends.append(FriendRecord{QStringLiteral("uid-%1").arg(i), QStringLiteral("friend_%1").arg(i, 4, 10, QLatin1Char('0')),
                                    QStringLiteral("friend%1@example.com").arg(i), QStringLiteral("2026-01-01T00:00:00Z")}
                           .toJson());
    return QJsonDocument(friends).toJson(QJsonDocument::Compact);
}

// The services both screens take: the inbox is read once from a canned
// server; the friends come from the cache; nothing else is sent anywhere.
struct SocialSurroundings {
    SocialSurroundings()
    {
        // The cache owner is the same id the session reports. Both keys are written before
        // FriendsService is constructed, so it finds the cache in place.
        defaults.setString(FriendsService::cacheOwnerKey, QStringLiteral("uid-bench"));
        defaults.setData(FriendsService::friendsKey, cachedFriends());
        friends = std::make_unique<FriendsService>(database, session, usernames, ledger, blocks, defaults, clock);
        // Runs an event loop until the check has finished, so the inbox request is dealt with
        // before a view is built.
        QCoro::waitFor(ledger.check());
    }

    // Declared before database, which takes its URL. Being the first member it is also destroyed
    // last, after the clients that use it.
    CannedServer inbox{storedInbox()};
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    HttpClient http;
    DatabaseClient database{http, inbox.url()};
    ListsBenchSession session;
    SystemClock clock;
    LVBlockList blocks;
    NotificationLedger ledger{database, session, blocks, clock};
    FirebaseInviteService invites{database};
    ArchiveManager archives{defaults, invites};
    UserAccountService account{database, session, clock};
    UsernameService usernames{database, session, defaults, clock};
    SafetyCalls safety{http, QUrl(QStringLiteral("http://127.0.0.1:9/")), session};
    AppConfig config;
    UIApplication application{std::make_unique<ScreenSaverInhibitor>()};
    // A pointer, unlike the other services, because it can only be built once the constructor body
    // has filled the cache. As the last member it is destroyed before the services it was given.
    std::unique_ptr<FriendsService> friends;

    // Returned as a plain QWidget so that both factories share one signature and fit the same
    // member pointer. The caller owns the view and must destroy it before these surroundings.
    std::unique_ptr<QWidget> inboxView()
    {
        return std::make_unique<NotificationsView>(NotificationsController::Services{ledger, invites, archives, account},
                                                   clock);
    }
    std::unique_ptr<QWidget> friendsView()
    {
        return std::make_unique<FriendsView>(
            FriendsView::Services{*friends, blocks, safety, usernames, config, application});
    }
};

void paintFrame(QWidget &widget)
{
    // Keeps the size of the first widget painted, so every caller resizes its view to the same 860
    // × 640 first.
    static QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&frame);
}

void openAndPaint(benchmark::State &state, std::unique_ptr<QWidget> (SocialSurroundings::*make)(),
                  const char *listName, int expectedRows)
{
    SocialSurroundings surroundings;
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<QWidget> view = (surroundings.*make)();
        view->resize(860, 640);
        view->show();
        QCoreApplication::sendPostedEvents();
        paintFrame(*view);
        state.PauseTiming();
        // Read with the clock stopped. listName must be the list's object name: findChild()
        // returns null when nothing matches, and the result is used directly.
        rows = view->findChild<QListView *>(QString::fromLatin1(listName))->model()->rowCount();
        // Destroyed while timing is paused, so teardown isn't counted.
        view.reset();
        state.ResumeTiming();
    }
    // A list short of rows would make the figure look better than it is, so the run is reported as
    // an error instead.
    if (rows != expectedRows)
        state.SkipWithError("the list didn't hold every row");
}

// One wheel notch down (back to the top at the end) and the next frame.
void scrollAndPaint(benchmark::State &state, std::unique_ptr<QWidget> (SocialSurroundings::*make)(),
                    const char *listName)
{
    // Everything up to the loop is setup and isn't timed; the same view serves all iterations.
    SocialSurroundings surroundings;
    std::unique_ptr<QWidget> view = (surroundings.*make)();
    view->resize(860, 640);
    view->show();
    QCoreApplication::sendPostedEvents();
    paintFrame(*view);
    auto *list = view->findChild<QListView *>(QString::fromLatin1(listName));
    QScrollBar *bar = list->verticalScrollBar();
    // A list laid out in batches takes its whole range once the last batch is in: scroll all of it.
    const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
    // visualRect() stays invalid until the last row is laid out. Each turn handles events for up
    // to about 5 ms, and the deadline keeps a list that never gets there from hanging the run.
    QDeadlineTimer bound(std::chrono::seconds(10));
    while (!list->visualRect(last).isValid() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // One more pass handles what the last batch posted, so the scroll range can settle before it
    // is used.
    QCoreApplication::processEvents();
    // A distance in pixels, taken from the height of the first row: a 60-pixel row would give 180.
    const int step = kScrollStep * list->sizeHintForRow(0);
    for (auto _ : state) {
        // setValue() clamps to the maximum, so the very bottom is shown before the wrap: with a
        // maximum of 1000 and a step of 180, the values end 900, 1000 and then 0.
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + step);
        QCoreApplication::sendPostedEvents();
        paintFrame(*view);
    }
    state.counters["scroll_range_px"] = bar->maximum();
}

void BM_InboxOpenAndFirstPaint(benchmark::State &state)
{
    // All 5,000 notices are expected as rows, whatever their status.
    openAndPaint(state, &SocialSurroundings::inboxView, "noticeList", kNotices);
}
BENCHMARK(BM_InboxOpenAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_InboxScrollStep(benchmark::State &state)
{
    scrollAndPaint(state, &SocialSurroundings::inboxView, "noticeList");
}
BENCHMARK(BM_InboxScrollStep)->Unit(benchmark::kMicrosecond);

void BM_FriendsOpenAndFirstPaint(benchmark::State &state)
{
    // The expected count also proves that the cached friends were accepted; an ignored cache would
    // leave the list short and fail the run.
    openAndPaint(state, &SocialSurroundings::friendsView, "friendsList", kFriends);
}
BENCHMARK(BM_FriendsOpenAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_FriendsScrollStep(benchmark::State &state)
{
    scrollAndPaint(state, &SocialSurroundings::friendsView, "friendsList");
}
BENCHMARK(BM_FriendsScrollStep)->Unit(benchmark::kMicrosecond);

} // namespace
