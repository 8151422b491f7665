/*
 * Builds the lines of an archive row; an empty festival name counts as none, so the row gets no
 * blank festival line.
 */
#include "screens/home/drive_settings_text.h"

namespace DriveSettingsText {

ArchiveLines archiveLines(const Archive &archive, bool ownedCard)
{
    std::optional<QString> festival;
    if (archive.festivalName && !archive.festivalName->isEmpty())
        festival = archive.festivalName;
    return {archive.name, festival, ownedCard ? QStringLiteral("Owner") : QStringLiteral("by ") + archive.ownerEmail};
}

} // namespace DriveSettingsText
