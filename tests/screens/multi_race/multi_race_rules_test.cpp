// The several-races road's words and small rules, as tables.
#include "screens/multi_race/multi_race_text.h"

#include <gtest/gtest.h>

namespace {

// The flag has three states that matter to the tables below: absent, false and true. Absent counts
// as open just as false does, so a row can use std::nullopt for an event whose pause was never
// set.
ArchiveEvent raceEvent(std::optional<bool> paused)
{
    ArchiveEvent event;
    event.id = QUuid::createUuid();
    event.submissionsPaused = paused;
    return event;
}

// Builds one event per list entry, in list order. The last argument is the race's own pause, which
// is separate from the pauses of its events, so a row can pause the race while its event stays
// open.
ArchiveInvite raceInvite(std::optional<QString> category, QList<std::optional<bool>> eventsPaused,
                         std::optional<bool> paused = std::nullopt)
{
    ArchiveInvite invite;
    invite.code = QStringLiteral("TAVR-RACE-0001");
    invite.archiveName = QStringLiteral("Harbour 10K");
    invite.category = std::move(category);
    invite.submissionsPaused = paused;
    for (const std::optional<bool> &eventPaused : eventsPaused)
        invite.archiveEvents.append(raceEvent(eventPaused));
    return invite;
}

} // namespace

TEST(MultiRaceText, ARaceTakesPhotosWithOneOpenEventAndCountsOnlyThose)
{
    struct Case {
        const char *what;
        ArchiveInvite invite;
        bool taking;
        QString line;
    };
    // The noun follows the category: sports gives games, wedding and generic give events, and
    // music, no category or any unmatched text gives shows. "Sports" with a capital falls to
    // "show", so the match is by exact case. The number counts the open events: {false, true,
    // false} gives 2. The race's own pause stops the photos but leaves the count alone, hence "1
    // show" beside false in the last row.
    const Case cases[] = {
        {"wedding, one open", raceInvite(QStringLiteral("wedding"), {std::nullopt}), true, QStringLiteral("1 event")},
        {"sports, three open", raceInvite(QStringLiteral("sports"), {false, false, std::nullopt}), true,
         QStringLiteral("3 games")},
        {"no category, two open of three", raceInvite(std::nullopt, {false, true, false}), true,
         QStringLiteral("2 shows")},
        {"generic", raceInvite(QStringLiteral("generic"), {false, false}), true, QStringLiteral("2 events")},
        {"other text", raceInvite(QStringLiteral("Sports"), {false}), true, QStringLiteral("1 show")},
        {"every event paused", raceInvite(QStringLiteral("music"), {true, true}), false, QStringLiteral("0 shows")},
        {"no events", raceInvite(QStringLiteral("music"), {}), false, QStringLiteral("0 shows")},
        {"the race paused", raceInvite(QStringLiteral("music"), {false}, true), false, QStringLiteral("1 show")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MultiRaceText::isTakingPhotos(c.invite), c.taking) << c.what;
        EXPECT_EQ(MultiRaceText::openEventsLine(c.invite), c.line) << c.what;
    }
}

TEST(MultiRaceText, TitlesSkippedSentencesAndJoinCodes)
{
    const ArchiveInvite one = raceInvite(QStringLiteral("sports"), {false});
    EXPECT_EQ(MultiRaceText::foundTitle({one}), u"Join Harbour 10K");
    // The same invite twice still counts as 2, so the title goes by the length of the list and not
    // by distinct codes.
    EXPECT_EQ(MultiRaceText::foundTitle({one, one}), u"You're contributing to 2 races at once");
    EXPECT_EQ(MultiRaceText::skippedRacesText(1),
              u"1 race on your list isn't taking photos right now, so it was left out.");
    EXPECT_EQ(MultiRaceText::skippedRacesText(2),
              u"2 races on your list aren't taking photos right now, so they were left out.");

    struct Case {
        std::optional<QString> main;
        QStringList also;
        QStringList codes;
    };
    const QString a = QStringLiteral("TAVR-AAAA-0001");
    const QString b = QStringLiteral("TAVR-BBBB-0002");
    // The main code comes first, then the others in the order given, unsorted, with repeats
    // dropped: a with {a, b, b} gives {a, b}. An empty main code and an absent one are both passed
    // over, so neither leaves a blank entry.
    const Case cases[] = {
        {a, {b}, {a, b}},
        {QString(), {b}, {b}},
        {std::nullopt, {b, a}, {b, a}},
        {a, {a, b, b}, {a, b}},
        {a, {}, {a}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MultiRaceText::joinCodes(c.main, c.also), c.codes);
}
