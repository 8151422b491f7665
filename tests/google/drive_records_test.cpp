/*
 * Checks the parts of the Drive client that work on plain values: query text, the identifier
 * grammar, error texts, JSON records, range parsing, the origin rule for upload sessions and the
 * check of a reply's status. Each test hands fixed input to a function and compares the result,
 * often through a local table, so that a new rule is usually a new row. The tests share no state
 * and may run in any order. None of them sends a request; the one HttpClient is there because
 * SessionTransfer's constructor takes it.
 */
#include "google/drive_error.h"
#include "google/drive_query.h"
#include "google/drive_records.h"
#include "google/drive_reply_check.h"
#include "platform/http_client.h"
#include "google/session_transfer.h"
#include "google/upload_records.h"
#include "support/json_text.h"

#include <gtest/gtest.h>

// The order matters. Escaping guards the quoted literal inside the query, encoding guards the URL
// around it: Bob's becomes Bob\'s and then Bob%5C%27s. Encoded first, the quote would already be
// %27 and escaping would no longer see it.
TEST(DriveQueryTest, QueriesAreEscapedThenPercentEncoded)
{
    // The quote and the backslash each gain one backslash, so five characters become seven.
    EXPECT_EQ(DriveQuery::escaped(QStringLiteral(R"(a'b\c)")), QStringLiteral(R"(a\'b\\c)"));
    EXPECT_EQ(DriveQuery::escaped(QStringLiteral("1AbC-_x")), QStringLiteral("1AbC-_x"));
    // Only ASCII letters, digits and "-._~" stay; a letter of another script
    // is sent as its UTF-8 bytes, as Qt would send it anyway.
    EXPECT_EQ(DriveQuery::encoded(QStringLiteral("name = 'Bob\\'s' and x/y~-._\u00e9")),
              QByteArray("name%20%3D%20%27Bob%5C%27s%27%20and%20x%2Fy~-._%C3%A9"));
}

TEST(DriveQueryTest, OnlyDriveIdentifiersPassTheGrammar)
{
    // "root" has four letters and no digit, so the grammar can't ask for a long identifier or a
    // mix of characters.
    for (const QString &id : {QStringLiteral("1AbCdEf_-9"), QStringLiteral("root")})
        EXPECT_TRUE(DriveQuery::isDriveId(id)) << id.toStdString();
    // The accented letters fail, so a check that takes letters of every script would be too wide.
    // The 300 plain letters show that there is a limit on length as well.
    for (const QString &id : {QString(), QStringLiteral("a/b"), QStringLiteral("a'b"), QStringLiteral("a b"),
                             QStringLiteral("..%2F"), QStringLiteral("\u00e9t\u00e9"), QString(300, u'a')})
        EXPECT_FALSE(DriveQuery::isDriveId(id)) << id.toStdString();
}

TEST(DriveErrorTest, EveryCaseReadsAsTheScreensShowIt)
{
    struct Case {
        DriveError error;
        QString text;
    };
    // The text for a pass reason that has no sentence of its own. Reasons are matched in exact
    // case, so "Archive_Retired" ends up here while "archive_retired" does not.
    const QString problem = QStringLiteral("Upload hit a problem \u2014 nothing was lost. Please try again.");
    const QString connectDrive =
        QStringLiteral("This archive isn't ready for uploads yet \u2014 its owner needs to connect their Drive.");
    // An HTTP error with an empty message drops the colon too, and so ends at "(HTTP 500)". The
    // detail is the whole text for exportDetailedFailed but only the file's name for
    // fileUnreadable.
    const Case cases[] = {
        {DriveError::httpError(403, QStringLiteral("Forbidden")), QStringLiteral("Google Drive error (HTTP 403): Forbidden")},
        {DriveError::httpError(500, QString()), QStringLiteral("Google Drive error (HTTP 500)")},
        {DriveError(DriveError::Code::exportDetailedFailed, QStringLiteral("Couldn't shrink a.jpg")), QStringLiteral("Couldn't shrink a.jpg")},
        {DriveError(DriveError::Code::notAuthenticated), QStringLiteral("Not signed in to Google. Please sign in again.")},
        {DriveError(DriveError::Code::invalidURL), QStringLiteral("Invalid Drive API URL")},
        {DriveError(DriveError::Code::invalidResponse), QStringLiteral("Invalid response from Google")},
        {DriveError(DriveError::Code::missingId), QStringLiteral("Folder was created but no ID returned")},
        {DriveError(DriveError::Code::exportFailed), QStringLiteral("Failed to export photo/video from library")},
        {DriveError(DriveError::Code::fileUnreadable, QStringLiteral("a.mov")), QStringLiteral("Couldn't read a.mov")},
        {DriveError::passRefused(QStringLiteral("archive_retired")), QStringLiteral("This archive has been retired by its owner.")},
        {DriveError::passRefused(QStringLiteral("archive_lapsed")), QStringLiteral("This archive is paused while its owner renews.")},
        {DriveError::passRefused(QStringLiteral("submissions_paused")), QStringLiteral("This archive is no longer accepting submissions.")},
        {DriveError::passRefused(QStringLiteral("archive_not_ready")), QStringLiteral("This archive is still being set up \u2014 check back soon.")},
        {DriveError::passRefused(QStringLiteral("owner_not_connected")), connectDrive},
        {DriveError::passRefused(QStringLiteral("owner_reconnect_needed")), connectDrive},
        {DriveError::passRefused(QStringLiteral("contributor_banned")),
         QStringLiteral("This archive isn't accepting your uploads. Contact the archive owner.")},
        {DriveError::passRefused(QStringLiteral("seats_full")),
         QStringLiteral("This archive has no free contributor seats. Ask the archive owner to request more \u2014 your "
                        "photos aren't going anywhere.")},
        {DriveError::passRefused(QStringLiteral("session_mint_failed")),
         QStringLiteral("The archive's storage didn't accept the upload \u2014 the owner may be out of Drive space.")},
        {DriveError::passRefused(QStringLiteral("Archive_Retired")), problem},
        {DriveError::passRefused(QStringLiteral("bad_pass_response")), problem},
        {DriveError::passRefused(QStringLiteral("pass_http_500")), problem},
        {DriveError::passRefused(QStringLiteral("byte_upload_failed")), problem},
        {DriveError::passRefused(QStringLiteral("pass_put_incomplete")), problem},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.error.description(), c.text) << c.error.what();
        // what() only has to hold something; the wording people read comes from description().
        EXPECT_STRNE(c.error.what(), "");
    }
}

TEST(DriveRecordsTest, RepliesDecodeWithOptionalKeysAndRequiredFiles)
{
    // An empty list is a valid reply that found nothing, whereas a reply without the "files" key
    // fails as a whole.
    EXPECT_TRUE(DriveFileList::fromJson(json(R"({"files": []})").toObject())->files.isEmpty());
    EXPECT_FALSE(DriveFileList::fromJson(json(R"({})").toObject()));
    // A key of the wrong type is not treated as a missing one: the number 7 as an id fails the
    // whole listing.
    EXPECT_FALSE(DriveFileListFull::fromJson(json(R"({"files": [{"id": 7}]})").toObject()));

    const auto listing = DriveFileListFull::fromJson(
        json(R"({"files": [{"id": "a", "name": "n"}, {"mimeType": "application/vnd.google-apps.folder"}], "nextPageToken": "t"})")
            .toObject());
    // Must be an ASSERT, because the lines below dereference the listing.
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->files.at(0).mimeType, std::nullopt);
    EXPECT_TRUE(listing->files.at(1).isFolder());
    EXPECT_EQ(listing->nextPageToken, u"t");
    // Absent keys have to stay absent when written back. A null in their place would make the two
    // objects differ.
    EXPECT_EQ(listing->toJson(), json(R"({"files": [{"id": "a", "name": "n"}, {"mimeType": "application/vnd.google-apps.folder"}], "nextPageToken": "t"})"));
}

TEST(DriveRecordsTest, QualityReadsOnlyItsOwnTwoTexts)
{
    EXPECT_EQ(uploadQualityFromText(QStringLiteral("high")), UploadQuality::high);
    EXPECT_EQ(uploadQualityFromText(QStringLiteral("original")), UploadQuality::original);
    // An unknown text gives no value rather than a default, so the choice of a fallback stays with
    // the caller.
    EXPECT_EQ(uploadQualityFromText(QStringLiteral("High")), std::nullopt);
    EXPECT_EQ(uploadQualityText(UploadQuality::original), u"original");
}

// The end of a range is inclusive: 524287 means that 524288 bytes are held and that the next chunk
// starts at 524288. The largest qint64 is refused because adding that one would overflow.
TEST(SessionTransferTest, TheEndOfARangeIsTheNumberAfterItsLastHyphen)
{
    struct Case {
        QByteArray value;
        std::optional<qint64> end;
    };
    // Malformed values give no end, not 0, since an end of 0 would claim that one byte had
    // arrived.
    const Case cases[] = {
        {"bytes=0-524287", 524287},
        {"bytes=0-1048575", 1048575},
        {{}, std::nullopt},
        {"bytes=0-", std::nullopt},
        {"bytes", std::nullopt},
        {"bytes=0-12x", std::nullopt},
        {"bytes=0-9223372036854775807", std::nullopt}, // can't be moved on past
    };
    for (const Case &c : cases)
        EXPECT_EQ(SessionTransfer::rangeEnd(c.value), c.end) << c.value.constData();
}

TEST(SessionTransferTest, BytesGoOnlyToSessionsOnTheUploadOrigin)
{
    HttpClient http;
    const SessionTransfer google(http, QUrl(QStringLiteral("https://www.googleapis.com")));
    const SessionTransfer standIn(http, QUrl(QStringLiteral("http://127.0.0.1:4000")));
    struct Case {
        // Held by reference, so both transfers must outlive the table.
        const SessionTransfer &transfer;
        const char *session;
        bool allowed;
    };
    // Scheme, host and port must all equal those of the origin given to the constructor, so plain
    // http passes only where the origin uses it. Upper case in the host and an explicit 443 for
    // https change nothing. The host is compared whole, not as a prefix, and an address with a
    // user name or without a host is refused.
    const Case cases[] = {
        {google, "https://www.googleapis.com/upload/drive/v3/files?upload_id=x", true},
        {google, "https://WWW.googleapis.com:443/upload?upload_id=x", true},
        {google, "http://www.googleapis.com/upload?upload_id=x", false},
        {google, "https://www.googleapis.com.evil.example/upload", false},
        {google, "https://evil.example/upload", false},
        {google, "https://user@www.googleapis.com/upload", false},
        {google, "https://www.googleapis.com:8443/upload", false},
        {google, "/upload/drive/v3/files", false},
        {standIn, "http://127.0.0.1:4000/upload/drive/v3/files?upload_id=x", true},
        {standIn, "http://127.0.0.1:4001/upload/drive/v3/files?upload_id=x", false},
        {standIn, "https://127.0.0.1:4000/upload", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.transfer.isUploadSession(QUrl(QString::fromLatin1(c.session))), c.allowed) << c.session;
}

TEST(DriveReplyCheckTest, SuccessIsTwoHundredsOnlyAndAnErrorCarriesAReadableMessage)
{
    for (const int status : {200, 201, 204}) {
        HttpResponse reply;
        reply.status = status;
        EXPECT_NO_THROW(checkDriveResponse(reply)) << status;
    }
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        QString message;
    };
    // Each of these letters takes two bytes in UTF-8, 500 in all. The cut counts 200 decoded
    // characters, so it can't split one.
    const QString accented = QString(250, u'\u00e9');
    // The message comes first and the reason follows in brackets. A message that isn't text counts
    // as empty but keeps the space before the bracket, hence " (bad)".
    const Case cases[] = {
        {"redirect", 308, {}, QString()},
        {"not UTF-8", 500, QByteArray("\xff\xfe\xfd"), QString()},
        {"long text cut after 200 characters", 502, accented.toUtf8(), accented.left(200)},
        {"message with no reason", 403, R"({"error": {"message": "Forbidden", "errors": []}})", QStringLiteral("Forbidden")},
        {"message that isn't text", 400, R"({"error": {"message": 5, "errors": [{"reason": "bad"}]}})", QStringLiteral(" (bad)")},
    };
    for (const Case &c : cases) {
        HttpResponse reply;
        reply.status = c.status;
        reply.body = c.body;
        try {
            checkDriveResponse(reply);
            // Reached only if nothing was thrown; without it such a case would go by unnoticed.
            ADD_FAILURE() << c.name << " passed";
        } catch (const DriveError &error) {
            EXPECT_EQ(error.status(), c.status) << c.name;
            EXPECT_EQ(error.detail(), c.message) << c.name;
        }
    }
}
