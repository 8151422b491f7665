#include "social_rules.h"

#include "database_keys.h"
#include "database_tree.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace SocialRules {
namespace {

constexpr int kHoldDays = 30;

QString var(const DatabaseRules::WriteContext &w, const char *name)
{
    return w.vars.value(QString::fromLatin1(name));
}

QString textAt(const QJsonValue &value, const char *key)
{
    return value.toObject().value(QString::fromLatin1(key)).toString();
}

bool isCaller(const DatabaseRules::WriteContext &w, const QString &uid)
{
    return w.caller.signedIn && !uid.isEmpty() && uid == w.caller.uid;
}

QJsonValue rootAt(const DatabaseRules::WriteContext &w, const QStringList &path)
{
    return DatabaseTree::valueAt(w.root, path);
}

bool isUsername(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9._]{1,30}$"));
    return pattern.match(name).hasMatch() && !name.startsWith(u'.') && !name.endsWith(u'.')
        && !name.contains(QStringLiteral(".."));
}

// Whether a name hold still keeps its name from being claimed: for 30 days
// from its time, the server's; a hold whose time can't be read keeps nothing.
bool holdKeeps(const QJsonValue &hold)
{
    const QDateTime at = QDateTime::fromString(textAt(hold, "releasedAt"), Qt::ISODate);
    return at.isValid() && at.addDays(kHoldDays) > QDateTime::currentDateTimeUtc();
}

// A whole number stored at a counter; anything else counts as nothing.
qint64 counterValue(const QJsonValue &value)
{
    if (!value.isDouble() || std::trunc(value.toDouble()) != value.toDouble())
        return 0;
    return value.toInteger();
}

// The client's block list fails open when it can't be read, so the server
// is what keeps a blocked user's requests and notices out.
bool hasBlocked(const DatabaseRules::WriteContext &w, const QString &blocker, const QString &target)
{
    return !rootAt(w, blockPath(blocker, target)).isNull();
}

} // namespace

QStringList blockPath(const QString &blocker, const QString &target)
{
    return {QStringLiteral("backend"), QStringLiteral("blocks"), DatabaseKeys::safeKey(blocker), target};
}

bool usernameWrite(const DatabaseRules::WriteContext &w)
{
    const QString name = var(w, "$name");
    if (!isUsername(name))
        return false;
    if (!w.before.isNull())
        return isCaller(w, textAt(w.before, "uid")) && (w.after.isNull() || isCaller(w, textAt(w.after, "uid")));
    // A free name is claimed only in the caller's name, and not while a hold keeps it.
    return !w.after.isNull() && isCaller(w, textAt(w.after, "uid"))
        && !holdKeeps(rootAt(w, {QStringLiteral("released_usernames"), name}));
}

bool releasedUsernameWrite(const DatabaseRules::WriteContext &w)
{
    const QString name = var(w, "$name");
    if (!isUsername(name) || !w.caller.signedIn)
        return false;
    if (w.after.isNull())
        return isCaller(w, textAt(w.before, "previousUid")) || !holdKeeps(w.before);
    // Written whole by the holder giving the name up, while the claim still
    // names them; the time in it is the server's (`stampNameHolds`).
    const QJsonValue claim = rootAt(w, {QStringLiteral("usernames"), name});
    return w.replacesNode && isCaller(w, textAt(w.after, "previousUid")) && isCaller(w, textAt(claim, "uid"));
}

bool stampNameHolds(QList<TreeWrite> &writes, const QDateTime &now)
{
    bool stamped = false;
    for (TreeWrite &write : writes) {
        if (write.path.size() != 2 || write.path.first() != QStringLiteral("released_usernames") || !write.value.isObject())
            continue;
        QJsonObject hold = write.value.toObject();
        hold.insert(QStringLiteral("releasedAt"), now.toUTC().toString(Qt::ISODate));
        write.value = hold;
        stamped = true;
    }
    return stamped;
}

bool incomingRequestWrite(const DatabaseRules::WriteContext &w)
{
    const QString recipient = var(w, "$uid");
    const QString sender = var(w, "$other");
    if (!isCaller(w, sender) || sender == recipient)
        return false;
    return w.after.isNull() || !hasBlocked(w, recipient, sender);
}

bool outgoingRequestWrite(const DatabaseRules::WriteContext &w)
{
    return isCaller(w, var(w, "$other")) && w.after.isNull();
}

bool friendWrite(const DatabaseRules::WriteContext &w)
{
    const QString owner = var(w, "$uid");
    const QString other = var(w, "$other");
    if (!isCaller(w, other))
        return false;
    if (w.after.isNull())
        return true;
    // The owner's own side says they asked: a request in their outbox, which
    // only they write. The caller's inbox is the caller's to fill.
    const QStringList request{QStringLiteral("users"), owner, QStringLiteral("friend_requests"),
                              QStringLiteral("outgoing"), other};
    return !rootAt(w, request).isNull();
}

bool noticeWrite(const DatabaseRules::WriteContext &w)
{
    if (!w.caller.signedIn)
        return false;
    if (w.caller.uid == var(w, "$recipient"))
        return !w.before.isNull();
    const QJsonValue sender = w.after.toObject().value(QStringLiteral("metadata")).toObject().value(QStringLiteral("senderUid"));
    return w.before.isNull() && sender.toString() == w.caller.uid && !hasBlocked(w, var(w, "$recipient"), w.caller.uid);
}

bool counterIncrement(const DatabaseRules::WriteContext &w)
{
    return w.caller.signedIn && w.replacesNode && w.after.isDouble()
        && w.after.toDouble() == double(counterValue(w.before) + 1);
}

} // namespace SocialRules
