/*
 * Answers the Drive v3 routes from the in-memory CloudState, writing changes to the data folder
 * when there is one. addDriveRoutes wraps each route with the fault check, the caller's check and
 * the state's lock, then hands the request to a short-lived DriveHandler, or to a SessionHandler
 * for the PUTs of a resumable upload. Routes with a body check the caller, release the lock while
 * the body is read, and check again before acting. New files go into state.drive first and are
 * then saved from there by saveDriveFile, so the store must be updated before the save.
 */
#include "drive_service.h"

#include "cloud_state.h"
#include "database_limits.h"
#include "drive_page_token.h"
#include "drive_query.h"
#include "fault.h"
#include "http_replies.h"
#include "multipart_body.h"
#include "request_body.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <httplib.h>

namespace {

constexpr int kDefaultPageSize = 100;
// A larger pageSize is refused with 400, not cut down to this.
constexpr int kLargestPageSize = 1000;
const QStringList kDefaultFileFields{QStringLiteral("kind"), QStringLiteral("id"), QStringLiteral("name"),
                                     QStringLiteral("mimeType")};

// Splits "a,b(c,d),e" at the commas that are not inside parentheses.
QStringList topLevelFields(const QString &fields)
{
    // The nested list stays attached to its name: "nextPageToken,files(id,name)" gives
    // "nextPageToken" and "files(id,name)", because the comma between id and name is met at depth
    // 1.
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
    // The last field has no comma after it, so it is added here; a trailing comma or an empty text
    // adds nothing.
    if (!current.trimmed().isEmpty())
        list.append(current.trimmed());
    return list;
}

// "*" anywhere in the list returns the whole resource. A name the resource doesn't have is skipped
// without an error, so a misspelt field is just missing from the reply.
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

// For replies that hold a single file, where "fields" names the file's own members directly,
// without the files(...) wrapper that list() unpacks.
QStringList fileFields(const httplib::Request &request)
{
    const QString fields = replies::param(request, "fields");
    return fields.isEmpty() ? kDefaultFileFields : topLevelFields(fields);
}

void notFound(httplib::Response &response, const QString &id)
{
    replies::googleError(response, 404, QStringLiteral("notFound"), QStringLiteral("File not found: %1.").arg(id));
}

// What a Drive request's body holds, read before the state's lock is taken.
struct DriveBody {
    std::optional<QJsonObject> metadata;  // nothing when it isn't a JSON object
    std::optional<QList<BodyPart>> parts; // a multipart upload's parts, when they are well framed
};

std::optional<QJsonObject> jsonObjectOf(QByteArrayView text)
{
    // An empty body is an empty set of metadata.
    const auto parsed = parseJson(text.isEmpty() ? QByteArrayView("{}") : text);
    // Valid JSON of another kind, such as "[1]", gives nullopt just like broken JSON; callers see
    // one failure for both.
    return parsed && parsed->isObject() ? std::optional(parsed->toObject()) : std::nullopt;
}

// Leaves in the body only what the handlers can rely on: when parts is set, there are exactly two
// and the first is declared as JSON. That first part can still fail to parse, which leaves parts
// set and metadata empty, and the client then gets a parse error and not a framing error.
DriveBody readBody(const httplib::Request &request)
{
    DriveBody body;
    if (replies::param(request, "uploadType") != QStringLiteral("multipart")) {
        body.metadata = jsonObjectOf(request.body);
        return body;
    }
    const QByteArray contentType = QByteArray::fromStdString(request.get_header_value("Content-Type"));
    if (!contentType.startsWith("multipart/related"))
        return body;
    // fromRawData borrows the bytes of request.body without copying them, so this array must not
    // be used once that string changes or is gone.
    body.parts = splitMultipart(QByteArray::fromRawData(request.body.data(), qsizetype(request.body.size())),
                                boundaryOf(contentType));
    if (body.parts && body.parts->size() == 2 && body.parts->at(0).contentType.startsWith("application/json"))
        body.metadata = jsonObjectOf(body.parts->at(0).content);
    else
        body.parts.reset();
    return body;
}

// The signed-in account's grant with Drive access; answers the refusal
// otherwise. Under the state's lock.
std::optional<Grant> driveGrant(CloudState &state, const httplib::Request &request, httplib::Response &response)
{
    // No grant is a 401; a grant without a Drive scope is a 403. The response is already filled in
    // when this returns nullopt, so callers just return.
    auto grant = state.grantOf(request);
    if (!grant) {
        replies::googleError(response, 401, QStringLiteral("authError"), QStringLiteral("Invalid Credentials"));
        return std::nullopt;
    }
    if (!grant->hasScopeContaining(QStringLiteral("/auth/drive"))) {
        replies::googleError(response, 403, QStringLiteral("insufficientPermissions"),
                             QStringLiteral("Request had insufficient authentication scopes."));
        return std::nullopt;
    }
    return grant;
}

// A file's metadata, a copy's or a permission's request is a few kilobytes;
// only a multipart upload carries a file's bytes.
constexpr std::size_t kLargestMetadataBytes = 1024 * 1024;

// Uses the same uploadType test as readBody, so the two must change together. Opening a resumable
// session counts as metadata, since its bytes come later by PUT.
std::size_t largestBodyOf(const httplib::Request &request)
{
    return replies::param(request, "uploadType") == QStringLiteral("multipart") ? DatabaseLimits::kLargestBodyBytes
                                                                                 : kLargestMetadataBytes;
}

// Serves one request and must be built and used under the state's lock. It keeps references to the
// request, response and body, so it can't outlive them, and the DriveFile pointers it gets from
// the store hold only until the store next changes.
class DriveHandler {
public:
    DriveHandler(CloudState &state, const httplib::Request &request, httplib::Response &response, Grant grant,
                 const DriveBody &body)
        : m_state(state), m_request(request), m_response(response), m_body(body), m_grant(std::move(grant))
    {
    }

    void list()
    {
        const auto query = DriveQuery::parse(replies::param(m_request, "q"));
        bool sizeGiven = false;
        const int pageSize = replies::param(m_request, "pageSize").toInt(&sizeGiven);
        // A missing pageSize is fine and takes the default, but one that is present must be a
        // whole number from 1 to 1000: "0", "1001" and "abc" are refused.
        if (!query || (m_request.has_param("pageSize") && (!sizeGiven || pageSize < 1 || pageSize > kLargestPageSize))) {
            invalidValue();
            return;
        }
        // The same string goes into reading the page token here and making the next one below, so
        // it pairs a token with one account and one query text. The page size and fields are not
        // part of it.
        const QString listing = m_grant.account.uid + u'\n' + replies::param(m_request, "q");
        // Without a token the listing starts at 0; a token that offsetOf can't turn into an offset
        // leaves this empty and ends in the 400 below.
        std::optional<qsizetype> offset = 0;
        if (m_request.has_param("pageToken"))
            offset = DrivePageToken::offsetOf(replies::param(m_request, "pageToken"), listing);
        if (!offset) {
            invalidValue();
            return;
        }
        // The full match is computed anew for each page and the offset counts into it. files()
        // goes by creation order, so a file created between two pages lands after the ones already
        // listed.
        const QList<const DriveFile *> found =
            m_state.drive.files([&](const DriveFile &f) {
                return f.isVisibleTo(m_grant.account.uid) && query->matches(f, m_grant.account.uid);
            });
        const qsizetype size = sizeGiven ? pageSize : kDefaultPageSize;

        QStringList fields{QStringLiteral("nextPageToken"), QStringLiteral("files")};
        QStringList perFile = kDefaultFileFields;
        // Once "fields" is given it replaces the defaults, so nextPageToken is sent only when
        // asked for: "files(id)" alone gives a page of ids and no way to the next.
        if (m_request.has_param("fields")) {
            fields.clear();
            for (const QString &field : topLevelFields(replies::param(m_request, "fields"))) {
                // Splits "files(id,name)" into "files" and "id,name". The greedy middle runs up to
                // the last parenthesis, so deeper nesting stays inside the second capture.
                static const QRegularExpression nested(QStringLiteral("^(\\w+)\\((.*)\\)$"));
                const auto match = nested.match(field);
                fields.append(match.hasMatch() ? match.captured(1) : field);
                // "files" with a list narrows each file to it; a bare "files" asks for whole
                // resources, not for the default four fields.
                if (match.hasMatch() && match.captured(1) == QStringLiteral("files"))
                    perFile = topLevelFields(match.captured(2));
                else if (field == QStringLiteral("files"))
                    perFile = {QStringLiteral("*")};
            }
        }
        QJsonArray files;
        // An offset at or past the end simply gives an empty array.
        for (qsizetype i = *offset; i < found.size() && i < *offset + size; ++i)
            files.append(pick(found.at(i)->resource(), perFile));
        QJsonObject reply;
        if (fields.contains(QStringLiteral("files")))
            reply.insert(QStringLiteral("files"), files);
        // With 250 matches and a page size of 100, offsets 0 and 100 give tokens for 100 and 200;
        // at offset 200, 300 is not below 250, so no token is sent and the client stops.
        if (*offset + size < found.size() && fields.contains(QStringLiteral("nextPageToken")))
            reply.insert(QStringLiteral("nextPageToken"), DrivePageToken::make(*offset + size, listing));
        replies::json(m_response, 200, reply);
    }

    // Makes a file without content, or a folder when the metadata's MIME type is the folder one.
    // On a refusal metadataFromBody has already answered.
    void create()
    {
        const auto metadata = metadataFromBody();
        if (!metadata)
            return;
        reply(store(*metadata));
    }

    // The caller must own the source: a file merely shared with them gets the same 404 as a
    // missing one, though list() shows it.
    void copy(const QString &sourceId)
    {
        const DriveFile *source = m_state.drive.file(sourceId);
        if (!source || !ownFile(*source)) {
            notFound(m_response, sourceId);
            return;
        }
        if (source->isFolder()) {
            replies::googleError(m_response, 403, QStringLiteral("cannotCopyFile"),
                                 QStringLiteral("This file cannot be copied by the user."));
            return;
        }
        // Copied by value, so the entry in the store stays untouched by the changes below. The
        // source's id comes along but add() replaces it.
        DriveFile copied = *source;
        const auto changes = metadataFromBody();
        if (!changes)
            return;
        // Empty stands for "not given" in these three checks, because metadataFromBody turns a
        // missing key into an empty string or list. A copy therefore can't clear the source's
        // name, parents or description.
        if (!changes->name.isEmpty())
            copied.name = changes->name;
        if (!changes->parents.isEmpty())
            copied.parents = changes->parents;
        if (!changes->description.isEmpty())
            copied.description = changes->description;
        reply(store(copied));
    }

    // Shares the caller's own file with another account, as a permission
    // {"type": "user", "role": "reader"|"writer", "emailAddress": …}.
    void share(const QString &fileId)
    {
        const DriveFile *file = m_state.drive.file(fileId);
        if (!file || !ownFile(*file)) {
            notFound(m_response, fileId);
            return;
        }
        // A body that isn't a JSON object becomes an empty permission, whose missing type then
        // fails the check below with the same 400.
        const QJsonObject permission = m_body.metadata.value_or(QJsonObject());
        const QString role = permission.value(QStringLiteral("role")).toString();
        const auto reader = m_state.credentials.accountByEmail(permission.value(QStringLiteral("emailAddress")).toString());
        if (permission.value(QStringLiteral("type")).toString() != QStringLiteral("user")
            || (role != QStringLiteral("reader") && role != QStringLiteral("writer")) || !reader) {
            invalidValue();
            return;
        }
        // The store must change before the save, since saveDriveFile writes the index from what
        // the store holds. Only the account's uid is recorded; the role just goes back in the
        // reply.
        m_state.drive.share(fileId, reader->uid);
        saveDriveFile(m_state, fileId);
        replies::json(m_response, 200,
                      QJsonObject{{QStringLiteral("kind"), QStringLiteral("drive#permission")},
                                  {QStringLiteral("type"), QStringLiteral("user")},
                                  {QStringLiteral("role"), role}});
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
    // Stricter than DriveFile::isVisibleTo, which list() uses: copying, sharing and serving as a
    // parent folder need the owner, not a reader.
    bool ownFile(const DriveFile &file) const { return file.ownerUid == m_grant.account.uid; }
    void invalidValue() { replies::googleError(m_response, 400, QStringLiteral("invalid"), QStringLiteral("Invalid Value")); }

    // The new file's metadata from the body's JSON object, with its parents
    // checked; answers the refusal and gives nullopt otherwise.
    std::optional<DriveFile> metadataFromBody()
    {
        if (!m_body.metadata) {
            replies::googleError(m_response, 400, QStringLiteral("parseError"), QStringLiteral("Parse Error"));
            return std::nullopt;
        }
        // A key that is missing or not a string reads as an empty string, so {"name": 5} gives a
        // file with no name and not an error.
        const QJsonObject &object = *m_body.metadata;
        DriveFile file;
        file.name = object.value(QStringLiteral("name")).toString();
        file.mimeType = object.value(QStringLiteral("mimeType")).toString();
        file.description = object.value(QStringLiteral("description")).toString();
        file.ownerUid = m_grant.account.uid;
        // Each parent must be an existing folder of the caller's own; the first that isn't ends
        // the request with a 404 naming it. Without a "parents" array the loop doesn't run and the
        // file has no parent.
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

    // The id to use afterwards is the returned one, not the one in the file passed in. Saving
    // needs the file to be in the store already, as it is looked up there by id.
    QString store(DriveFile file)
    {
        const QString id = m_state.drive.add(std::move(file));
        saveDriveFile(m_state, id);
        return id;
    }

    // The id must exist in the store, as the result of the lookup is used directly; callers pass
    // what store() has just returned.
    void reply(const QString &fileId)
    {
        replies::json(m_response, 200, pick(m_state.drive.file(fileId)->resource(), fileFields(m_request)));
    }

    void uploadMultipart()
    {
        if (!m_body.parts) {
            replies::googleError(m_response, 400, QStringLiteral("badContent"),
                                 QStringLiteral("Malformed multipart body."));
            return;
        }
        auto file = metadataFromBody();
        if (!file)
            return;
        // Index 1 is in range because readBody keeps parts only when there are exactly two.
        const BodyPart &media = m_body.parts->at(1);
        // The metadata's type wins over the media part's own Content-Type. When both are empty,
        // DriveStore::add fills in the type for plain bytes.
        if (file->mimeType.isEmpty())
            file->mimeType = QString::fromLatin1(media.contentType);
        file->content = media.content;
        reply(store(*file));
    }

    void openResumable()
    {
        // The metadata is checked now, but no file appears in the Drive until
        // SessionHandler::finish adds it.
        auto file = metadataFromBody();
        if (!file)
            return;
        UploadSession session;
        if (file->mimeType.isEmpty())
            file->mimeType = replies::header(m_request, "X-Upload-Content-Type");
        session.file = *file;
        // The length is optional. Without it declaredLength stays unset, and the total of the
        // first accepted Content-Range takes its place.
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
        // The reply has no body; the client takes the address from Location and sends the bytes
        // there by PUT.
        m_response.set_header("Location", openUploadSession(m_state, session).toStdString());
    }

    CloudState &m_state;
    const httplib::Request &m_request;
    httplib::Response &m_response;
    const DriveBody &m_body;
    Grant m_grant;
};

// "bytes a-b/T" or "bytes */T".
struct ContentRange {
    // First and last byte, both inclusive; empty for the "*" form, which carries no bytes and asks
    // how far the upload has got.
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

// Handles one PUT to a session, under the state's lock. The body is a view into request.body taken
// at construction, so an object that is to call handle() must be built after the body has been
// read.
class SessionHandler {
public:
    SessionHandler(CloudState &state, const httplib::Request &request, httplib::Response &response)
        : m_state(state)
        , m_request(request)
        , m_response(response)
        , m_body(request.body.data(), qsizetype(request.body.size()))
    {
    }

    // Whether the request may go to an open session; answers the refusal otherwise.
    bool admits()
    {
        // The session address is the credential: a bearer token has no business here.
        if (m_request.has_header("Authorization")) {
            replies::googleError(m_response, 401, QStringLiteral("authError"),
                                 QStringLiteral("Upload session requests carry no Authorization."));
            return false;
        }
        // A finished session is still found here, so a client that missed the last reply can ask
        // again and get the file.
        m_session = m_state.drive.session(replies::param(m_request, "upload_id"));
        if (!m_session) {
            replies::googleError(m_response, 404, QStringLiteral("notFound"), QStringLiteral("Upload session not found."));
            return false;
        }
        return true;
    }

    void handle()
    {
        if (!admits())
            return;
        const QByteArrayView body = m_body;
        // Without a Content-Range the body is taken as the whole file in one go.
        if (!m_request.has_header("Content-Range")) {
            wholeBody(body);
            return;
        }
        const auto range = ContentRange::parse(replies::header(m_request, "Content-Range"));
        // The total may not change during a session: with 250 declared, "bytes 0-99/300" is
        // refused.
        if (!range || (m_session->declaredLength && *m_session->declaredLength != range->total)) {
            badRange(QStringLiteral("Content-Range does not fit this session."));
            return;
        }
        m_session->declaredLength = range->total;
        if (!range->span) {
            progress();
            return;
        }
        // Both ends are inclusive, hence the "- 1" and "+ 1" below: 0 to 99 is 100 bytes.
        auto [first, last] = *range->span;
        // The marker holds how many bytes of this chunk to keep. For 0 to 99 and a marker of 40,
        // last becomes 39 and bytes 0 to 39 are kept. It must be a number, as std::stoll throws
        // otherwise.
        if (m_response.has_header(Fault::kKeepBytesMarker)) // only part of the chunk arrived
            last = std::min(last, first + std::stoll(m_response.get_header_value(Fault::kKeepBytesMarker)) - 1);
        // The range must be in order, end before the total and match the body's size. A body
        // longer than the range passes only with the marker, because last was cut down above.
        if (last < first || last >= range->total || last - first + 1 > body.size()
            || (last - first + 1 < body.size() && !m_response.has_header(Fault::kKeepBytesMarker))) {
            badRange(QStringLiteral("Content-Range does not match the body."));
            return;
        }
        // A chunk may start at or before the end of what is held, but not leave a gap: with 100
        // bytes held, 100 continues, 60 rewinds and 150 is refused. A finished session takes no
        // more ranged bytes.
        if (m_session->finishedFileId || first > m_session->receivedBytes()) {
            badRange(QStringLiteral("Content-Range does not continue the bytes received."));
            return;
        }
        // A resend from an earlier offset replaces what followed it.
        if (!keep(first, body.first(last - first + 1))) {
            replies::googleError(m_response, 503, QStringLiteral("backendError"),
                                 QStringLiteral("The chunk could not be stored."));
            return;
        }
        // keep() leaves the file ending at last + 1, which is at most the total, so equality is
        // enough. For a total of 250, chunks 0-99, 100-199 and 200-249 finish on the third.
        if (m_session->receivedBytes() == range->total)
            finish();
        else
            progress();
    }

private:
    void badRange(const QString &message)
    {
        replies::googleError(m_response, 400, QStringLiteral("badRequest"), message);
    }

    // On a finished session this sends the existing file again and doesn't add a second one.
    // Otherwise the body is the entire content, and chunks received before it are dropped by
    // finish().
    void wholeBody(QByteArrayView body)
    {
        if (m_session->finishedFileId) {
            progress();
            return;
        }
        if (m_session->declaredLength && *m_session->declaredLength != body.size()) {
            badRange(QStringLiteral("The body is not the announced length."));
            return;
        }
        finish(body.toByteArray());
    }

    // Writes the bytes into the session's file from the offset on, dropping
    // whatever followed it.
    bool keep(qint64 offset, QByteArrayView bytes)
    {
        // The temporary file is opened with the first chunk, so a session that never gets one
        // holds no file.
        if (!m_session->received)
            m_session->received = m_state.files.openUploadFile();
        if (!m_session->received)
            return false;
        QTemporaryFile &file = *m_session->received;
        // Cutting to the offset first removes the old tail: with 200 bytes held, resending 100-149
        // leaves 150. The flush makes a failed buffered write show up here, before the client is
        // told the bytes are held.
        return file.resize(offset) && file.seek(offset) && file.write(bytes.data(), bytes.size()) == bytes.size()
            && file.flush();
    }

    // The session's bytes, read back from its file.
    QByteArray receivedContent() const
    {
        // Needs a file already opened by keep(). The position is then at the end of the last
        // write, so it has to go back to 0 before reading.
        QTemporaryFile &file = *m_session->received;
        return file.seek(0) ? file.readAll() : QByteArray();
    }

    // 308 with the bytes held so far, or the finished file.
    void progress()
    {
        if (m_session->finishedFileId) {
            replyFile();
            return;
        }
        m_response.status = 308;
        // The end is inclusive, so 100 bytes held gives "bytes=0-99". With nothing held there is
        // no such range to write and the header is left out.
        if (const qint64 held = m_session->receivedBytes(); held > 0)
            m_response.set_header("Range", "bytes=0-" + std::to_string(held - 1));
    }

    void finish() { finish(receivedContent()); }

    // The content is already in memory when this runs, so the session can let go of its temporary
    // file. Setting finishedFileId is what marks the session as done; later requests test it to
    // avoid adding the file twice.
    void finish(QByteArray content)
    {
        DriveFile file = m_session->file;
        file.content = std::move(content);
        m_session->received.reset();
        m_session->finishedFileId = m_state.drive.add(std::move(file));
        saveDriveFile(m_state, *m_session->finishedFileId);
        replyFile();
    }

    // Sends the default fields; a "fields" parameter on the session's address has no effect.
    void replyFile()
    {
        replies::json(m_response, 200, pick(m_state.drive.file(*m_session->finishedFileId)->resource(), kDefaultFileFields));
    }

    CloudState &m_state;
    const httplib::Request &m_request;
    httplib::Response &m_response;
    QByteArrayView m_body;
    UploadSession *m_session = nullptr;
};

} // namespace

QString openUploadSession(CloudState &state, UploadSession session)
{
    // The path must match the PUT route below, and upload_id is the parameter
    // SessionHandler::admits looks the session up by.
    return state.origin + QStringLiteral("/upload/drive/v3/files?uploadType=resumable&upload_id=")
           + state.drive.openSession(std::move(session));
}

void saveDriveFile(CloudState &state, const QString &fileId)
{
    if (!state.files.enabled())
        return;
    // Folders have no content to write, only their entry in the index.
    if (const DriveFile *file = state.drive.file(fileId); file && !file->isFolder())
        state.files.saveDriveContent(fileId, file->content);
    // The index is written whole on each save, after the content of the file it lists.
    state.files.saveDriveIndex(state.drive.index());
}

void addDriveRoutes(httplib::Server &server, CloudState &state)
{
    // For routes without a body: the lock is held from the caller's check to the end of the
    // action.
    const auto withGrant = [&state](auto action) {
        return [&state, action](const httplib::Request &request, httplib::Response &response) {
            if (replies::answeredByFault(response))
                return;
            std::scoped_lock lock(state.mutex);
            // The temporary DriveBody lives until the action returns, which is as long as the
            // handler's reference to it is used.
            if (auto grant = driveGrant(state, request, response))
                action(DriveHandler(state, request, response, std::move(*grant), DriveBody{}), request);
        };
    };
    // The caller is judged and the body held to its kind's limit before the
    // body is read, so a body the server would refuse costs it no memory.
    const auto withGrantAndBody = [&state](auto action) {
        return [&state, action](const httplib::Request &request, httplib::Response &response,
                                const httplib::ContentReader &content) {
            if (replies::answeredByFault(response)) {
                RequestBody::discard(request, content);
                return;
            }
            bool granted = false;
            {
                std::scoped_lock lock(state.mutex);
                granted = driveGrant(state, request, response).has_value();
            }
            if (granted && !RequestBody::announcedWithin(request, largestBodyOf(request))) {
                replies::googleError(response, 413, QStringLiteral("uploadTooLarge"),
                                     QStringLiteral("The request body is too large."));
                granted = false;
            }
            if (!granted) {
                RequestBody::discard(request, content);
                return;
            }
            if (!RequestBody::read(request, content))
                return;
            // The body is parsed before the lock is taken again. The grant is then looked up
            // afresh, as it may have changed while the body was being read.
            const DriveBody body = readBody(request);
            std::scoped_lock lock(state.mutex);
            if (auto grant = driveGrant(state, request, response))
                action(DriveHandler(state, request, response, std::move(*grant), body), request);
        };
    };
    server.Get("/drive/v3/files", withGrant([](DriveHandler &&h, const httplib::Request &) { h.list(); }));
    server.Post("/drive/v3/files", withGrantAndBody([](DriveHandler &&h, const httplib::Request &) { h.create(); }));
    // The captured segment is the file's id: "/drive/v3/files/abc/copy" calls copy("abc").
    server.Post(R"(/drive/v3/files/([^/]+)/copy)", withGrantAndBody([](DriveHandler &&h, const httplib::Request &r) {
                    h.copy(QString::fromStdString(r.matches[1]));
                }));
    server.Post(R"(/drive/v3/files/([^/]+)/permissions)",
                withGrantAndBody([](DriveHandler &&h, const httplib::Request &r) {
                    h.share(QString::fromStdString(r.matches[1]));
                }));
    server.Post("/upload/drive/v3/files",
                withGrantAndBody([](DriveHandler &&h, const httplib::Request &) { h.upload(); }));
    // The session's address is its credential: it is checked before the
    // chunk is read.
    server.Put("/upload/drive/v3/files", [&state](const httplib::Request &request, httplib::Response &response,
                                                  const httplib::ContentReader &content) {
        if (replies::answeredByFault(response)) {
            RequestBody::discard(request, content);
            return;
        }
        bool open = false;
        {
            std::scoped_lock lock(state.mutex);
            // This handler and the session pointer it found are dropped with the lock; a pointer
            // kept across the read could dangle once another request opens a session.
            open = SessionHandler(state, request, response).admits();
        }
        if (!open) {
            RequestBody::discard(request, content);
            return;
        }
        if (!RequestBody::read(request, content))
            return;
        std::scoped_lock lock(state.mutex);
        // handle() calls admits() again, so the session is looked up anew for the body just read.
        SessionHandler(state, request, response).handle();
    });
}
