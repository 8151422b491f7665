/*
 * Puts upload counts into words and leaves out a kind with none; the plain count matters only when
 * both are zero, so 5, 0, 0 gives "5 files" and 1, 1, 0 gives "1 photo".
 */
#include "upload/upload_summary.h"

#include <QStringList>

namespace {
QString counted(int count, const QString &noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}
} // namespace

QString uploadedSummaryText(int count, int photos, int videos)
{
    QStringList parts;
    if (photos > 0)
        parts.append(counted(photos, QStringLiteral("photo")));
    if (videos > 0)
        parts.append(counted(videos, QStringLiteral("video")));
    if (parts.isEmpty())
        return counted(count, QStringLiteral("file"));
    return parts.join(QStringLiteral(" and "));
}
