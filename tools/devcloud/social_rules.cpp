#include "social_rules.h"

#include "database_tree.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace SocialRules {
namespace {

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

// A whole number stored at a counter; anything else counts as nothing.
qint64 counterValue(const QJsonValue &value)
{
    if (!value.isDouble() || std::trunc(value.toDouble()) != value.toDouble())
        return 0;
    return value.toInteger();
}

} // namespace

bool usernameWrite(const DatabaseRules::WriteContext &w)
{
    if (!isUsername(var(w, "$name")))
        return false;
    const bool heldByOther = !w.before.isNull() && !isCaller(w, textAt(w.before, "uid"));
    if (heldByOther)
        return false;
    return w.after.isNull() || isCaller(w, textAt(w.after, "uid"));
}

bool releasedUsernameWrite(const DatabaseRules::WriteContext &w)
{
    const QString name = var(w, "$name");
    if (!isUsername(name) || !w.caller.signedIn)
        return false;
    if (w.after.isNull()) {
        if (isCaller(w, textAt(w.before, "previousUid")))
            return true;
        const QDateTime at = QDateTime::fromString(textAt(w.before, "releasedAt"), Qt::ISODate);
        return at.isValid() && at.addDays(30) <= QDateTime::currentDateTimeUtc();
    }
    const QJsonValue claim = rootAt(w, {QStringLiteral("usernames"), name});
    return isCaller(w, textAt(w.after, "previousUid")) && (claim.isNull() || isCaller(w, textAt(claim, "uid")));
}

bool incomingRequestWrite(const DatabaseRules::WriteContext &w)
{
    return isCaller(w, var(w, "$other")) && var(w, "$other") != var(w, "$uid");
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
    const QStringList request{QStringLiteral("users"), other, QStringLiteral("friend_requests"),
                              QStringLiteral("incoming"), owner};
    return !rootAt(w, request).isNull();
}

bool noticeWrite(const DatabaseRules::WriteContext &w)
{
    if (!w.caller.signedIn)
        return false;
    if (w.caller.uid == var(w, "$recipient"))
        return !w.before.isNull();
    const QJsonValue sender = w.after.toObject().value(QStringLiteral("metadata")).toObject().value(QStringLiteral("senderUid"));
    return w.before.isNull() && sender.toString() == w.caller.uid;
}

bool counterIncrement(const DatabaseRules::WriteContext &w)
{
    return w.caller.signedIn && w.replacesNode && w.after.isDouble()
        && w.after.toDouble() == double(counterValue(w.before) + 1);
}

} // namespace SocialRules
