/*
 * Checks how a searched event becomes the show that is sent. An archive event with the same UUID
 * supplies the whole show; without an archive or a match, the show is built from the searched
 * event's own fields. The two helpers use different names and venues, so a comparison tells which
 * source was used.
 */
#include "send/send_shows.h"

#include <gtest/gtest.h>

namespace {
ArchiveEvent archiveEvent(const char *id, const char *name)
{
    ArchiveEvent event;
    event.id = QUuid::fromString(QString::fromUtf8(id));
    event.eventName = QString::fromUtf8(name);
    event.venue = QStringLiteral("Hall");
    event.date = QDateTime(QDate(2024, 8, 1), QTime(0, 0), Qt::UTC);
    AreaPayload area;
    area.label = QStringLiteral("Park");
    event.area = area;
    return event;
}

MacEvent searchedEvent(const char *id)
{
    // No date is set, and the check for second 0 of 1970 relies on that.
    MacEvent event;
    event.id = QString::fromUtf8(id);
    event.name = QStringLiteral("Searched");
    event.venue = QStringLiteral("Field");
    event.latitude = 40.5;
    event.longitude = -74;
    event.radiusKm = 2;
    event.paused = true;
    return event;
}
} // namespace

TEST(SendShows, StableUuidFoldsTheTextIntoSixteenBytes)
{
    // The text fills the UUID from the left: a, b and c are 0x61, 0x62 and 0x63, and the bytes
    // after them stay zero.
    EXPECT_EQ(SendShows::stableUuid(QStringLiteral("abc")), QUuid::fromString(u"61626300-0000-0000-0000-000000000000"));
    // The seventeenth byte folds onto the first: 0x41 × 31 + 0x51 wraps to 0x30.
    EXPECT_EQ(SendShows::stableUuid(QStringLiteral("ABCDEFGHIJKLMNOPQ")),
              QUuid::fromString(u"30424344-4546-4748-494A-4B4C4D4E4F50"));
    EXPECT_EQ(SendShows::stableUuid(QString()), QUuid());
}

TEST(SendShows, TheArchivesOwnEventWhenItKnowsIt)
{
    Archive archive;
    // Two entries share an id, so the test also settles that the first match wins.
    archive.archiveEvents = {archiveEvent("6f1c2a9e-0000-4000-8000-000000000001", "First"),
                             archiveEvent("6f1c2a9e-0000-4000-8000-000000000001", "Repeated"),
                             archiveEvent("6f1c2a9e-0000-4000-8000-000000000002", "Other")};
    const SendShows shows(&archive);

    // Upper-case digits must find the lower-case archive id: ids are matched as UUIDs, not as
    // text.
    const ConcertShow show = shows.showFor(searchedEvent("6F1C2A9E-0000-4000-8000-000000000001"));
    EXPECT_EQ(show, archive.archiveEvents[0].asConcertShow());
    EXPECT_EQ(show.eventName, QStringLiteral("First"));
    ASSERT_TRUE(show.area);
    EXPECT_EQ(show.area->label, QStringLiteral("Park"));
}

TEST(SendShows, BuiltFromTheSearchedEventOtherwise)
{
    Archive archive;
    archive.archiveEvents = {archiveEvent("6f1c2a9e-0000-4000-8000-000000000001", "First")};
    struct Case {
        const char *id;
        const Archive *archive;
        QUuid expectedId;
    };
    // Three ways past the archive: a UUID it lacks (last digit f, not 1), no archive at all, and
    // an id that doesn't parse as a UUID and is folded instead.
    const Case cases[] = {
        {"6F1C2A9E-0000-4000-8000-00000000000F", &archive, QUuid::fromString(u"6f1c2a9e-0000-4000-8000-00000000000f")},
        {"6F1C2A9E-0000-4000-8000-000000000001", nullptr, QUuid::fromString(u"6f1c2a9e-0000-4000-8000-000000000001")},
        {"legacy-7", &archive, SendShows::stableUuid(QStringLiteral("legacy-7"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const ConcertShow show = SendShows(c.archive).showFor(searchedEvent(c.id));
        EXPECT_EQ(show.id, c.expectedId);
        EXPECT_EQ(show.eventName, QStringLiteral("Searched"));
        EXPECT_EQ(show.venue, QStringLiteral("Field"));
        EXPECT_EQ(show.latitude, 40.5);
        EXPECT_EQ(show.radiusKm, 2);
        EXPECT_TRUE(show.isEnabled);
        EXPECT_FALSE(show.area);
        EXPECT_FALSE(show.archiveId);
        // An undated event's show is dated at the start of 1970.
        EXPECT_EQ(show.date.toSecsSinceEpoch(), 0);
    }
}
