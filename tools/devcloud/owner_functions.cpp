/*
 * Answers three POST routes that act for an archive's owner on the shared cloud state. The two
 * connect routes run one code-redeeming function and differ only in the scope they demand, while
 * the scaffold route finds its caller by a token in the body. Each handler parses the body first,
 * then holds the state's mutex until its reply is written.
 */
#include "owner_functions.h"

#include "cloud_state.h"
#include "http_replies.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

namespace {

// A body that is empty, malformed or not a JSON object gives an empty object, whose fields then
// read as empty strings.
QJsonObject bodyOf(const httplib::Request &request)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
}

void refuse(httplib::Response &response, int status, const QString &reason)
{
    replies::json(response, status, QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}});
}

// Redeems the code as the backend would with Google: once, for the redirect
// address it was issued to, and only when it grants what the function needs.
void connectOwner(CloudState &state, const QString &neededScope, const httplib::Request &request,
                  httplib::Response &response)
{
    const QJsonObject body = bodyOf(request);
    std::scoped_lock lock(state.mutex);
    // Looked up before the checks below, which compare against the redirect address, challenge and
    // grant stored with the code.
    const auto code = state.credentials.takeCode(body.value(QStringLiteral("code")).toString());
    if (!code)
        return refuse(response, 400, QStringLiteral("invalid_grant"));
    if (code->redirectUri != body.value(QStringLiteral("redirectUri")).toString())
        return refuse(response, 400, QStringLiteral("redirect_uri_mismatch"));
    if (!code->codeChallenge.isEmpty())
        return refuse(response, 400, QStringLiteral("code_verifier_required"));
    if (!code->grant.hasScopeContaining(neededScope))
        return refuse(response, 403, QStringLiteral("insufficient_scope"));
    replies::json(response, 200, QJsonObject{{QStringLiteral("ok"), true}});
}

void ownerScaffold(CloudState &state, const httplib::Request &request, httplib::Response &response)
{
    const QJsonObject body = bodyOf(request);
    const QString archiveName = body.value(QStringLiteral("archiveName")).toString();
    std::scoped_lock lock(state.mutex);
    const auto grant = state.credentials.grantFor(body.value(QStringLiteral("token")).toString());
    if (!grant)
        return refuse(response, 401, QStringLiteral("unauthenticated"));
    // Only the test uses the trimmed name; ensureFolder gets it as sent, so " Trip " is passed on
    // with its spaces.
    if (archiveName.trimmed().isEmpty())
        return refuse(response, 400, QStringLiteral("archiveName required"));
    // The root's id is the second call's parent, so this order is fixed.
    const QString root = state.drive.ensureFolder(grant->account.uid, QStringLiteral("Loomvale"), QString());
    const QString folderId = state.drive.ensureFolder(grant->account.uid, archiveName, root);
    replies::json(response, 200,
                  QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("archiveFolderId"), folderId}});
}

} // namespace

// The handlers keep a reference to the state, so it must outlive the server. The request log hides
// a body's "code" by the path prefix "/functions/connectOwner"; another route that redeems codes
// needs that prefix too.
void addOwnerFunctionRoutes(httplib::Server &server, CloudState &state)
{
    server.Post("/functions/connectOwnerDrive", [&state](const httplib::Request &request, httplib::Response &response) {
        connectOwner(state, QStringLiteral("/auth/drive"), request, response);
    });
    server.Post("/functions/connectOwnerPhotos", [&state](const httplib::Request &request, httplib::Response &response) {
        connectOwner(state, QStringLiteral("/auth/photoslibrary"), request, response);
    });
    server.Post("/functions/ownerScaffold", [&state](const httplib::Request &request, httplib::Response &response) {
        ownerScaffold(state, request, response);
    });
}
