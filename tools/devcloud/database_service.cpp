#include "database_service.h"

#include "cloud_state.h"
#include "connection_workers.h"
#include "database_keys.h"
#include "database_limits.h"
#include "http_replies.h"
#include "request_body.h"
#include "request_head.h"
#include "social_rules.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUrl>

#include <httplib.h>

namespace {

const QString kInvalidData = QStringLiteral("Invalid data; couldn't parse JSON object, array, or value.");

void replyError(httplib::Response &response, int status, const QString &message)
{
    replies::json(response, status, QJsonObject{{QStringLiteral("error"), message}});
}

// The real database's REST interface answers every refusal of its rules with
// 401, whether the caller is signed in or not.
void replyDenied(httplib::Response &response)
{
    replyError(response, 401, QStringLiteral("Permission denied"));
}

// "a/b/c" → {"a","b","c"}; empty pieces (doubled or outer slashes) are dropped.
std::optional<QStringList> keysOf(const QString &path)
{
    const QStringList keys = path.split(u'/', Qt::SkipEmptyParts);
    if (!std::all_of(keys.begin(), keys.end(), DatabaseKeys::isValid))
        return std::nullopt;
    return keys;
}

// The request target's path split on its raw slashes, each piece decoded on
// its own: a "%2F" inside a key stays part of that key, as at the real service.
std::optional<QStringList> keysOfTarget(const std::string &target)
{
    QByteArray raw = QByteArray::fromStdString(target.substr(0, target.find('?')));
    raw.chop(5); // ".json"
    QStringList keys;
    for (const QByteArray &piece : raw.split('/')) {
        if (piece.isEmpty())
            continue;
        const QString key = QUrl::fromPercentEncoding(piece);
        if (!DatabaseKeys::isValid(key))
            return std::nullopt;
        keys.append(key);
    }
    return keys;
}

// A shallow read: an object's keys, each with true; any other value as it is.
// Stored form, so a list gives its indices.
QJsonValue shallowOf(const QJsonValue &stored)
{
    if (!stored.isObject())
        return stored;
    QJsonObject keys;
    for (const QString &key : stored.toObject().keys())
        keys.insert(key, true);
    return keys;
}

// What a write request sets and answers, worked out from its body before the
// state's lock is taken.
struct WriteRequest {
    QList<TreeWrite> writes;
    QByteArray echo; // the reply's JSON text
    bool echoesStored = false; // the server set values: the reply is the node as stored
    QByteArray journalLine;
};

class DatabaseHandler {
public:
    DatabaseHandler(CloudState &state, const httplib::Request &request, httplib::Response &response)
        : m_state(state), m_request(request), m_response(response)
    {
    }

    void handleRead()
    {
        if (parsePath())
            read();
    }

    // The caller and whether any rule lets them write at the path are known
    // from the request's head, so a body is read only for a write that may
    // be allowed, and only up to the largest a write may be: a body costs
    // several times its size in memory once parsed.
    void handleWrite(const httplib::ContentReader &content)
    {
        if (!parsePath() || !mayWriteHere() || !bodyFits()) {
            RequestBody::discard(m_request, content);
            return;
        }
        if (RequestBody::read(m_request, content))
            write();
    }

    // A write whose body the server read already (a DELETE without one).
    void handleWrite()
    {
        if (parsePath() && mayWriteHere())
            write();
    }

private:
    bool parsePath()
    {
        const auto path = keysOfTarget(m_request.target);
        if (!path) {
            replyError(m_response, 400, QStringLiteral("Invalid path: ") + QString::fromStdString(m_request.path));
            return false;
        }
        m_path = *path;
        return true;
    }

    bool mayWriteHere()
    {
        std::scoped_lock lock(m_state.mutex);
        if (!identifyCaller())
            return false;
        if (!m_state.rules.mayWriteAt(m_caller, m_path)) {
            replyDenied(m_response);
            return false;
        }
        return true;
    }

    bool bodyFits()
    {
        if (!RequestBody::announcedWithin(m_request, DatabaseLimits::kLargestWriteBytes)) {
            replyError(m_response, 413, QStringLiteral("Payload too large"));
            return false;
        }
        if (m_request.is_multipart_form_data()) {
            replyError(m_response, 400, kInvalidData);
            return false;
        }
        return true;
    }

    bool wantsEtag() const { return replies::header(m_request, "X-Firebase-ETag") == QStringLiteral("true"); }
    bool silent() const { return replies::param(m_request, "print") == QStringLiteral("silent"); }

    // Who is asking; answers 401 for a credential that isn't valid. Under the lock.
    bool identifyCaller()
    {
        const auto grant = m_state.grantOf(m_request);
        if (CloudState::carriesCredential(m_request) && !grant) {
            replyDenied(m_response);
            return false;
        }
        m_caller = m_state.callerOf(grant);
        return true;
    }

    void answer(const QByteArray &text)
    {
        if (silent())
            m_response.status = 204;
        else
            replies::jsonText(m_response, 200, text);
    }

    // A PUT or PATCH answers with the data written, as a read would give it
    // back; a body already in that form is its own answer.
    QByteArray echoOf(const QJsonValue &sent) const
    {
        bool reshaped = false;
        const QJsonValue shown = DatabaseTree::present(DatabaseTree::normalise(sent, &reshaped), &reshaped);
        if (reshaped)
            return jsonText(shown);
        return QByteArray::fromRawData(m_request.body.data(), qsizetype(m_request.body.size()));
    }

    void read()
    {
        const bool shallow = replies::param(m_request, "shallow") == QStringLiteral("true");
        QJsonValue stored;
        {
            std::scoped_lock lock(m_state.mutex);
            if (!identifyCaller())
                return;
            if (!m_state.rules.canRead(m_caller, m_path, m_state.database.root(), shallow)) {
                replyDenied(m_response);
                return;
            }
            stored = m_state.database.get(m_path);
        }
        // The copy is shared with the tree but never changed in place, so it
        // is shaped and written out without holding up other requests.
        if (wantsEtag())
            m_response.set_header("ETag", DatabaseTree::etag(stored).toStdString());
        answer(silent() ? QByteArray() : jsonText(shallow ? shallowOf(stored) : DatabaseTree::present(stored)));
    }

    // Checks one node's new value against the limits; answers 400 when it fails them.
    bool addWrite(WriteRequest &request, const QStringList &path, const QJsonValue &value)
    {
        if (const auto problem = DatabaseLimits::problemWith(path, value)) {
            replyError(m_response, 400, *problem);
            return false;
        }
        request.writes.append(TreeWrite::of(path, value));
        return true;
    }

    // The request's writes and reply; nullopt after an error reply.
    std::optional<WriteRequest> prepare()
    {
        WriteRequest request;
        const std::string &method = m_request.method;
        if (method == "DELETE") {
            request.writes.append({m_path, QJsonValue::Null});
            request.echo = "null";
            return request;
        }
        const auto value = parseJson(m_request.body);
        if (!value || (method == "PATCH" && !value->isObject())) {
            replyError(m_response, 400, kInvalidData);
            return std::nullopt;
        }
        if (method == "PUT") {
            if (!addWrite(request, m_path, *value))
                return std::nullopt;
            request.echo = silent() ? QByteArray() : echoOf(*value);
            return request;
        }
        if (method == "POST") {
            const QString key = DatabaseTree::pushKey();
            if (!addWrite(request, m_path + QStringList{key}, *value))
                return std::nullopt;
            request.echo = jsonText(QJsonObject{{QStringLiteral("name"), key}});
            return request;
        }
        const QJsonObject fields = value->toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const auto keys = keysOf(it.key());
            if (!keys || keys->isEmpty()) {
                replyError(m_response, 400, QStringLiteral("Invalid key: ") + it.key());
                return std::nullopt;
            }
            if (!addWrite(request, m_path + *keys, it.value()))
                return std::nullopt;
        }
        request.echo = silent() ? QByteArray() : echoOf(*value);
        return request;
    }

    void write()
    {
        auto request = prepare();
        if (!request)
            return;
        request->echoesStored = SocialRules::stampNameHolds(request->writes, QDateTime::currentDateTimeUtc());
        request->journalLine = m_state.databaseFiles.journalLine(request->writes);
        QJsonValue written;
        {
            std::scoped_lock lock(m_state.mutex);
            // A stale conditional write is answered 412 before the rules are
            // asked, as the real database does, so a rule that judges the new
            // value against the stored one (a counter's increment) never
            // turns a lost race into a refusal.
            if (!identifyCaller() || !matchesCondition() || !allowed(request->writes))
                return;
            m_state.commit(request->writes, request->journalLine);
            written = m_state.database.get(m_path);
        }
        m_state.compactIfDue();
        if (wantsEtag() || m_request.has_header("if-match"))
            m_response.set_header("ETag", DatabaseTree::etag(written).toStdString());
        answer(request->echoesStored && !silent() ? jsonText(DatabaseTree::present(written)) : request->echo);
    }

    // Whether the rules let the caller make every one of the writes; answers
    // the refusal otherwise. Under the lock.
    bool allowed(const QList<TreeWrite> &writes)
    {
        DatabaseTree after = m_state.database;
        for (const TreeWrite &w : writes)
            after.apply(w);
        for (const TreeWrite &w : writes) {
            if (!m_state.rules.canWrite(m_caller, w.path, m_state.database.root(), after.root())) {
                replyDenied(m_response);
                return false;
            }
        }
        return true;
    }

    // An "if-match" write goes through only while the node still has that
    // entity tag; answers 412 with the current value otherwise. An empty tag
    // matches no node. Under the lock.
    bool matchesCondition()
    {
        if (!m_request.has_header("if-match")
            && !RequestHead::hasEmptyField(ConnectionWorkers::currentRequestHead(), "if-match"))
            return true;
        const QJsonValue current = m_state.database.get(m_path);
        const QString tag = DatabaseTree::etag(current);
        if (replies::header(m_request, "if-match") == tag)
            return true;
        m_response.set_header("ETag", tag.toStdString());
        // The stored value goes back only to a caller who may read it.
        replies::json(m_response, 412,
                      m_state.rules.canRead(m_caller, m_path, m_state.database.root(), false)
                          ? DatabaseTree::present(current)
                          : QJsonValue());
        return false;
    }

    CloudState &m_state;
    const httplib::Request &m_request;
    httplib::Response &m_response;
    Caller m_caller;
    QStringList m_path;
};

} // namespace

void addDatabaseRoutes(httplib::Server &server, CloudState &state)
{
    const auto read = [&state](const httplib::Request &request, httplib::Response &response) {
        if (!replies::answeredByFault(response))
            DatabaseHandler(state, request, response).handleRead();
    };
    const auto write = [&state](const httplib::Request &request, httplib::Response &response,
                                const httplib::ContentReader &content) {
        if (replies::answeredByFault(response))
            RequestBody::discard(request, content);
        else
            DatabaseHandler(state, request, response).handleWrite(content);
    };
    const auto writeWithoutBody = [&state](const httplib::Request &request, httplib::Response &response) {
        if (!replies::answeredByFault(response))
            DatabaseHandler(state, request, response).handleWrite();
    };
    const char *pattern = R"(/(.*)\.json)";
    server.Get(pattern, read);
    server.Put(pattern, write);
    server.Patch(pattern, write);
    server.Post(pattern, write);
    server.Delete(pattern, write);
    server.Delete(pattern, writeWithoutBody);
}
