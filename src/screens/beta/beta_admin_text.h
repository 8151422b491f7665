#pragma once

#include "gates/beta_gate.h"
#include "gates/seat_requests.h"

#include <QString>

#include <optional>

// The words of the administrators' screen and the small rules behind them.
namespace BetaAdminText {

inline const QString title = QStringLiteral("Beta Access");
inline const QString done = QStringLiteral("Done");
inline const QString switchHeader = QStringLiteral("Beta Kill Switch");
inline const QString switchExplanation =
    QStringLiteral("Off = every copy of the app shows a 'paused' screen at next launch. Flip back anytime.");
inline const QString pauseQuestion = QStringLiteral("Pause Loomvale for everyone?");
inline const QString pauseMessage =
    QStringLiteral("Every other copy of Loomvale shows the paused screen from its next start, until you switch the "
                   "beta back on.");
inline const QString pause = QStringLiteral("Pause");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString allowListHeader = QStringLiteral("Who Can Create Archives");
inline const QString allowListExplanation =
    QStringLiteral("Fans can always join and contribute. Only these emails (plus you) can create archives.");
inline const QString allowListEmpty = QStringLiteral("No emails yet — only admins can create archives.");
inline const QString emailPlaceholder = QStringLiteral("name@example.com");
inline const QString add = QStringLiteral("Add");
inline const QString approve = QStringLiteral("Approve");
inline const QString loading = QStringLiteral("Loading…");
inline const QString switchUnread = QStringLiteral("Couldn't read the switch — open this page again to retry.");
inline const QString requestsUnread = QStringLiteral("Couldn't read the requests — open this page again to retry.");
inline const QString listUnread = QStringLiteral("Couldn't read the list — open this page again to retry.");

QString switchLabel(bool enabled);
// The request cards' headers, with the count once the requests were read.
QString pendingHeader(std::optional<qsizetype> count);
QString seatHeader(std::optional<qsizetype> count);

// "🌐 web" only for requests from the web site; everything else came from an app.
QString sourceBadge(const std::optional<QString> &source);
// The handle with one "@" in front; empty when there is none.
QString instagramHandle(const std::optional<QString> &instagram);
QString phoneText(const std::optional<QString> &phone);

// A seat request's members, with the fallbacks of a member that is missing
// or of another type.
QString seatTitle(const SeatRequests::Request &request);
QString seatOwner(const SeatRequests::Request &request);
qint64 seatContributors(const SeatRequests::Request &request);
qint64 seatCap(const SeatRequests::Request &request);
// "7 contributors · cap 10"
QString seatCounts(const SeatRequests::Request &request);
// The raises offered on a seat request's row.
inline constexpr qint64 capSteps[] = {10, 25, 50};
QString capStepLabel(qint64 step);
// The cap raised by `step`; nothing when that doesn't fit in 64 bits.
std::optional<qint64> raisedCap(qint64 cap, qint64 step);

// "Add" runs for a text with an at sign while no addition is under way.
bool canAdd(const QString &text, bool working);

QString approvedNote(const QString &email);
QString approveFailedNote(const QString &email);
QString approvedStillListedNote(const QString &email);
QString addedNote(const QString &typed);
QString addFailedNote(const QString &typed);
QString removedNote(const QString &email);
QString removeFailedNote(const QString &email);
QString capRaisedNote(qint64 cap);
QString capFailedNote(const QString &title);
QString capRaisedStillListedNote(qint64 cap);
QString dismissFailedNote();
QString switchFailedNote(bool stillEnabled);

} // namespace BetaAdminText
