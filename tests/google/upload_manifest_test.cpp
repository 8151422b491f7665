/*
 * Checks the JSON that describes uploaded photos and videos: the key and time-stamp helpers, the
 * record for one file and the manifest for a batch. harbourEvent feeds fileItem, which gives the
 * record tests a filled-in match to change as they need. The default locale is process-wide state,
 * so tests that check localised dates use the ManifestLocale fixture, and the one that switches to
 * Persian puts the locale back itself.
 */
#include "send/upload_manifest.h"
#include "support/json_text.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// A date formatted in UTC would read 2 May and fail the tests below: New York summer time is four
// hours behind, so 02:30 UTC is 22:30 the evening before.
ConcertShow harbourEvent()
{
    ConcertShow event;
    event.id = QUuid(QStringLiteral("{0b4c8a42-3b7e-4a55-9a0e-2f6c1d9e8a11}"));
    event.eventName = QStringLiteral("Open Air");
    event.venue = QStringLiteral("Harbour Field");
    // 02:30 UTC on 2 May is still 1 May at the venue's calendar.
    event.date = QDateTime(QDate(2024, 5, 2), QTime(2, 30), Qt::UTC);
    event.latitude = 40.7;
    event.longitude = -74.0;
    event.radiusKm = 2;
    return event;
}

// Leaves partial, distanceKm and the file's coordinates at their defaults, so the record built
// from it is a full match at distance 0 without a photo position.
MatchedPhoto fileItem()
{
    MatchedPhoto item;
    item.show = harbourEvent();
    item.dateTaken = QDateTime(QDate(2024, 5, 2), QTime(1, 15, 7), Qt::UTC);
    LVFileSource file;
    file.path = "/photos/IMG_1.HEIC";
    file.originalName = QStringLiteral("IMG_1.HEIC");
    file.sha256 = QStringLiteral("ab12");
    file.bytes = 2048;
    file.pixelWidth = 4032;
    file.pixelHeight = 3024;
    file.sourceLabel = QStringLiteral("Card");
    item.file = file;
    return item;
}

// Pins the default locale because the wording of event dates follows it; without this, "May 1,
// 2024" would depend on the settings of the machine running the test.
class ManifestLocale : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST(UploadManifestTest, SafeKeysKeepLettersDigitsAndHyphens)
{
    // Each dot, plus and at sign turns into one underscore. Letters outside ASCII count as
    // letters, so the ë and ü on the next line stay.
    EXPECT_EQ(UploadManifest::safeKey(QStringLiteral("Ann.Lee+x@mail.example")), u"Ann_Lee_x_mail_example");
    EXPECT_EQ(UploadManifest::safeKey(QStringLiteral("zoë-ü_1")), u"zoë-ü_1");
}

TEST(UploadManifestTest, StampsAreGregorianAsciiWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    const QDateTime instant(QDate(2026, 3, 5), QTime(9, 4, 3), Qt::UTC);
    const auto stamp = UploadManifest::stamp(instant, QTimeZone::utc());
    // The locale goes back before the ASSERT, because a failed ASSERT leaves the test at once and
    // later tests would run with the Persian default.
    QLocale::setDefault(QLocale::system());
    ASSERT_TRUE(stamp);
    EXPECT_EQ(*stamp, u"20260305_090403");
    EXPECT_EQ(UploadManifest::entryId(*stamp, QStringLiteral("Ann@Mail.example")), u"20260305_090403_Ann_Mail_example");
    // A five-digit year doesn't fit the stamp's eight-digit date, so the optional comes back
    // empty.
    EXPECT_FALSE(UploadManifest::stamp(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC), QTimeZone::utc()));
}

TEST_F(ManifestLocale, TheEventDateIsTheDayAtTheEventsCalendar)
{
    ConcertShow event = harbourEvent();
    EXPECT_EQ(UploadManifest::eventDateText(event), u"May 1, 2024");
    // 03:00 UTC on 4 May is 23:00 on 3 May in New York, so both ends of the range move back a day.
    // allTime is then set with both dates still present and wins over them.
    event.endDate = QDateTime(QDate(2024, 5, 4), QTime(3, 0), Qt::UTC);
    EXPECT_EQ(UploadManifest::eventDateText(event), u"May 1, 2024 – May 3, 2024");
    event.allTime = true;
    EXPECT_EQ(UploadManifest::eventDateText(event), u"All Time");
}

TEST_F(ManifestLocale, AFileRecordDescribesTheFileAndItsEvent)
{
    const QJsonObject record = UploadManifest::record(fileItem(), QStringLiteral("f1"), QStringLiteral("name.jpg"),
                                                      QStringLiteral("sub1"), false, std::nullopt);
    // Compares whole objects, so an extra key fails as well as a missing one: a full match without
    // a position may not carry photoLatitude, partialMatch or approvalStatus.
    EXPECT_EQ(QJsonValue(record), json(R"({
        "driveFileId": "f1", "driveFolderId": "sub1", "fileName": "name.jpg", "assetId": "file:ab12",
        "mediaType": "photo", "dateTaken": "2024-05-02T01:15:07Z", "eventName": "Open Air",
        "eventVenue": "Harbour Field", "eventDate": "May 1, 2024", "eventLatitude": 40.7, "eventLongitude": -74.0,
        "eventRadiusKm": 2, "distanceFromVenueKm": 0, "locationSource": "exif", "pixelWidth": 4032,
        "pixelHeight": 3024, "sourceKind": "file", "sourceLabel": "Card", "originalFileName": "IMG_1.HEIC",
        "originalFileBytes": 2048, "contentSha256": "ab12", "sentAs": "jpeg_2048"})"));
}

TEST(UploadManifestTest, DistanceLocationSourceAndPartialKeysFollowTheMatch)
{
    struct Case {
        bool partial;
        QString reason;
        double km;
        QJsonValue distance;
        QString locationSource;
    };
    // Kilometres are rounded to three decimals with halves going up: 1.0625, which a double holds
    // exactly, gives 1.063. Of the partial reasons, too_far keeps its distance, while no_gps and
    // outside_area give null, although the last one carries 0.5.
    const Case cases[] = {
        {false, {}, 1.23456, 1.235, QStringLiteral("exif")},
        {false, {}, 1.0625, 1.063, QStringLiteral("exif")},
        {true, QStringLiteral("too_far"), 3.2, 3.2, QStringLiteral("exif_outside_area")},
        {true, QStringLiteral("no_gps"), 0, QJsonValue(), QStringLiteral("contributor_attested")},
        {true, QStringLiteral("outside_area"), 0.5, QJsonValue(), QStringLiteral("exif_outside_area")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason.toStdString() + " " + std::to_string(c.km));
        MatchedPhoto item = fileItem();
        item.partial = c.partial;
        item.partialReason = c.reason;
        item.distanceKm = c.km;
        const QJsonObject record = UploadManifest::record(item, {}, {}, {}, false, std::nullopt);
        // An absent key reads as Undefined, which differs from the Null that QJsonValue() holds,
        // so for no_gps the key has to be present with a null value.
        EXPECT_EQ(record.value(u"distanceFromVenueKm"), c.distance);
        EXPECT_EQ(record.value(u"locationSource").toString(), c.locationSource);
        EXPECT_EQ(record.contains(u"partialMatch"), c.partial);
        EXPECT_EQ(record.value(u"approvalStatus").toString(), c.partial ? u"pending" : u"");
    }
}

TEST(UploadManifestTest, LocationAndVideoKeysComeFromTheFileOrTheLibraryItem)
{
    MatchedPhoto file = fileItem();
    file.isVideo = true;
    file.file->path = "/clips/a.MP4";
    file.file->duration = 12.5;
    file.file->latitude = 1.5;
    QJsonObject record = UploadManifest::record(file, {}, {}, {}, false, std::nullopt);
    EXPECT_FALSE(record.contains(u"photoLatitude")); // no longitude: no place at all
    EXPECT_EQ(record.value(u"durationSeconds").toDouble(), 12.5);
    // The flag passed above is false, as for the photo recorded as jpeg_2048, yet a video counts
    // as sent in its original form.
    EXPECT_EQ(record.value(u"sentAs").toString(), u"original");

    MatchedPhoto library;
    library.show = harbourEvent();
    PhotoAsset asset;
    asset.localIdentifier = QStringLiteral("L1/L0/001");
    asset.latitude = 40.71;
    asset.longitude = -74.01;
    asset.pixelWidth = 800;
    asset.pixelHeight = 600;
    library.asset = asset;
    LVAssetDetails details;
    details.sentAs = QStringLiteral("jpeg_2048");
    details.sentBytes = 99;
    record = UploadManifest::record(library, {}, {}, {}, false, details);
    EXPECT_EQ(record.value(u"assetId").toString(), u"L1/L0/001");
    EXPECT_EQ(record.value(u"photoAltitude").toDouble(), 0.0);
    EXPECT_EQ(record.value(u"pixelWidth").toInt(), 800);
    EXPECT_EQ(record.value(u"sourceKind").toString(), u"photos_library");
    EXPECT_EQ(record.value(u"sentFileBytes").toInteger(), 99);
}

TEST(UploadManifestTest, TheBatchManifestSummarisesPartialMatchesOnlyWhenThereAreSome)
{
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    UploadManifest::Batch batch{QStringLiteral("ann@example.com"), QStringLiteral("uid-ann"), true,
                                QStringLiteral("archive"), QStringLiteral("folder1")};
    QJsonArray records{json(R"({"driveFileId": "a"})")};
    QJsonObject manifest = UploadManifest::batchManifest(records, harbourEvent(), batch, now);
    EXPECT_EQ(manifest.value(u"loomvaleVersion"), QJsonValue(QStringLiteral("12")));
    // The id is written in capitals without braces, unlike the text harbourEvent parses.
    EXPECT_EQ(manifest.value(u"eventId").toString(), u"0B4C8A42-3B7E-4A55-9A0E-2F6C1D9E8A11");
    EXPECT_EQ(manifest.value(u"quality").toString(), u"original");
    EXPECT_EQ(manifest.value(u"totalFiles").toInt(), 1);
    EXPECT_FALSE(manifest.contains(u"pendingApproval"));
    EXPECT_FALSE(manifest.contains(u"partialMatches"));

    records.append(json(R"({"partialMatch": true, "partialReason": "no_gps"})"));
    records.append(json(R"({"partialMatch": true, "partialReason": "too_far"})"));
    // Here partialMatch is a string and not a boolean, so the record is left out of the summary:
    // four records give files 2, one for no_gps and one for too_far, which counts as outsideArea.
    records.append(json(R"({"partialMatch": "true", "partialReason": "no_gps"})"));
    manifest = UploadManifest::batchManifest(records, harbourEvent(), batch, now);
    EXPECT_EQ(manifest.value(u"pendingApproval"), QJsonValue(true));
    EXPECT_EQ(manifest.value(u"partialMatches"), json(R"({"files": 2, "noLocation": 1, "outsideArea": 1,
        "selectedBy": "ann@example.com", "selectedAt": "2026-06-01T12:00:00Z"})"));
}
