#pragma once

#include "model/archive_invite.h"
#include "model/archive.h"

#include <QDateTime>
#include <QUuid>

// Small builders for archive and event fixtures.
namespace Fixtures {

inline QDateTime utc(int year, int month, int day, int hour = 12)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

// A deterministic identifier from a small number, easy to read in failures.
inline QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline ArchiveEvent event(int id, const char *name, const char *venue, QDateTime date = utc(2025, 6, 1),
                          bool idFromRecord = false)
{
    ArchiveEvent e;
    e.id = uuid(id);
    e.eventName = QString::fromUtf8(name);
    e.venue = QString::fromUtf8(venue);
    e.latitude = 40.0;
    e.longitude = -73.0;
    e.radiusKm = 1.0;
    e.date = std::move(date);
    e.idFromRecord = idFromRecord;
    return e;
}

inline Archive archive(int id, bool isOwner, const char *inviteCode, const char *driveFolderId = "folder")
{
    Archive a;
    a.id = uuid(id);
    a.name = QStringLiteral("Archive %1").arg(id);
    a.ownerEmail = QStringLiteral("owner@example.com");
    a.driveFolderId = QString::fromUtf8(driveFolderId);
    a.isOwner = isOwner;
    if (inviteCode)
        a.inviteCode = QString::fromUtf8(inviteCode);
    return a;
}

// An invite record named "From <code>" that lets contributors add events.
inline ArchiveInvite invite(const char *code, const char *driveFolderId, const char *ownerEmail = "owner@example.com")
{
    ArchiveInvite i;
    i.code = QString::fromUtf8(code);
    i.archiveName = QStringLiteral("From ") + i.code;
    i.ownerEmail = QString::fromUtf8(ownerEmail);
    i.driveFolderId = QString::fromUtf8(driveFolderId);
    i.contributorPermission = ContributorPermission::canAddEvents;
    return i;
}

inline QStringList names(const QList<Archive> &archives)
{
    QStringList out;
    for (const Archive &a : archives)
        out.append(a.name);
    return out;
}

} // namespace Fixtures
