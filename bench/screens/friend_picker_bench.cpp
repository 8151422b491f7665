// The friend picker with 2,000 friends on the offscreen platform: one
// keystroke in its search field (the filter and the next frame of the sheet)
// must stay well under one 16 ms frame; the filter alone, and opening the
// sheet, for comparison.
#include "account/username_service.h"
#include "platform/account_session.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/sleep_inhibitor.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"
#include "screens/social/friend_filter_model.h"
#include "screens/social/friend_picker_controller.h"
#include "screens/social/friend_picker_sheet.h"

#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int kFriends = 2000;

// Usernames and addresses made of syllables, so queries match a realistic
// share of the list at each length.
QList<FriendRecord> sampleFriends()
{
    const char *const syllables[] = {"ma", "ri", "an", "to", "le", "ka", "so", "ne", "lu", "de", "ja", "mi"};
    constexpr int count = int(std::size(syllables));
    QList<FriendRecord> friends;
    friends.reserve(kFriends);
    for (int i = 0; i < kFriends; ++i) {
        QString name;
        for (int part = 0, seed = i * 7919 + 13; part < 3; ++part, seed /= count)
            name += QString::fromLatin1(syllables[seed % count]);
        const QString username = name + (i % 3 == 0 ? QStringLiteral(".") : QStringLiteral("_")) + QString::number(i);
        friends.append({QStringLiteral("uid-%1").arg(i), username, name + QStringLiteral("@example.com"),
                        QStringLiteral("2026-01-01T00:00:00Z")});
    }
    return friends;
}

// The typing of one search, letter by letter, then back to nothing.
QStringList keystrokes()
{
    const QString word = QStringLiteral("mari_1");
    QStringList texts;
    for (int length = 1; length <= word.size(); ++length)
        texts.append(word.left(length));
    for (int length = int(word.size()) - 1; length >= 0; --length)
        texts.append(word.left(length));
    return texts;
}

class BenchSession final : public AccountSession {
public:
    std::optional<QString> userId() const override { return QStringLiteral("uid-bench"); }
    std::optional<QString> userEmail() const override { return QStringLiteral("bench@example.com"); }
    quint64 sessionNumber() const override { return 1; }
    QCoro::Task<std::optional<QString>> validAccessToken() override { co_return std::nullopt; }
};

// What the sheet's services need, with nothing sent anywhere.
struct PickerSurroundings {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    HttpClient http;
    DatabaseClient database{http, QUrl(QStringLiteral("http://127.0.0.1:9/"))};
    BenchSession session;
    SystemClock clock;
    UsernameService usernames{database, session, defaults, clock};
    AppConfig config;
    UIApplication application{std::make_unique<ScreenSaverInhibitor>()};

    FriendPickerSheet::Services services() { return {usernames, config, application}; }
};

void paint(QWidget &widget)
{
    static QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&frame);
}

// One keystroke: the field's new text filters the list, and the sheet draws its next frame.
void BM_KeystrokeFilterAndPaint(benchmark::State &state)
{
    PickerSurroundings surroundings;
    FriendPickerSheet sheet(surroundings.services(), sampleFriends(), {});
    sheet.resize(860, 640);
    sheet.show();
    paint(sheet);
    auto *search = sheet.findChild<QLineEdit *>(QStringLiteral("pickerSearch"));
    const QStringList texts = keystrokes();
    qsizetype next = 0;
    qint64 shownRows = 0;
    for (auto _ : state) {
        search->setText(texts.at(next++ % texts.size()));
        QCoreApplication::sendPostedEvents();
        paint(sheet);
        shownRows += sheet.controller().shown().rowCount();
    }
    state.counters["rows_shown_avg"] = benchmark::Counter(double(shownRows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeystrokeFilterAndPaint)->Unit(benchmark::kMicrosecond);

// The filter alone, without widgets.
void BM_KeystrokeFilterOnly(benchmark::State &state)
{
    FriendPickerController controller(sampleFriends(), {});
    const QStringList texts = keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        controller.setQuery(texts.at(next++ % texts.size()));
        benchmark::DoNotOptimize(controller.shown().rowCount());
    }
}
BENCHMARK(BM_KeystrokeFilterOnly)->Unit(benchmark::kMicrosecond);

// Opening the sheet over the whole list and drawing its first frame.
void BM_OpenAndFirstPaint(benchmark::State &state)
{
    PickerSurroundings surroundings;
    const QList<FriendRecord> friends = sampleFriends();
    for (auto _ : state) {
        FriendPickerSheet sheet(surroundings.services(), friends, {});
        sheet.resize(860, 640);
        sheet.show();
        paint(sheet);
        state.PauseTiming();
        sheet.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
