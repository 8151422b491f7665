/*
 * Runs a sign-in session that listens on the local machine, opens a browser page and waits for the
 * redirect that carries the code. The function passed to the session takes the browser's place: it
 * can store the address, from which a test reads the state the session added. A session has to
 * listen before start is called and before requests go to its redirect address. Rejected requests
 * leave the task pending; it ends with the accepted redirect or with a WebAuthError.
 */
#include "platform/http_client.h"
#include "platform/web_auth_session.h"
#include "support/run_task.h"

#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {
// Adds no state of its own: the caller's query must hold it, right or wrong.
QUrl withState(const QString &redirectUri, const QString &query)
{
    return QUrl(redirectUri + u'?' + query);
}

// Takes url by value so that the coroutine owns it, while http is a reference and has to outlive
// the task.
QCoro::Task<HttpResponse> visit(HttpClient &http, QUrl url)
{
    HttpRequest request;
    request.url = std::move(url);
    co_return co_await http.send(request);
}
// Sends raw bytes to the listener over a socket of its own and gives what came
// back by the time the listener closed the connection.
QByteArray exchange(const QString &redirectUri, const QByteArray &bytes)
{
    const QUrl address(redirectUri);
    QTcpSocket socket;
    QByteArray reply;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply += socket.readAll(); });
    socket.connectToHost(address.host(), quint16(address.port()));
    // The connection isn't up yet; the socket buffers the bytes and sends them once qWaitFor runs
    // the event loop.
    socket.write(bytes);
    // The end of the reply is known by the listener closing the connection; one that kept it open
    // would fail here after 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 20000));
    reply += socket.readAll();
    return reply;
}
} // namespace

TEST(WebAuthSession, AcceptsOnlyTheRedirectThatBringsItsStateBack)
{
    HttpClient http;
    QUrl opened;
    WebAuthSession session([&](const QUrl &url) {
        opened = url;
        return true;
    });
    ASSERT_TRUE(session.listen());
    const QString redirectUri = session.redirectUri();
    EXPECT_TRUE(redirectUri.startsWith(u"http://127.0.0.1:"));
    EXPECT_TRUE(redirectUri.endsWith(u"/oauthredirect"));

    // The opener is called inside start, so opened is filled by the next line. The state joins the
    // query given here, and client_id must survive that.
    QCoro::Task<QUrl> waiting = session.start(QUrl(QStringLiteral("https://accounts.example.com/auth?client_id=app")));
    const QString state = QUrlQuery(opened).queryItemValue(QStringLiteral("state"));
    EXPECT_EQ(QUrlQuery(opened).queryItemValue(QStringLiteral("client_id")), u"app");
    EXPECT_GE(state.size(), 43);

    // Another local program guessing, or a stale tab, gets an error page and
    // the session keeps waiting.
    const HttpResponse forged = runTask(visit(http, withState(redirectUri, QStringLiteral("code=evil&state=guess"))));
    EXPECT_EQ(forged.status, 400);
    // section keeps the first three parts between slashes, which are "http:", an empty one and the
    // host with its port, so the path is replaced and the listener stays the same.
    const HttpResponse elsewhere =
        runTask(visit(http, QUrl(redirectUri.section(u'/', 0, 2) + QStringLiteral("/favicon.ico"))));
    EXPECT_EQ(elsewhere.status, 404);
    EXPECT_FALSE(waiting.isReady());

    const HttpResponse page =
        runTask(visit(http, withState(redirectUri, QStringLiteral("code=4%2Fgood&state=") + state)));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("close this window"));
    const QUrl callback = runTask(std::move(waiting));
    // FullyDecoded turns the %2F sent above into a slash, giving 4/good.
    EXPECT_EQ(QUrlQuery(callback).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), u"4/good");
}

TEST(WebAuthSession, EndsWithTheReasonWhenNoRedirectComes)
{
    struct Case {
        const char *name;
        bool browserOpens;
        bool cancel;
        WebAuthError::Code expected;
    };
    const Case cases[] = {
        {"cancelled", true, true, WebAuthError::Code::cancelled},
        {"timed out", true, false, WebAuthError::Code::timedOut},
        {"no browser", false, false, WebAuthError::Code::browserUnavailable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WebAuthSession session([&](const QUrl &) { return c.browserOpens; });
        ASSERT_TRUE(session.listen());
        // start sits outside the try, so even a browser that won't open has to be reported through
        // the task and not by a throw here. The 200 ms limit is what ends the timed-out case.
        QCoro::Task<QUrl> waiting = session.start(QUrl(QStringLiteral("https://accounts.example.com/auth")),
                                                  std::chrono::milliseconds(200));
        if (c.cancel)
            session.cancel();
        try {
            runTask(std::move(waiting));
            ADD_FAILURE() << "the session ended without a failure";
        } catch (const WebAuthError &error) {
            EXPECT_EQ(error.code(), c.expected);
            EXPECT_FALSE(error.description().isEmpty());
        }
    }
}

TEST(WebAuthSession, AnOversizedRequestIsRefusedAndTheSessionKeepsWaiting)
{
    QUrl opened;
    WebAuthSession session([&](const QUrl &url) {
        opened = url;
        return true;
    });
    ASSERT_TRUE(session.listen());
    QCoro::Task<QUrl> waiting = session.start(QUrl(QStringLiteral("https://accounts.example.com/auth")));
    const QByteArray state = QUrlQuery(opened).queryItemValue(QStringLiteral("state")).toLatin1();
    // Stops right before the code's value, which the long case and the accepted request at the end
    // each supply.
    const QByteArray redirect = "GET /oauthredirect?state=" + state + "&code=";

    struct Case {
        const char *name;
        QByteArray request;
    };
    // Each request carries a run of 17 * 1024 = 17,408 bytes. The first has no line end, so it has
    // to be refused on its size without waiting for one.
    const Case cases[] = {
        {"bytes that never end a line", QByteArray(17 * 1024, 'A')},
        // Its state is right, but no browser following the redirect sends this much.
        {"a request line past the cap, ended", redirect + QByteArray(17 * 1024, 'c') + " HTTP/1.1\r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray reply = exchange(session.redirectUri(), c.request);
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 400 ")) << reply.left(40).toStdString();
        EXPECT_TRUE(reply.contains("This request could not be read."));
        EXPECT_FALSE(waiting.isReady());
    }

    // Uses the same session and state as the refused requests, which shows that they used up
    // neither.
    const QByteArray page = exchange(session.redirectUri(), redirect + "good HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200 "));
    const QUrl callback = runTask(std::move(waiting));
    EXPECT_EQ(QUrlQuery(callback).queryItemValue(QStringLiteral("code")), u"good");
}
