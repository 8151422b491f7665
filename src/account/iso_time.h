#pragma once

#include <QDateTime>
#include <QString>

// The instants the account records store as text: UTC to the whole second,
// "2026-06-01T12:00:00Z".
inline QString isoTimeText(const QDateTime &instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}
