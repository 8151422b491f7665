// Gallery pages of the safety screens: the consent screen needed, agreeing
// and failed; the report sheet choosing, sending, failed and sent; the block
// confirmation asking and failed. Each page's calls go nowhere (no token),
// to a server that never answers, or to one that says "ok".
#include "canned_server.h"
#include "gallery_registry.h"

#include "gates/lv_block_list.h"
#include "gates/safety_calls.h"
#include "gates/terms_gate.h"
#include "kit/brand_color.h"
#include "platform/account_session.h"
#include "platform/http_client.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"
#include "screens/safety/block_confirmation.h"
#include "screens/safety/block_confirmation_controller.h"
#include "screens/safety/lv_report_sheet.h"
#include "screens/safety/lv_terms_gate.h"
#include "screens/safety/report_sheet_controller.h"
#include "screens/safety/safety_text.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {
// The pages show the safety screens at fixed moments of a call, and the moment is chosen by how
// that call ends. A SafetyFixture combines a session, with or without a token, and a local server,
// silent or replying; the screens then run their own code against it. A page builds the fixture,
// starts the call through the gate or by clicking the screen's buttons, and lets keeping() hold
// the fixture for as long as the widget lives. Token and server must be set before the call
// starts, as they decide its outcome.
const QSize windowSize(1080, 720);
const QSize sheetSize(860, 640);

enum class Answer { none, never, ok };

// A signed-in user whose calls get no token (they fail at once) or go to a
// server that never answers or always says "ok".
struct SafetyFixture {
    class Session final : public AccountSession {
    public:
        // Can be changed after construction, which lets consentPage run one call without a token
        // and the next one with it.
        bool hasToken = false;
        std::optional<QString> userId() const override { return QStringLiteral("uid-gallery"); }
        std::optional<QString> userEmail() const override { return QStringLiteral("gallery@example.com"); }
        quint64 sessionNumber() const override { return 1; }
        QCoro::Task<std::optional<QString>> validAccessToken() override
        {
            co_return hasToken ? std::optional<QString>(QStringLiteral("token")) : std::nullopt;
        }
    };

    // `none` and `never` both get a silent server; they differ only in the token set below.
    // Without one a call fails at once, with one it waits for a reply.
    explicit SafetyFixture(Answer answer)
        : server(answer == Answer::ok ? std::optional<QByteArray>(R"({"ok":true})") : std::nullopt)
    {
        session.hasToken = answer != Answer::none;
    }

    // Declaration order matters: the server comes before `safety`, which needs its address, and
    // the gate comes last because it takes the session, calls, block list and settings above it.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    CannedServer server;
    HttpClient http;
    Session session;
    SafetyCalls safety{http, QUrl(server.url().toString() + u'/'), session};
    LVBlockList blocks;
    TermsGate gate{TermsGate::Dependencies{session, safety, blocks, defaults, QStringLiteral("2026-11-03")}};
};

QWidget *keeping(std::shared_ptr<SafetyFixture> fixture, QWidget *widget)
{
    // The empty slot's capture keeps the fixture until the widget is destroyed, so the screen's
    // services outlive the screen.
    QObject::connect(widget, &QObject::destroyed, [fixture] {});
    return widget;
}

template <typename Done>
void settle(Done done)
{
    QDeadlineTimer bound(std::chrono::seconds(10));
    while (!done() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Delivers what the last change posted, such as layout requests, before the page is handed
    // over.
    QCoreApplication::sendPostedEvents();
}

// The window's content under the gate, a plain page standing for the shell;
// the check found no acceptance. Agreeing waits on a server that never
// answers; without a token it fails at once.
enum class Consent { needed, agreeing, failed };
QWidget *consentPage(Consent state)
{
    auto fixture = std::make_shared<SafetyFixture>(Answer::none);
    // Runs while the session has no token, whichever page is built. The token for the agreeing
    // page is switched on only afterwards.
    QCoro::connect(fixture->gate.checkTerms(), &fixture->gate, [] {});
    if (state != Consent::needed) {
        // With a token acceptTerms() reaches the silent server and stays under way; without one it
        // ends in the failure to be shown.
        fixture->session.hasToken = state == Consent::agreeing;
        QCoro::connect(fixture->gate.acceptTerms(), &fixture->gate, [] {});
    }
    ConsentServices services{fixture->gate, UIApplication::shared(), QUrl(QStringLiteral("https://loomvale.app/terms")),
                             QUrl(QStringLiteral("https://loomvale.app/privacy"))};
    return keeping(fixture, new LVTermsGate(services, new QLabel(QStringLiteral("The shell"))));
}

// The pair picks the page: `none` without sending is choosing, `never` with sending stays in
// sending, `none` with sending fails, and `ok` with sending ends as sent.
QWidget *reportPage(Answer answer, bool send)
{
    auto fixture = std::make_shared<SafetyFixture>(answer);
    auto *sheet = new LVReportSheet(fixture->safety, LVReportTarget::person(QStringLiteral("uid-m"), QStringLiteral("mallory")));
    BrandColor::paintPaper(sheet);
    if (send) {
        // Works the sheet through its own widgets, in the order a user would: reason, note, send.
        // findChild() returns null for an unknown name, so these object names must match those the
        // sheet sets.
        sheet->findChild<QAbstractButton *>(QStringLiteral("reason1"))->click();
        sheet->findChild<QPlainTextEdit *>(QStringLiteral("reportNote"))
            ->setPlainText(QStringLiteral("Sent the same message to everyone at the show, twice."));
        sheet->findChild<QAbstractButton *>(QStringLiteral("sendReport"))->click();
        // Only this answer is waited for. A `never` page would use up the whole 10 seconds, and a
        // call without a token fails at once.
        if (answer == Answer::ok)
            settle([sheet] { return sheet->controller().phase() == ReportSheetController::Phase::sent; });
    }
    return keeping(fixture, sheet);
}

QWidget *blockPage(bool failed)
{
    auto fixture = std::make_shared<SafetyFixture>(Answer::none);
    auto *confirmation = new BlockConfirmation(SafetyServices{fixture->safety, fixture->blocks},
                                               QStringLiteral("uid-m"), QStringLiteral("mallory"));
    // The fixture has no token, so the click leads straight to the failure and needs no settle().
    if (failed)
        confirmation->findChild<QAbstractButton *>(QStringLiteral("blockButton"))->click();
    return keeping(fixture, confirmation);
}

const GalleryPage consentNeeded("safety/consent-needed", windowSize, [] { return consentPage(Consent::needed); });
const GalleryPage consentAgreeing("safety/consent-agreeing", windowSize, [] { return consentPage(Consent::agreeing); });
const GalleryPage consentFailed("safety/consent-failed", windowSize, [] { return consentPage(Consent::failed); });

const GalleryPage reportChoosing("safety/report-choosing", sheetSize, [] { return reportPage(Answer::none, false); });
const GalleryPage reportSending("safety/report-sending", sheetSize, [] { return reportPage(Answer::never, true); });
const GalleryPage reportFailed("safety/report-failed", sheetSize, [] { return reportPage(Answer::none, true); });
const GalleryPage reportSent("safety/report-sent", sheetSize, [] { return reportPage(Answer::ok, true); });

// QSize() is an invalid size, so these two pages state no size of their own.
const GalleryPage blockAsking("safety/block-confirmation", QSize(), [] { return blockPage(false); });
const GalleryPage blockFailed("safety/block-failed", QSize(), [] { return blockPage(true); });

} // namespace
