#include "drive_service.h"

#include "cloud_state.h"
#include "drive_query.h"
#include "http_replies.h"
#include "multipart_body.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <httplib.h>

namespace {

constexpr int kDefaultPageSize = 100;
constexpr int kLargestPageSize = 1000;
const QStringList kDefaultFileFields{QStringLiteral("kind"), QStringLiteral("id"), QStringLiteral("name"),
                                     QStringLiteral("mimeType")};

// Splits "a,b(c,d),e" at the commas that are not inside parentheses.
QStringList topLevelFields(const QString &fields)
{
    QStringList list;
    int depth = 0;
    QString current;
    for (const QChar c : fields) {
        if (c == u',' && depth == 0) {
            list.append(current.trimmed());
            current.clear();
            continue;
        }
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        current += c;
    }
    if (!current.trimmed().isEmpty())
        list.append(current.trimmed());
    return list;
}

QJsonObject pick(const QJsonObject &resource, const QStringList &fields)
{
    if (fields.contains(QStringLiteral("*")))
        return resource;
    QJsonObject picked;
    for (const QString &field : fields)
        if (resource.contains(field))
            picked.insert(field, resource.value(field));
    return picked;
}

QStringList fileFields(const httplib::Request &request)
{
    const QString fields = replies::param(request, "fields");
    return fields.isEmpty() ? kDefaultFileFields : topLevelFields(fields);
}

void notFound(httplib::Response &response, const QString &id)
{
    replies::googleError(response, 404, QStringLiteral("notFound"), QStringLiteral("File not found: %1.").arg(id));
}

class DriveHandler {
public:
    DriveHandler(CloudState &state, const httplib::Request &request, httplib::Response &response)
        : m_state(state), m_request(request), m_response(response)
    {
    }

    // The signed-in account's grant with Drive access; answers the refusal otherwise.
    bool authorize()
    {
        m_grant = m_state.grantOf(m_request);
        if (!m_grant) {
            replies::googleError(m_response, 401, QStringLiteral("authError"), QStringLiteral("Invalid Credentials"));
            return false;
        }
        if (!m_grant->hasScopeContaining(QStringLiteral("/auth/drive"))) {
            replies::googleError(m_response, 403, QStringLiteral("insufficientPermissions"),
                                 QStringLiteral("Request had insufficient authentication scopes."));
            return false;
        }
        return true;
    }

    void list()
    {
        const auto query = DriveQuery::parse(replies::param(m_request, "q"));
        bool sizeGiven = false;
        const int pageSize = replies::param(m_request, "pageSize").toInt(&sizeGiven);
        if (!query || (m_request.has_param("pageSize") && (!sizeGiven || pageSize < 1 || pageSize > kLargestPageSize))) {
            replies::googleError(m_response, 400, QStringLiteral("invalid"), QStringLiteral("Invalid Value"));
            return;
        }
        const QList<const DriveFile *> found =
            m_state.drive.files([&](const DriveFile &f) { return ownFile(f) && query->matches(f); });
        const qsizetype offset = replies::param(m_request, "pageToken").toLongLong();
        const qsizetype size = sizeGiven ? pageSize : kDefaultPageSize;

        QStringList fields{QStringLiteral("nextPageToken"), QStringLiteral("files")};
        QStringList perFile = kDefaultFileFields;
        if (m_request.has_param("fields")) {
            fields.clear();
            for (const QString &field : topLevelFields(replies::param(m_request, "fields"))) {
                static const QRegularExpression nested(QStringLiteral("^(\\w+)\\((.*)\\)$"));
                const auto match = nested.match(field);
                fields.append(match.hasMatch() ? match.captured(1) : field);
                if (match.hasMatch() && match.captured(1) == QStringLiteral("files"))
                    perFile = topLevelFields(match.captured(2));
                else if (field == QStringLiteral("files"))
                    perFile = {QStringLiteral("*")};
            }
        }
        QJsonArray files;
        for (qsizetype i = offset; i < found.size() && i < offset + size; ++i)
            files.append(pick(found.at(i)->resource(), perFile));
        QJsonObject reply;
        if (fields.contains(QStringLiteral("files")))
            reply.insert(QStringLiteral("files"), files);
        if (offset + size < found.size() && fields.contains(QStringLiteral("nextPageToken")))
            reply.insert(QStringLiteral("nextPageToken"), QString::number(offset + size));
        replies::json(m_response, 200, reply);
    }

    void create()
    {
        const auto metadata = metadataFromJson(QByteArray::fromStdString(m_request.body));
        if (!metadata)
            return;
        reply(store(*metadata));
    }

    void copy(const QString &sourceId)
    {
        const DriveFile *source = m_state.drive.file(sourceId);
        if (!source || !ownFile(*source)) {
            notFound(m_response, sourceId);
            return;
        }
        DriveFile copied = *source;
        const auto changes = metadataFromJson(QByteArray::fromStdString(m_request.body));
        if (!changes)
            return;
        if (!changes->name.isEmpty())
            copied.name = changes->name;
        if (!changes->parents.isEmpty())
            copied.parents = changes->parents;
        if (!changes->description.isEmpty())
            copied.description = changes->description;
        reply(store(copied));
    }

    void upload()
    {
        const QString type = replies::param(m_request, "uploadType");
        if (type == QStringLiteral("multipart"))
            uploadMultipart();
        else if (type == QStringLiteral("resumable"))
            openResumable();
        else
            replies::googleError(m_response, 400, QStringLiteral("invalid"),
                                 QStringLiteral("Invalid value for uploadType: ") + type);
    }

private:
    bool ownFile(const DriveFile &file) const { return file.ownerUid == m_grant->account.uid; }

    // The new file's metadata from a JSON object body (an empty body is {}),
    // with its parents checked; answers the refusal and gives nullopt otherwise.
    std::optional<DriveFile> metadataFromJson(const QByteArray &body)
    {
        const auto parsed = parseJson(body.isEmpty() ? QByteArray("{}") : body);
        if (!parsed || !parsed->isObject()) {
            replies::googleError(m_response, 400, QStringLiteral("parseError"), QStringLiteral("Parse Error"));
            return std::nullopt;
        }
        const QJsonObject object = parsed->toObject();
        DriveFile file;
        file.name = object.value(QStringLiteral("name")).toString();
        file.mimeType = object.value(QStringLiteral("mimeType")).toString();
        file.description = object.value(QStringLiteral("description")).toString();
        file.ownerUid = m_grant->account.uid;
        for (const QJsonValue &parent : object.value(QStringLiteral("parents")).toArray()) {
            const DriveFile *folder = m_state.drive.file(parent.toString());
            if (!folder || !ownFile(*folder) || !folder->isFolder()) {
                notFound(m_response, parent.toString());
                return std::nullopt;
            }
            file.parents.append(parent.toString());
        }
        return file;
    }

    QString store(DriveFile file)
    {
        if (file.mimeType.isEmpty())
            file.mimeType = QStringLiteral("application/octet-stream");
        const QString id = m_state.drive.add(std::move(file));
        saveDriveFile(m_state, id);
        return id;
    }

    void reply(const QString &fileId)
    {
        replies::json(m_response, 200, pick(m_state.drive.file(fileId)->resource(), fileFields(m_request)));
    }

    void uploadMultipart()
    {
        const QByteArray contentType = QByteArray::fromStdString(m_request.get_header_value("Content-Type"));
        const auto parts = splitMultipart(QByteArray::fromStdString(m_request.body), boundaryOf(contentType));
        if (!contentType.startsWith("multipart/related") || !parts || parts->size() != 2
            || !parts->at(0).contentType.startsWith("application/json")) {
            replies::googleError(m_response, 400, QStringLiteral("badContent"),
                                 QStringLiteral("Malformed multipart body."));
            return;
        }
        auto file = metadataFromJson(parts->at(0).content);
        if (!file)
            return;
        if (file->mimeType.isEmpty())
            file->mimeType = QString::fromLatin1(parts->at(1).contentType);
        file->content = parts->at(1).content;
        reply(store(*file));
    }

    void openResumable()
    {
        auto file = metadataFromJson(QByteArray::fromStdString(m_request.body));
        if (!file)
            return;
        UploadSession session;
        if (file->mimeType.isEmpty())
            file->mimeType = replies::header(m_request, "X-Upload-Content-Type");
        session.file = *file;
        if (m_request.has_header("X-Upload-Content-Length")) {
            bool ok = false;
            const qint64 length = replies::header(m_request, "X-Upload-Content-Length").toLongLong(&ok);
            if (!ok || length < 0) {
                replies::googleError(m_response, 400, QStringLiteral("invalid"),
                                     QStringLiteral("Invalid X-Upload-Content-Length"));
                return;
            }
            session.declaredLength = length;
        }
        m_response.status = 200;
        m_response.set_header("Location", openUploadSession(m_state, session).toStdString());
    }

    CloudState &m_state;
    const httplib::Request &m_request;
    httplib::Response &m_response;
    std::optional<Grant> m_grant;
};

// "bytes a-b/T" or "bytes */T".
struct ContentRange {
    std::optional<std::pair<qint64, qint64>> span;
    qint64 total = 0;

    static std::optional<ContentRange> parse(const QString &text)
    {
        static const QRegularExpression shape(QStringLiteral("^bytes (?:(\\d+)-(\\d+)|\\*)/(\\d+)$"));
        const auto match = shape.match(text.trimmed());
        if (!match.hasMatch())
            return std::nullopt;
        ContentRange range;
        range.total = match.captured(3).toLongLong();
        if (!match.captured(1).isEmpty())
            range.span = std::pair{match.captured(1).toLongLong(), match.captured(2).toLongLong()};
        return range;
    }
};

class SessionHandler {
public:
    SessionHandler(CloudState &state, const httplib::Request &request, httplib::Response &response)
        : m_state(state), m_request(request), m_response(response)
    {
    }

    void handle()
    {
        // The session address is the credential: a bearer token has no business here.
        if (m_request.has_header("Authorization")) {
            replies::googleError(m_response, 401, QStringLiteral("authError"),
                                 QStringLiteral("Upload session requests carry no Authorization."));
            return;
        }
        m_session = m_state.drive.session(replies::param(m_request, "upload_id"));
        if (!m_session) {
            replies::googleError(m_response, 404, QStringLiteral("notFound"), QStringLiteral("Upload session not found."));
            return;
        }
        const QByteArray body = QByteArray::fromStdString(m_request.body);
        if (!m_request.has_header("Content-Range")) {
            wholeBody(body);
            return;
        }
        const auto range = ContentRange::parse(replies::header(m_request, "Content-Range"));
        if (!range || (m_session->declaredLength && *m_session->declaredLength != range->total)) {
            badRange(QStringLiteral("Content-Range does not fit this session."));
            return;
        }
        m_session->declaredLength = range->total;
        if (!range->span) {
            progress();
            return;
        }
        const auto [first, last] = *range->span;
        if (last < first || last >= range->total || last - first + 1 != body.size()) {
            badRange(QStringLiteral("Content-Range does not match the body."));
            return;
        }
        if (m_session->finishedFileId || first > m_session->received.size()) {
            badRange(QStringLiteral("Content-Range does not continue the bytes received."));
            return;
        }
        // A resend from an earlier offset replaces what followed it.
        m_session->received.truncate(first);
        m_session->received.append(body);
        if (m_session->received.size() == range->total)
            finish();
        else
            progress();
    }

private:
    void badRange(const QString &message)
    {
        replies::googleError(m_response, 400, QStringLiteral("badRequest"), message);
    }

    void wholeBody(const QByteArray &body)
    {
        if (m_session->finishedFileId) {
            progress();
            return;
        }
        if (m_session->declaredLength && *m_session->declaredLength != body.size()) {
            badRange(QStringLiteral("The body is not the announced length."));
            return;
        }
        m_session->received = body;
        finish();
    }

    // 308 with the bytes held so far, or the finished file.
    void progress()
    {
        if (m_session->finishedFileId) {
            replyFile();
            return;
        }
        m_response.status = 308;
        if (!m_session->received.isEmpty())
            m_response.set_header("Range", "bytes=0-" + std::to_string(m_session->received.size() - 1));
    }

    void finish()
    {
        DriveFile file = m_session->file;
        file.content = m_session->received;
        m_session->received.clear();
        m_session->finishedFileId = m_state.drive.add(std::move(file));
        saveDriveFile(m_state, *m_session->finishedFileId);
        replyFile();
    }

    void replyFile()
    {
        replies::json(m_response, 200, pick(m_state.drive.file(*m_session->finishedFileId)->resource(), kDefaultFileFields));
    }

    CloudState &m_state;
    const httplib::Request &m_request;
    httplib::Response &m_response;
    UploadSession *m_session = nullptr;
};

} // namespace

QString openUploadSession(CloudState &state, UploadSession session)
{
    return state.origin + QStringLiteral("/upload/drive/v3/files?uploadType=resumable&upload_id=")
           + state.drive.openSession(std::move(session));
}

void saveDriveFile(CloudState &state, const QString &fileId)
{
    if (!state.files.enabled())
        return;
    if (const DriveFile *file = state.drive.file(fileId); file && !file->isFolder())
        state.files.saveDriveContent(fileId, file->content);
    state.files.saveDriveIndex(state.drive.index());
}

void addDriveRoutes(httplib::Server &server, CloudState &state)
{
    const auto withGrant = [&state](auto action) {
        return [&state, action](const httplib::Request &request, httplib::Response &response) {
            std::scoped_lock lock(state.mutex);
            DriveHandler handler(state, request, response);
            if (handler.authorize())
                action(handler, request);
        };
    };
    server.Get("/drive/v3/files", withGrant([](DriveHandler &h, const httplib::Request &) { h.list(); }));
    server.Post("/drive/v3/files", withGrant([](DriveHandler &h, const httplib::Request &) { h.create(); }));
    server.Post(R"(/drive/v3/files/([^/]+)/copy)",
                withGrant([](DriveHandler &h, const httplib::Request &r) { h.copy(QString::fromStdString(r.matches[1])); }));
    server.Post("/upload/drive/v3/files", withGrant([](DriveHandler &h, const httplib::Request &) { h.upload(); }));
    server.Put("/upload/drive/v3/files", [&state](const httplib::Request &request, httplib::Response &response) {
        std::scoped_lock lock(state.mutex);
        SessionHandler(state, request, response).handle();
    });
}
