// The upload's pure rules: counts in words, name lists, note headings, the
// call plan and status lines, and what a failure tells telemetry.
#include "google/drive_error.h"
#include "platform/http_transport_error.h"
#include "screens/upload/upload_sheet_text.h"
#include "search/send_prep_error.h"
#include "send/upload_failure.h"
#include "send/upload_plan.h"

#include <gtest/gtest.h>

using Destination = UploadManager::Destination;

// The count is used only when photos and videos are both zero: 3 with 1 and 2 reads "1 photo and 2
// videos", while 1 with 0 and 0 falls back to "1 file". Each number picks its own singular or
// plural.
TEST(UploadRules, CountsInWords)
{
    struct Case {
        int count, photos, videos;
        const char *expected;
    };
    const Case cases[] = {
        {1, 1, 0, "1 photo"},
        {2, 0, 2, "2 videos"},
        {3, 1, 2, "1 photo and 2 videos"},
        {4, 3, 1, "3 photos and 1 video"},
        {0, 0, 0, "0 files"},
        {1, 0, 0, "1 file"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(uploadedSummaryText(c.count, c.photos, c.videos), QString::fromUtf8(c.expected));
}

// Two names take a bare "and"; from three on there is a comma before it too. An empty list gives
// an empty string, not a stray "and".
TEST(UploadRules, NamesJoinForASentence)
{
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C");
    EXPECT_EQ(UploadManager::naturalList({}), QString());
    EXPECT_EQ(UploadManager::naturalList({a}), u"A");
    EXPECT_EQ(UploadManager::naturalList({a, b}), u"A and B");
    EXPECT_EQ(UploadManager::naturalList({a, b, c}), u"A, B, and C");
}

// The match is exact and case-sensitive, so "Wedding" is treated like an unknown category and gets
// ARTIST, as does an archive with no category at all.
TEST(UploadRules, TheNoteHeadingFollowsTheCategory)
{
    const std::pair<std::optional<QString>, const char *> cases[] = {
        {QStringLiteral("wedding"), "HOST"},   {QStringLiteral("sports"), "TEAM"},
        {QStringLiteral("generic"), "ORGANIZER"}, {QStringLiteral("music"), "ARTIST"},
        {QStringLiteral("Wedding"), "ARTIST"}, {std::nullopt, "ARTIST"},
    };
    for (const auto &[category, heading] : cases)
        EXPECT_EQ(thankYouHeading(category), QString::fromUtf8(heading)) << category.value_or(u"none"_qs).toStdString();
}

namespace {
// The folder is derived from the key, so two destinations with the same key also share a folder:
// "x" gives "folder-x".
Destination archiveDestination(const QString &key, const QString &label)
{
    Destination destination;
    destination.key = key;
    destination.label = label;
    destination.archiveFolderId = QStringLiteral("folder-") + key;
    return destination;
}

// Carries only the two ids that grouping and planning are checked by. It has no file behind it and
// can't be sent.
MatchedPhoto itemAt(const QUuid &event, const QString &id)
{
    MatchedPhoto item;
    item.id = id;
    item.show.id = event;
    return item;
}

QStringList itemIds(const UploadPlan::Step &step)
{
    QStringList ids;
    for (const MatchedPhoto &item : step.group.items)
        ids.append(item.id);
    return ids;
}
} // namespace

// Items are grouped by event in order of first appearance, so a and c end up together although b
// stands between them. The total counts calls, not items: 2 events times 2 destinations make 4,
// from 3 items. An empty upload has a total of 1, which keeps a share of the total from dividing
// by zero.
TEST(UploadPlanRules, AnOrdinaryUploadSendsEveryEventEverywhere)
{
    const QUuid one = QUuid::createUuid(), two = QUuid::createUuid();
    const QList<EventGroup> groups =
        eventGroupsOf({itemAt(one, u"a"_qs), itemAt(two, u"b"_qs), itemAt(one, u"c"_qs)});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).eventId, one);

    const UploadPlan plan =
        UploadPlan::make(groups, {Destination::personal(), archiveDestination(u"x"_qs, u"X"_qs)}, std::nullopt);
    EXPECT_EQ(plan.total, 4);
    ASSERT_EQ(plan.steps.size(), 2);
    EXPECT_EQ(itemIds(plan.steps.at(0)), (QStringList{u"a"_qs, u"c"_qs}));
    EXPECT_EQ(plan.steps.at(0).targets, (QList<int>{0, 1}));
    EXPECT_EQ(UploadPlan::make({}, {Destination::personal()}, std::nullopt).total, 1);
}

// Steps follow the order of the destinations, not of the items: x comes before y in the list, so
// toX goes first although its item was last. The unplanned event has no key and the key "gone"
// matches no destination, so neither gets a step, yet the total still counts all four groups.
TEST(UploadPlanRules, AMultiRaceUploadOrdersEventsByArchiveAndSkipsTheUnplanned)
{
    const QUuid toY = QUuid::createUuid(), toX = QUuid::createUuid(), unplanned = QUuid::createUuid(),
                toMissing = QUuid::createUuid();
    const QList<Destination> destinations{archiveDestination(u"x"_qs, u"X"_qs), archiveDestination(u"y"_qs, u"Y"_qs),
                                          archiveDestination(u"x"_qs, u"X again"_qs)};
    const UploadManager::ArchiveKeyForEvent keys{{toY, u"y"_qs}, {toX, u"x"_qs}, {toMissing, u"gone"_qs}};
    const QList<EventGroup> groups = eventGroupsOf({itemAt(toY, u"a"_qs), itemAt(unplanned, u"b"_qs),
                                                   itemAt(toMissing, u"c"_qs), itemAt(toX, u"d"_qs)});

    const UploadPlan plan = UploadPlan::make(groups, destinations, keys);
    EXPECT_EQ(plan.total, 4) << "one call per event group";
    ASSERT_EQ(plan.steps.size(), 2);
    EXPECT_EQ(plan.steps.at(0).group.eventId, toX);
    EXPECT_EQ(plan.steps.at(0).targets, (QList<int>{0, 2})) << "every destination with the key";
    EXPECT_EQ(plan.steps.at(1).group.eventId, toY);
}

// The position shown is the index plus one, so index 1 of three reads "(2 of 3)". The label "Fifty
// %1" checks that a placeholder inside a name is printed as it stands and not filled by a later
// arg() call.
TEST(UploadPlanRules, TheStatusLineNamesTheDestination)
{
    const QList<Destination> destinations{Destination::personal(), archiveDestination(u"x"_qs, u"Fifty %1"_qs),
                                          archiveDestination(u"y"_qs, u"Y"_qs)};
    EXPECT_EQ(uploadStatusPrefix(destinations, 0, false), u"\u2192 My Drive: ");
    EXPECT_EQ(uploadStatusPrefix(destinations, 1, true), u"Sending to Fifty %1 (2 of 3): ");
}

TEST(UploadFailureText, TelemetryGetsTheKindNeverOutsideDetail)
{
    // Takes the error by value with its own type and wraps it the way a caught exception would
    // arrive, so from() has to tell the types apart itself.
    const auto failure = [](auto error) { return UploadFailure::from(std::make_exception_ptr(error)); };
    const QString longText(200, u'x');
    struct Case {
        const char *name;
        UploadFailure failure;
        QString userText;
        QString telemetryText;
    };
    // Each case pairs what the user reads with what may leave the computer. A status code or the
    // name of an error code goes to telemetry, but text from a server and names of files don't. A
    // refusal's sentence is built from a known reason code, so it can go out whole.
    const Case cases[] = {
        {"a server's message stays with the user",
         failure(DriveError::httpError(400, u"Bad session http://127.0.0.1/upload?upload_id=SECRET"_qs)),
         u"Google Drive error (HTTP 400): Bad session http://127.0.0.1/upload?upload_id=SECRET"_qs,
         u"Google Drive error (HTTP 400)"_qs},
        {"a file's name stays with the user", failure(DriveError(DriveError::Code::fileUnreadable, u"Ann.jpg"_qs)),
         u"Couldn't read Ann.jpg"_qs, u"fileUnreadable"_qs},
        {"a refusal keeps its text", failure(DriveError::passRefused(u"submissions_paused"_qs)),
         u"This archive is no longer accepting submissions."_qs,
         u"This archive is no longer accepting submissions."_qs},
        {"a transport failure", failure(HttpTransportError(HttpTransportError::Kind::timedOut)),
         u"The request timed out."_qs, u"The request timed out."_qs},
        {"a file that couldn't be prepared",
         failure(SendPrepError(SendPrepError::Code::unreadable, u"Ann.heic"_qs)),
         SendPrepError(SendPrepError::Code::unreadable, u"Ann.heic"_qs).description(), u"SendPrepError: unreadable"_qs},
        {"long texts are cut at 120", UploadFailure::fromText(longText), longText, QString(120, u'x')},
    };
    // The trace adds the case's name to a failure, since the comparisons themselves don't say
    // which row they belong to.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.failure.userText, c.userText);
        EXPECT_EQ(c.failure.telemetryText, c.telemetryText);
    }
}
