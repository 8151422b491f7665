/*
 * Compares the category exactly, upper and lower case included; a missing category equals none of
 * the words and reaches the last return.
 */
#include "upload/thank_you_heading.h"

QString thankYouHeading(const std::optional<QString> &category)
{
    if (category == QStringLiteral("wedding"))
        return QStringLiteral("HOST");
    if (category == QStringLiteral("sports"))
        return QStringLiteral("TEAM");
    if (category == QStringLiteral("generic"))
        return QStringLiteral("ORGANIZER");
    return QStringLiteral("ARTIST");
}
