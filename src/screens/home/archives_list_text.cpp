/*
 * Stateless functions that turn counts, flags and an archive into what the sheet shows.
 */
#include "screens/home/archives_list_text.h"

#include "platform/counted_text.h"
#include "screens/archive/archive_detail_text.h"

namespace ArchivesListText {

Parts parts(qsizetype ownedCount, qsizetype joinedCount)
{
    // Two owned and no joined archives give owned = true, joined = false and empty = false, so the
    // empty card never appears beside a section.
    return {.owned = ownedCount > 0, .joined = joinedCount > 0, .empty = ownedCount == 0 && joinedCount == 0};
}

QString eventCountLine(qsizetype eventCount)
{
    if (eventCount == 0)
        return QStringLiteral("No events linked");
    return countedText(eventCount, QStringLiteral("event"), QStringLiteral("events")) + QStringLiteral(" linked");
}

RowLines rowLines(const Archive &archive)
{
    return {
        .name = archive.name,
        .festival = ArchiveDetailText::festivalLine(archive),
        .eventCount = eventCountLine(archive.archiveEvents.size()),
        .symbol = ArchiveDetailText::headerSymbol(archive.isOwner),
        .badge = ArchiveDetailText::roleBadge(archive.isOwner),
        .owner = archive.isOwner,
    };
}

CreateEntry createEntry(bool signedIn, bool canOpenCreate)
{
    // The sign-in is tested first, so a signed-out user gets the hint even when `canOpenCreate` is
    // false.
    if (!signedIn)
        return CreateEntry::signInHint;
    return canOpenCreate ? CreateEntry::button : CreateEntry::none;
}

} // namespace ArchivesListText
