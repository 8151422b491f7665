/*
 * Runs the archive screen against a test cloud and real picture files. On being shown, the screen
 * may ask whether a contributor is allowed in, then reads the live record and offers its events,
 * already picked; without a live record it offers the events of its own copy. Tests seed the
 * record or inject a fault, wait for startUpEnded, and then read the screen's state, its child
 * widgets by object name and the cloud's request log. Later tests go on to search folders, cancel
 * a search and open a result. Ids begin with LIVE or COPY, which tells where an event came from.
 */
#include "../app/root_fixture.h"

#include "kit/elided_label.h"
#include "kit/paused_card_view.h"
#include "mac_archive/event_picker_card.h"
#include "mac_archive/mac_archive_view.h"
#include "mac_archive/mac_results_view.h"
#include "mac_archive/mac_send_bar.h"
#include "model/capture_calendar.h"
#include "platform/picture_library.h"
#include "platform/user_defaults.h"
#include "screen_probes.h"
#include "search/mac_photo_search.h"
#include "support/media_fixtures.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {
using MediaFixtures::venueLat;
using MediaFixtures::venueLon;
const QString code = QStringLiteral("TAVR-HARB-2024");
const QString codePath = QStringLiteral("/invites/TAVR-HARB-2024.json");

// Builds an event in the JSON form of the live record. By default it is enabled and not paused, so
// that a test spells out just the flag it is about.
QJsonObject storedEvent(const QString &id, const QString &name, const char *dateIso, bool enabled = true,
                        bool paused = false)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("venue"), QStringLiteral("Pier 40")},
                       {QStringLiteral("latitude"), venueLat},
                       {QStringLiteral("longitude"), venueLon},
                       {QStringLiteral("radiusKm"), 1},
                       {QStringLiteral("dateISO"), QLatin1String(dateIso)},
                       {QStringLiteral("allTime"), false},
                       {QStringLiteral("isEnabled"), enabled},
                       {QStringLiteral("submissionsPaused"), paused}};
}

MacEvent copyEvent(const QString &id, int day, bool paused = false)
{
    MacEvent event;
    event.id = id;
    event.name = id;
    event.venue = QStringLiteral("Pier 40");
    // Midnight in the capture calendar on the given day of June 2024, which photoAtVenue() uses
    // too, so equal day numbers mean the same date.
    event.date = CaptureCalendar::instant(2024, 6, day, 0, 0, 0);
    event.latitude = venueLat;
    event.longitude = venueLon;
    event.radiusKm = 1;
    event.paused = paused;
    return event;
}

// The archive as this computer holds it: two events, one of them paused.
MacArchive archiveCopy(bool owner, std::optional<QString> inviteCode = code)
{
    MacArchive archive;
    archive.id = QStringLiteral("5B0C1E2D-3F4A-4B5C-8D6E-7F8091A2B3C4");
    archive.name = QStringLiteral("Harbour Lights");
    // The address goes with the isOwner flag, so the copy agrees with itself. The record seeded in
    // a test should name the same owner.
    archive.ownerEmail = owner ? QStringLiteral("demo@loomvale.test") : QStringLiteral("host@loomvale.test");
    archive.inviteCode = inviteCode;
    archive.isOwner = owner;
    archive.events = {copyEvent(QStringLiteral("COPY-NEW"), 9), copyEvent(QStringLiteral("COPY-PAUSED"), 8, true)};
    return archive;
}


// A camera JPEG taken on June `day` 2024 at `time`, at the venue.
QByteArray photoAtVenue(int day, const char *time)
{
    // The day is padded to two digits as EXIF requires, so day 9 at 21:15:00 becomes "2024:06:09
    // 21:15:00". No zone is stored with it.
    MediaFixtures::ExifTags tags{
        {"Exif.Photo.DateTimeOriginal",
         QStringLiteral("2024:06:%1 %2").arg(day, 2, 10, QLatin1Char('0')).arg(QLatin1String(time)).toStdString()},
    };
    tags.append(MediaFixtures::gpsTags(venueLat, venueLon));
    return MediaFixtures::withExif(MediaFixtures::tinyJpeg(), tags);
}
} // namespace

class MacArchiveViewTest : public RootFixture {
protected:
    // The library folder has to be set before makeRoot(), so that the root is built with it
    // already in place.
    void SetUp() override
    {
        RootFixture::SetUp();
        // An empty picture library of its own, so the machine's own pictures never take part.
        defaults.defaults().setString(PictureLibrary::folderKey, library.path());
        makeRoot();
    }

    std::unique_ptr<MacArchiveView> makeView(const MacArchive &archive)
    {
        // The view is returned hidden, and its start-up begins only when a test shows it. That
        // leaves room to inject faults or change sources first.
        auto view = std::make_unique<MacArchiveView>(archive, root->newPhotoSearch(), root->archiveScreenServices());
        view->resize(1100, 900);
        return view;
    }

    // Shows the view and waits until its start-up has ended.
    static bool startUp(MacArchiveView &view)
    {
        // The spy is connected before show(), so that a start-up which ends at once isn't missed.
        QSignalSpy ended(&view, &MacArchiveView::startUpEnded);
        view.show();
        return waitFor(ended);
    }

    static void seedRecord(const QString &ownerEmail, const QJsonArray &events, bool archivePaused = false)
    {
        // The record is stored under the invite code. archivePaused closes the whole archive to
        // submissions, unlike the paused flag that each event carries.
        cloud->seed(QJsonObject{
            {QStringLiteral("invites"),
             QJsonObject{{code, QJsonObject{{QStringLiteral("code"), code},
                                            {QStringLiteral("archiveName"), QStringLiteral("Harbour Lights")},
                                            {QStringLiteral("ownerEmail"), ownerEmail},
                                            {QStringLiteral("driveFolderId"), QStringLiteral("harbour-folder")},
                                            {QStringLiteral("submissionsPaused"), archivePaused},
                                            {QStringLiteral("events"), events}}}}}});
    }

    static int requestCount(const QString &path)
    {
        int count = 0;
        // Counts exact path matches, whatever the method or the answer.
        for (const QJsonValue &request : cloud->requests())
            count += request[QStringLiteral("path")].toString() == path;
        return count;
    }

    // One more round trip through the same client: an answer sent before it
    // has been handled by the time it comes back.
    void flushReplies() { runTask(root->archiveStore().events(QStringLiteral("TAVR-NONE-0000"))); }

    static bool visible(QWidget &view, const char *name)
    {
        QWidget *child = view.findChild<QWidget *>(QLatin1String(name));
        // isVisibleTo() asks whether the child would show along with the view. A missing child
        // also gives false, so a check for false passes when the name is misspelt.
        return child && child->isVisibleTo(&view);
    }

    // Must outlive the root's use of it as the picture folder.
    TempDir library;
};

TEST_F(MacArchiveViewTest, AnOwnerSkipsTheCheckAndGetsTheLiveEnabledUnpausedEvents)
{
    // Of the four events one is switched off and one is paused, which leaves two. They are seeded
    // oldest first and expected newest first.
    seedRecord(QStringLiteral("demo@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-OLD"), QStringLiteral("Old"), "2023-07-01T20:00:00Z"),
                storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z"),
                storedEvent(QStringLiteral("LIVE-OFF"), QStringLiteral("Off"), "2024-08-01T20:00:00Z", false),
                storedEvent(QStringLiteral("LIVE-PAUSED"), QStringLiteral("Paused"), "2024-09-01T20:00:00Z", true,
                            true)});
    ASSERT_TRUE(signIn());
    auto view = makeView(archiveCopy(true));
    ASSERT_TRUE(startUp(*view));

    // The contribute check is for contributors, so an owner's start-up must not send it.
    EXPECT_EQ(requestCount(QStringLiteral("/functions/contributeCheck")), 0);
    EXPECT_TRUE(view->recordChecked());
    EXPECT_FALSE(view->recordFailed());
    EXPECT_EQ(ids(view->events()), (QStringList{"LIVE-NEW", "LIVE-OLD"}));
    // Every event on offer starts out picked.
    EXPECT_EQ(view->picked(), (QSet<QString>{"LIVE-NEW", "LIVE-OLD"}));
    EXPECT_TRUE(visible(*view, "idleContent"));
    EXPECT_FALSE(visible(*view, "pickerChecking"));
    EXPECT_FALSE(visible(*view, "pickerReadFailed"));
}

TEST_F(MacArchiveViewTest, ARefusedContributorSeesOnlyThePausedCard)
{
    // The last argument pauses the whole archive, which is what makes the cloud refuse this
    // contributor. The event itself is open.
    seedRecord(QStringLiteral("host@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")}, true);
    ASSERT_TRUE(signIn());
    auto view = makeView(archiveCopy(false));
    ASSERT_TRUE(startUp(*view));

    EXPECT_TRUE(view->blockedHere());
    EXPECT_FALSE(view->recordChecked());
    EXPECT_TRUE(view->events().isEmpty());
    // A refusal ends the start-up before the live record is read, so there are no events and the
    // record doesn't count as checked.
    EXPECT_EQ(requestCount(codePath), 0);
    EXPECT_TRUE(visible(*view, "pausedCard"));
    EXPECT_FALSE(visible(*view, "idleContent"));
    // The summary describes the archive's own copy, paused events included.
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("archiveSummary"))->text(), u"2 events · 2024");
}

TEST_F(MacArchiveViewTest, AnUnansweredCheckLetsTheContributorIn)
{
    seedRecord(QStringLiteral("host@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")}, true);
    // The archive is paused just as in the refusal test, but here the check fails with a server
    // error. No answer isn't a refusal, so the start-up goes on to read the record.
    cloud->injectFault(Fault::reply(QStringLiteral("/functions/contributeCheck"), 503));
    ASSERT_TRUE(signIn());
    auto view = makeView(archiveCopy(false));
    ASSERT_TRUE(startUp(*view));

    EXPECT_FALSE(view->blockedHere());
    EXPECT_EQ(ids(view->events()), QStringList{"LIVE-NEW"});
}

TEST_F(MacArchiveViewTest, AFailedReadSaysSoKeepsTheCopyAndCanBeRetried)
{
    seedRecord(QStringLiteral("demo@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")});
    cloud->injectFault(Fault::reply(codePath, 500));
    ASSERT_TRUE(signIn());
    auto view = makeView(archiveCopy(true));
    ASSERT_TRUE(startUp(*view));

    // Checked means that the attempt is over, not that it succeeded, so it is true together with
    // the failure flag.
    EXPECT_TRUE(view->recordChecked());
    EXPECT_TRUE(view->recordFailed());
    // The copy goes through the same filter as the live record: COPY-PAUSED is left out.
    EXPECT_EQ(ids(view->events()), QStringList{"COPY-NEW"});
    EXPECT_TRUE(visible(*view, "pickerReadFailed"));

    // A second spy for the second run, connected before the click that starts it. The fault is
    // used up by the first read, so this one gets the real record.
    QSignalSpy ended(view.get(), &MacArchiveView::startUpEnded);
    view->findChild<QAbstractButton *>(QStringLiteral("pickerRetry"))->click();
    ASSERT_TRUE(waitFor(ended));
    EXPECT_FALSE(view->recordFailed());
    EXPECT_EQ(ids(view->events()), QStringList{"LIVE-NEW"});
    EXPECT_FALSE(visible(*view, "pickerReadFailed"));
}

TEST_F(MacArchiveViewTest, WithoutAnInviteCodeNothingIsAsked)
{
    // No sign-in and no seeded record are needed. With no code there is nothing to look up, and
    // that counts as checked and not as failed.
    auto view = makeView(archiveCopy(false, std::nullopt));
    ASSERT_TRUE(startUp(*view));
    EXPECT_TRUE(view->recordChecked());
    EXPECT_FALSE(view->recordFailed());
    EXPECT_EQ(ids(view->events()), QStringList{"COPY-NEW"});
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST_F(MacArchiveViewTest, ComingBackIntoViewKeepsThePicks)
{
    seedRecord(QStringLiteral("demo@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")});
    ASSERT_TRUE(signIn());
    auto view = makeView(archiveCopy(true));
    ASSERT_TRUE(startUp(*view));
    // Start-up picks every event, so an empty selection is a state that a repeated start-up would
    // visibly undo.
    view->clearPicks({QStringLiteral("LIVE-NEW")});

    view->hide();
    view->show();
    // Gives a wrongly repeated read time to arrive. The request is for another code, so it doesn't
    // add to the count below.
    flushReplies();
    EXPECT_EQ(requestCount(codePath), 1);
    EXPECT_TRUE(view->picked().isEmpty());
    EXPECT_EQ(view->findChild<QAbstractButton *>(QStringLiteral("searchButton"))->text(), u"Search for matches");
}

// A slow contribute check is overtaken by a read started after it: when the
// check comes back, the older run must leave the newer run's events and the
// user's picks alone.
TEST_F(MacArchiveViewTest, ASupersededStartUpChangesNothing)
{
    seedRecord(QStringLiteral("host@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")});
    Fault slowCheck = Fault::reply(QStringLiteral("/functions/contributeCheck"), 200,
                                   QStringLiteral(R"({"ok": true, "allowed": true})"));
    // Long enough for the retry below to start and finish while the check is still waiting for its
    // answer.
    slowCheck.delayMs = 1500;
    cloud->injectFault(slowCheck);
    ASSERT_TRUE(signIn());
    auto view = makeView(archiveCopy(false));
    // startUp() isn't used, because it would wait for the very run that has to be overtaken.
    view->show();

    QSignalSpy ended(view.get(), &MacArchiveView::startUpEnded);
    // Starts a newer run that goes straight to the record, without a contribute check of its own.
    view->retryLiveRecord();
    ASSERT_TRUE(waitFor(ended));
    ASSERT_EQ(ids(view->events()), QStringList{"LIVE-NEW"});
    // Marks the state: if the older run carried on, it would pick the event again.
    view->clearPicks({QStringLiteral("LIVE-NEW")});

    ASSERT_TRUE(waitUntil([] { return requestCount(QStringLiteral("/functions/contributeCheck")) == 1; }));
    flushReplies();
    EXPECT_EQ(ids(view->events()), QStringList{"LIVE-NEW"});
    EXPECT_TRUE(view->picked().isEmpty());
    // The overtaken run neither announces an end nor reads the record, so both counts stay at the
    // newer run's one.
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(requestCount(codePath), 1);
}

TEST_F(MacArchiveViewTest, NothingResumesOnceTheScreenIsGone)
{
    seedRecord(QStringLiteral("host@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")});
    Fault slowCheck = Fault::reply(QStringLiteral("/functions/contributeCheck"), 200,
                                   QStringLiteral(R"({"ok": true, "allowed": true})"));
    slowCheck.delayMs = 500;
    cloud->injectFault(slowCheck);
    ASSERT_TRUE(signIn());
    auto view = makeView(archiveCopy(false));
    view->show();
    // Destroys the screen while its check is still under way.
    view.reset();

    ASSERT_TRUE(waitUntil([] { return requestCount(QStringLiteral("/functions/contributeCheck")) == 1; }));
    flushReplies();
    // A run that went on after the check would have read the record next, so no such request shows
    // that it stopped with the screen.
    EXPECT_EQ(requestCount(codePath), 0);
}

// A folder added inside one added before is told under the add button, and
// a picture reached through both is found once.
TEST_F(MacArchiveViewTest, AFolderInsideAnotherIsToldAndItsPicturesAreFoundOnce)
{
    TempDir folder;
    ASSERT_TRUE(MediaFixtures::writeFile(folder.filePath(QStringLiteral("Trip/show.jpg")), photoAtVenue(9, "21:15:00")));
    MacSources &sources = root->sources();
    // Leaves added folders as the only place to search, so the matches come from the test's own
    // files.
    sources.setPhotosOn(false);
    auto view = makeView(archiveCopy(true, std::nullopt));
    ASSERT_TRUE(startUp(*view));
    // The outer folder goes in first and alone, so there is no nesting to tell yet. The note
    // appears when the inner one follows.
    sources.addFolders({folder.path()});
    EXPECT_FALSE(visible(*view, "nestedFolderNote"));
    sources.addFolders({folder.filePath(QStringLiteral("Trip"))});
    ASSERT_TRUE(visible(*view, "nestedFolderNote"));
    EXPECT_TRUE(view->findChild<QLabel *>(QStringLiteral("nestedFolderNote"))->text().startsWith(u"“Trip” is inside “"));

    // The event is picked from the start. Clearing and then toggling leaves it picked whatever the
    // state was before.
    view->clearPicks({QStringLiteral("COPY-NEW")});
    view->togglePick(QStringLiteral("COPY-NEW"));
    view->findChild<QAbstractButton *>(QStringLiteral("searchButton"))->click();
    MacPhotoSearch &search = view->search();
    ASSERT_TRUE(waitUntil([&] { return search.phase().kind == SearchPhase::Kind::done; }));
    // The one file is reachable through both folders, as Trip/show.jpg and as show.jpg, and must
    // still give one match.
    EXPECT_EQ(search.matches().size(), 1);
    EXPECT_EQ(search.selected().size(), 1);
}

// Picks an event, searches a folder of two pictures (one taken at the show,
// one a day later) and waits for the result.
TEST_F(MacArchiveViewTest, PickingAndSearchingAFolderEndsWithTheMatch)
{
    TempDir folder;
    ASSERT_TRUE(MediaFixtures::writeFile(folder.filePath(QStringLiteral("show.jpg")), photoAtVenue(9, "21:15:00")));
    // Same place and same hour but a day late, so only the date can keep it out of the result.
    ASSERT_TRUE(MediaFixtures::writeFile(folder.filePath(QStringLiteral("later.jpg")), photoAtVenue(10, "21:15:00")));
    MacSources &sources = root->sources();
    sources.setPhotosOn(false);
    auto view = makeView(archiveCopy(true, std::nullopt));
    ASSERT_TRUE(startUp(*view));
    auto *button = view->findChild<QAbstractButton *>(QStringLiteral("searchButton"));

    view->clearPicks({QStringLiteral("COPY-NEW")});
    EXPECT_EQ(button->text(), u"Search for matches");
    // The button needs both a pick and somewhere to look. The steps below add one at a time, and
    // it stays disabled until the folder is there.
    EXPECT_FALSE(button->isEnabled());
    view->togglePick(QStringLiteral("COPY-NEW"));
    EXPECT_EQ(button->text(), u"Search for matches (1 event)");
    EXPECT_FALSE(button->isEnabled()) << "nowhere to look yet";
    sources.addFolders({folder.path()});
    ASSERT_TRUE(button->isEnabled());

    button->click();
    // Checked straight after the click: the screen switches to progress at once, not when the
    // first results arrive.
    EXPECT_FALSE(visible(*view, "idleContent"));
    EXPECT_TRUE(visible(*view, "searchProgress"));
    MacPhotoSearch &search = view->search();
    ASSERT_TRUE(waitUntil([&] { return search.phase().kind == SearchPhase::Kind::done; }));
    ASSERT_EQ(search.matches().size(), 1);
    EXPECT_TRUE(search.matches().first().item->file->endsWith("show.jpg"));
    // A match starts out selected, so the send bar below has something to offer.
    EXPECT_EQ(search.selected().size(), 1);
    EXPECT_TRUE(visible(*view, "resultsView"));
    EXPECT_FALSE(visible(*view, "searchProgress"));
    // The listing the search made is kept for the folder's row.
    EXPECT_EQ(sources.folders().first().fileCount, 2);
    EXPECT_TRUE(view->sendBar()->isVisibleTo(view.get()));

    // A result opened full size lies over the whole screen until Escape.
    emit view->resultsView()->viewerRequested(MacViewerState{search.matches(), 0});
    auto *layer = view->findChild<QWidget *>(QStringLiteral("viewerLayer"));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->geometry(), view->rect());
    QTest::keyClick(layer, Qt::Key_Escape);
    EXPECT_FALSE(view->viewer().has_value());
    // The layer is removed by a deferred delete, which has to be carried out before the lookup can
    // find it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("viewerLayer")), nullptr);
}

TEST_F(MacArchiveViewTest, EscapeStopsASearchAndKeepsThePicks)
{
    TempDir folder;
    ASSERT_TRUE(MediaFixtures::writeFile(folder.filePath(QStringLiteral("show.jpg")), photoAtVenue(9, "21:15:00")));
    // The sources are ready before the view exists and the event is picked by the start-up, so
    // Return can start a search at once.
    root->sources().setPhotosOn(false);
    root->sources().addFolders({folder.path()});
    auto view = makeView(archiveCopy(true, std::nullopt));
    ASSERT_TRUE(startUp(*view));
    // Key handling can depend on the window being active, so the test waits for that before
    // pressing anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));

    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_NE(view->search().phase().kind, SearchPhase::Kind::idle);
    // Sent right after Return, with no wait for the search to get anywhere, so that the stop meets
    // it early.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(view->search().phase().kind, SearchPhase::Kind::idle);
    EXPECT_TRUE(view->search().matches().isEmpty());
    EXPECT_TRUE(visible(*view, "idleContent"));
    EXPECT_EQ(view->picked(), QSet<QString>{"COPY-NEW"});
    // What the stopped job still sends back is dropped.
    view->search().waitForJobs();
    // Waiting lets the job finish and post its results, and this delivers them. Without both steps
    // the last check could pass before a late result had arrived.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->search().phase().kind, SearchPhase::Kind::idle);
}

TEST_F(MacArchiveViewTest, ALongOrBidirectionalNameNeverWidensThePage)
{
    // The cut field says whether the name is too long to show whole. The override case is short
    // and fits, so it tests the direction marks and not the cutting.
    struct Case {
        const char *name;
        QString archiveName;
        bool cut;
    } cases[] = {
        {"ten thousand letters", QString(10'000, u'W'), true},
        {"a right-to-left override", QStringLiteral("\u202Eexe.live"), false},
    };
    for (const Case &c : cases) {
        MacArchive archive = archiveCopy(false, std::nullopt);
        archive.name = c.archiveName;
        auto view = makeView(archive);
        ASSERT_TRUE(startUp(*view)) << c.name;
        // Lets pending layout requests take effect before widths are read.
        QCoreApplication::sendPostedEvents();
        auto *scroll = view->findChild<QScrollArea *>();
        // A maximum of zero means that there is nothing to scroll sideways.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << c.name;
        EXPECT_LT(scroll->widget()->minimumSizeHint().width(), 900) << c.name;
        const auto *shown = view->findChild<ElidedLabel *>(QStringLiteral("archiveName"));
        EXPECT_EQ(shown->fullText(), c.archiveName) << c.name;
        // The shown text is wrapped in the Unicode marks for an isolate, U+2068 and U+2069, so an
        // override inside the name can't reorder the text around it. fullText() stays without
        // them.
        EXPECT_TRUE(shown->text().startsWith(u'\u2068') && shown->text().endsWith(u'\u2069')) << c.name;
        // The tooltip is there to give the rest of a cut name, so a name that fits must have none.
        EXPECT_EQ(!shown->toolTip().isEmpty(), c.cut) << c.name;
    }
}
