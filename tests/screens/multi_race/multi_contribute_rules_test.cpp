// The contribution screen's rules as tables: which events each archive
// offers and chooses by default, the plan across archives, and the texts.
#include "screens/multi_race/multi_contribute_text.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Builds an id from the two numbers alone, so a test can name an event again without holding it.
// The archive fills four digits and n fills eight: eventUuid(7, 1) ends in 000700000001. Together
// they must stay at twelve digits, or the string is no longer a valid UUID.
QUuid eventUuid(int archive, int n)
{
    return QUuid(QStringLiteral("{00000000-0000-4000-8000-%1%2}")
                     .arg(archive, 4, 10, QLatin1Char('0'))
                     .arg(n, 8, 10, QLatin1Char('0')));
}

// The id, name, venue and day all derive from n, so two events of one archive differ as long as n
// differs. Leaving out paused keeps submissionsPaused without a value, which is a different state
// from an explicit false.
ArchiveEvent datedEvent(int archive, int n, int year, std::optional<bool> paused = std::nullopt)
{
    ArchiveEvent event;
    event.id = eventUuid(archive, n);
    event.eventName = QStringLiteral("Race %1").arg(n);
    event.venue = QStringLiteral("Venue %1").arg(n);
    // The remainder keeps the day between 1 and 28 however large n grows: n = 9 falls on 10 June
    // and n = 199 on 4 June, since 199 % 28 is 3. A plain 1 + n would leave June from n = 30 on
    // and give an invalid date.
    event.date = QDateTime(QDate(year, 6, 1 + n % 28), QTime(12, 0), QTimeZone::utc());
    event.submissionsPaused = paused;
    return event;
}

// The event keeps the 2024 date it was built with; the allTime flag alone sets it apart from a
// dated one.
ArchiveEvent undatedEvent(int archive, int n)
{
    ArchiveEvent event = datedEvent(archive, n, 2024);
    event.allTime = true;
    return event;
}

// Archive ids begin with a 1 and event ids with a 0, so the two kinds can't be mistaken for each
// other in a map or a comparison.
Archive raceArchive(int number, QList<ArchiveEvent> events, QStringList excluded = {})
{
    Archive archive;
    archive.id = QUuid(QStringLiteral("{10000000-0000-4000-8000-%1}").arg(number, 12, 10, QLatin1Char('0')));
    archive.name = QStringLiteral("Archive %1").arg(number);
    archive.archiveEvents = std::move(events);
    // Without exclusions the field is left as a new Archive has it, rather than being assigned an
    // empty list.
    if (!excluded.isEmpty())
        archive.excludedEventIds = excluded;
    return archive;
}

// Deals the years out in turn by n % years.size(): 10 events over three years come to 4, 3 and 3.
// The list of years must not be empty, as the remainder would then divide by zero.
QList<ArchiveEvent> spread(int archive, int count, QList<int> years)
{
    QList<ArchiveEvent> events;
    for (int n = 0; n < count; ++n)
        events.append(datedEvent(archive, n, years[n % years.size()]));
    return events;
}

QList<ArchiveEvent> allTime(int archive, int count)
{
    QList<ArchiveEvent> events;
    for (int n = 0; n < count; ++n)
        events.append(undatedEvent(archive, n));
    return events;
}

} // namespace

TEST(MultiContributeText, TheDefaultChoiceIsWorkedOutPerArchive)
{
    // Held in a variable because the same event must supply both the archive's entry and the
    // exclusion key made from it.
    const ArchiveEvent excluded = datedEvent(7, 1, 2024);
    struct Case {
        const char *what;
        Archive archive;
        int chosen;
    };
    // The first two rows sit on either side of a limit: 10 events in several years are chosen, 11
    // are not. The 200 events of a single year and the 30 all-time ones show that the number alone
    // doesn't decide.
    const Case cases[] = {
        {"10 events over three years: all", raceArchive(1, spread(1, 10, {2022, 2023, 2024})), 10},
        {"11 events over two years: none", raceArchive(2, spread(2, 11, {2023, 2024})), 0},
        {"30 all-time events: all", raceArchive(3, allTime(3, 30)), 30},
        {"200 events in one year: all", raceArchive(4, spread(4, 200, {2024})), 200},
        {"a paused event is not offered", raceArchive(5, {datedEvent(5, 1, 2024), datedEvent(5, 2, 2024, true)}), 1},
        {"an excluded event is offered, not chosen",
         raceArchive(7, {excluded, datedEvent(7, 2, 2024)},
                     {MultiContributeText::stableEventKey(excluded)}),
         1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MultiContributeText::defaultSelection({c.archive}).size(), c.chosen) << c.what;

    // Each archive decides for itself, also among 20 archives of 200 events.
    QList<Archive> twenty;
    // Even numbers get one year and are chosen whole, odd ones get two years and contribute
    // nothing, so 10 of the 20 archives give 200 events each. Numbering from 100 + a gives the
    // archives distinct event ids.
    for (int a = 0; a < 20; ++a)
        twenty.append(raceArchive(100 + a, spread(100 + a, 200, a % 2 ? QList<int>{2023, 2024} : QList<int>{2024})));
    EXPECT_EQ(MultiContributeText::defaultSelection(twenty).size(), 10 * 200);
}

TEST(MultiContributeText, ThePlanSendsEachEventToTheFirstArchiveThatOffersIt)
{
    // One event value is listed by both archives, so its id is the same in both although it was
    // made with archive number 1.
    const ArchiveEvent shared = datedEvent(1, 1, 2024);
    const ArchiveEvent paused = datedEvent(2, 9, 2024, true);
    const Archive first = raceArchive(1, {shared, datedEvent(1, 2, 2024)});
    const Archive second = raceArchive(2, {shared, datedEvent(2, 3, 2024), paused});
    const MultiRacePlan plan = MultiContributeText::planFor({first, second});
    EXPECT_EQ(plan.archiveIds, (QList<QUuid>{first.id, second.id}));
    // Five listings come down to three entries: the shared event counts once, for the archive that
    // comes first in the list, and the paused one has no entry.
    const QHash<QUuid, QUuid> expected{{shared.id, first.id},
                                       {eventUuid(1, 2), first.id},
                                       {eventUuid(2, 3), second.id}};
    EXPECT_EQ(plan.archiveForEvent, expected);

    // The archives are read in the ids' order; unknown ids are dropped.
    EXPECT_EQ(MultiContributeText::archivesFor({second.id, QUuid::createUuid(), first.id}, {first, second}).size(), 2);
    EXPECT_EQ(MultiContributeText::archivesFor({second.id, first.id}, {first, second}).first().id, second.id);
    // The shared event is scanned once; the paused one never.
    const QList<ConcertShow> shows =
        MultiContributeText::chosenShows({first, second}, {shared.id, eventUuid(2, 3), paused.id});
    ASSERT_EQ(shows.size(), 2);
    // The order is part of the check. The shared event of 2 June comes before the one of 4 June,
    // which is also the order of their archives.
    EXPECT_EQ(shows[0].id, shared.id);
    EXPECT_EQ(shows[1].id, eventUuid(2, 3));
}

TEST(MultiContributeText, ResultsAreGroupedByTheArchiveOfTheirEventAndTheUploadTitleNamesWhereTheyGo)
{
    // The 2024 event is listed before the 2023 one on purpose: list order and date order differ,
    // so the expected a2, a1 can't come from simply following the archive.
    const Archive first = raceArchive(1, {datedEvent(1, 1, 2024), datedEvent(1, 2, 2023)});
    const Archive second = raceArchive(2, {datedEvent(2, 3, 2024)});
    const MultiRacePlan plan = MultiContributeText::planFor({first, second});
    // A photo is tied to its race through the id of its show, which is looked up in the plan; the
    // photo's own id plays no part in the grouping.
    const auto photo = [](const ArchiveEvent &event, const QString &id) {
        MatchedPhoto matched;
        matched.id = id;
        matched.show = event.asConcertShow();
        return matched;
    };
    const MatchedPhoto a1 = photo(first.archiveEvents[0], QStringLiteral("a1"));
    const MatchedPhoto a2 = photo(first.archiveEvents[1], QStringLiteral("a2"));
    const MatchedPhoto b1 = photo(second.archiveEvents[0], QStringLiteral("b1"));
    // Belongs to archive 9, which was not given to planFor, so the plan has no entry for its
    // event.
    const MatchedPhoto stray = photo(datedEvent(9, 9, 2024), QStringLiteral("stray"));
    const QHash<QUuid, QList<MatchedPhoto>> groups{
        {a1.show.id, {a1}}, {a2.show.id, {a2}}, {b1.show.id, {b1}}, {stray.show.id, {stray}}};
    // Earliest event first; an event the plan doesn't know is under no archive.
    EXPECT_EQ(MultiContributeText::matchedEventIds(first.id, plan, groups), (QList<QUuid>{a2.show.id, a1.show.id}));
    EXPECT_EQ(MultiContributeText::matchedEventIds(second.id, plan, groups), QList<QUuid>{b1.show.id});

    struct Case {
        QList<MatchedPhoto> selected;
        QString title;
    };
    // The two numbers in the title are counted differently. The first is the photos selected,
    // known to the plan or not; the second is the distinct races the plan finds for them. So a1
    // with stray makes 2 photos but one race, shown by name, and stray alone makes 1 photo and 0
    // races.
    const Case cases[] = {
        {{a1}, QStringLiteral("Upload 1 to Archive 1")},
        {{a1, a2}, QStringLiteral("Upload 2 to Archive 1")},
        {{a1, b1}, QStringLiteral("Upload 2 to 2 races")},
        {{a1, stray}, QStringLiteral("Upload 2 to Archive 1")},
        {{stray}, QStringLiteral("Upload 1 to 0 races")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MultiContributeText::uploadButtonTitle(c.selected, plan, {first, second}), c.title);
}

TEST(MultiContributeText, Texts)
{
    const Archive one = raceArchive(1, {});
    Archive two = raceArchive(2, {});
    Archive three = raceArchive(3, {});
    EXPECT_EQ(MultiContributeText::screenTitle({one}), u"Archive 1");
    EXPECT_EQ(MultiContributeText::screenTitle({one, two}), u"2 Races");
    EXPECT_EQ(MultiContributeText::screenTitle({}), u"0 Races");
    // With no archive the name is empty, and the space before it stays in the text.
    EXPECT_EQ(MultiContributeText::headerTitle({}), u"Contribute to ");
    EXPECT_EQ(MultiContributeText::headerTitle({one}), u"Contribute to Archive 1");
    EXPECT_EQ(MultiContributeText::headerTitle({one, two}), u"You're contributing to 2 races at once");
    EXPECT_EQ(MultiContributeText::headerSubtitle({one, two, three}),
              u"One search covers all of them: Archive 1, Archive 2, and Archive 3. Each photo goes to the race it "
              u"was taken at.");
    EXPECT_EQ(MultiContributeText::scanButtonTitle(0), u"Scan Photo Library");
    EXPECT_EQ(MultiContributeText::scanButtonTitle(3), u"Scan Photo Library (3 events)");

    struct Case {
        ScanState state;
        QString line;
    };
    // Two rows depart from the pattern: a scan that completes with 0 shows no number, and an error
    // shows its own message unchanged.
    const Case cases[] = {
        {ScanState::idle(), QString()},
        {ScanState::requestingPermission(), QStringLiteral("Requesting photo access...")},
        {ScanState::scanning(0.5, 1200), QStringLiteral("Scanning 1200 items...")},
        {ScanState::matching(), QStringLiteral("Matching to events...")},
        {ScanState::complete(0), QStringLiteral("Scan complete")},
        {ScanState::complete(7), QStringLiteral("Found 7 items")},
        {ScanState::error(QStringLiteral("No access.")), QStringLiteral("No access.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MultiContributeText::scanningLine(c.state), c.line);
    // The fraction is cut, not rounded: 99.9 becomes 99, so a scan still running at 0.999 doesn't
    // read as finished.
    EXPECT_EQ(MultiContributeText::scanPercent(0.999), 99);
    EXPECT_EQ(MultiContributeText::scanPercent(1.0), 100);
}
