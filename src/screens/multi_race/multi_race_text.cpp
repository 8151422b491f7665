/*
 * Decides which races and events take photos and builds the sentences the join sheet shows. The
 * functions keep no state. isTakingPhotos and openEventsLine share openEventCount, so a race kept
 * by the look-up has at least 1 event to show.
 */
#include "screens/multi_race/multi_race_text.h"

#include <algorithm>

namespace MultiRaceText {

bool isOpen(const ArchiveEvent &event)
{
    return !event.submissionsPaused.value_or(false);
}

bool isTakingPhotos(const ArchiveInvite &invite)
{
    return !invite.submissionsPaused.value_or(false) && openEventCount(invite) > 0;
}

int openEventCount(const ArchiveInvite &invite)
{
    // With one event paused, one not paused and one whose flag is unset, the count is 2.
    return int(std::count_if(invite.archiveEvents.cbegin(), invite.archiveEvents.cend(), isOpen));
}

QString raceNoun(const std::optional<QString> &category)
{
    if (category == u"wedding" || category == u"generic")
        return QStringLiteral("event");
    if (category == u"sports")
        return QStringLiteral("game");
    // A missing category also ends here, as an empty optional equals none of the texts above.
    return QStringLiteral("show");
}

QString openEventsLine(const ArchiveInvite &invite)
{
    const int count = openEventCount(invite);
    return QString::number(count) + u' ' + raceNoun(invite.category) + (count == 1 ? QString() : QStringLiteral("s"));
}

QString foundTitle(const QList<ArchiveInvite> &found)
{
    // first() needs an element, so an empty list takes the plural sentence instead.
    if (found.size() == 1)
        return QStringLiteral("Join ") + found.first().archiveName;
    return QStringLiteral("You're contributing to %1 races at once").arg(found.size());
}

QString skippedRacesText(int count)
{
    if (count == 1)
        return QStringLiteral("1 race on your list isn't taking photos right now, so it was left out.");
    return QStringLiteral("%1 races on your list aren't taking photos right now, so they were left out.").arg(count);
}

QString leftOutLine(const QString &code, const QString &archiveName, const QString &reason)
{
    return (archiveName.isEmpty() ? code : archiveName) + QStringLiteral(": ") + reason;
}

QStringList joinCodes(const std::optional<QString> &mainCode, const QStringList &alsoCodes)
{
    QStringList codes;
    if (mainCode && !mainCode->isEmpty())
        codes.append(*mainCode);
    // The growing list is searched, so repeats among the further codes go too: "A1" with "B2",
    // "A1", "B2" gives "A1", "B2". The comparison is case-sensitive, so "a1" would stay beside
    // "A1".
    for (const QString &code : alsoCodes)
        if (!codes.contains(code))
            codes.append(code);
    return codes;
}

} // namespace MultiRaceText
