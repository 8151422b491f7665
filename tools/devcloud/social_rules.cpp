#include "social_rules.h"

#include "credential_store.h"
#include "database_keys.h"
#include "database_tree.h"
#include "upload_gates.h"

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

bool eitherBlocked(const DatabaseRules::WriteContext &w, const QString &one, const QString &other)
{
    return hasBlocked(w, one, other) || hasBlocked(w, other, one);
}

// The invite record of the archive the code names, when the code can name one.
std::optional<QJsonObject> archiveOfCode(const DatabaseRules::WriteContext &w, const QString &code)
{
    if (!DatabaseKeys::isValid(code))
        return std::nullopt;
    const QJsonValue record = rootAt(w, {QStringLiteral("invites"), code});
    return record.isObject() ? std::optional(record.toObject()) : std::nullopt;
}

bool ownsArchive(const DatabaseRules::WriteContext &w, const std::optional<QJsonObject> &record)
{
    return record && sameEmail(textAt(*record, "ownerEmail"), w.caller.email);
}

// A notice asks its recipient to send photos into the archives it names, so
// it names only archives whose photos its sender has a say in: an invitation
// only the sender's own archive, a tag the sender's own archives and those
// they already send photos to (where they hold a seat).
bool namesOnlySendersArchives(const DatabaseRules::WriteContext &w, const QJsonObject &metadata)
{
    const QString invited = metadata.value(QStringLiteral("archiveInviteCode")).toString();
    if (!invited.isEmpty() && !ownsArchive(w, archiveOfCode(w, invited)))
        return false;
    const QStringList linked =
        metadata.value(QStringLiteral("linkedArchiveCodes")).toString().split(u',', Qt::SkipEmptyParts);
    return std::all_of(linked.begin(), linked.end(), [&w](const QString &code) {
        const auto record = archiveOfCode(w, code);
        if (ownsArchive(w, record))
            return true;
        const QString folder = record ? textAt(*record, "driveFolderId") : QString();
        return !folder.isEmpty()
            && UploadGates::holdsSeat(w.root, DatabaseKeys::safeKey(folder), w.caller.email);
    });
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
    return !rootAt(w, request).isNull() && !eitherBlocked(w, owner, other);
}

bool noticeWrite(const DatabaseRules::WriteContext &w)
{
    if (!w.caller.signedIn)
        return false;
    if (w.caller.uid == var(w, "$recipient"))
        return !w.before.isNull();
    const QJsonObject metadata = w.after.toObject().value(QStringLiteral("metadata")).toObject();
    return w.before.isNull() && metadata.value(QStringLiteral("senderUid")).toString() == w.caller.uid
        && !hasBlocked(w, var(w, "$recipient"), w.caller.uid) && namesOnlySendersArchives(w, metadata);
}

bool counterIncrement(const DatabaseRules::WriteContext &w)
{
    return w.caller.signedIn && w.replacesNode && w.after.isDouble()
        && w.after.toDouble() == double(counterValue(w.before) + 1);
}

} // namespace SocialRules
