#include "database_rules.h"

#include "credential_store.h"
#include "database_keys.h"
#include "database_tree.h"
#include "ledger_keys.h"
#include "social_rules.h"

#include <QJsonObject>

namespace {

QString ownerOf(const QJsonValue &record)
{
    return record.toObject().value(QStringLiteral("ownerEmail")).toString();
}

bool signedIn(const Caller &caller, const QHash<QString, QString> &)
{
    return caller.signedIn;
}

bool admin(const Caller &caller, const QHash<QString, QString> &)
{
    return caller.admin;
}

bool self(const Caller &caller, const QHash<QString, QString> &vars)
{
    return caller.signedIn && caller.uid == vars.value(QStringLiteral("$uid"));
}

bool selfRecipient(const Caller &caller, const QHash<QString, QString> &vars)
{
    return caller.signedIn && caller.uid == vars.value(QStringLiteral("$recipient"));
}

// A photo credit is public only through the backend's galleries: each user
// reads and writes just their own record, kept under the key made of their uid.
bool ownCreditProfile(const Caller &caller, const QHash<QString, QString> &vars)
{
    return caller.signedIn && vars.value(QStringLiteral("$key")) == DatabaseKeys::creditProfileKey(caller.uid);
}

// Ledgers and telemetry only ever gain entries.
bool createsEntry(const DatabaseRules::WriteContext &w)
{
    return w.before.isNull() && !w.after.isNull();
}

// A direct upload's ledger entry: created once and never changed, named with
// the writer's own e-mail key after its time stamp, and refused to someone the
// archive has banned, so nobody fills another contributor's or archive's seats.
bool ownLedgerEntry(const DatabaseRules::WriteContext &w)
{
    if (!w.caller.signedIn || !createsEntry(w))
        return false;
    const auto entry = LedgerKeys::parse(w.vars.value(QStringLiteral("$entry")));
    if (!entry || entry->contributor.compare(DatabaseKeys::safeKey(w.caller.email), Qt::CaseInsensitive) != 0)
        return false;
    const QStringList ban{QStringLiteral("archive_config"), w.vars.value(QStringLiteral("$archive")),
                          QStringLiteral("banned"), DatabaseKeys::emailKey(w.caller.email)};
    return DatabaseTree::valueAt(w.root, ban).isNull();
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

// Every copy of the program publishes its build number when it is newer than
// the stored one, so the number only grows: an older build that checks at
// the same moment cannot put it back.
bool newerBuild(const DatabaseRules::WriteContext &w)
{
    const qint64 after = w.after.toInteger(0);
    if (!w.caller.signedIn || after <= 0 || after != w.after.toInteger(1))
        return false;
    const qint64 before = w.before.toInteger(0);
    return before != w.before.toInteger(1) || after > before;
}

} // namespace

DatabaseRules::DatabaseRules()
{
    const auto adminWrite = [](const WriteContext &w) { return w.caller.admin; };
    const auto selfWrite = [](const WriteContext &w) { return w.caller.admin || self(w.caller, w.vars); };
    const auto selfCreate = [](const WriteContext &w) { return self(w.caller, w.vars) && createsEntry(w); };

    m_rules = {
        {{}, admin, nullptr},
        {{QStringLiteral("users"), QStringLiteral("$uid")}, self, selfWrite},
        {{QStringLiteral("invites")}, signedIn, nullptr},
        {{QStringLiteral("invites"), QStringLiteral("$code")}, nullptr, inviteWrite},
        {{QStringLiteral("beta_config")}, signedIn, adminWrite},
        {{QStringLiteral("beta_config"), QStringLiteral("owner_requests"), QStringLiteral("$email")}, nullptr,
         ownAccessRequest},
        {{QStringLiteral("beta_config"), QStringLiteral("latestBuild")}, nullptr, newerBuild},
        {{QStringLiteral("archive_config")}, signedIn, adminWrite},
        {{QStringLiteral("subscriptions")}, signedIn, adminWrite},
        {{QStringLiteral("race_routes")}, signedIn, adminWrite},
        {{QStringLiteral("telemetry")}, admin, nullptr},
        {{QStringLiteral("telemetry"), QStringLiteral("$day"), QStringLiteral("$entry")}, nullptr, createsEntry},
        {{QStringLiteral("manifest_ledger")}, signedIn, nullptr},
        {{QStringLiteral("manifest_ledger"), QStringLiteral("$archive"), QStringLiteral("$entry")}, nullptr,
         ownLedgerEntry},
        {{QStringLiteral("user_ledger"), QStringLiteral("$uid")}, self, nullptr},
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
        {{QStringLiteral("credit_profiles"), QStringLiteral("$key")}, ownCreditProfile,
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

bool DatabaseRules::canRead(const Caller &caller, const QStringList &path) const
{
    for (const Rule &rule : m_rules) {
        if (!rule.read)
            continue;
        if (const auto vars = match(rule.pattern, path); vars && rule.read(caller, *vars))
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
                                   DatabaseTree::valueAt(afterRoot, node), node.size() == path.size(), beforeRoot};
        if (rule.write(context))
            return true;
    }
    return false;
}
