// The editor's rules for tagged friends, their notices, the group archive's
// prefill and the race days a course save adds.
#include "model/app_calendar.h"
#include "screens/event_editor/event_race_days.h"
#include "screens/event_editor/event_tag_rules.h"

#include <gtest/gtest.h>

namespace {

FriendRecord friendRecord(const char *uid, const char *name)
{
    return {QString::fromLatin1(uid), QString::fromLatin1(name), QString::fromLatin1(name) + QStringLiteral("@mail.test"),
            QStringLiteral("2026-01-01T00:00:00Z")};
}

// Each call makes a fresh id, so two race days with the same course and date still differ by id.
// The race day test relies on this to tell which of two equal days was kept.
ConcertShow raceDay(const char *course, QDate day)
{
    ConcertShow show;
    show.id = QUuid::createUuid();
    show.fromCourse = QString::fromLatin1(course);
    // The time is set in the app calendar's zone, so the day passed in stays the same calendar day
    // there, whatever zone the machine runs in.
    show.date = QDateTime(day, QTime(7, 30), appCalendar().timeZone);
    return show;
}

} // namespace

TEST(EventTagRules, TagsAreAddedOncePerUserInThePickersOrderAndRemovedByUser)
{
    const QList<TaggedFriend> start = EventTagRules::withAdded({}, {friendRecord("u-ann", "ann")});
    // Ann is tagged already and is offered again between two new friends. She keeps her first
    // place and gains no second entry, and the new ones follow in the order given: ann, cal, bob.
    const QList<TaggedFriend> added = EventTagRules::withAdded(
        start, {friendRecord("u-cal", "cal"), friendRecord("u-ann", "ann"), friendRecord("u-bob", "bob")});
    QStringList uids;
    for (const TaggedFriend &tag : added)
        uids << tag.uid;
    EXPECT_EQ(uids, (QStringList{QStringLiteral("u-ann"), QStringLiteral("u-cal"), QStringLiteral("u-bob")}));
    EXPECT_EQ(added.first(), (TaggedFriend{QStringLiteral("u-ann"), QStringLiteral("ann"), QStringLiteral("ann@mail.test")}));

    // The entry at index 1 is cal; ann and bob remain, in their old order.
    const QList<TaggedFriend> removed = EventTagRules::withoutTag(added, added.at(1));
    EXPECT_EQ(removed, (QList<TaggedFriend>{added.at(0), added.at(2)}));
}

TEST(EventTagRules, NumbersAreWrittenShortestWithAWholeNumberKeepingItsPoint)
{
    // The last case pins "shortest": 0.1 + 0.2 is not the double nearest to 0.3, so it takes all
    // 17 digits to read back as the same value. The cases 1.0 and 0 check that a whole number
    // still ends in ".0".
    const struct {
        double value;
        const char *text;
    } cases[] = {{1.0, "1.0"}, {0.5, "0.5"}, {-12.25, "-12.25"}, {40.7505, "40.7505"}, {-73.9934, "-73.9934"},
                 {0, "0.0"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto &c : cases)
        EXPECT_EQ(EventTagRules::numberText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(EventTagRules, TheSenderAndTheEventAreNamedByWhatIsThere)
{
    EXPECT_EQ(EventTagRules::senderName(QStringLiteral("olga"), QStringLiteral("o@mail.test")), u"olga");
    // An empty username counts as missing, just as nullopt does: the e-mail comes next, and
    // "Someone" stands in when there is neither.
    EXPECT_EQ(EventTagRules::senderName(QString(), QStringLiteral("o@mail.test")), u"o@mail.test");
    EXPECT_EQ(EventTagRules::senderName(std::nullopt, std::nullopt), u"Someone");
    EXPECT_EQ(EventTagRules::eventLabel(QStringLiteral("Knicks"), QStringLiteral("Madison Square Garden")), u"Knicks @ Madison Square Garden");
    EXPECT_EQ(EventTagRules::eventLabel(QString(), QStringLiteral("Madison Square Garden")), u"Madison Square Garden");
}

TEST(EventTagRules, TheNoticeNamesTheSavedEventAndTheArchivesHoldingIt)
{
    ConcertShow saved;
    // The id holds a hex letter, so the expected metadata can show that it is written in upper
    // case without braces; QUuid::toString alone writes lower case.
    saved.id = QUuid::fromString(QStringLiteral("{5E000000-0000-4000-8000-00000000000A}"));
    saved.eventName = QStringLiteral("Knicks");
    saved.venue = QStringLiteral("Madison Square Garden");
    saved.date = QDateTime(QDate(2026, 10, 20), QTime(23, 30), Qt::UTC);
    saved.latitude = 40.7505;
    saved.longitude = -73.9934;
    saved.radiusKm = 0.3; // a drawn area's own radius; the notice carries the form's

    // An archive's code is listed only if it has a code and also holds the event. Of the four,
    // "other" lacks the event and "uncoded" lacks a code, which leaves 0001 and 0003, joined by a
    // comma without a space.
    Archive holding, other, uncoded;
    holding.inviteCode = QStringLiteral("TAVR-AAAA-0001");
    holding.eventIds = {saved.id};
    other.inviteCode = QStringLiteral("TAVR-BBBB-0002");
    uncoded.eventIds = {saved.id};
    Archive second = holding;
    second.inviteCode = QStringLiteral("TAVR-CCCC-0003");
    const QString codes = EventTagRules::linkedArchiveCodes({holding, other, uncoded, second}, saved.id);
    EXPECT_EQ(codes, u"TAVR-AAAA-0001,TAVR-CCCC-0003");

    const NotificationEntry notice =
        EventTagRules::tagNotice({QStringLiteral("u-ann"), QStringLiteral("ann"), QStringLiteral("ann@mail.test")}, saved, 1.0, codes,
                                 {QStringLiteral("u-olga"), QStringLiteral("olga")}, QDateTime(QDate(2026, 12, 18), QTime(6, 0), Qt::UTC));
    EXPECT_EQ(notice.type, NotificationType::friendTagged);
    EXPECT_EQ(notice.recipientUid, u"u-ann");
    EXPECT_EQ(notice.message, u"olga tagged you at Knicks @ Madison Square Garden");
    EXPECT_EQ(notice.createdAt, u"2026-12-18T06:00:00Z");
    EXPECT_EQ(notice.status, NotificationStatus::unread);
    // The notice's id is not known beforehand, so only its form is checked: it has no lower-case
    // letters.
    EXPECT_EQ(notice.id, notice.id.toUpper());
    // The whole map is compared, so an extra key fails the test just as a missing or changed one
    // does.
    const QHash<QString, QString> expected{
        {QStringLiteral("eventId"), QStringLiteral("5E000000-0000-4000-8000-00000000000A")},
        {QStringLiteral("eventName"), QStringLiteral("Knicks @ Madison Square Garden")},
        {QStringLiteral("eventVenue"), QStringLiteral("Madison Square Garden")},
        {QStringLiteral("eventDate"), QStringLiteral("2026-10-20T23:30:00Z")},
        {QStringLiteral("eventLat"), QStringLiteral("40.7505")},
        {QStringLiteral("eventLon"), QStringLiteral("-73.9934")},
        {QStringLiteral("eventRadius"), QStringLiteral("1.0")},
        {QStringLiteral("senderUid"), QStringLiteral("u-olga")},
        {QStringLiteral("senderUsername"), QStringLiteral("olga")},
        {QStringLiteral("linkedArchiveCodes"), QStringLiteral("TAVR-AAAA-0001,TAVR-CCCC-0003")},
    };
    EXPECT_EQ(notice.metadata, expected);
}

TEST(EventTagRules, TheGroupArchiveIsOfferedOnlyWhenAskedWithFriendsWhileSignedIn)
{
    const QList<TaggedFriend> one{{QStringLiteral("u-ann"), QStringLiteral("ann"), QString()}};
    // All three conditions hold here; each of the next three calls turns off just one of them.
    EXPECT_TRUE(EventTagRules::opensGroupArchive(true, one, true));
    EXPECT_FALSE(EventTagRules::opensGroupArchive(false, one, true));
    EXPECT_FALSE(EventTagRules::opensGroupArchive(true, {}, true));
    EXPECT_FALSE(EventTagRules::opensGroupArchive(true, one, false));

    const QDateTime day(QDate(2026, 10, 20), QTime(12, 0));
    // A fixed locale keeps the month before the day, so 20 October reads 10/20 on any machine.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(EventTagRules::groupArchiveName(QStringLiteral("Knicks"), QStringLiteral("MSG"), day, english), u"Knicks – 10/20 Friends");
    EXPECT_EQ(EventTagRules::groupArchiveName(QString(), QStringLiteral("MSG"), day, english), u"MSG – 10/20 Friends");

    ConcertShow saved;
    saved.id = QUuid::createUuid();
    EXPECT_FALSE(EventTagRules::groupArchiveEvent(saved)); // no venue
    saved.venue = QStringLiteral("MSG");
    const std::optional<ArchiveEvent> event = EventTagRules::groupArchiveEvent(saved);
    ASSERT_TRUE(event);
    // The archive's copy gets an id of its own, distinct from the saved show's.
    EXPECT_NE(event->id, saved.id);
    EXPECT_EQ(event->venue, u"MSG");
}

TEST(EventRaceDays, ADayIsAddedOnceWhetherStoredOrRepeatedInTheSameSave)
{
    const QList<ConcertShow> stored{raceDay("Boston Course", QDate(2026, 4, 20))};
    const QList<ConcertShow> candidates{
        raceDay("Boston Course", QDate(2026, 4, 20)), // stored already
        raceDay("Boston Course", QDate(2027, 4, 19)),
        raceDay("Boston Course", QDate(2027, 4, 19)), // the course file lists it twice
        raceDay("Other Course", QDate(2026, 4, 20)),  // same day, another course
    };
    // Candidate 0 matches the stored day and is dropped. Candidate 1 is new and kept, candidate 2
    // repeats it and is dropped, and candidate 3 is kept because its course differs. The ids
    // checked below prove that the first of the repeated pair is the one returned.
    const QList<ConcertShow> added = EventRaceDays::newRaceDays(stored, candidates);
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added.at(0).id, candidates.at(1).id);
    EXPECT_EQ(added.at(1).id, candidates.at(3).id);
    // The key joins course and day with a bar, and month and day carry no leading zero: April is
    // 4, not 04.
    EXPECT_EQ(EventRaceDays::raceDayKey(candidates.at(1)), u"Boston Course|2027-4-19");
}
