// One archive's search screen driven through its controller, without
// widgets, against the stand-in: the start-up (contribute check, live
// events), the picks, the search and the result shown full size.
#include "archive_screen_fixture.h"

#include "screens/archive_search/mac_archive_controller.h"
#include "search/mac_photo_search.h"
#include "sources/mac_sources.h"

#include <gtest/gtest.h>

using namespace ArchiveSamples;

// Controllers are built on the fixture's root, so the sources a test changes there are the ones
// its controller searches. Records, faults and the sign-in have to be in place before the start-up
// that uses them. Tests about picks and searching leave out the invite code, which keeps the cloud
// out of the start-up and leaves the archive's own copied events to work with.
class MacArchiveControllerTest : public ArchiveScreenFixture {
protected:
    std::unique_ptr<MacArchiveController> makeController(const MacArchive &archive)
    {
        return std::make_unique<MacArchiveController>(archive, root->newPhotoSearch(), root->archiveScreenServices());
    }

    // Starts the controller as its screen's first showing does and waits
    // until the start-up has ended.
    static bool startUp(MacArchiveController &controller)
    {
        // The spy is attached before appeared(), so that an end announced during the call itself
        // is recorded too.
        QSignalSpy ended(&controller, &MacArchiveController::startUpEnded);
        controller.appeared();
        return waitFor(ended);
    }
};

TEST_F(MacArchiveControllerTest, TheStartUpChecksTheContributorThenTakesTheLiveEvents)
{
    // Only a clear no from the check blocks the screen. An owner gets in without being asked, even
    // when the archive is paused, and a check that fails with 503 counts as a yes: in the last row
    // the archive is paused, yet the live events are read and picked.
    struct Case {
        const char *name;
        bool owner;
        bool archivePaused;           // the check answers no for a paused archive
        std::optional<Fault> fault;
        int checks;                   // contribute checks asked
        bool blocked;
        QStringList events;
        QSet<QString> picked;
    };
    const Case cases[] = {
        {"an owner is not asked", true, true, std::nullopt, 0, false, {"LIVE-NEW", "LIVE-OLD"}, {"LIVE-NEW", "LIVE-OLD"}},
        {"a contributor let in", false, false, std::nullopt, 1, false, {"LIVE-NEW", "LIVE-OLD"}, {"LIVE-NEW", "LIVE-OLD"}},
        {"a refused contributor", false, true, std::nullopt, 1, true, {}, {}},
        {"an unanswered check lets in", false, true, Fault::reply(QStringLiteral("/functions/contributeCheck"), 503), 1,
         false, {"LIVE-NEW", "LIVE-OLD"}, {"LIVE-NEW", "LIVE-OLD"}},
    };
    ASSERT_TRUE(signIn());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Disabled and paused events are not offered.
        seedRecord(c.owner ? QStringLiteral("demo@loomvale.test") : QStringLiteral("host@loomvale.test"),
                   {storedEvent(QStringLiteral("LIVE-OLD"), QStringLiteral("Old"), "2023-07-01T20:00:00Z"),
                    storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z"),
                    storedEvent(QStringLiteral("LIVE-OFF"), QStringLiteral("Off"), "2024-08-01T20:00:00Z", false),
                    storedEvent(QStringLiteral("LIVE-PAUSED"), QStringLiteral("Paused"), "2024-09-01T20:00:00Z", true,
                                true)},
                   c.archivePaused);
        if (c.fault)
            cloud->injectFault(*c.fault);
        // The four rows share one cloud, so its request log is emptied before each controller is
        // made. Otherwise the counts below would include the requests of earlier rows.
        cloud->clearRequests();
        auto controller = makeController(archiveCopy(c.owner));
        ASSERT_TRUE(startUp(*controller));

        EXPECT_EQ(requestCount(QStringLiteral("/functions/contributeCheck")), c.checks);
        EXPECT_EQ(controller->blocked(), c.blocked);
        // A blocked start-up does end, but it leaves the record unchecked and reports no failure.
        // Code that waits for the start-up has to ask blocked() as well, and can't conclude from
        // the absence of a failure that live events were read.
        EXPECT_EQ(controller->recordChecked(), !c.blocked);
        EXPECT_FALSE(controller->recordFailed());
        EXPECT_EQ(requestCount(codePath), c.blocked ? 0 : 1) << "a blocked contributor reads no schedule";
        // LIVE-OLD is seeded first, but the newest event leads the list. Two events are too few
        // for year sections, so both start out picked.
        EXPECT_EQ(ids(controller->events()), c.events);
        EXPECT_EQ(controller->picked(), c.picked);
        cloud->clearFaults();
    }
}

TEST_F(MacArchiveControllerTest, ABlockedScreenReadsNoScheduleOnRetry)
{
    seedRecord(QStringLiteral("host@loomvale.test"), {}, true);
    ASSERT_TRUE(signIn());
    auto controller = makeController(archiveCopy(false));
    ASSERT_TRUE(startUp(*controller));
    ASSERT_TRUE(controller->blocked());

    // The block has to outlast a retry. Flushing the replies gives a wrongly sent read the chance
    // to show up before the count is compared with zero.
    controller->retryLiveRecord();
    flushReplies();
    EXPECT_EQ(requestCount(codePath), 0);
    EXPECT_FALSE(controller->recordChecked());
}

TEST_F(MacArchiveControllerTest, AFailedReadKeepsTheCopyAndCanBeRetried)
{
    seedRecord(QStringLiteral("demo@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")});
    // The fault spoils a single read: it is not cleared anywhere in this test, and still the retry
    // further down gets its answer.
    cloud->injectFault(Fault::reply(codePath, 500));
    ASSERT_TRUE(signIn());
    auto controller = makeController(archiveCopy(true));
    ASSERT_TRUE(startUp(*controller));

    // Checked means that the attempt has ended, not that it succeeded, so both flags are set
    // together here. The screen then works on the events the archive already holds.
    EXPECT_TRUE(controller->recordChecked());
    EXPECT_TRUE(controller->recordFailed());
    EXPECT_EQ(ids(controller->events()), QStringList{"COPY-NEW"}) << "the paused copy event is not offered";
    EXPECT_EQ(controller->picked(), QSet<QString>{"COPY-NEW"});

    // The first start-up's end is already past; this spy records the retry's end alone.
    QSignalSpy ended(controller.get(), &MacArchiveController::startUpEnded);
    controller->retryLiveRecord();
    // Both flags are read straight after the call, with no wait in between, so retryLiveRecord()
    // has to reset them itself and not leave that to the reply.
    EXPECT_FALSE(controller->recordChecked()) << "checking again";
    EXPECT_FALSE(controller->recordFailed());
    ASSERT_TRUE(waitFor(ended));
    EXPECT_TRUE(controller->recordChecked());
    EXPECT_FALSE(controller->recordFailed());
    EXPECT_EQ(ids(controller->events()), QStringList{"LIVE-NEW"});
    // The picks are made anew for the new list: COPY-NEW disappears together with the copied
    // events, and LIVE-NEW starts out picked.
    EXPECT_EQ(controller->picked(), QSet<QString>{"LIVE-NEW"});
}

TEST_F(MacArchiveControllerTest, WithoutAnInviteCodeNothingIsAsked)
{
    // Nobody signs in here. Without a code there is neither a contribute check nor a schedule
    // read, even for a contributor, and the start-up still ends as checked and not failed.
    auto controller = makeController(archiveCopy(false, std::nullopt));
    ASSERT_TRUE(startUp(*controller));
    EXPECT_TRUE(controller->recordChecked());
    EXPECT_FALSE(controller->recordFailed());
    EXPECT_EQ(ids(controller->events()), QStringList{"COPY-NEW"});
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST_F(MacArchiveControllerTest, AppearingAgainKeepsThePicks)
{
    seedRecord(QStringLiteral("demo@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")});
    ASSERT_TRUE(signIn());
    auto controller = makeController(archiveCopy(true));
    ASSERT_TRUE(startUp(*controller));
    // A second start-up would pick LIVE-NEW again by default. With the pick cleared beforehand, an
    // empty set at the end shows that appearing again did not run one.
    controller->clearPicks({QStringLiteral("LIVE-NEW")});

    controller->appeared();
    flushReplies();
    EXPECT_EQ(requestCount(codePath), 1);
    EXPECT_TRUE(controller->picked().isEmpty());
}

// A slow contribute check is overtaken by a read started after it: when the
// check comes back, the older run must leave the newer run's events and the
// user's picks alone.
TEST_F(MacArchiveControllerTest, ASupersededStartUpChangesNothing)
{
    seedRecord(QStringLiteral("host@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")});
    // The delayed answer lets the contributor in, so a refusal can't be what keeps the older run
    // from going on. It has to notice by itself that a newer run has taken over.
    Fault slowCheck = Fault::reply(QStringLiteral("/functions/contributeCheck"), 200,
                                   QStringLiteral(R"({"ok": true, "allowed": true})"));
    // A second and a half leaves the newer run time to read the schedule and end while the check
    // is still waiting.
    slowCheck.delayMs = 1500;
    cloud->injectFault(slowCheck);
    ASSERT_TRUE(signIn());
    auto controller = makeController(archiveCopy(false));
    controller->appeared();

    // Attached after appeared(), this spy sees both runs if both end. The single signal expected
    // at the bottom belongs to the newer run; the overtaken one must not announce an end of its
    // own.
    QSignalSpy ended(controller.get(), &MacArchiveController::startUpEnded);
    controller->retryLiveRecord();
    ASSERT_TRUE(waitFor(ended));
    ASSERT_EQ(ids(controller->events()), QStringList{"LIVE-NEW"});
    // Clearing the pick makes interference visible: if the older run set the default picks,
    // LIVE-NEW would be back in the set.
    controller->clearPicks({QStringLiteral("LIVE-NEW")});

    // Without this wait the expectations below could pass merely because the check had not reached
    // the cloud yet.
    ASSERT_TRUE(waitUntil([] { return requestCount(QStringLiteral("/functions/contributeCheck")) == 1; }));
    flushReplies();
    EXPECT_EQ(ids(controller->events()), QStringList{"LIVE-NEW"});
    EXPECT_TRUE(controller->picked().isEmpty());
    EXPECT_EQ(ended.size(), 1);
    // The one read is the newer run's. The older run has to stop before it asks for the schedule,
    // not just throw away the answer.
    EXPECT_EQ(requestCount(codePath), 1);
}

TEST_F(MacArchiveControllerTest, NothingResumesOnceTheControllerIsGone)
{
    seedRecord(QStringLiteral("host@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")});
    Fault slowCheck = Fault::reply(QStringLiteral("/functions/contributeCheck"), 200,
                                   QStringLiteral(R"({"ok": true, "allowed": true})"));
    slowCheck.delayMs = 500;
    cloud->injectFault(slowCheck);
    ASSERT_TRUE(signIn());
    auto controller = makeController(archiveCopy(false));
    controller->appeared();
    // The controller goes while the check's answer is still half a second away. The request itself
    // is expected to reach the cloud, but the step that would follow it, reading the schedule,
    // must not happen.
    controller.reset();

    ASSERT_TRUE(waitUntil([] { return requestCount(QStringLiteral("/functions/contributeCheck")) == 1; }));
    flushReplies();
    EXPECT_EQ(requestCount(codePath), 0);
}

TEST_F(MacArchiveControllerTest, PicksChangeOnlyTheEventsNamed)
{
    MacArchive archive = archiveCopy(true, std::nullopt);
    archive.events.append(copyEvent(QStringLiteral("COPY-OLD"), 7));
    auto controller = makeController(archive);
    ASSERT_TRUE(startUp(*controller));
    ASSERT_EQ(controller->picked(), (QSet<QString>{"COPY-NEW", "COPY-OLD"}));
    // The spy starts after the start-up, so setting the default picks is not part of the counts
    // below.
    QSignalSpy changed(controller.get(), &MacArchiveController::pickedChanged);

    struct Step {
        const char *name;
        std::function<void(MacArchiveController &)> act;
        QSet<QString> picked;
        int announced; // pickedChanged so far
    };
    // The steps build on one another and the number is a running total. Clearing COPY-NEW a second
    // time changes nothing and leaves the total at 1. The last step names two events of which one
    // is already picked, and announces the change once, taking the total from 3 to 4.
    const Step steps[] = {
        {"clear one", [](auto &c) { c.clearPicks({QStringLiteral("COPY-NEW")}); }, {"COPY-OLD"}, 1},
        {"clear one already out", [](auto &c) { c.clearPicks({QStringLiteral("COPY-NEW")}); }, {"COPY-OLD"}, 1},
        {"toggle in", [](auto &c) { c.togglePick(QStringLiteral("COPY-NEW")); }, {"COPY-NEW", "COPY-OLD"}, 2},
        {"toggle out", [](auto &c) { c.togglePick(QStringLiteral("COPY-OLD")); }, {"COPY-NEW"}, 3},
        {"pick all of a section", [](auto &c) { c.pickAll({QStringLiteral("COPY-NEW"), QStringLiteral("COPY-OLD")}); },
         {"COPY-NEW", "COPY-OLD"}, 4},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*controller);
        EXPECT_EQ(controller->picked(), step.picked);
        EXPECT_EQ(changed.size(), step.announced);
    }
    EXPECT_EQ(ids(controller->chosenEvents()), (QStringList{"COPY-NEW", "COPY-OLD"})) << "in list order";
}

// Picks an event, searches a folder of two pictures (one taken at the show,
// one a day later), opens the match full size and searches again.
TEST_F(MacArchiveControllerTest, SearchingAFolderFindsTheMatchAndKeepsTheListing)
{
    TempDir folder;
    ASSERT_TRUE(MediaFixtures::writeFile(folder.filePath(QStringLiteral("show.jpg")), photoAtVenue(9, "21:15:00")));
    ASSERT_TRUE(MediaFixtures::writeFile(folder.filePath(QStringLiteral("later.jpg")), photoAtVenue(10, "21:15:00")));
    MacSources &sources = root->sources();
    // With the library off and no folder added, there is nowhere to search. That is why
    // canSearch() is false at first although COPY-NEW is already picked.
    sources.setPhotosOn(false);
    auto controller = makeController(archiveCopy(true, std::nullopt));
    ASSERT_TRUE(startUp(*controller));
    EXPECT_FALSE(controller->canSearch()) << "nowhere to look yet";
    // Readiness depends on the sources as well as on the picks, so adding a folder has to be
    // announced by the controller too, or a button that listens to it would stay disabled.
    QSignalSpy readiness(controller.get(), &MacArchiveController::canSearchChanged);
    sources.addFolders({folder.path()});
    EXPECT_FALSE(readiness.isEmpty());
    ASSERT_TRUE(controller->canSearch());
    controller->clearPicks({QStringLiteral("COPY-NEW")});
    EXPECT_FALSE(controller->canSearch()) << "no event picked";
    // startSearch() refuses by itself when no event is picked: the phase stays idle, even though a
    // folder is there to be searched.
    controller->startSearch();
    EXPECT_EQ(controller->search().phase().kind, SearchPhase::Kind::idle);
    controller->togglePick(QStringLiteral("COPY-NEW"));

    QSignalSpy starting(controller.get(), &MacArchiveController::searchStarting);
    controller->startSearch();
    EXPECT_EQ(starting.size(), 1);
    MacPhotoSearch &search = controller->search();
    // The search finishes in the background, so the matches can be read only after the phase has
    // reached done.
    ASSERT_TRUE(waitUntil([&] { return search.phase().kind == SearchPhase::Kind::done; }));
    ASSERT_EQ(search.matches().size(), 1);
    EXPECT_TRUE(search.matches().first().item->file->endsWith("show.jpg"));
    // A match is selected as soon as it is found; nothing in this test selects it.
    EXPECT_EQ(search.selected().size(), 1);
    // The listing the search made is kept for the folder's row.
    EXPECT_EQ(sources.folders().first().fileCount, 2);

    // The result shown full size goes when the results do.
    controller->setViewer(MacViewerState{search.matches(), 0});
    ASSERT_TRUE(controller->viewer());
    // The viewer points into results that the new search replaces. It has to be gone when
    // startSearch() returns, before any new match can arrive.
    controller->startSearch();
    EXPECT_FALSE(controller->viewer());
    controller->stopSearch();
    // The phase is read right after stopSearch(), so the return to idle must not wait for the
    // running job to finish.
    EXPECT_EQ(search.phase().kind, SearchPhase::Kind::idle);
    EXPECT_EQ(controller->picked(), QSet<QString>{"COPY-NEW"}) << "stopping keeps the picks";
}
