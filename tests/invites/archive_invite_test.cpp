#include "invites/invite_error.h"
#include "invites/invite_payload.h"
#include "model/invite_time_text.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
InvitePayload recordWith(const QByteArray &extra, const QByteArray &events = "[]")
{
    const QByteArray json = R"({"code": "TAVR-ABCD-1234", "archiveName": "N", "ownerEmail": "o@example.com",
        "driveFolderId": "f", "contributorPermission": "Upload Only", "createdAt": "2025-01-01T00:00:00Z",
        "events": )" + events + extra + "}";
    const std::optional<InvitePayload> record = InvitePayload::fromJson(QJsonDocument::fromJson(json).object());
    EXPECT_TRUE(record) << json.constData();
    return record.value_or(InvitePayload{});
}

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}
} // namespace

TEST(ArchiveInvite, PermissionTextOnlyExactCanAddEventsAllowsAdding)
{
    const struct Case {
        const char *text;
        ContributorPermission expected;
    } cases[] = {
        {"Can Add Events", ContributorPermission::canAddEvents},
        {"Upload Only", ContributorPermission::uploadOnly},
        {"can add events", ContributorPermission::uploadOnly},
        {"Can Add Events ", ContributorPermission::uploadOnly},
        {"", ContributorPermission::uploadOnly},
    };
    for (const Case &c : cases) {
        InvitePayload record = recordWith({});
        record.contributorPermission = QString::fromUtf8(c.text);
        EXPECT_EQ(record.asArchiveInvite().contributorPermission, c.expected) << c.text;
    }
}

TEST(ArchiveInvite, CarriesRecordFieldsButNeverTheGallerySetting)
{
    const ArchiveInvite invite = recordWith(
        R"(, "galleryEnabled": true, "status": "retired", "retiredAt": "2025-02-01T00:00:00Z",
             "managers": {"u": "m@example.com"}, "category": "Weddings", "privateUploads": true,
             "provisioned": false, "submissionsPaused": true, "thankYouMessage": "Ta", "festivalName": "F")").asArchiveInvite();
    EXPECT_FALSE(invite.galleryEnabled);
    EXPECT_EQ(invite.status, QStringLiteral("retired"));
    EXPECT_EQ(invite.category, QStringLiteral("Weddings"));
    EXPECT_EQ(invite.privateUploads, true);
    EXPECT_EQ(invite.provisioned, false);
    EXPECT_EQ(invite.submissionsPaused, true);
    EXPECT_EQ(invite.thankYouMessage, QStringLiteral("Ta"));
    EXPECT_EQ(invite.festivalName, QStringLiteral("F"));
    EXPECT_EQ(invite.code, QStringLiteral("TAVR-ABCD-1234"));
}

TEST(ArchiveInvite, EventIdentifiersComeFromTheRecordWhenTheyReadAsUuids)
{
    const InvitePayload record = recordWith({}, R"([
        {"name": "A", "venue": "V", "id": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"},
        {"name": "B", "venue": "V"},
        {"name": "C", "venue": "V", "id": "not-a-uuid"}])");
    const ArchiveInvite first = record.asArchiveInvite();
    const ArchiveInvite second = record.asArchiveInvite();
    ASSERT_EQ(first.archiveEvents.size(), 3);
    EXPECT_EQ(first.archiveEvents[0].id, QUuid(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")));
    EXPECT_TRUE(first.archiveEvents[0].idFromRecord);
    for (int i : {1, 2}) {
        EXPECT_FALSE(first.archiveEvents[i].idFromRecord);
        EXPECT_NE(first.archiveEvents[i].id, second.archiveEvents[i].id) << "a fresh identifier on every read";
    }
    EXPECT_EQ(first.archiveEvents[1].eventName, QStringLiteral("B"));
}

TEST(ArchiveInvite, TimeTextsReadOrStayUnknownButNeverBecomeNow)
{
    const struct Case {
        const char *text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"2025-06-01T19:30:00Z", utc(2025, 6, 1, 19, 30)},
        {"2025-06-01T19:30:00.250Z", utc(2025, 6, 1, 19, 30, 0, 250)},
        {"2025-06-01T19:30:00.123456Z", utc(2025, 6, 1, 19, 30, 0, 123)},
        {"2025-06-01T21:30:00+02:00", utc(2025, 6, 1, 19, 30)},
        {"2025-06-01T14:30:00-0500", utc(2025, 6, 1, 19, 30)},
        {"2025-06-01", std::nullopt},
        {"2025-06-01T19:30:00", std::nullopt},
        {"2025-06-01 19:30:00Z", std::nullopt},
        {"2025-02-30T00:00:00Z", std::nullopt},
        {"2025-06-01T19:30:00Zjunk", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(InviteTimeText::parse(text), c.expected) << c.text;

        EventPayload stored;
        stored.name = QStringLiteral("A");
        stored.venue = QStringLiteral("V");
        stored.dateISO = text;
        stored.endDateISO = text;
        stored.startTimeISO = text;
        const ArchiveEvent event = stored.asArchiveEvent();
        EXPECT_EQ(event.hasReadableDate(), c.expected.has_value()) << c.text;
        if (c.expected) {
            EXPECT_EQ(event.date, *c.expected) << c.text;
        }
        EXPECT_EQ(event.endDate, c.expected) << c.text;
        EXPECT_EQ(event.startTime, c.expected) << c.text;
        EXPECT_FALSE(event.endTime);
    }
    EXPECT_EQ(InviteTimeText::format(utc(2025, 6, 1, 19, 30, 5, 900)), QStringLiteral("2025-06-01T19:30:05Z"));
}

TEST(ArchiveInvite, ConvertsEveryStoredEventField)
{
    const ArchiveInvite invite = recordWith({}, R"([
        {"name": "A", "venue": "V", "latitude": 1.5, "longitude": -2.5, "radiusKm": 3, "allTime": true,
         "dateISO": "2025-06-01T00:00:00Z", "area": {"kind": "venue"}, "isEnabled": false, "locked": true,
         "submissionsPaused": true}])").asArchiveInvite();
    ASSERT_EQ(invite.archiveEvents.size(), 1);
    const ArchiveEvent &event = invite.archiveEvents.first();
    EXPECT_EQ(event.latitude, 1.5);
    EXPECT_EQ(event.longitude, -2.5);
    EXPECT_EQ(event.radiusKm, 3.0);
    EXPECT_TRUE(event.allTime);
    EXPECT_EQ(event.area->kind, QStringLiteral("venue"));
    EXPECT_EQ(event.isEnabled, false);
    EXPECT_EQ(event.locked, true);
    EXPECT_EQ(event.submissionsPaused, true);
}

TEST(InviteError, UserFacingTexts)
{
    const struct Case {
        InviteError::Code code;
        const char *text;
    } cases[] = {
        {InviteError::Code::invalidURL, "Invalid Firebase URL"},
        {InviteError::Code::writeFailed, "Failed to create invite code"},
        {InviteError::Code::lookupFailed, "Failed to look up invite code"},
        {InviteError::Code::codeNotFound, "Invite code not found. Check the code and try again."},
        {InviteError::Code::deleteFailed, "Failed to delete invite code"},
        {InviteError::Code::archiveRetired, "This archive has been retired by its owner and is no longer active."},
        {InviteError::Code::archiveLapsed, "This archive is paused while its owner renews \u2014 check back soon."},
        {InviteError::Code::beingSetUp, "This archive is still being set up \u2014 check back soon!"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InviteError(c.code).description(), QString::fromUtf8(c.text));
}
