/*
 * Turns a served request and its status into a JSON entry and keeps the entries in a mutex-guarded
 * queue. describe builds the entry before record takes the lock, so only redacted data reaches the
 * shared queue. Queries and form bodies go through one redaction by key, and JSON bodies through a
 * recursive one with its own set of names.
 */
#include "request_log.h"

#include "database_tree.h"

#include <QSet>
#include <QUrlQuery>

#include <httplib.h>

namespace {

const QString kRedacted = QStringLiteral("<redacted>");

// Names that carry a secret in a query or a form body: tokens, the database's
// legacy "auth" credential, OAuth codes, verifiers, challenges, the sign-in's
// state and nonce and client secrets, and the upload-session id.
const QSet<QString> &secretQueryKeys()
{
    static const QSet<QString> keys{QStringLiteral("access_token"), QStringLiteral("auth"),
                                    QStringLiteral("upload_id"), QStringLiteral("code"),
                                    QStringLiteral("code_verifier"), QStringLiteral("code_challenge"),
                                    QStringLiteral("state"), QStringLiteral("nonce"),
                                    QStringLiteral("refresh_token"), QStringLiteral("id_token"),
                                    QStringLiteral("client_secret")};
    return keys;
}

// "code" is not in this set, because contributeCheck sends an archive's invite code under that
// name; loggedBody adds it for the paths where it is an authorization code.
const QSet<QString> &secretJsonKeys()
{
    static const QSet<QString> keys{QStringLiteral("token"), QStringLiteral("access_token"),
                                    QStringLiteral("refresh_token"), QStringLiteral("id_token"),
                                    QStringLiteral("code_verifier"), QStringLiteral("client_secret"),
                                    QStringLiteral("auth"), QStringLiteral("sessionUri")};
    return keys;
}

// Walks arrays and objects to any depth and returns other values unchanged. Under a secret key the
// whole value is replaced, whatever its type: {"a":[{"token":"x"}]} becomes
// {"a":[{"token":"<redacted>"}]}. Keys must match in case.
QJsonValue redactJson(const QJsonValue &value, const QSet<QString> &secrets)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(redactJson(element, secrets));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = secrets.contains(it.key()) ? QJsonValue(kRedacted) : redactJson(it.value(), secrets);
    return object;
}

QString redactQuery(QString text, const QSet<QString> &secrets)
{
    // Form encoding writes a space as '+', which QUrlQuery leaves alone, so "a+b" is turned into
    // "a%20b" to decode as "a b". A real plus arrives as "%2B" and is not touched.
    text.replace(u'+', QStringLiteral("%20"));
    QUrlQuery query(text);
    QUrlQuery redacted;
    // Keys are compared after decoding, so "access%5Ftoken" is still found as "access_token".
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        redacted.addQueryItem(key, secrets.contains(key) ? kRedacted : value);
    return redacted.toString(QUrl::FullyDecoded);
}

QJsonValue loggedBody(const httplib::Request &request)
{
    const std::string type = request.get_header_value("Content-Type");
    // The entry's "bodyBytes" still tells an empty body from one too large to show.
    if (request.body.empty() || request.body.size() > RequestLog::kLargestLoggedBody)
        return QJsonValue::Null;
    const QString path = QString::fromStdString(request.path);
    // rfind from position 0 is a prefix test, so a type followed by "; charset=utf-8" matches too.
    if (type.rfind("application/x-www-form-urlencoded", 0) == 0)
        return redactQuery(QString::fromStdString(request.body), secretQueryKeys());
    // A path ending in ".json" is treated as JSON whatever type the request declares.
    if (type.rfind("application/json", 0) != 0 && !path.endsWith(QStringLiteral(".json")))
        return QJsonValue::Null;
    const auto parsed = parseJson(request.body);
    if (!parsed)
        return QJsonValue::Null; // its size alone is logged: it may hold anything
    // A copy, so that the name added below doesn't enter the shared static set.
    QSet<QString> secrets = secretJsonKeys();
    // The owner-connection functions carry a one-use authorization code.
    if (path.startsWith(QStringLiteral("/functions/connectOwner")))
        secrets.insert(QStringLiteral("code"));
    return redactJson(*parsed, secrets);
}

} // namespace

QJsonObject RequestLog::describe(const httplib::Request &request, int status)
{
    QJsonObject headers;
    // Only the headers listed here are copied. Authorization is not among them; the entry's
    // "authorized" field says only whether it, or an access_token parameter, was present.
    for (const char *name : {"Content-Type", "Content-Range", "if-match", "X-Firebase-ETag", "User-Agent",
                             "Accept", "X-Upload-Content-Type", "X-Upload-Content-Length"}) {
        if (request.has_header(name))
            headers.insert(QString::fromLatin1(name), QString::fromStdString(request.get_header_value(name)));
    }
    const std::string &target = request.target;
    // Without a '?' the position is npos: substr(0, npos) then gives the whole target as the raw
    // path, but npos + 1 wraps to 0 and would give it as the query too, hence the separate case.
    const auto question = target.find('?');
    const QString query =
        question == std::string::npos ? QString() : QString::fromStdString(target.substr(question + 1));
    return {{QStringLiteral("method"), QString::fromStdString(request.method)},
            {QStringLiteral("path"), QString::fromStdString(request.path)},
            {QStringLiteral("rawPath"), QString::fromStdString(target.substr(0, question))},
            {QStringLiteral("query"), redactQuery(query, secretQueryKeys())},
            {QStringLiteral("status"), status},
            {QStringLiteral("authorized"), request.has_header("Authorization") || request.has_param("access_token")},
            {QStringLiteral("headers"), headers},
            // As announced: a write refused from its head has its body dropped unread.
            {QStringLiteral("bodyBytes"), double(request.has_header("Content-Length")
                                                     ? request.get_header_value<uint64_t>("Content-Length")
                                                     : request.body.size())},
            {QStringLiteral("body"), loggedBody(request)}};
}

void RequestLog::record(const httplib::Request &request, const httplib::Response &response)
{
    const QJsonObject entry = describe(request, response.status);
    std::scoped_lock lock(m_mutex);
    m_entries.push_back(entry);
    // Each call adds one entry, so dropping one is enough: the 2001st pushes out the first.
    if (m_entries.size() > kCapacity)
        m_entries.pop_front();
}

// Returns a copy, oldest first, so the caller can go through it without the lock.
QJsonArray RequestLog::entries() const
{
    std::scoped_lock lock(m_mutex);
    QJsonArray entries;
    for (const QJsonObject &entry : m_entries)
        entries.append(entry);
    return entries;
}

void RequestLog::clear()
{
    std::scoped_lock lock(m_mutex);
    m_entries.clear();
}
