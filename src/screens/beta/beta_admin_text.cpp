/*
 * Puts together the words of the administrators' screen: headers, badges, counts and the notes
 * that follow an action. Each function works out its result from its arguments and keeps no state,
 * so they can be called in any order. The fields of a seat request are read from its JSON record,
 * and a value that can't be used gives way to a fallback instead of an error.
 */
#include "screens/beta/beta_admin_text.h"

#include "gates/gate_records.h"

#include <limits>

namespace BetaAdminText {

QString switchLabel(bool enabled)
{
    return enabled ? QStringLiteral("Beta is LIVE for everyone") : QStringLiteral("Beta is PAUSED for everyone");
}

QString pendingHeader(std::optional<qsizetype> count)
{
    const QString title = QStringLiteral("Pending Requests");
    // The test is for a count being there, not for its value: a count of 0 still gives "Pending
    // Requests (0)", while no count gives the bare title.
    return count ? title + QStringLiteral(" (%1)").arg(*count) : title;
}

QString seatHeader(std::optional<qsizetype> count)
{
    const QString title = QStringLiteral("Seat Requests");
    return count ? title + QStringLiteral(" (%1)").arg(*count) : title;
}

QString sourceBadge(const std::optional<QString> &source)
{
    // A source that isn't set never equals "web", so it gets the app badge, as does "Web" with a
    // capital.
    return source == u"web" ? QStringLiteral("🌐 web") : QStringLiteral("📱 app");
}

QString instagramHandle(const std::optional<QString> &instagram)
{
    // Without the check for an empty text, an empty handle would come out as a lone "@".
    if (!instagram || instagram->isEmpty())
        return {};
    return instagram->startsWith(u'@') ? *instagram : u'@' + *instagram;
}

QString phoneText(const std::optional<QString> &phone)
{
    return phone.value_or(QString());
}

QString seatTitle(const SeatRequests::Request &request)
{
    const QJsonValue name = request.record.value(QStringLiteral("archiveName"));
    // Only a missing name or one of another type falls back to the key; an empty string counts as
    // a name.
    return name.isString() ? name.toString() : request.key;
}

QString seatOwner(const SeatRequests::Request &request)
{
    return request.record.value(QStringLiteral("ownerEmail")).toString();
}

qint64 seatContributors(const SeatRequests::Request &request)
{
    return GateRecords::wholeNumber(request.record.value(QStringLiteral("contributors"))).value_or(0);
}

qint64 seatCap(const SeatRequests::Request &request)
{
    return GateRecords::wholeNumber(request.record.value(QStringLiteral("currentCap"))).value_or(10);
}

QString seatCounts(const SeatRequests::Request &request)
{
    return QStringLiteral("%1 contributors · cap %2").arg(seatContributors(request)).arg(seatCap(request));
}

QString capStepLabel(qint64 step)
{
    return u'+' + QString::number(step);
}

std::optional<qint64> raisedCap(qint64 cap, qint64 step)
{
    qint64 raised = 0;
    // Signed overflow is undefined in C++, so the builtin adds and reports it instead:
    // 9223372036854775800 plus 10 exceeds the 64-bit maximum and gives nothing, 10 plus 25 gives
    // 35.
    if (__builtin_add_overflow(cap, step, &raised))
        return std::nullopt;
    return raised;
}

bool canAdd(const QString &text, bool working)
{
    return text.contains(u'@') && !working;
}

QString approvedNote(const QString &email)
{
    return QStringLiteral("✅ %1 approved — they can create archives now").arg(email);
}

QString approveFailedNote(const QString &email)
{
    return QStringLiteral("Couldn't approve %1 — nothing was changed. Try again.").arg(email);
}

QString approvedStillListedNote(const QString &email)
{
    return QStringLiteral("%1 can create archives now, but their request couldn't be removed. Dismiss it to clear it.")
        .arg(email);
}

QString addedNote(const QString &typed)
{
    return QStringLiteral("✅ %1 can now create archives").arg(typed.toLower());
}

QString addFailedNote(const QString &typed)
{
    return QStringLiteral("Couldn't add %1 — try again.").arg(typed.trimmed());
}

QString removedNote(const QString &email)
{
    return QStringLiteral("Removed ") + email;
}

QString removeFailedNote(const QString &email)
{
    return QStringLiteral("Couldn't remove %1 — try again.").arg(email);
}

QString capRaisedNote(qint64 cap)
{
    return QStringLiteral("✅ Cap raised to ") + QString::number(cap);
}

QString capFailedNote(const QString &title)
{
    return QStringLiteral("Couldn't raise the cap of %1 — the request stays. Try again.").arg(title);
}

QString capRaisedStillListedNote(qint64 cap)
{
    return QStringLiteral("Cap raised to %1, but the request couldn't be removed. Dismiss it to clear it.").arg(cap);
}

QString dismissFailedNote()
{
    return QStringLiteral("Couldn't dismiss the request — try again.");
}

QString switchFailedNote(bool stillEnabled)
{
    // The argument is the state that remains, not the one that was asked for.
    return QStringLiteral("Couldn't flip the switch — the beta is still %1.")
        .arg(stillEnabled ? QStringLiteral("LIVE") : QStringLiteral("PAUSED"));
}

} // namespace BetaAdminText
