#include "database_service.h"

#include "cloud_state.h"
#include "http_replies.h"

#include <QJsonObject>

#include <httplib.h>

namespace {

const QString kInvalidData = QStringLiteral("Invalid data; couldn't parse JSON object, array, or value.");

void replyError(httplib::Response &response, int status, const QString &message)
{
    replies::json(response, status, QJsonObject{{QStringLiteral("error"), message}});
}

void replyDenied(httplib::Response &response, const Caller &caller)
{
    replyError(response, caller.signedIn ? 403 : 401, QStringLiteral("Permission denied"));
}

bool validKey(const QString &key)
{
    if (key.isEmpty() || key.size() > 768)
        return false;
    return std::none_of(key.begin(), key.end(), [](QChar c) {
        return c == u'.' || c == u'$' || c == u'#' || c == u'[' || c == u']' || c == u'/' || c.unicode() < 0x20
               || c.unicode() == 0x7f;
    });
}

// "a/b/c" → {"a","b","c"}; empty pieces (doubled or outer slashes) are dropped.
std::optional<QStringList> keysOf(const QString &path)
{
    const QStringList keys = path.split(u'/', Qt::SkipEmptyParts);
    if (!std::all_of(keys.begin(), keys.end(), validKey))
        return std::nullopt;
    return keys;
}

struct Write {
    QStringList path;
    QJsonValue value;
};

class DatabaseHandler {
public:
    DatabaseHandler(CloudState &state, const httplib::Request &request, httplib::Response &response)
        : m_state(state), m_request(request), m_response(response)
    {
    }

    void handle()
    {
        const QString target = QString::fromStdString(m_request.path);
        const auto path = keysOf(target.chopped(5)); // without ".json"
        if (!path) {
            replyError(m_response, 400, QStringLiteral("Invalid path: ") + target);
            return;
        }
        std::scoped_lock lock(m_state.mutex);
        const auto grant = m_state.grantOf(m_request);
        if (CloudState::carriesCredential(m_request) && !grant) {
            replyError(m_response, 401, QStringLiteral("Permission denied"));
            return;
        }
        m_caller = m_state.callerOf(grant);
        m_path = *path;
        if (m_request.method == "GET")
            read();
        else
            write();
    }

private:
    bool wantsEtag() const { return replies::header(m_request, "X-Firebase-ETag") == QStringLiteral("true"); }

    void read()
    {
        if (!m_state.rules.canRead(m_caller, m_path)) {
            replyDenied(m_response, m_caller);
            return;
        }
        QJsonValue value = m_state.database.read(m_path);
        if (replies::param(m_request, "shallow") == QStringLiteral("true") && value.isObject()) {
            QJsonObject keys;
            for (const QString &key : value.toObject().keys())
                keys.insert(key, true);
            value = keys;
        }
        if (wantsEtag())
            m_response.set_header("ETag", DatabaseTree::etag(m_state.database.get(m_path)).toStdString());
        replies::json(m_response, 200, value);
    }

    std::optional<QJsonValue> body() const
    {
        return parseJson(QByteArray::fromStdString(m_request.body));
    }

    // The request as a list of nodes it sets; nullopt after an error reply.
    std::optional<QList<Write>> writes(QJsonValue &echo)
    {
        const std::string &method = m_request.method;
        if (method == "DELETE")
            return QList<Write>{{m_path, QJsonValue::Null}};
        const auto value = body();
        if (!value || (method == "PATCH" && !value->isObject())) {
            replyError(m_response, 400, kInvalidData);
            return std::nullopt;
        }
        if (method == "PUT") {
            echo = DatabaseTree::present(DatabaseTree::normalise(*value));
            return QList<Write>{{m_path, *value}};
        }
        if (method == "POST") {
            const QString key = DatabaseTree::pushKey();
            echo = QJsonObject{{QStringLiteral("name"), key}};
            return QList<Write>{{m_path + QStringList{key}, *value}};
        }
        QList<Write> list;
        const QJsonObject fields = value->toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const auto keys = keysOf(it.key());
            if (!keys || keys->isEmpty()) {
                replyError(m_response, 400, QStringLiteral("Invalid key: ") + it.key());
                return std::nullopt;
            }
            list.append({m_path + *keys, it.value()});
        }
        echo = DatabaseTree::present(DatabaseTree::normalise(*value));
        return list;
    }

    void write()
    {
        QJsonValue echo = QJsonValue::Null;
        const auto list = writes(echo);
        if (!list)
            return;
        DatabaseTree after = m_state.database;
        for (const Write &w : *list)
            after.set(w.path, w.value);
        for (const Write &w : *list) {
            if (!m_state.rules.canWrite(m_caller, w.path, m_state.database.root(), after.root())) {
                replyDenied(m_response, m_caller);
                return;
            }
        }
        const QJsonValue current = m_state.database.get(m_path);
        if (m_request.has_header("if-match")
            && replies::header(m_request, "if-match") != DatabaseTree::etag(current)) {
            m_response.set_header("ETag", DatabaseTree::etag(current).toStdString());
            replies::json(m_response, 412, DatabaseTree::present(current));
            return;
        }
        m_state.database = after;
        m_state.saveDatabase();
        if (wantsEtag() || m_request.has_header("if-match"))
            m_response.set_header("ETag", DatabaseTree::etag(after.get(m_path)).toStdString());
        replies::json(m_response, 200, echo);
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
    const auto handler = [&state](const httplib::Request &request, httplib::Response &response) {
        DatabaseHandler(state, request, response).handle();
    };
    const char *pattern = R"(/(.*)\.json)";
    server.Get(pattern, handler);
    server.Put(pattern, handler);
    server.Patch(pattern, handler);
    server.Post(pattern, handler);
    server.Delete(pattern, handler);
}
