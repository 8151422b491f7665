// One archive's search screen clicked through its widgets (offscreen): what
// each state shows, the keys, the viewer laid over the screen and long names.
// The flows behind them are tested through the controller
// (mac_archive_controller_test.cpp).
#include "archive_screen_fixture.h"

#include "kit/elided_label.h"
#include "screens/archive_search/mac_archive_controller.h"
#include "screens/archive_search/mac_archive_view.h"
#include "screens/archive_search/mac_results_view.h"
#include "screens/archive_search/mac_send_bar.h"
#include "search/mac_photo_search.h"
#include "sources/mac_sources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace ArchiveSamples;

// The tests find widgets by their object names, so a renamed widget breaks them at run time and
// not when compiling. Where the way to a state doesn't matter, they go through the view's
// controller instead of clicking, and then check that the widgets follow.
class MacArchiveViewTest : public ArchiveScreenFixture {
protected:
    std::unique_ptr<MacArchiveView> makeView(const MacArchive &archive)
    {
        auto view = std::make_unique<MacArchiveView>(archive, root->newPhotoSearch(), root->archiveScreenServices());
        // The long-name test requires a page that can shrink below 900 pixels, which fits into
        // this width with room to spare.
        view->resize(1100, 900);
        return view;
    }

    // Shows the view and waits until its start-up has ended.
    static bool startUp(MacArchiveView &view)
    {
        // Showing the view is what starts its controller, so the spy has to be attached before
        // show().
        QSignalSpy ended(&view.controller(), &MacArchiveController::startUpEnded);
        view.show();
        return waitFor(ended);
    }

    static bool visible(QWidget &view, const char *name)
    {
        // isVisibleTo() asks whether the child is hidden anywhere between itself and the view,
        // whether or not the view is on screen. A name that isn't found counts as not visible, so
        // an expectation that something is hidden also holds when no such widget was built.
        QWidget *child = view.findChild<QWidget *>(QLatin1String(name));
        return child && child->isVisibleTo(&view);
    }
};

TEST_F(MacArchiveViewTest, TheLiveEventsShowInThePicker)
{
    seedRecord(QStringLiteral("demo@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")});
    ASSERT_TRUE(signIn());
    auto view = makeView(archiveCopy(true));
    ASSERT_TRUE(startUp(*view));
    EXPECT_TRUE(visible(*view, "idleContent"));
    EXPECT_FALSE(visible(*view, "pausedCard"));
    EXPECT_FALSE(visible(*view, "pickerChecking"));
    EXPECT_FALSE(visible(*view, "pickerReadFailed"));
    // The summary now describes the live list with its one event. The archive's own copy would
    // give two, as the next test shows.
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("archiveSummary"))->text(), u"1 event · 2024");
}

TEST_F(MacArchiveViewTest, ARefusedContributorSeesOnlyThePausedCard)
{
    // The closing true pauses the archive, so the check turns the contributor away. A live event
    // is seeded all the same, and nothing of it may reach the screen.
    seedRecord(QStringLiteral("host@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")}, true);
    ASSERT_TRUE(signIn());
    auto view = makeView(archiveCopy(false));
    ASSERT_TRUE(startUp(*view));

    ASSERT_TRUE(view->controller().blocked());
    EXPECT_TRUE(visible(*view, "pausedCard"));
    EXPECT_FALSE(visible(*view, "idleContent"));
    // The summary describes the archive's own copy, paused events included.
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("archiveSummary"))->text(), u"2 events · 2024");
}

TEST_F(MacArchiveViewTest, AFailedReadSaysSoAndTryAgainReadsAgain)
{
    seedRecord(QStringLiteral("demo@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")});
    cloud->injectFault(Fault::reply(codePath, 500));
    ASSERT_TRUE(signIn());
    auto view = makeView(archiveCopy(true));
    ASSERT_TRUE(startUp(*view));
    EXPECT_TRUE(visible(*view, "pickerReadFailed"));

    // The first start-up has already ended, so the retry needs a spy of its own, attached before
    // the click.
    QSignalSpy ended(&view->controller(), &MacArchiveController::startUpEnded);
    view->findChild<QAbstractButton *>(QStringLiteral("pickerRetry"))->click();
    ASSERT_TRUE(waitFor(ended));
    EXPECT_EQ(ids(view->controller().events()), QStringList{"LIVE-NEW"});
    EXPECT_FALSE(visible(*view, "pickerReadFailed"));
}

TEST_F(MacArchiveViewTest, ComingBackIntoViewKeepsThePicks)
{
    seedRecord(QStringLiteral("demo@loomvale.test"),
               {storedEvent(QStringLiteral("LIVE-NEW"), QStringLiteral("New"), "2024-07-01T20:00:00Z")});
    ASSERT_TRUE(signIn());
    auto view = makeView(archiveCopy(true));
    ASSERT_TRUE(startUp(*view));
    view->controller().clearPicks({QStringLiteral("LIVE-NEW")});

    // Showing the view again must not start it up again. A second run would raise the read count
    // to 2 and pick LIVE-NEW once more, which would put "(1 event)" back on the button.
    view->hide();
    view->show();
    flushReplies();
    EXPECT_EQ(requestCount(codePath), 1);
    EXPECT_TRUE(view->controller().picked().isEmpty());
    EXPECT_EQ(view->findChild<QAbstractButton *>(QStringLiteral("searchButton"))->text(), u"Search for matches");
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
    // The view is destroyed while the check is still unanswered. Its controller's run has to end
    // with it: the check reaches the cloud, but no schedule read follows.
    view.reset();

    ASSERT_TRUE(waitUntil([] { return requestCount(QStringLiteral("/functions/contributeCheck")) == 1; }));
    flushReplies();
    EXPECT_EQ(requestCount(codePath), 0);
}

// A folder added inside one added before is told under the add button, and
// a picture reached through both is found once.
TEST_F(MacArchiveViewTest, AFolderInsideAnotherIsToldAndItsPicturesAreFoundOnce)
{
    TempDir folder;
    // The picture lies in Trip, so it is reached both from the outer folder and from Trip itself
    // once both have been added.
    ASSERT_TRUE(MediaFixtures::writeFile(folder.filePath(QStringLiteral("Trip/show.jpg")), photoAtVenue(9, "21:15:00")));
    MacSources &sources = root->sources();
    sources.setPhotosOn(false);
    auto view = makeView(archiveCopy(true, std::nullopt));
    ASSERT_TRUE(startUp(*view));
    sources.addFolders({folder.path()});
    EXPECT_FALSE(visible(*view, "nestedFolderNote"));
    sources.addFolders({folder.filePath(QStringLiteral("Trip"))});
    ASSERT_TRUE(visible(*view, "nestedFolderNote"));
    // Only the beginning is compared, because the outer folder has whatever name the temporary
    // directory was given.
    EXPECT_TRUE(view->findChild<QLabel *>(QStringLiteral("nestedFolderNote"))->text().startsWith(u"“Trip” is inside “"));

    view->findChild<QAbstractButton *>(QStringLiteral("searchButton"))->click();
    MacPhotoSearch &search = view->controller().search();
    ASSERT_TRUE(waitUntil([&] { return search.phase().kind == SearchPhase::Kind::done; }));
    // Two folders list the same file, but it has to appear as one match and one selection.
    EXPECT_EQ(search.matches().size(), 1);
    EXPECT_EQ(search.selected().size(), 1);
}

// Picks an event, searches a folder of two pictures (one taken at the show,
// one a day later) and shows the result.
TEST_F(MacArchiveViewTest, TheSearchButtonFollowsThePicksAndTheResultsShowOverTheProgress)
{
    TempDir folder;
    ASSERT_TRUE(MediaFixtures::writeFile(folder.filePath(QStringLiteral("show.jpg")), photoAtVenue(9, "21:15:00")));
    ASSERT_TRUE(MediaFixtures::writeFile(folder.filePath(QStringLiteral("later.jpg")), photoAtVenue(10, "21:15:00")));
    MacSources &sources = root->sources();
    sources.setPhotosOn(false);
    auto view = makeView(archiveCopy(true, std::nullopt));
    ASSERT_TRUE(startUp(*view));
    auto *button = view->findChild<QAbstractButton *>(QStringLiteral("searchButton"));

    view->controller().clearPicks({QStringLiteral("COPY-NEW")});
    EXPECT_EQ(button->text(), u"Search for matches");
    EXPECT_FALSE(button->isEnabled());
    // Label and enabling follow different rules. One pick is enough for the count in the label,
    // while the button stays disabled until there is also a place to search.
    view->controller().togglePick(QStringLiteral("COPY-NEW"));
    EXPECT_EQ(button->text(), u"Search for matches (1 event)");
    EXPECT_FALSE(button->isEnabled()) << "nowhere to look yet";
    sources.addFolders({folder.path()});
    ASSERT_TRUE(button->isEnabled());

    button->click();
    // Both checks run before the test waits for anything, so the click itself has to swap the
    // picker for the progress.
    EXPECT_FALSE(visible(*view, "idleContent"));
    EXPECT_TRUE(visible(*view, "searchProgress"));
    MacPhotoSearch &search = view->controller().search();
    ASSERT_TRUE(waitUntil([&] { return search.phase().kind == SearchPhase::Kind::done; }));
    ASSERT_EQ(search.matches().size(), 1);
    EXPECT_TRUE(visible(*view, "resultsView"));
    EXPECT_FALSE(visible(*view, "searchProgress"));
    EXPECT_TRUE(view->sendBar()->isVisibleTo(view.get()));

    // A result opened full size lies over the whole screen until Escape.
    emit view->resultsView()->viewerRequested(MacViewerState{search.matches(), 0});
    auto *layer = view->findChild<QWidget *>(QStringLiteral("viewerLayer"));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isVisible());
    // The layer must cover the view from corner to corner, so that nothing underneath can be
    // clicked while a picture is open.
    EXPECT_EQ(layer->geometry(), view->rect());
    QTest::keyClick(layer, Qt::Key_Escape);
    EXPECT_FALSE(view->controller().viewer().has_value());
    // Qt holds deferred deletions back until control returns to the event loop, which doesn't
    // happen in this test after the key press. Sending them by hand removes the layer, so the
    // lookup below can come back empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("viewerLayer")), nullptr);
}

TEST_F(MacArchiveViewTest, ReturnStartsAndEscapeStopsASearchKeepingThePicks)
{
    TempDir folder;
    ASSERT_TRUE(MediaFixtures::writeFile(folder.filePath(QStringLiteral("show.jpg")), photoAtVenue(9, "21:15:00")));
    root->sources().setPhotosOn(false);
    // The folder is added before the view exists. Together with the default pick this makes the
    // screen ready to search as soon as the start-up ends, so Return has something to start.
    root->sources().addFolders({folder.path()});
    auto view = makeView(archiveCopy(true, std::nullopt));
    ASSERT_TRUE(startUp(*view));
    // The keys go to the window as a whole and not to a button. Qt triggers shortcuts only in the
    // active window, so without this wait the key presses could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    MacPhotoSearch &search = view->controller().search();

    QTest::keyClick(view.get(), Qt::Key_Return);
    // Any phase other than idle will do: what matters is that Return started a search that Escape
    // can then stop.
    ASSERT_NE(search.phase().kind, SearchPhase::Kind::idle);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(search.phase().kind, SearchPhase::Kind::idle);
    EXPECT_TRUE(search.matches().isEmpty());
    EXPECT_TRUE(visible(*view, "idleContent"));
    EXPECT_EQ(view->controller().picked(), QSet<QString>{"COPY-NEW"});
    // What the stopped job still sends back is dropped.
    search.waitForJobs();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(search.phase().kind, SearchPhase::Kind::idle);
}

TEST_F(MacArchiveViewTest, SearchAgainLeavesTheFocusOnTheEventsAndReturnPressesTheFocusedButton)
{
    TempDir folder;
    ASSERT_TRUE(MediaFixtures::writeFile(folder.filePath(QStringLiteral("show.jpg")), photoAtVenue(9, "21:15:00")));
    root->sources().setPhotosOn(false);
    root->sources().addFolders({folder.path()});
    auto view = makeView(archiveCopy(true, std::nullopt));
    ASSERT_TRUE(startUp(*view));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    MacPhotoSearch &search = view->controller().search();

    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return search.phase().kind == SearchPhase::Kind::done; }));
    auto *again = view->findChild<QAbstractButton *>(QStringLiteral("searchAgain"));
    ASSERT_NE(again, nullptr);
    // Focus is placed on the button as the Tab key would do it. From here on Return belongs to the
    // button and no longer to the window's own search key.
    again->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(again->hasFocus());

    // Return presses the focused button: here, "Search again".
    QTest::keyClick(again, Qt::Key_Return);
    // "Search again" leads back to the picker and does not start a search. An idle phase also
    // shows that the same key press was not used a second time by the window.
    EXPECT_EQ(search.phase().kind, SearchPhase::Kind::idle);
    ASSERT_TRUE(visible(*view, "idleContent"));
    // The button that had the focus disappears with the results. The focus has to be given to the
    // list of events, or Qt would pass it on to some other widget.
    EXPECT_EQ(QApplication::focusWidget(), view->findChild<QWidget *>(QStringLiteral("pickerList")));

    // Tab moves on from there, and Return on a focused button presses that
    // button rather than starting the search.
    QWidget *selectButtons = view->findChild<QWidget *>(QStringLiteral("pickerSelectButtons"));
    // Clear is expected to be the second button. value(1) gives a null pointer when there are
    // fewer, and the text is checked as well, so a changed order stops the test here and doesn't
    // press the wrong button.
    auto *clear = selectButtons->findChildren<QAbstractButton *>().value(1);
    ASSERT_NE(clear, nullptr);
    ASSERT_EQ(clear->text(), u"Clear");
    clear->setFocus(Qt::TabFocusReason);
    QTest::keyClick(clear, Qt::Key_Return);
    EXPECT_TRUE(view->controller().picked().isEmpty());
    EXPECT_EQ(search.phase().kind, SearchPhase::Kind::idle);
}

TEST_F(MacArchiveViewTest, ALongOrBidirectionalNameNeverWidensThePage)
{
    // The first name is far too long and has to be cut. The second is short enough to stay whole,
    // but it contains U+202E, which makes the text after it run from right to left.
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
        // Layout changes are posted as events, so they have to be delivered before any width is
        // measured.
        QCoreApplication::sendPostedEvents();
        auto *scroll = view->findChild<QScrollArea *>();
        // A maximum of 0 means that the page is no wider than the area showing it, so there is
        // nothing to scroll sideways.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << c.name;
        EXPECT_LT(scroll->widget()->minimumSizeHint().width(), 900) << c.name;
        const auto *shown = view->findChild<ElidedLabel *>(QStringLiteral("archiveName"));
        EXPECT_EQ(shown->fullText(), c.archiveName) << c.name;
        // The drawn text is wrapped in U+2068 and U+2069, which keep the name's direction from
        // affecting the text around it. The closing mark has to survive the cut too, so it must be
        // added after shortening or be spared by it. fullText() returns the name without the
        // marks.
        EXPECT_TRUE(shown->text().startsWith(u'\u2068') && shown->text().endsWith(u'\u2069')) << c.name;
        // A tool tip appears only when the name was cut; a name shown whole has none.
        EXPECT_EQ(!shown->toolTip().isEmpty(), c.cut) << c.name;
    }
}
