/*
 * Checks the rules that turn the string metadata of a tag notice into an event, a list of upload
 * destinations and the sentences shown about them. The functions are called directly with
 * hand-built metadata and archives, so no cloud, session or widget takes part. Event parsing is
 * tested from a smallest valid notice that each row changes by a key or two. The destination tests
 * build rows from the linked codes, and the ordering test then passes such rows on together with a
 * set of chosen ids.
 */
#include "screens/multi_race/tag_response_text.h"

#include <gtest/gtest.h>

namespace {

using TagResponseText::Metadata;

// Handed to eventFrom as the moment of the press. It is fixed so that the rows falling back to it
// can compare the date exactly.
const QDateTime kPress(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC);

// Starts from venue, latitude and longitude, the smallest set that still builds an event, and
// applies the changes on top. A null QString removes its key, while any other value, an empty one
// included, is inserted or replaces what was there.
Metadata tagAt(std::initializer_list<std::pair<QString, QString>> changes)
{
    Metadata metadata{{QStringLiteral("eventVenue"), QStringLiteral("Harbour Field")},
                      {QStringLiteral("eventLat"), QStringLiteral("51.5")},
                      {QStringLiteral("eventLon"), QStringLiteral("-0.12")}};
    for (const auto &[key, value] : changes) {
        if (value.isNull())
            metadata.remove(key);
        else
            metadata.insert(key, value);
    }
    return metadata;
}

Archive archiveWith(const QString &name, const QString &code, bool owned)
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = name;
    archive.ownerEmail = name.toLower() + QStringLiteral("@example.com");
    archive.inviteCode = code;
    archive.isOwner = owned;
    return archive;
}

TEST(TagResponseRules, TheEventIsReadFromTheNoticeOrNotAtAll)
{
    // The defaults are what an event gets when the notice doesn't say: a radius of 1.0, the moment
    // of the press and no name. A row spells out a field just where it expects something else.
    struct Case {
        const char *name;
        Metadata metadata;
        bool built;
        double radius = 1.0;
        QDateTime date = kPress;
        QString eventName = {};
    };
    // Optional keys fall back when unreadable, while a bad venue or coordinate means no event at
    // all. 19:00 at +02:00 is expected as 17:00 UTC. "Harbour Night @ Harbour Field" loses its
    // ending because that ending repeats the venue. "51.5 " with its space is refused rather than
    // trimmed, and "inf" is refused although it can be parsed as a number.
    const Case cases[] = {
        {"the fewest keys", tagAt({}), true},
        {"a name with its venue keeps the name",
         tagAt({{QStringLiteral("eventName"), QStringLiteral("Harbour Night @ Harbour Field")}}), true, 1.0, kPress,
         QStringLiteral("Harbour Night")},
        {"radius and date",
         tagAt({{QStringLiteral("eventRadius"), QStringLiteral("2.5")},
                {QStringLiteral("eventDate"), QStringLiteral("2024-05-01T19:00:00+02:00")}}),
         true, 2.5, QDateTime(QDate(2024, 5, 1), QTime(17, 0), Qt::UTC)},
        {"an unreadable radius is a kilometre", tagAt({{QStringLiteral("eventRadius"), QStringLiteral("wide")}}), true},
        {"a date alone is the moment of the press", tagAt({{QStringLiteral("eventDate"), QStringLiteral("2024-05-01")}}),
         true},
        {"no venue", tagAt({{QStringLiteral("eventVenue"), QString()}}), false},
        {"no longitude", tagAt({{QStringLiteral("eventLon"), QString()}}), false},
        {"a latitude with a trailing space", tagAt({{QStringLiteral("eventLat"), QStringLiteral("51.5 ")}}), false},
        {"a latitude that is not finite", tagAt({{QStringLiteral("eventLat"), QStringLiteral("inf")}}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ArchiveEvent> event = TagResponseText::eventFrom(c.metadata, kPress);
        // Stops the whole test on a mismatch, since the checks below dereference the event. A row
        // rightly refused has nothing more to compare and moves on to the next.
        ASSERT_EQ(event.has_value(), c.built);
        if (!event)
            continue;
        EXPECT_EQ(event->venue, QStringLiteral("Harbour Field"));
        EXPECT_DOUBLE_EQ(event->latitude, 51.5);
        EXPECT_DOUBLE_EQ(event->radiusKm, c.radius);
        EXPECT_EQ(event->date, c.date);
        EXPECT_EQ(event->eventName, c.eventName);
        EXPECT_FALSE(event->allTime);
    }
}

TEST(TagResponseRules, LinkedCodesBecomeRowsOfHeldOrNewArchives)
{
    // Two held archives share one code on purpose: they must give a single row, and the owned one
    // has to win it.
    const Archive owned = archiveWith(QStringLiteral("Olga"), QStringLiteral("TAVR-OPEN-0001"), true);
    const Archive joined = archiveWith(QStringLiteral("Jan"), QStringLiteral("TAVR-OPEN-0001"), false);
    const Archive lake = archiveWith(QStringLiteral("Lake"), QStringLiteral("TAVR-LAKE-0002"), false);
    // Split at the commas, the list holds eight pieces. Three are empty, "../admin" is no code,
    // and the last code is spoiled by a leading right-to-left override character. That leaves
    // three rows, in the order of the list.
    const Metadata metadata{
        {QStringLiteral("eventName"), QStringLiteral("Harbour Night")},
        // Empty pieces, another letter case, spaces, and text that is no code.
        {QStringLiteral("linkedArchiveCodes"),
         QStringLiteral(",tavr-lake-0002,, TAVR-OPEN-0001 ,TAVR-NEWS-0003,../admin,\u202eTAVR-EVIL-0004,")},
    };
    const QList<TagResponseText::Destination> rows =
        TagResponseText::destinationsFor(metadata, {owned, joined, lake});

    ASSERT_EQ(rows.size(), 3);
    // The code arrived in lower case, yet the row's id is in capitals, and it finds the held
    // archive by it.
    EXPECT_EQ(rows[0].id, QStringLiteral("TAVR-LAKE-0002"));
    EXPECT_EQ(rows[0].archive, lake);
    EXPECT_EQ(rows[0].subtitle, QStringLiteral("Archive by lake@example.com"));
    EXPECT_EQ(rows[1].archive, owned) << "the owned archive before the joined one";
    EXPECT_FALSE(rows[1].isNew);
    EXPECT_EQ(rows[2].id, QStringLiteral("TAVR-NEWS-0003"));
    EXPECT_TRUE(rows[2].isNew);
    EXPECT_EQ(rows[2].archive, std::nullopt);
    // No held archive has this code, so the row is named after the notice's event. Without an
    // event name the fallback is "Event Archive", as the last check shows.
    EXPECT_EQ(rows[2].name, QStringLiteral("Harbour Night Archive"));
    EXPECT_EQ(rows[2].subtitle, QStringLiteral("Join and share \u2014 click to add"));

    EXPECT_TRUE(TagResponseText::destinationsFor({}, {owned}).isEmpty());
    EXPECT_EQ(TagResponseText::newArchiveName({}), QStringLiteral("Event Archive"));
}

TEST(TagResponseRules, TheChoiceIsOrderedAsShownWithTheOwnDriveLast)
{
    // The codes stand in reverse alphabetical order, so a sorted result would differ from the
    // expected one. QSet keeps no order of its own, so the order has to come from the rows. The
    // own Drive is not among the rows and is added after them.
    const Metadata metadata{{QStringLiteral("linkedArchiveCodes"), QStringLiteral("TAVR-BBBB-0002,TAVR-AAAA-0001")}};
    const QList<TagResponseText::Destination> rows = TagResponseText::destinationsFor(metadata, {});
    const QSet<QString> chosen{TagResponseText::personalDriveId, QStringLiteral("TAVR-AAAA-0001"),
                               QStringLiteral("TAVR-BBBB-0002")};
    EXPECT_EQ(TagResponseText::orderedChoice(rows, chosen),
              (QStringList{QStringLiteral("TAVR-BBBB-0002"), QStringLiteral("TAVR-AAAA-0001"),
                           TagResponseText::personalDriveId}));
}

TEST(TagResponseRules, CountsAreWordedForTheirNumber)
{
    EXPECT_EQ(TagResponseText::foundLine(1), QStringLiteral("1 photo found"));
    EXPECT_EQ(TagResponseText::foundLine(2), QStringLiteral("2 photos found"));
    EXPECT_EQ(TagResponseText::destinationCountLine(1), QStringLiteral("Uploading to 1 destination"));
    // Zero takes the plural; the singular is for exactly one.
    EXPECT_EQ(TagResponseText::destinationCountLine(0), QStringLiteral("Uploading to 0 destinations"));
    // The first number counts from zero and is shown plus one, held at the total: 0 of 3 reads as
    // destination 1, and 3 of 3 stays at 3 instead of becoming 4.
    EXPECT_EQ(TagResponseText::uploadingLine(0, 3), QStringLiteral("Uploading to destination 1 of 3..."));
    EXPECT_EQ(TagResponseText::uploadingLine(3, 3), QStringLiteral("Uploading to destination 3 of 3..."));
    EXPECT_EQ(TagResponseText::sharedLine(1, 1), QStringLiteral("1 photo shared to 1 destination"));
    // Each noun follows its own number, so photos and destinations are worded separately.
    EXPECT_EQ(TagResponseText::sharedLine(4, 2), QStringLiteral("4 photos shared to 2 destinations"));
    // Here the noun follows the total and not the number that arrived: 0 of 1 is still "photo".
    EXPECT_EQ(TagResponseText::partlySentText(0, 1), QStringLiteral("0 of 1 photo arrived"));
}

} // namespace
