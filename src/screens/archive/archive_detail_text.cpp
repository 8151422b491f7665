/*
 * Supplies the detail screen's wording, symbols and event rows, and the fields written to an
 * invite record on deletion. Everything is worked out from the arguments alone; even the time of a
 * retirement is passed in.
 */
#include "screens/archive/archive_detail_text.h"

#include "kit/year_list_row.h"
#include "model/invite_time_text.h"

namespace ArchiveDetailText {

QString ownerLine(const Archive &archive)
{
    return archive.isOwner ? QStringLiteral("You own this archive") : QStringLiteral("Owned by ") + archive.ownerEmail;
}

std::optional<QString> festivalLine(const Archive &archive)
{
    // A missing name and an empty one are treated alike, so the caller has one case to test for.
    if (!archive.festivalName || archive.festivalName->isEmpty())
        return std::nullopt;
    return archive.festivalName;
}

QString headerSymbol(bool owner)
{
    return owner ? QStringLiteral("folder.circle.fill") : QStringLiteral("shared.with.you");
}

QString roleBadge(bool owner)
{
    return owner ? QStringLiteral("Owner") : QStringLiteral("Contributor");
}

QString roleSymbol(bool owner)
{
    return owner ? QStringLiteral("crown.fill") : QStringLiteral("person.fill");
}

QString scanCaption(qsizetype eventCount)
{
    // The first `arg` fills %1 and the second %2: 1 gives "1 event", while 0 and 3 give "0 events"
    // and "3 events".
    return QStringLiteral("Searches this computer for photos of this archive's %1 event%2 and uploads matches here.")
        .arg(eventCount)
        .arg(eventCount == 1 ? QString() : QStringLiteral("s"));
}

QString contributorsCan(ContributorPermission permission)
{
    return contributorPermissionText(permission);
}

QString deleteMessage(const QString &archiveName)
{
    // Joined with + and not `arg`, so a name containing "%1" appears as typed.
    return QStringLiteral("Delete \u201C") + archiveName
        + QStringLiteral("\u201D? Contributors can no longer join it or upload to it. Photos already delivered stay "
                         "in your Google Drive and Google Photos.");
}

QJsonObject retirePatch(const QDateTime &now)
{
    return {{QStringLiteral("status"), QStringLiteral("retired")},
            {QStringLiteral("retiredAt"), InviteTimeText::format(now)}};
}

YearListRow eventRow(const ArchiveEvent &event)
{
    YearListRow row;
    row.id = event.id.toString(QUuid::WithoutBraces);
    // A named event shows its name as the title and the venue below. Without a name the venue
    // moves up to the title and its own line stays empty, so it is not shown twice.
    const bool named = !event.eventName.isEmpty();
    row.title = named ? event.eventName : event.venue;
    row.venue = named ? event.venue : QString();
    row.detail = event.dateText();
    // An all-time event has no single day, so the row's date is left at its default.
    if (!event.allTime)
        row.date = event.date;
    return row;
}

} // namespace ArchiveDetailText
