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

// Build numbers the program publishes stay far below this; a larger one would
// pin every copy's update notice.
constexpr qint64 kLargestBuildNumber = 1'000'000;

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

// A subscription is its owner's, keyed by their e-mail key.
bool ownSubscription(const DatabaseRules::ReadContext &r)
{
    return r.caller.signedIn && r.vars.value(QStringLiteral("$email")) == DatabaseKeys::emailKey(r.caller.email);
}

// The ledger's owner: the owner of the archive it belongs to, or the user
// whose own Drive it records ("personal_" and their e-mail).
bool ownsLedger(const Caller &caller, const QString &archiveKey, const QJsonValue &root)
{
    if (!caller.signedIn)
        return false;
    if (archiveKey.compare(DatabaseKeys::safeKey(QStringLiteral("personal_") + caller.email), Qt::CaseInsensitive) == 0)
        return true;
    const auto record = UploadGates::archiveNamedBy(root, archiveKey);
    return record && sameEmail(ownerOf(*record), caller.email);
}

// Anyone signed in counts an archive's contributors from the ledger's keys
// (the seat check); its manifests, with where each photo was taken, are the
// owner's.
bool ledgerRead(const DatabaseRules::ReadContext &r)
{
    return (r.caller.signedIn && r.shallow) || ownsLedger(r.caller, r.vars.value(QStringLiteral("$archive")), r.root);
}

// A contributor reads back their own entries.
bool ledgerEntryRead(const DatabaseRules::ReadContext &r)
{
    if (!r.caller.signedIn)
        return false;
    const auto entry = LedgerKeys::parse(r.vars.value(QStringLiteral("$entry")));
    return (entry && entry->contributor.compare(DatabaseKeys::safeKey(r.caller.email), Qt::CaseInsensitive) == 0)
        || ownsLedger(r.caller, r.vars.value(QStringLiteral("$archive")), r.root);
}

// Ledgers and telemetry only ever gain entries.
bool createsEntry(const DatabaseRules::WriteContext &w)
{
    return w.before.isNull() && !w.after.isNull();
}

// A direct upload's ledger entry: created once and never changed, named with
// the writer's own e-mail key after its time stamp, and held to the gates of
// the upload pass (a closed archive, a ban, the seats), so nobody fills
// another contributor's or archive's seats.
bool ownLedgerEntry(const DatabaseRules::WriteContext &w)
{
    if (!w.caller.signedIn || !createsEntry(w))
        return false;
    const auto entry = LedgerKeys::parse(w.vars.value(QStringLiteral("$entry")));
    if (!entry || entry->contributor.compare(DatabaseKeys::safeKey(w.caller.email), Qt::CaseInsensitive) != 0)
        return false;
    const QString archive = w.vars.value(QStringLiteral("$archive"));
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
// archive names yet.
bool mayNameFolder(const DatabaseRules::WriteContext &w, const QString &folder)
{
    if (folder.isEmpty())
        return true;
    if (const auto owner = w.folderOwner(folder))
        return *owner == w.caller.uid;
    const QJsonObject invites = DatabaseTree::valueAt(w.root, {QStringLiteral("invites")}).toObject();
    const QString code = w.vars.value(QStringLiteral("$code"));
    for (auto it = invites.begin(); it != invites.end(); ++it) {
        if (it.key() != code && it.value().toObject().value(QStringLiteral("driveFolderId")).toString() == folder)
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

// Anyone signed in asks for owner access under their own e-mail key only,
// and may take the request back.
bool ownAccessRequest(const DatabaseRules::WriteContext &w)
{
    return w.caller.signedIn && w.vars.value(QStringLiteral("$email")) == DatabaseKeys::emailKey(w.caller.email);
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

// Each user reads their own entry of the allow-list; the whole list is the
// administrators'.
bool ownAllowListEntry(const DatabaseRules::ReadContext &r)
{
    return r.caller.signedIn && r.vars.value(QStringLiteral("$email")) == DatabaseKeys::emailKey(r.caller.email);
}

// Every copy of the program publishes its build number when it is newer than
// the stored one, so the number only grows: an older build that checks at
// the same moment cannot put it back, and no caller can push it beyond any
// build there will be.
bool newerBuild(const DatabaseRules::WriteContext &w)
{
    const qint64 after = w.after.toInteger(0);
    if (!w.caller.signedIn || after <= 0 || after != w.after.toInteger(1) || after > kLargestBuildNumber)
        return false;
    const qint64 before = w.before.toInteger(0);
    return before != w.before.toInteger(1) || after > before;
}

} // namespace

DatabaseRules::DatabaseRules(FolderOwner folderOwner)
    : m_folderOwner(std::move(folderOwner))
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
        {{QStringLiteral("beta_config"), QStringLiteral("appEnabled")}, anyone, nullptr},
        {{QStringLiteral("beta_config"), QStringLiteral("latestBuild")}, anyone, newerBuild},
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
        if (const auto vars = match(rule.pattern, path); vars && rule.read(ReadContext{caller, *vars, root, shallow}))
            return true;
    }
    return false;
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
                                   m_folderOwner};
        if (rule.write(context))
            return true;
    }
    return false;
}
