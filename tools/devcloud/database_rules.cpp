#include "database_rules.h"

#include "credential_store.h"
#include "database_keys.h"
#include "database_tree.h"
#include "ledger_keys.h"
#include "social_rules.h"
#include "upload_gates.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace {

QString ownerOf(const QJsonValue &record)
{
    return record.toObject().value(QStringLiteral("ownerEmail")).toString();
}

bool anyone(const DatabaseRules::ReadContext &)
{
    return true;
}

bool signedIn(const DatabaseRules::ReadContext &r)
{
    return r.caller.signedIn;
}

bool admin(const DatabaseRules::ReadContext &r)
{
    return r.caller.admin;
}

bool self(const Caller &caller, const QHash<QString, QString> &vars)
{
    return caller.signedIn && caller.uid == vars.value(QStringLiteral("$uid"));
}

bool selfRead(const DatabaseRules::ReadContext &r)
{
    return self(r.caller, r.vars);
}

bool selfRecipient(const DatabaseRules::ReadContext &r)
{
    return r.caller.signedIn && r.caller.uid == r.vars.value(QStringLiteral("$recipient"));
}

// A photo credit is public only through the backend's galleries: each user
// reads and writes just their own record, kept under the key made of their uid.
bool ownCreditProfile(const Caller &caller, const QHash<QString, QString> &vars)
{
    return caller.signedIn && vars.value(QStringLiteral("$key")) == DatabaseKeys::creditProfileKey(caller.uid);
}

// Lookalike addresses share an e-mail key ("ann.lee@mail.test" and
// "ann@lee.mail.test"), so a record under such a key holds the address it
// belongs to, and the caller's own address is held against it.
bool isCallersAddress(const QJsonValue &address, const Caller &caller)
{
    return caller.signedIn && address.isString() && sameEmail(address.toString(), caller.email);
}

bool holdsEmailKey(const Caller &caller, const QHash<QString, QString> &vars)
{
    return caller.signedIn && vars.value(QStringLiteral("$email")) == DatabaseKeys::emailKey(caller.email);
}

// The record under the caller's own e-mail key at the rule's "$email", with
// the address it holds at `addressKey` (empty: the record is the address);
// nothing there yet is the caller's too.
bool ownEmailRecord(const Caller &caller, const QHash<QString, QString> &vars, const QJsonValue &record,
                    const QString &addressKey = {})
{
    if (!holdsEmailKey(caller, vars))
        return false;
    return record.isNull() || record.isUndefined()
        || isCallersAddress(addressKey.isEmpty() ? record : record.toObject().value(addressKey), caller);
}

QJsonValue recordAt(const DatabaseRules::ReadContext &r, const char *tree, const char *branch = nullptr)
{
    QStringList path{QString::fromLatin1(tree)};
    if (branch)
        path.append(QString::fromLatin1(branch));
    path.append(r.vars.value(QStringLiteral("$email")));
    return DatabaseTree::valueAt(r.root, path);
}

// A subscription is its owner's: keyed by their e-mail key, naming their address.
bool ownSubscription(const DatabaseRules::ReadContext &r)
{
    return ownEmailRecord(r.caller, r.vars, recordAt(r, "subscriptions"), QStringLiteral("email"));
}

// A ledger entry names its uploader's address; nothing there yet is anyone's to find out.
bool entryNamesCaller(const QJsonValue &entry, const Caller &caller)
{
    return entry.isNull() || entry.isUndefined()
        || isCallersAddress(entry.toObject().value(QStringLiteral("uploaderEmail")), caller);
}

// The ledger's owner: the owner of the archive it belongs to, or the user
// whose own Drive it records ("personal_" and their e-mail), when every entry
// in it names them (a lookalike address makes the same key).
bool ownsLedger(const Caller &caller, const QString &archiveKey, const QJsonValue &root)
{
    if (!caller.signedIn)
        return false;
    if (archiveKey.compare(DatabaseKeys::safeKey(QStringLiteral("personal_") + caller.email), Qt::CaseInsensitive) == 0) {
        const QJsonObject ledger = DatabaseTree::valueAt(root, {QStringLiteral("manifest_ledger"), archiveKey}).toObject();
        return std::all_of(ledger.begin(), ledger.end(),
                           [&caller](const QJsonValue &entry) { return entryNamesCaller(entry, caller); });
    }
    const auto record = UploadGates::archiveNamedBy(root, archiveKey);
    return record && sameEmail(ownerOf(*record), caller.email);
}

// Anyone signed in counts an archive's contributors from the ledger's keys
// (the seat check): the keys of the ledger itself, nothing below them. Its
// manifests, with where each photo was taken, are the owner's.
bool ledgerRead(const DatabaseRules::ReadContext &r)
{
    return (r.caller.signedIn && r.shallow && r.atNode)
        || ownsLedger(r.caller, r.vars.value(QStringLiteral("$archive")), r.root);
}

// A contributor reads back their own entries: named by their key and their address.
bool ledgerEntryRead(const DatabaseRules::ReadContext &r)
{
    if (!r.caller.signedIn)
        return false;
    const QString archive = r.vars.value(QStringLiteral("$archive"));
    const QString key = r.vars.value(QStringLiteral("$entry"));
    const auto entry = LedgerKeys::parse(key);
    const bool ownEntry = entry
        && entry->contributor.compare(DatabaseKeys::safeKey(r.caller.email), Qt::CaseInsensitive) == 0
        && entryNamesCaller(DatabaseTree::valueAt(r.root, {QStringLiteral("manifest_ledger"), archive, key}), r.caller);
    return ownEntry || ownsLedger(r.caller, archive, r.root);
}

// Ledgers and telemetry only ever gain entries.
bool createsEntry(const DatabaseRules::WriteContext &w)
{
    return w.before.isNull() && !w.after.isNull();
}

// A direct upload's ledger entry: created once and never changed, named with
// the writer's own e-mail key after its time stamp and their address inside,
// and held to the gates of the upload pass (a closed archive, a ban, the
// seats), so nobody fills another contributor's or archive's seats. A key
// whose entries name a lookalike address is that address's.
bool ownLedgerEntry(const DatabaseRules::WriteContext &w)
{
    if (!w.caller.signedIn || !createsEntry(w))
        return false;
    const auto entry = LedgerKeys::parse(w.vars.value(QStringLiteral("$entry")));
    if (!entry || entry->contributor.compare(DatabaseKeys::safeKey(w.caller.email), Qt::CaseInsensitive) != 0
        || !isCallersAddress(w.after.toObject().value(QStringLiteral("uploaderEmail")), w.caller))
        return false;
    const QString archive = w.vars.value(QStringLiteral("$archive"));
    if (UploadGates::contributorKeyHeldByAnother(w.root, archive, w.caller.email))
        return false;
    const QStringList ban{QStringLiteral("archive_config"), archive, QStringLiteral("banned"),
                          DatabaseKeys::emailKey(w.caller.email)};
    if (!DatabaseTree::valueAt(w.root, ban).isNull())
        return false;
    const auto record = UploadGates::archiveNamedBy(w.root, archive);
    if (!record)
        return true;
    return !UploadGates::closedArchive(*record)
        && !UploadGates::seatRefusal(w.root, archive, ownerOf(*record), w.caller.email, w.caller.admin);
}

// Owner rights follow the Drive folder, so a record names only a folder its
// writer holds: one in their Drive, or one no Drive here holds that no other
// archive names yet. Ledgers, settings and seat requests know a folder by its
// safe key, so folders are told apart by that key alone; and the keys of
// users' own Drive ledgers ("personal_" and an e-mail) name no archive.
bool mayNameFolder(const DatabaseRules::WriteContext &w, const QString &folder)
{
    if (folder.isEmpty())
        return true;
    const QString key = DatabaseKeys::safeKey(folder);
    if (key.startsWith(QStringLiteral("personal_"), Qt::CaseInsensitive))
        return false;
    if (const QSet<QString> owners = w.folderOwners(key); !owners.isEmpty())
        return owners == QSet<QString>{w.caller.uid};
    const QJsonObject invites = DatabaseTree::valueAt(w.root, {QStringLiteral("invites")}).toObject();
    const QString code = w.vars.value(QStringLiteral("$code"));
    for (auto it = invites.begin(); it != invites.end(); ++it) {
        const QString named = it.value().toObject().value(QStringLiteral("driveFolderId")).toString();
        if (it.key() != code && !named.isEmpty() && DatabaseKeys::safeKey(named) == key)
            return false;
    }
    return true;
}

// An invite record is made by its owner and then changed only by them. A
// write that sets the whole record where one exists is a second "create"
// under a clashing code and is refused, so no archive is ever overwritten.
bool inviteWrite(const DatabaseRules::WriteContext &w)
{
    if (!w.caller.signedIn || w.after.isNull())
        return false;
    if (!sameEmail(ownerOf(w.after), w.caller.email))
        return false;
    const QString folder = w.after.toObject().value(QStringLiteral("driveFolderId")).toString();
    if (folder != w.before.toObject().value(QStringLiteral("driveFolderId")).toString() && !mayNameFolder(w, folder))
        return false;
    if (w.before.isNull())
        return true;
    return !w.replacesNode && sameEmail(ownerOf(w.before), w.caller.email);
}

// Anyone signed in asks for owner access under their own e-mail key, naming
// their own address, and may take the request back. A request without an
// address (no administrator can act on one) may be replaced by the key's holder.
bool ownAccessRequest(const DatabaseRules::WriteContext &w)
{
    const QJsonValue before = w.before.toObject().value(QStringLiteral("email"));
    const bool beforeIsTheirs = w.before.isNull() || !before.isString() || isCallersAddress(before, w.caller);
    const bool afterIsTheirs = w.after.isNull() || isCallersAddress(w.after.toObject().value(QStringLiteral("email")), w.caller);
    return holdsEmailKey(w.caller, w.vars) && beforeIsTheirs && afterIsTheirs;
}

// A seat request is keyed by the safe key of its archive's Drive folder id and
// written only by that archive's owner, who may also take it back.
bool ownSeatRequest(const DatabaseRules::WriteContext &w)
{
    static const QRegularExpression archiveKey(QStringLiteral(R"(\A[A-Za-z0-9_-]{1,128}\z)"));
    const QString key = w.vars.value(QStringLiteral("$archive"));
    if (!w.caller.signedIn || !archiveKey.match(key).hasMatch())
        return false;
    const auto record = UploadGates::archiveNamedBy(w.root, key);
    return record && sameEmail(ownerOf(*record), w.caller.email);
}

// Each user reads their own entry of the allow-list, whose value is their
// address; the whole list is the administrators'.
bool ownAllowListEntry(const DatabaseRules::ReadContext &r)
{
    return ownEmailRecord(r.caller, r.vars, recordAt(r, "beta_config", "allowed_owners"));
}

} // namespace

DatabaseRules::DatabaseRules(FolderOwners folderOwners)
    : m_folderOwners(std::move(folderOwners))
{
    const auto adminWrite = [](const WriteContext &w) { return w.caller.admin; };
    const auto selfWrite = [](const WriteContext &w) { return w.caller.admin || self(w.caller, w.vars); };
    const auto selfCreate = [](const WriteContext &w) { return self(w.caller, w.vars) && createsEntry(w); };
    const auto signedInCreate = [](const WriteContext &w) { return w.caller.signedIn && createsEntry(w); };

    m_rules = {
        {{}, admin, nullptr},
        {{QStringLiteral("users"), QStringLiteral("$uid")}, selfRead, selfWrite},
        {{QStringLiteral("scan_setups"), QStringLiteral("$uid")}, selfRead, selfWrite},
        {{QStringLiteral("invites")}, signedIn, nullptr},
        {{QStringLiteral("invites"), QStringLiteral("$code")}, nullptr, inviteWrite},
        // The landing asks, before anyone signs in, whether an invitation's
        // archive takes its uploads through the backend; nothing else of the
        // record is read signed out.
        {{QStringLiteral("invites"), QStringLiteral("$code"), QStringLiteral("privateUploads")}, anyone, nullptr},
        // The switches and the allow-list are the administrators' to write; the
        // requests, with names, phone numbers and addresses, theirs to read.
        {{QStringLiteral("beta_config")}, nullptr, adminWrite},
        // Every copy reads the kill switch and the newest build, signed out too.
        // Only administrators publish a build: a number raised by anyone else
        // would pin every copy's update notice.
        {{QStringLiteral("beta_config"), QStringLiteral("appEnabled")}, anyone, nullptr},
        {{QStringLiteral("beta_config"), QStringLiteral("latestBuild")}, anyone, nullptr},
        {{QStringLiteral("beta_config"), QStringLiteral("allowed_owners"), QStringLiteral("$email")},
         ownAllowListEntry, nullptr},
        {{QStringLiteral("beta_config"), QStringLiteral("owner_requests"), QStringLiteral("$email")}, nullptr,
         ownAccessRequest},
        {{QStringLiteral("beta_config"), QStringLiteral("seat_requests"), QStringLiteral("$archive")}, nullptr,
         ownSeatRequest},
        {{QStringLiteral("archive_config")}, signedIn, adminWrite},
        {{QStringLiteral("subscriptions")}, nullptr, adminWrite},
        {{QStringLiteral("subscriptions"), QStringLiteral("$email")}, ownSubscription, nullptr},
        // What a contributor's seat check needs of the owner's subscription.
        {{QStringLiteral("subscriptions"), QStringLiteral("$email"), QStringLiteral("tier")}, signedIn, nullptr},
        {{QStringLiteral("subscriptions"), QStringLiteral("$email"), QStringLiteral("seats")}, signedIn, nullptr},
        {{QStringLiteral("race_routes")}, signedIn, adminWrite},
        {{QStringLiteral("telemetry")}, admin, nullptr},
        {{QStringLiteral("telemetry"), QStringLiteral("$day"), QStringLiteral("$entry")}, nullptr, signedInCreate},
        {{QStringLiteral("manifest_ledger"), QStringLiteral("$archive")}, ledgerRead, nullptr},
        {{QStringLiteral("manifest_ledger"), QStringLiteral("$archive"), QStringLiteral("$entry")}, ledgerEntryRead,
         ownLedgerEntry},
        {{QStringLiteral("user_ledger"), QStringLiteral("$uid")}, selfRead, nullptr},
        {{QStringLiteral("user_ledger"), QStringLiteral("$uid"), QStringLiteral("$entry")}, nullptr, selfCreate},
        // What another signed-in user may see of a profile: what a search shows.
        {{QStringLiteral("users"), QStringLiteral("$uid"), QStringLiteral("profile"), QStringLiteral("email")}, signedIn, nullptr},
        {{QStringLiteral("users"), QStringLiteral("$uid"), QStringLiteral("profile"), QStringLiteral("username")}, signedIn, nullptr},
        {{QStringLiteral("users"), QStringLiteral("$uid"), QStringLiteral("friend_requests"), QStringLiteral("incoming"),
          QStringLiteral("$other")}, nullptr, SocialRules::incomingRequestWrite},
        {{QStringLiteral("users"), QStringLiteral("$uid"), QStringLiteral("friend_requests"), QStringLiteral("outgoing"),
          QStringLiteral("$other")}, nullptr, SocialRules::outgoingRequestWrite},
        {{QStringLiteral("users"), QStringLiteral("$uid"), QStringLiteral("friends"), QStringLiteral("$other")}, nullptr,
         SocialRules::friendWrite},
        {{QStringLiteral("usernames"), QStringLiteral("$name")}, signedIn, SocialRules::usernameWrite},
        {{QStringLiteral("released_usernames"), QStringLiteral("$name")}, signedIn, SocialRules::releasedUsernameWrite},
        {{QStringLiteral("credit_profiles"), QStringLiteral("$key")},
         [](const ReadContext &r) { return ownCreditProfile(r.caller, r.vars); },
         [](const WriteContext &w) { return ownCreditProfile(w.caller, w.vars); }},
        {{QStringLiteral("notification_ledger"), QStringLiteral("$recipient")}, selfRecipient, nullptr},
        {{QStringLiteral("notification_ledger"), QStringLiteral("$recipient"), QStringLiteral("$id")}, nullptr,
         SocialRules::noticeWrite},
        {{QStringLiteral("notification_stats")}, signedIn, nullptr},
        {{QStringLiteral("notification_stats"), QStringLiteral("totals"), QStringLiteral("$type")}, nullptr,
         SocialRules::counterIncrement},
        {{QStringLiteral("notification_stats"), QStringLiteral("daily"), QStringLiteral("$day"), QStringLiteral("$type")},
         nullptr, SocialRules::counterIncrement},
    };
}

std::optional<QHash<QString, QString>> DatabaseRules::match(const QStringList &pattern, const QStringList &path)
{
    if (pattern.size() > path.size())
        return std::nullopt;
    QHash<QString, QString> vars;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i).startsWith(u'$'))
            vars.insert(pattern.at(i), path.at(i));
        else if (pattern.at(i) != path.at(i))
            return std::nullopt;
    }
    return vars;
}

bool DatabaseRules::canRead(const Caller &caller, const QStringList &path, const QJsonValue &root, bool shallow) const
{
    for (const Rule &rule : m_rules) {
        if (!rule.read)
            continue;
        const auto vars = match(rule.pattern, path);
        if (vars && rule.read(ReadContext{caller, *vars, root, shallow, rule.pattern.size() == path.size()}))
            return true;
    }
    return false;
}

bool DatabaseRules::mayWriteAt(const Caller &caller, const QStringList &path) const
{
    // Every write rule asks for a signed-in caller.
    if (!caller.signedIn)
        return false;
    return std::any_of(m_rules.begin(), m_rules.end(), [&path](const Rule &rule) {
        if (!rule.write)
            return false;
        // The path leads to the rule's node or lies below it: a PATCH higher up
        // may write down to it.
        for (qsizetype i = 0; i < std::min(rule.pattern.size(), path.size()); ++i) {
            if (!rule.pattern.at(i).startsWith(u'$') && rule.pattern.at(i) != path.at(i))
                return false;
        }
        return true;
    });
}

bool DatabaseRules::canWrite(const Caller &caller, const QStringList &path, const QJsonValue &beforeRoot,
                             const QJsonValue &afterRoot) const
{
    for (const Rule &rule : m_rules) {
        if (!rule.write)
            continue;
        const auto vars = match(rule.pattern, path);
        if (!vars)
            continue;
        const QStringList node = path.first(rule.pattern.size());
        const WriteContext context{caller, *vars, DatabaseTree::valueAt(beforeRoot, node),
                                   DatabaseTree::valueAt(afterRoot, node), node.size() == path.size(), beforeRoot,
                                   m_folderOwners};
        if (rule.write(context))
            return true;
    }
    return false;
}
