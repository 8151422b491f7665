/*
 * Finds the archive a stored pick refers to and words the line that tells the user's role in an
 * archive and its number of events.
 */
#include "app/hub_rules.h"

#include "app/menu_rows.h"
#include "platform/counted_text.h"

namespace HubRules {

std::optional<Archive> pickedArchive(const QList<Archive> &allArchives, const std::optional<QUuid> &selected)
{
    if (!selected)
        return std::nullopt;
    // Returns a copy, so the result stays valid when the list changes.
    for (const Archive &archive : allArchives)
        if (archive.id == *selected)
            return archive;
    return std::nullopt;
}

QString cardDetail(const Archive &archive)
{
    return (archive.isOwner ? QStringLiteral("Owner") : QStringLiteral("Contributor")) + QStringLiteral(" · ") +
           countedText(archive.archiveEvents.size(), QStringLiteral("event"), QStringLiteral("events"));
}

} // namespace HubRules
