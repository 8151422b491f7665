#include "cloud_functions.h"

#include "cloud_state.h"
#include "credential_store.h"
#include "database_keys.h"
#include "database_limits.h"
#include "drive_service.h"
#include "http_replies.h"
#include "ledger_keys.h"
#include "request_body.h"
#include "upload_gates.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <httplib.h>

#include <functional>

namespace {

// How many following seconds a batch confirmed in an already-used second may move on to.
constexpr int kLedgerKeyAttempts = 60;

using DatabaseKeys::emailKey;
using DatabaseKeys::safeKey;
using replies::refuse;

void refuse(httplib::Response &response, const UploadRefusal &refusal)
{
    refuse(response, refusal.status, refusal.code);
}

class FunctionCall {
public:
    // The body was read before the state's lock was taken; the call runs under it.
    FunctionCall(CloudState &state, const httplib::Request &request, httplib::Response &response,
                 const QJsonObject &body)
        : m_state(state), m_request(request), m_response(response), m_body(body)
    {
    }

    void requestUploadPass();
    void confirmUpload();
    void connectOwner(const QString &service, const QString &requiredScope);
    void ownerScaffold();
    void ownerStatus();
    void setGallery();
    void featuredSummary();
    void deleteAccount();
    void saveScanSetup();
    void getScanSetup();

private:
    QString text(const QString &key) const { return m_body.value(key).toString(); }
    QJsonValue read(const QStringList &path) const { return m_state.database.get(path); }
    // Stores the writes together; answers 400 and stores nothing when one
    // breaks the database's limits (a manifest comes from the caller).
    bool write(const QList<TreeWrite> &writes)
    {
        for (const TreeWrite &w : writes) {
            if (DatabaseLimits::problemWith(w.path, w.value)) {
                refuse(m_response, 400, QStringLiteral("bad_request"));
                return false;
            }
        }
        m_state.commit(writes, m_state.databaseFiles.journalLine(writes));
        return true;
    }
    // The grant of the body's "token"; answers 401 when there is none.
    std::optional<Grant> caller()
    {
        auto grant = m_state.credentials.grantFor(text(QStringLiteral("token")));
        if (!grant)
            refuse(m_response, 401, QStringLiteral("unauthenticated"));
        return grant;
    }
    QStringList inviteCodePath() const
    {
        return {QStringLiteral("invites"), text(QStringLiteral("code")).trimmed().toUpper()};
    }
    // The invite record the body's "code" names; answers 404 when there is none.
    std::optional<QJsonObject> archiveRecord()
    {
        const QJsonObject record = read(inviteCodePath()).toObject();
        if (record.isEmpty()) {
            refuse(m_response, 404, QStringLiteral("archive_not_found"));
            return std::nullopt;
        }
        return record;
    }
    QStringList ownerPath(const QString &email) const { return {QStringLiteral("backend"), QStringLiteral("owners"), emailKey(email)}; }
    // Lookalike addresses share an e-mail key, so a connection names the
    // address it belongs to; one stored without that belongs to the account
    // whose uid it holds, or to the key's holder when no account here has that uid.
    bool connectionBelongsTo(const QJsonObject &connection, const QString &email) const
    {
        const QJsonValue address = connection.value(QStringLiteral("email"));
        if (address.isString())
            return sameEmail(address.toString(), email);
        const QString uid = connection.value(QStringLiteral("uid")).toString();
        const QList<Account> accounts = m_state.credentials.accounts();
        const auto holder = std::find_if(accounts.begin(), accounts.end(),
                                         [&uid](const Account &account) { return account.uid == uid; });
        return holder == accounts.end() || sameEmail(holder->email, email);
    }
    // The address's own connection; empty when there is none, or the key's is another address's.
    QJsonObject ownerConnection(const QString &email) const
    {
        const QJsonObject connection = read(ownerPath(email)).toObject();
        return connectionBelongsTo(connection, email) ? connection : QJsonObject();
    }
    QString ownerUid(const QString &email) const
    {
        const QString uid = ownerConnection(email).value(QStringLiteral("uid")).toString();
        if (!uid.isEmpty())
            return uid;
        const auto account = m_state.credentials.accountByEmail(email);
        return account ? account->uid : emailKey(email);
    }
    // Why the archive takes no upload from this caller, if it takes none.
    std::optional<UploadRefusal> passRefusal(const QJsonObject &record, const Account &caller) const;
    // Where the confirmed batch goes: the first entry key from the stamp on
    // that is free in both ledgers, or the key that already holds this very
    // batch (a confirmation sent again after its reply was lost).
    struct LedgerSlot {
        QString key;
        bool alreadyStored = false;
    };
    std::optional<LedgerSlot> ledgerSlot(const QStringList &ledger, const QStringList &userLedger, QDateTime stamp,
                                         const QString &contributor, const QJsonValue &manifest) const;

    CloudState &m_state;
    const httplib::Request &m_request;
    httplib::Response &m_response;
    QJsonObject m_body;
};

std::optional<UploadRefusal> FunctionCall::passRefusal(const QJsonObject &record, const Account &caller) const
{
    if (auto closed = UploadGates::closedArchive(record))
        return closed;
    const QString folder = record.value(QStringLiteral("driveFolderId")).toString();
    if (folder.isEmpty())
        return UploadRefusal{409, QStringLiteral("archive_not_ready")};
    // Owner rights follow the Drive folder: a record that names a folder its
    // owner doesn't hold is nobody's archive.
    const QString owner = record.value(QStringLiteral("ownerEmail")).toString();
    if (const DriveFile *file = m_state.drive.file(folder); file && file->ownerUid != ownerUid(owner))
        return UploadRefusal{404, QStringLiteral("archive_not_found")};
    const QJsonObject connection = ownerConnection(owner);
    if (!connection.value(QStringLiteral("drive")).toBool())
        return UploadRefusal{409, QStringLiteral("owner_not_connected")};
    if (connection.value(QStringLiteral("reconnectNeeded")).toBool())
        return UploadRefusal{409, QStringLiteral("owner_reconnect_needed")};
    return UploadGates::seatRefusal(m_state.database.root(), safeKey(folder), owner, caller.email,
                                    m_state.adminEmails.contains(caller.email.toLower()));
}

void FunctionCall::requestUploadPass()
{
    const auto grant = caller();
    if (!grant)
        return;
    const QJsonObject contributor = m_body.value(QStringLiteral("contributor")).toObject();
    if (contributor.value(QStringLiteral("uid")).toString() != grant->account.uid
        || !sameEmail(contributor.value(QStringLiteral("email")).toString(), grant->account.email)) {
        refuse(m_response, 403, QStringLiteral("contributor_mismatch"));
        return;
    }
    const QJsonObject meta = m_body.value(QStringLiteral("fileMeta")).toObject();
    const QString folderName = text(QStringLiteral("eventFolderName"));
    const QJsonValue size = meta.value(QStringLiteral("size"));
    if (meta.value(QStringLiteral("name")).toString().isEmpty() || !size.isDouble() || size.toDouble() < 0
        || folderName.isEmpty()) {
        refuse(m_response, 400, QStringLiteral("bad_request"));
        return;
    }
    const auto found = archiveRecord();
    if (!found)
        return;
    const QJsonObject &record = *found;
    if (const auto refusal = passRefusal(record, grant->account)) {
        refuse(m_response, *refusal);
        return;
    }
    const QString owner = ownerUid(record.value(QStringLiteral("ownerEmail")).toString());
    const QString archiveFolder = record.value(QStringLiteral("driveFolderId")).toString();
    m_state.drive.ensureFolderWithId(archiveFolder, owner, record.value(QStringLiteral("archiveName")).toString());
    const QString subfolder = m_state.drive.ensureFolder(owner, folderName, archiveFolder);
    saveDriveFile(m_state, subfolder);

    UploadSession session;
    session.file.name = meta.value(QStringLiteral("name")).toString();
    session.file.mimeType = meta.value(QStringLiteral("mime")).toString();
    session.file.ownerUid = owner;
    session.file.parents = {subfolder};
    session.declaredLength = qint64(size.toDouble());
    replies::json(m_response, 200,
                  QJsonObject{{QStringLiteral("sessionUri"), openUploadSession(m_state, session)},
                              {QStringLiteral("subfolderId"), subfolder}});
}

void FunctionCall::confirmUpload()
{
    const auto grant = caller();
    if (!grant)
        return;
    const auto batch = LedgerKeys::parse(text(QStringLiteral("batchKey")));
    const QJsonValue sent = m_body.value(QStringLiteral("manifest"));
    if (!batch || !sent.isObject()) {
        refuse(m_response, 400, QStringLiteral("bad_request"));
        return;
    }
    // The manifest names its uploader as the caller's own sign-in says, never
    // as the caller claims.
    QJsonObject stamped = sent.toObject();
    stamped.insert(QStringLiteral("uploaderEmail"), grant->account.email);
    stamped.insert(QStringLiteral("uploaderUid"), grant->account.uid);
    const QJsonValue manifest = stamped;
    // The entry always names the caller; a batch key in anyone else's name is refused.
    const QString contributor = safeKey(grant->account.email.trimmed().toLower());
    if (batch->contributor.compare(contributor, Qt::CaseInsensitive) != 0) {
        refuse(m_response, 403, QStringLiteral("contributor_mismatch"));
        return;
    }
    const auto found = archiveRecord();
    if (!found)
        return;
    // A confirmation passes the same gates as the upload pass.
    if (const auto refusal = passRefusal(*found, grant->account)) {
        refuse(m_response, *refusal);
        return;
    }
    const QStringList ledger{QStringLiteral("manifest_ledger"),
                             safeKey(found->value(QStringLiteral("driveFolderId")).toString())};
    const QStringList userLedger{QStringLiteral("user_ledger"), safeKey(grant->account.uid)};
    const auto slot = ledgerSlot(ledger, userLedger, batch->stamp, contributor, manifest);
    if (!slot) {
        refuse(m_response, 409, QStringLiteral("ledger_busy"));
        return;
    }
    if (!slot->alreadyStored
        && !write({TreeWrite::of(ledger + QStringList{slot->key}, manifest),
                   TreeWrite::of(userLedger + QStringList{slot->key}, manifest)}))
        return;
    replies::json(m_response, 200, QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("ledgerKey"), slot->key}});
}

// Two batches in the same second must not replace each other: the later one
// takes the next free second, keeping the key's shape, within a bounded number
// of tries. The key names the caller, so an entry there with the same manifest
// is this caller's batch stored before.
std::optional<FunctionCall::LedgerSlot> FunctionCall::ledgerSlot(const QStringList &ledger, const QStringList &userLedger,
                                                                 QDateTime stamp, const QString &contributor,
                                                                 const QJsonValue &manifest) const
{
    const QJsonValue stored = DatabaseTree::normalise(manifest);
    for (int attempt = 0; attempt < kLedgerKeyAttempts; ++attempt, stamp = stamp.addSecs(1)) {
        const auto key = LedgerKeys::make(stamp, contributor);
        if (!key)
            return std::nullopt;
        const QJsonValue archiveEntry = read(ledger + QStringList{*key});
        const QJsonValue userEntry = read(userLedger + QStringList{*key});
        if (archiveEntry.isNull() && userEntry.isNull())
            return LedgerSlot{*key};
        if (archiveEntry == stored && userEntry == stored)
            return LedgerSlot{*key, true};
    }
    return std::nullopt;
}

void FunctionCall::connectOwner(const QString &service, const QString &requiredScope)
{
    // The backend redeems the code itself, so a code bound to a PKCE
    // challenge (one meant for the app) cannot be used here.
    const auto code = m_state.credentials.takeCode(text(QStringLiteral("code")));
    if (!code || !code->codeChallenge.isEmpty()) {
        refuse(m_response, 400, QStringLiteral("invalid_grant"));
        return;
    }
    // Google redeems a code only for the redirect address it was issued to.
    if (code->redirectUri != text(QStringLiteral("redirectUri"))) {
        refuse(m_response, 400, QStringLiteral("redirect_uri_mismatch"));
        return;
    }
    if (!code->grant.hasScopeContaining(requiredScope)) {
        refuse(m_response, 400, QStringLiteral("scope_missing"));
        return;
    }
    const Account &owner = code->grant.account;
    QJsonObject connection = read(ownerPath(owner.email)).toObject();
    if (!connectionBelongsTo(connection, owner.email)) {
        refuse(m_response, 409, QStringLiteral("email_key_taken"));
        return;
    }
    connection.insert(service, true);
    connection.insert(QStringLiteral("uid"), owner.uid);
    connection.insert(QStringLiteral("email"), owner.email);
    if (service == QStringLiteral("drive"))
        connection.remove(QStringLiteral("reconnectNeeded"));
    if (!write({TreeWrite::of(ownerPath(owner.email), connection)}))
        return;
    replies::json(m_response, 200, QJsonObject{{QStringLiteral("ok"), true}});
}

void FunctionCall::ownerScaffold()
{
    const auto grant = caller();
    if (!grant)
        return;
    const QString archiveName = text(QStringLiteral("archiveName"));
    if (archiveName.isEmpty()) {
        refuse(m_response, 400, QStringLiteral("bad_request"));
        return;
    }
    if (!ownerConnection(grant->account.email).value(QStringLiteral("drive")).toBool()) {
        refuse(m_response, 409, QStringLiteral("owner_not_connected"));
        return;
    }
    DriveStore &drive = m_state.drive;
    const QString uid = grant->account.uid;
    QString parent = drive.ensureFolder(uid, QStringLiteral("Loomvale"), {});
    if (const QString festival = text(QStringLiteral("festivalName")); !festival.isEmpty())
        parent = drive.ensureFolder(uid, festival, parent);
    const QString archive = drive.ensureFolder(uid, archiveName, parent);
    const QString pro = drive.ensureFolder(uid, QStringLiteral("_Pro Content"), archive);
    drive.ensureFolder(uid, QStringLiteral("Pro Shots"), pro);
    drive.ensureFolder(uid, QStringLiteral("Board Audio"), pro);
    saveDriveFile(m_state, drive.ensureFolder(uid, QStringLiteral("_Long Form"), archive));
    replies::json(m_response, 200, QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("archiveFolderId"), archive}});
}

void FunctionCall::ownerStatus()
{
    const auto grant = m_state.grantOf(m_request);
    if (!grant) {
        replies::json(m_response, 401, QJsonObject{{QStringLiteral("error"), QStringLiteral("unauthenticated")}});
        return;
    }
    const QString email = replies::param(m_request, "email");
    if (!sameEmail(email, grant->account.email)) {
        replies::json(m_response, 403, QJsonObject{{QStringLiteral("error"), QStringLiteral("email_mismatch")}});
        return;
    }
    const QJsonObject connection = ownerConnection(email);
    replies::json(m_response, 200,
                  QJsonObject{{QStringLiteral("connected"), connection.value(QStringLiteral("drive")).toBool()},
                              {QStringLiteral("photosConnected"), connection.value(QStringLiteral("photos")).toBool()}});
}

void FunctionCall::setGallery()
{
    const auto grant = caller();
    if (!grant)
        return;
    const QJsonObject record = read(inviteCodePath()).toObject();
    const QJsonValue enabled = m_body.value(QStringLiteral("enabled"));
    if (!enabled.isBool()) {
        refuse(m_response, 400, QStringLiteral("bad_request"));
    } else if (record.isEmpty()) {
        refuse(m_response, 404, QStringLiteral("archive_not_found"));
    } else if (!sameEmail(record.value(QStringLiteral("ownerEmail")).toString(), grant->account.email)) {
        refuse(m_response, 403, QStringLiteral("not_owner"));
    } else if (enabled.toBool() && !ownerConnection(grant->account.email).value(QStringLiteral("photos")).toBool()) {
        refuse(m_response, 409, QStringLiteral("photos_not_connected"));
    } else {
        if (write({TreeWrite::of(inviteCodePath() + QStringList{QStringLiteral("galleryEnabled")}, enabled)}))
            replies::json(m_response, 200, QJsonObject{{QStringLiteral("ok"), true}});
    }
}

void FunctionCall::featuredSummary()
{
    const QJsonValue featured = DatabaseTree::present(read({QStringLiteral("backend"), QStringLiteral("featured")}));
    replies::json(m_response, 200, QJsonObject{{QStringLiteral("races"), featured.isArray() ? featured : QJsonArray()}});
}

// Removes what the service keeps of the caller alone: their user record, the
// usernames they hold, their credit profile, their notices, their own upload
// ledger, their saved scan setup and the Drive and Photos connection the
// backend holds for them.
// Archive records and what others keep (friends, archive ledgers) stay. The
// word "DELETE" must come with the call, so no other request deletes by mistake.
void FunctionCall::deleteAccount()
{
    const auto grant = caller();
    if (!grant)
        return;
    if (text(QStringLiteral("confirm")) != QStringLiteral("DELETE")) {
        refuse(m_response, 400, QStringLiteral("bad_request"));
        return;
    }
    const QString uid = grant->account.uid;
    QList<TreeWrite> removals{
        TreeWrite::of({QStringLiteral("users"), uid}, QJsonValue::Null),
        TreeWrite::of({QStringLiteral("credit_profiles"), DatabaseKeys::creditProfileKey(uid)}, QJsonValue::Null),
        TreeWrite::of({QStringLiteral("notification_ledger"), uid}, QJsonValue::Null),
        TreeWrite::of({QStringLiteral("user_ledger"), safeKey(uid)}, QJsonValue::Null),
        TreeWrite::of({QStringLiteral("scan_setups"), uid}, QJsonValue::Null),
    };
    if (!ownerConnection(grant->account.email).isEmpty())
        removals << TreeWrite::of(ownerPath(grant->account.email), QJsonValue::Null);
    const QJsonObject usernames = read({QStringLiteral("usernames")}).toObject();
    for (auto it = usernames.begin(); it != usernames.end(); ++it)
        if (it.value().toObject().value(QStringLiteral("uid")).toString() == uid)
            removals << TreeWrite::of({QStringLiteral("usernames"), it.key()}, QJsonValue::Null);
    if (write(removals))
        replies::json(m_response, 200, QJsonObject{{QStringLiteral("ok"), true}});
}

// The races a user last searched, kept for their other devices under
// "scan_setups/<uid>", which only that user may read or write. Each code must
// be a text that can name a record; the titles are the records' names, for the phone's card.
void FunctionCall::saveScanSetup()
{
    constexpr qsizetype kMostCodes = 20;
    const auto grant = caller();
    if (!grant)
        return;
    const QString device = text(QStringLiteral("device"));
    const QJsonValue codes = m_body.value(QStringLiteral("codes"));
    const QJsonArray list = codes.toArray();
    const bool codesOk = codes.isArray() && !list.isEmpty() && list.size() <= kMostCodes
        && std::all_of(list.begin(), list.end(), [](const QJsonValue &code) {
               return code.isString() && DatabaseKeys::isValid(code.toString());
           });
    if (device.isEmpty() || !codesOk) {
        refuse(m_response, 400, QStringLiteral("bad_request"));
        return;
    }
    QJsonArray races;
    for (const QJsonValue &code : list) {
        const QString title =
            read({QStringLiteral("invites"), code.toString(), QStringLiteral("archiveName")}).toString();
        races.append(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("title"), title}});
    }
    const QJsonObject setup{{QStringLiteral("codes"), list},
                            {QStringLiteral("races"), races},
                            {QStringLiteral("scannedOn"), device},
                            {QStringLiteral("savedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
    if (write({TreeWrite::of({QStringLiteral("scan_setups"), grant->account.uid}, setup)}))
        replies::json(m_response, 200, QJsonObject{{QStringLiteral("ok"), true}});
}

void FunctionCall::getScanSetup()
{
    const auto grant = caller();
    if (!grant)
        return;
    QJsonObject reply{{QStringLiteral("ok"), true}};
    const QJsonValue setup = DatabaseTree::present(read({QStringLiteral("scan_setups"), grant->account.uid}));
    if (setup.isObject())
        reply.insert(QStringLiteral("offer"), setup);
    replies::json(m_response, 200, reply);
}

} // namespace

void addCloudFunctionRoutes(httplib::Server &server, CloudState &state)
{
    const auto call = [&state](const std::function<void(FunctionCall &)> &function,
                               const httplib::Request &request, httplib::Response &response) {
        const QJsonObject body = parseJson(request.body).value_or(QJsonValue()).toObject();
        {
            std::scoped_lock lock(state.mutex);
            FunctionCall invocation(state, request, response, body);
            function(invocation);
        }
        state.compactIfDue();
    };
    // The caller's token travels in the body, so a body is held to the
    // functions' limit before it is read.
    const auto route = [call](std::function<void(FunctionCall &)> function) {
        return [call, function](const httplib::Request &request, httplib::Response &response,
                                const httplib::ContentReader &content) {
            if (replies::answeredByFault(response))
                RequestBody::discard(request, content);
            else if (RequestBody::readFunctionBody(request, response, content))
                call(function, request, response);
        };
    };
    const auto read = [call](std::function<void(FunctionCall &)> function) {
        return [call, function](const httplib::Request &request, httplib::Response &response) {
            if (!replies::answeredByFault(response))
                call(function, request, response);
        };
    };
    server.Post("/functions/requestUploadPass", route(&FunctionCall::requestUploadPass));
    server.Post("/functions/confirmUpload", route(&FunctionCall::confirmUpload));
    server.Post("/functions/ownerScaffold", route(&FunctionCall::ownerScaffold));
    server.Post("/functions/setGallery", route(&FunctionCall::setGallery));
    server.Post("/functions/deleteAccount", route(&FunctionCall::deleteAccount));
    server.Get("/functions/ownerStatus", read(&FunctionCall::ownerStatus));
    server.Get("/functions/featuredSummary", read(&FunctionCall::featuredSummary));
    server.Post("/functions/saveScanSetup", route(&FunctionCall::saveScanSetup));
    server.Post("/functions/getScanSetup", route(&FunctionCall::getScanSetup));
    server.Post("/functions/connectOwnerDrive", route([](FunctionCall &call) {
        call.connectOwner(QStringLiteral("drive"), QStringLiteral("/auth/drive"));
    }));
    server.Post("/functions/connectOwnerPhotos", route([](FunctionCall &call) {
        call.connectOwner(QStringLiteral("photos"), QStringLiteral("/auth/photoslibrary"));
    }));
}
