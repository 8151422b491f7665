#pragma once

#include "../app/root_fixture.h"
#include "screen_probes.h"

#include "invites/mac_archive_store.h"
#include "model/capture_calendar.h"
#include "model/mac_archive.h"
#include "platform/picture_library.h"
#include "platform/user_defaults.h"
#include "support/media_fixtures.h"

#include <QJsonArray>

namespace ArchiveSamples {
using MediaFixtures::venueLat;
using MediaFixtures::venueLon;
inline const QString code = QStringLiteral("TAVR-HARB-2024");
inline const QString codePath = QStringLiteral("/invites/TAVR-HARB-2024.json");

inline QJsonObject storedEvent(const QString &id, const QString &name, const char *dateIso, bool enabled = true,
                        bool paused = false)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("venue"), QStringLiteral("Pier 40")},
                       {QStringLiteral("latitude"), venueLat},
                       {QStringLiteral("longitude"), venueLon},
                       {QStringLiteral("radiusKm"), 1},
                       {QStringLiteral("dateISO"), QLatin1String(dateIso)},
                       {QStringLiteral("allTime"), false},
                       {QStringLiteral("isEnabled"), enabled},
                       {QStringLiteral("submissionsPaused"), paused}};
}

inline MacEvent copyEvent(const QString &id, int day, bool paused = false)
{
    MacEvent event;
    event.id = id;
    event.name = id;
    event.venue = QStringLiteral("Pier 40");
    event.date = CaptureCalendar::instant(2024, 6, day, 0, 0, 0);
    event.latitude = venueLat;
    event.longitude = venueLon;
    event.radiusKm = 1;
    event.paused = paused;
    return event;
}

// The archive as this computer holds it: two events, one of them paused.
inline MacArchive archiveCopy(bool owner, std::optional<QString> inviteCode = code)
{
    MacArchive archive;
    archive.id = QStringLiteral("5B0C1E2D-3F4A-4B5C-8D6E-7F8091A2B3C4");
    archive.name = QStringLiteral("Harbour Lights");
    archive.ownerEmail = owner ? QStringLiteral("demo@loomvale.test") : QStringLiteral("host@loomvale.test");
    archive.inviteCode = inviteCode;
    archive.isOwner = owner;
    archive.events = {copyEvent(QStringLiteral("COPY-NEW"), 9), copyEvent(QStringLiteral("COPY-PAUSED"), 8, true)};
    return archive;
}

// A camera JPEG taken on June `day` 2024 at `time`, at the venue.
inline QByteArray photoAtVenue(int day, const char *time)
{
    MediaFixtures::ExifTags tags{
        {"Exif.Photo.DateTimeOriginal",
         QStringLiteral("2024:06:%1 %2").arg(day, 2, 10, QLatin1Char('0')).arg(QLatin1String(time)).toStdString()},
    };
    tags.append(MediaFixtures::gpsTags(venueLat, venueLon));
    return MediaFixtures::withExif(MediaFixtures::tinyJpeg(), tags);
}
} // namespace ArchiveSamples

// A composition root over the stand-in with an empty picture library of its
// own, so the machine's own pictures never take part, and the archive
// "Harbour Lights" as the stand-in's invite record can hold it.
class ArchiveScreenFixture : public RootFixture {
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        defaults.defaults().setString(PictureLibrary::folderKey, library.path());
        makeRoot();
    }

    static void seedRecord(const QString &ownerEmail, const QJsonArray &events, bool archivePaused = false)
    {
        using ArchiveSamples::code;
        cloud->seed(QJsonObject{
            {QStringLiteral("invites"),
             QJsonObject{{code, QJsonObject{{QStringLiteral("code"), code},
                                            {QStringLiteral("archiveName"), QStringLiteral("Harbour Lights")},
                                            {QStringLiteral("ownerEmail"), ownerEmail},
                                            {QStringLiteral("driveFolderId"), QStringLiteral("harbour-folder")},
                                            {QStringLiteral("submissionsPaused"), archivePaused},
                                            {QStringLiteral("events"), events}}}}}});
    }

    static int requestCount(const QString &path)
    {
        int count = 0;
        for (const QJsonValue &request : cloud->requests())
            count += request[QStringLiteral("path")].toString() == path;
        return count;
    }

    // One more round trip through the same client: an answer sent before it
    // has been handled by the time it comes back.
    void flushReplies() { runTask(root->archiveStore().events(QStringLiteral("TAVR-NONE-0000"))); }

    TempDir library;
};
