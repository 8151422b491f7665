// The manager's own rules: when a start is refused, what a start and a reset
// publish, and the names it thanks.
#include "upload_fixture.h"

// Adds nothing to the fixture; the class only gives these tests a suite name of their own.
class UploadManagerTest : public UploadFixture {};

TEST_F(UploadManagerTest, AStartNeedsItemsAndDestinationsAndNoRunningUpload)
{
    const MatchedPhoto photo = item(QStringLiteral("a.jpg"), event(QStringLiteral("Open Air"), 1));
    // Each of these two calls lacks one input. Both must leave the manager as it was built, with
    // no phase, no destinations and no error shown.
    manager->startUpload({}, {openAir()}, 0, kAlice, UploadQuality::original);
    manager->startUpload({photo}, {}, 0, kAlice, UploadQuality::original);
    EXPECT_EQ(manager->phase(), Phase{});
    EXPECT_TRUE(manager->destinations().isEmpty());

    // The checks below run before the event loop turns, so phase, status, skipped count and the
    // wake hold must all be set before startUpload() returns.
    manager->startUpload({photo}, {openAir()}, 3, kAlice, UploadQuality::original);
    EXPECT_EQ(manager->phase(), Phase{Phase::Kind::uploading});
    EXPECT_EQ(manager->status(), u"Starting\u2026");
    EXPECT_EQ(manager->skippedCount(), 3);
    EXPECT_TRUE(UIApplication::shared().isKeepingAwake());
    // A second start and a reset while it runs change nothing.
    manager->startUpload({photo}, {Destination::personal()}, 0, kAlice, UploadQuality::original);
    manager->reset();
    EXPECT_EQ(manager->phase(), Phase{Phase::Kind::uploading});
    // The refused start named My Drive, so a start that had slipped through would show up here as
    // another destination.
    EXPECT_EQ(manager->destinations(), QList<Destination>{openAir()});
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(manager->phase(), Phase{Phase::Kind::complete});
    EXPECT_EQ(requestsOn(QStringLiteral("POST"), QStringLiteral("/functions/requestUploadPass")).size(), 1)
        << "one run only";
}

TEST_F(UploadManagerTest, AFailedManagerStartsAgainWithoutAResetAndAResetClearsEverything)
{
    // Without a token the run fails, which is a simple way to reach the failed phase.
    runTask(auth->signOut());
    const MatchedPhoto photo = item(QStringLiteral("a.jpg"), event(QStringLiteral("Open Air"), 1));
    ASSERT_TRUE(upload({photo}, {openAir()}));
    ASSERT_EQ(manager->phase().kind, Phase::Kind::failed);

    ASSERT_TRUE(signIn());
    // Called straight from the failed phase. The old failure text and status must be replaced at
    // once, and the skipped count of 1 gives the later reset something to clear.
    manager->startUpload({photo}, {Destination::personal()}, 1, kAlice, UploadQuality::original);
    EXPECT_EQ(manager->phase(), Phase{Phase::Kind::uploading});
    EXPECT_EQ(manager->status(), u"Starting\u2026");
    EXPECT_EQ(manager->progress(), 0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(manager->phase(), Phase{Phase::Kind::complete});
    EXPECT_EQ(manager->contributedArchiveName(), std::nullopt) << "only the user's own Drive";
    EXPECT_EQ(manager->destinationLabels(), QStringList{QStringLiteral("My Drive")});

    // Unlike the reset during a run in the test above, this one comes after the end and takes
    // effect.
    manager->reset();
    EXPECT_EQ(manager->phase(), Phase{});
    EXPECT_EQ(manager->progress(), 0);
    EXPECT_EQ(manager->status(), QString());
    EXPECT_EQ(manager->uploadedCount(), 0);
    EXPECT_EQ(manager->skippedCount(), 0);
    EXPECT_TRUE(manager->destinations().isEmpty());
    EXPECT_EQ(manager->uploadedPhotos(), 0);
    EXPECT_EQ(manager->uploadedVideos(), 0);
}
