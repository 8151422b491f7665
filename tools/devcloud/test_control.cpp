/*
 * Registers the "/_test/" routes, through which a test prepares and inspects the server's state
 * over HTTP. A typical handler parses the body, answers 400 and stops if it is unusable, then
 * takes state.mutex for the change and its reply. Handlers for faults and the request log don't
 * take that mutex, as they touch only the FaultInjector or RequestLog. The handlers keep
 * references to the arguments of addTestControlRoutes, so those objects must outlive the server's
 * use of the routes.
 */
#include "test_control.h"

#include "cloud_state.h"
#include "database_limits.h"
#include "fault_injector.h"
#include "http_replies.h"
#include "request_log.h"

#include <QJsonArray>
#include <QJsonObject>

#include <httplib.h>

namespace {

// Granted by mintToken when the request gives no scope.
const QStringList kFullScopes{QStringLiteral("openid"), QStringLiteral("https://www.googleapis.com/auth/userinfo.email"),
                              QStringLiteral("https://www.googleapis.com/auth/drive.file")};

// On nullopt the 400 reply is already written, so the caller must return without touching the
// response.
std::optional<QJsonValue> jsonBody(const httplib::Request &request, httplib::Response &response)
{
    auto body = parseJson(request.body);
    if (!body)
        replies::json(response, 400, QJsonObject{{QStringLiteral("error"), QStringLiteral("body is not JSON")}});
    return body;
}

// Registers the account and mints an access token for it in one request, skipping the OAuth
// exchange. Parameters are checked before the lock is taken, so a refused request changes nothing.
void mintToken(CloudState &state, const httplib::Request &request, httplib::Response &response)
{
    const Account account{replies::param(request, "uid"), replies::param(request, "email"),
                          replies::param(request, "name")};
    if (account.uid.isEmpty() || account.email.isEmpty()) {
        replies::json(response, 400, QJsonObject{{QStringLiteral("error"), QStringLiteral("uid and email needed")}});
        return;
    }
    bool hasLifetime = false;
    // hasLifetime stays false for a missing or non-numeric "expiresIn", which then means 3600
    // seconds. Zero or a negative number is accepted and gives a token whose expiry isn't in the
    // future, handy for testing expiry.
    const int lifetime = replies::param(request, "expiresIn").toInt(&hasLifetime);
    const QString scope = replies::param(request, "scope");
    std::scoped_lock lock(state.mutex);
    state.credentials.addAccount(account);
    // The lifetime is widened to qint64 before it is turned into milliseconds: 3,000,000 seconds
    // make 3,000,000,000 ms, more than an int holds. A given scope is split at spaces, so "openid
    // email" grants two scopes.
    const Grant grant{account, scope.isEmpty() ? kFullScopes : scope.split(u' ', Qt::SkipEmptyParts),
                      CredentialStore::nowMs() + qint64(hasLifetime ? lifetime : 3600) * 1000, QString()};
    const QString token = state.credentials.mintAccessToken(grant);
    state.saveCredentials();
    replies::json(response, 200, QJsonObject{{QStringLiteral("access_token"), token}});
}

// Changes just the knobs the body names: each current value serves as the default, so a missing
// key or one of the wrong type leaves its knob alone. The caller must hold state.mutex.
void setOAuthKnobs(CloudState &state, const QJsonObject &knobs)
{
    OAuthKnobs &oauth = state.oauth;
    oauth.deny = knobs.value(QStringLiteral("deny")).toBool(oauth.deny);
    oauth.withoutDriveScope = knobs.value(QStringLiteral("withoutDriveScope")).toBool(oauth.withoutDriveScope);
    oauth.withoutRefreshToken = knobs.value(QStringLiteral("withoutRefreshToken")).toBool(oauth.withoutRefreshToken);
    oauth.expiresInSeconds = knobs.value(QStringLiteral("expiresIn")).toInt(oauth.expiresInSeconds);
    if (const QJsonObject account = knobs.value(QStringLiteral("account")).toObject(); !account.isEmpty()) {
        // The account is added to the credentials before its email is selected, so the selected
        // email belongs to a known account. An object that doesn't parse as an account is passed
        // over and the request still succeeds.
        if (const auto parsed = Account::fromJson(account)) {
            state.credentials.addAccount(*parsed);
            oauth.accountEmail = parsed->email;
        }
    }
}

} // namespace

void addTestControlRoutes(httplib::Server &server, CloudState &state, RequestLog &log, FaultInjector &faults)
{
    server.Get("/_test/token", [&state](const httplib::Request &request, httplib::Response &response) {
        mintToken(state, request, response);
    });

    server.Get("/_test/database", [&state](const httplib::Request &, httplib::Response &response) {
        std::scoped_lock lock(state.mutex);
        replies::json(response, 200, DatabaseTree::present(state.database.root()));
    });
    server.Put("/_test/database", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto tree = jsonBody(request, response);
        if (!tree)
            return;
        // The tree is checked from the root (the empty path) before the lock, so a refused tree
        // leaves the current database untouched.
        if (const auto problem = DatabaseLimits::problemWith({}, *tree)) {
            replies::json(response, 400, QJsonObject{{QStringLiteral("error"), *problem}});
            return;
        }
        std::scoped_lock lock(state.mutex);
        state.replaceDatabase(*tree);
        replies::json(response, 200, QJsonValue::Null);
    });

    server.Put("/_test/admins", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto emails = jsonBody(request, response);
        if (!emails)
            return;
        std::scoped_lock lock(state.mutex);
        // The body replaces the whole set rather than adding to it, so an empty array removes
        // every admin. Addresses are stored trimmed and in lower case, so lookups must use the
        // same form.
        state.adminEmails.clear();
        for (const QJsonValue &email : emails->toArray())
            state.adminEmails.insert(email.toString().trimmed().toLower());
        replies::json(response, 200, QJsonValue::Null);
    });

    // A waiting offer to scan a phone, as if the user had searched on the web:
    // {"uid", "codes", "races" (optional), "kind" (optional)}.
    server.Post("/_test/scanOffer", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = jsonBody(request, response);
        if (!body)
            return;
        QJsonObject offer = body->toObject();
        // take removes "uid" from the offer: it becomes the key under "scan_setups" and isn't
        // stored in the value.
        const QString uid = offer.take(QStringLiteral("uid")).toString();
        // Overwrites any "scannedOn" the body brought.
        offer.insert(QStringLiteral("scannedOn"), QStringLiteral("web"));
        const QList<TreeWrite> writes{TreeWrite::of({QStringLiteral("scan_setups"), uid}, offer)};
        // An empty uid is refused first, so the limits are checked only for a path with a real
        // last key.
        if (uid.isEmpty() || DatabaseLimits::problemWith(writes.first().path, offer)) {
            replies::json(response, 400, QJsonObject{{QStringLiteral("error"), QStringLiteral("not an offer")}});
            return;
        }
        std::scoped_lock lock(state.mutex);
        // The journal line is made from the same list that is committed, under the same lock, so
        // the two describe the same change.
        state.commit(writes, state.databaseFiles.journalLine(writes));
        replies::json(response, 200, QJsonValue::Null);
    });

    server.Post("/_test/oauth", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto knobs = jsonBody(request, response);
        if (!knobs)
            return;
        std::scoped_lock lock(state.mutex);
        setOAuthKnobs(state, knobs->toObject());
        replies::json(response, 200, QJsonValue::Null);
    });

    server.Post("/_test/faults", [&faults](const httplib::Request &request, httplib::Response &response) {
        const auto body = jsonBody(request, response);
        if (!body)
            return;
        const auto fault = Fault::fromJson(body->toObject());
        if (!fault) {
            replies::json(response, 400, QJsonObject{{QStringLiteral("error"), QStringLiteral("not a fault")}});
            return;
        }
        // Reached only with a parsed fault; a body that isn't one has been answered with 400 and
        // arms nothing.
        faults.arm(*fault);
        replies::json(response, 200, QJsonValue::Null);
    });
    server.Delete("/_test/faults", [&faults](const httplib::Request &, httplib::Response &response) {
        faults.clear();
        replies::json(response, 200, QJsonValue::Null);
    });

    server.Get("/_test/requests", [&log](const httplib::Request &, httplib::Response &response) {
        replies::json(response, 200, log.entries());
    });
    server.Delete("/_test/requests", [&log](const httplib::Request &, httplib::Response &response) {
        log.clear();
        replies::json(response, 200, QJsonValue::Null);
    });

    server.Get("/_test/drive", [&state](const httplib::Request &, httplib::Response &response) {
        std::scoped_lock lock(state.mutex);
        replies::json(response, 200, state.drive.index());
    });
    // The pattern captures a single path segment as the file's id, so an id containing a slash
    // doesn't match.
    server.Get(R"(/_test/drive/([^/]+))", [&state](const httplib::Request &request, httplib::Response &response) {
        std::scoped_lock lock(state.mutex);
        // The pointer refers to a file held by the drive state, so the lock must last until its
        // content and type have been copied into the response.
        const DriveFile *file = state.drive.file(QString::fromStdString(request.matches[1]));
        if (!file) {
            response.status = 404;
            return;
        }
        response.status = 200;
        response.set_content(file->content.toStdString(), file->mimeType.toStdString());
    });
}
