// Gallery pages of the beta screens: the administrators' sheet with nothing
// waiting, with owner and seat requests, after an approval, with the keyboard
// on a row's button, with a failure note after a refused approval, and with
// reads that failed; the question before pausing; the paused screen. Their reads and
// writes go to a small server that answers each path from a table.
#include "gallery_registry.h"

#include "gates/beta_gate.h"
#include "gates/gate_records.h"
#include "gates/seat_requests.h"
#include "kit/brand_color.h"
#include "kit/button_row_list.h"
#include "platform/account_session.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/clock.h"
#include "screens/beta/beta_admin_controller.h"
#include "screens/beta/beta_admin_view.h"
#include "screens/beta/beta_paused_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <QCoroTask>

namespace {

const QSize sheetSize(860, 640);
const QSize windowSize(1080, 720);

// Answers "METHOD /path.json" from its table; anything else gets "null", or
// the refusal when the table says writes are refused.
class RoutedServer : public QTcpServer {
public:
    // A default reply is 200 with the JSON literal null, which is how the database reports a path
    // that holds nothing.
    struct Reply {
        int status = 200;
        QByteArray body = "null";
    };
    // Keys are the method, one space and the path without its query string, matched exactly and
    // with case.
    QHash<QByteArray, Reply> routes; // "GET /beta_config/appEnabled.json"
    // Given for any request without a route, writes included: unless a page changes it, an
    // unlisted PUT succeeds with 200 and null.
    Reply fallback;

    // No port is passed, so the system picks a free one and url() must be read after this call.
    RoutedServer() { listen(QHostAddress::LocalHost); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(serverPort())); }

protected:
    // Taking the raw descriptor here bypasses the queue of pending connections. The socket is a
    // child of the server and dies with it at the latest.
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        // A request can arrive in several pieces, so the bytes collect here across readyRead
        // signals. The lambda shares ownership, which ends when the socket's connection goes.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headersEnd = buffer->indexOf("\r\n\r\n");
            if (headersEnd < 0)
                return;
            const QList<QByteArray> lines = buffer->left(headersEnd).split('\n');
            // Stays 0 for a request without a Content-Length header, such as a plain GET, which is
            // then answered as soon as its headers are complete.
            qsizetype length = 0;
            // "content-length:" is 15 characters long, so mid(15) is the value; trimmed() also
            // drops the carriage return left by splitting at the line feed.
            for (const QByteArray &line : lines)
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            // The 4 counts the blank line's own bytes. With headers ending at 180 and a body of
            // 20, nothing is answered before 204 bytes are in.
            if (buffer->size() < headersEnd + 4 + length)
                return;
            // "PUT /a.json?auth=x HTTP/1.1" gives "PUT" and "/a.json". value(1) yields an empty
            // path instead of failing when the line has no second word.
            const QList<QByteArray> request = lines.first().split(' ');
            const QByteArray path = request.value(1).split('?').first();
            const Reply reply = routes.value(request.value(0) + ' ' + path, fallback);
            socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\nContent-Type: application/json\r\n"
                          "Connection: close\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n"
                          + reply.body);
            // Closes only after the pending reply is written, so each connection carries one
            // request, as the Connection header announces.
            socket->disconnectFromHost();
        });
    }
};

// Members are built in declaration order and each initializer reads ones above it: the database
// needs the server's port and the HTTP client, the records need the database, the gate and seats
// need the records. Reordering them would read objects not yet built.
struct AdminFixture {
    class Session final : public AccountSession {
    public:
        std::optional<QString> userId() const override { return QStringLiteral("uid-admin"); }
        std::optional<QString> userEmail() const override { return QStringLiteral("admin@loomvale.test"); }
        quint64 sessionNumber() const override { return 1; }
        QCoro::Task<std::optional<QString>> validAccessToken() override { co_return QStringLiteral("token"); }
    };

    RoutedServer server;
    HttpClient http;
    Session session;
    // The lambda runs at once, so the token provider is already set when the records receive the
    // client.
    DatabaseClient database = [this] {
        DatabaseClient client(http, server.url());
        client.setAccessTokenProvider([]() -> QCoro::Task<QString> { co_return QStringLiteral("token"); });
        return client;
    }();
    GateRecords records{database};
    // The listed address is the one Session reports, which makes the signed-in user an
    // administrator; change both together.
    BetaGate gate{records, {QStringLiteral("admin@loomvale.test")}, QStringLiteral("41"), SystemClock::instance()};
    SeatRequests seats{records};
};

// The rows differ on purpose in what they lack: Lee has no phone, the last has only an address and
// a date. Maya's is the newest, and the approval pages rely on it being item 0.
const QByteArray kOwnerRequests = R"({
  "maya_example_com": {"email": "maya@example.com", "name": "Maya Okafor", "instagram": "mayashoots",
                       "phone": "+1 917 555 0134", "requestedAt": "2026-12-01T10:00:00Z", "source": "web"},
  "lee_example_com": {"email": "lee.festivals@example.com", "name": "Lee", "instagram": "@leefest",
                      "requestedAt": "2026-11-20T10:00:00Z", "source": "app"},
  "anon_example_com": {"email": "someone.with.a.very.long.address.for.the.row@example-festival-organisers.com",
                       "requestedAt": "2026-11-02T10:00:00Z"}})";
// The second record has no archive name, and its cap is 10 below the largest signed 64-bit
// integer, so adding more than 10 seats would overflow.
const QByteArray kSeatRequests = R"({
  "folder-open-air": {"archiveName": "Open Air Summer Series", "ownerEmail": "olga@example.com",
                      "contributors": 10, "currentCap": 10},
  "folder-huge": {"ownerEmail": "big@example.com", "contributors": 7, "currentCap": 9223372036854775797}})";
const QByteArray kAllowList = R"({"ann_example_com": "ann@example.com", "bob_example_com": "bob@example.com",
  "cy_example_com": "cy@example.com"})";

enum class Admin { empty, requests, approved, rowFocus, failedNote, unread };

// Runs the event loop until the condition holds or ten seconds pass. A timeout is not reported:
// the caller goes on with whatever state was reached.
template <typename Done>
void settle(Done done)
{
    QDeadlineTimer bound(std::chrono::seconds(10));
    while (!done() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Delivers events still queued, such as layout requests, before the caller goes on.
    QCoreApplication::sendPostedEvents();
}

// The server lives on this thread, so it answers only while settle() runs events; routes changed
// between two settle() calls apply cleanly to the later reads.
QWidget *adminPage(Admin state)
{
    auto fixture = std::make_shared<AdminFixture>();
    RoutedServer &server = fixture->server;
    server.routes.insert("GET /beta_config/appEnabled.json", {200, "true"});
    if (state == Admin::unread) {
        // The appEnabled route above still wins over this fallback, so the switch is readable
        // while the other reads are refused.
        server.fallback = {401, R"({"error":"Permission denied"})"};
    } else if (state != Admin::empty) {
        server.routes.insert("GET /beta_config/owner_requests.json", {200, kOwnerRequests});
        server.routes.insert("GET /beta_config/seat_requests.json", {200, kSeatRequests});
        server.routes.insert("GET /beta_config/allowed_owners.json", {200, kAllowList});
    }
    if (state == Admin::failedNote)
        server.routes.insert("PUT /beta_config/allowed_owners/maya_example_com.json", {401, R"({"error":"Permission denied"})"});
    auto *view = new BetaAdminView(BetaAdminServices{fixture->gate, fixture->seats, fixture->session});
    BrandColor::paintPaper(view);
    // The empty lambda matters for its capture: it keeps the server and services alive until the
    // view's own destructor has finished.
    QObject::connect(view, &QObject::destroyed, [fixture] {});
    BetaAdminController &controller = view->controller();
    settle([&] { return controller.switchSection() != BetaAdminController::Section::loading; });
    if (state == Admin::failedNote) {
        // Item 0 must be Maya's request, since only the PUT for her key is refused. The task's
        // callback is empty because the note signals the end.
        QCoro::connect(controller.approve(controller.ownerRequests().item(0)), view, [] {});
        settle([&] { return !controller.note().text.isEmpty(); });
    }
    if (state == Admin::approved) {
        // Maya's request answered: the reload lists her address and the other two requests.
        QJsonObject requests = QJsonDocument::fromJson(kOwnerRequests).object();
        requests.remove(QStringLiteral("maya_example_com"));
        // insert() replaces the earlier route. Doing this before the first load would leave no
        // request from Maya to approve.
        server.routes.insert("GET /beta_config/owner_requests.json", {200, QJsonDocument(requests).toJson()});
        QJsonObject owners = QJsonDocument::fromJson(kAllowList).object();
        owners.insert(QStringLiteral("maya_example_com"), QStringLiteral("maya@example.com"));
        server.routes.insert("GET /beta_config/allowed_owners.json", {200, QJsonDocument(owners).toJson()});
        // No events ran since the routes changed, so item 0 still comes from the first load.
        QCoro::connect(controller.approve(controller.ownerRequests().item(0)), view, [] {});
        settle([&] { return !controller.note().text.isEmpty(); });
    }
    if (state == Admin::rowFocus) {
        // The keyboard on the second request's dismiss button, once the page shows.
        QTimer::singleShot(0, view, [view] {
            // The gallery never shows its windows on a screen, so none becomes active by itself.
            QApplication::setActiveWindow(view);
            // Qt sets this attribute when the user moves focus with keys; here it is set by hand
            // so that focus is drawn as keyboard focus.
            view->setAttribute(Qt::WA_KeyboardFocusChange);
            ButtonRowList *owners = view->ownerRequestList();
            owners->setFocus(Qt::TabFocusReason);
            // Row 1 has to be current before the Right key is sent, because the key moves within
            // the current row.
            owners->setCurrentIndex(owners->model()->index(1, 0));
            QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QCoreApplication::sendEvent(owners, &right);
        });
    }
    return view;
}

// The question asked before the switch pauses the beta, drawn on its own.
QWidget *pauseQuestionPage()
{
    auto *view = adminPage(Admin::empty);
    view->findChild<QAbstractButton *>(QStringLiteral("killSwitch"))->click();
    // Looked up directly after the click, so the view must open the question without blocking and
    // keep this object name.
    auto *question = view->findChild<QMessageBox *>(QStringLiteral("pauseQuestion"));
    // Detached first, because the view is deleted when the question goes and would otherwise still
    // count it as a child.
    question->setParent(nullptr);
    QObject::connect(question, &QObject::destroyed, view, [view] { delete view; });
    return question;
}

// Globals are constructed before main(), when no QApplication exists and no widget may be built,
// so each page is given a function that builds it.
const GalleryPage adminEmpty("beta/admin-empty", sheetSize, [] { return adminPage(Admin::empty); });
const GalleryPage adminRequests("beta/admin-requests", sheetSize, [] { return adminPage(Admin::requests); });
// Tall enough to show every card after the answer.
const GalleryPage adminApproved("beta/admin-approved", QSize(860, 1100), [] { return adminPage(Admin::approved); });
const GalleryPage adminRowFocus("beta/admin-row-focus", sheetSize, [] { return adminPage(Admin::rowFocus); });
const GalleryPage pauseQuestion("beta/pause-question", QSize(), pauseQuestionPage);
const GalleryPage adminFailedNote("beta/admin-failed-note", sheetSize, [] { return adminPage(Admin::failedNote); });
const GalleryPage adminUnread("beta/admin-unread", sheetSize, [] { return adminPage(Admin::unread); });
const GalleryPage paused("beta/paused", windowSize, [] { return new BetaPausedView; });
const GalleryPage pausedNarrow("beta/paused-narrow", QSize(360, 520), [] { return new BetaPausedView; });

} // namespace
