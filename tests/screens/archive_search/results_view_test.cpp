/*
 * Drives the results page the way a user does and checks both what it shows and what it leaves
 * chosen in the search behind it. The fixture writes five photos to a temporary folder, and each
 * test runs a real search over them with its own events. The page is built on the first call of
 * view(), so stored settings have to be in place before that call. Chips, cards and buttons are
 * looked up by class or object name and clicked, and the outcome is read from the page or from
 * m_search, the state that page and tests share.
 */
#include "kit/select_buttons.h"
#include "screens/archive_search/event_matches_card.h"
#include "screens/archive_search/filter_chip.h"
#include "screens/archive_search/fold_header.h"
#include "screens/archive_search/mac_results_view.h"
#include "screens/archive_search/mac_tile_grid.h"
#include "screens/archive_search/mac_tile_model.h"
#include "screens/archive_search/partial_matches_card.h"
#include "screens/archive_search/result_rules.h"
#include "model/capture_calendar.h"
#include "model/mac_archive.h"
#include "search/mac_photo_search.h"

#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {
using MediaFixtures::venueLat;
using MediaFixtures::venueLon;

// A camera JPEG taken at `when` ("2024:06:10 21:00:00"), `kmNorth` km north
// of the venue, or without a location.
QByteArray photoNorthOfVenue(const char *when, std::optional<double> kmNorth = 0.0)
{
    MediaFixtures::ExifTags tags{{"Exif.Photo.DateTimeOriginal", when}};
    if (kmNorth) {
        // One degree of latitude spans about 111.195 km, so 3.0 km north adds about 0.027 degrees.
        // The longitude stays that of the venue, which makes the distance purely north-south.
        const double lat = venueLat + *kmNorth / 111.195;
        tags.append(MediaFixtures::gpsTags(lat, venueLon));
    }
    return MediaFixtures::withExif(MediaFixtures::tinyJpeg(), tags);
}

// Only id, day and latitude vary between the tests' events. Moving the latitude puts the event
// away from photos that were taken at the venue.
MacEvent showOn(const QString &id, int year, int month, int day, double latitude = venueLat)
{
    MacEvent event;
    event.id = id;
    event.name = QStringLiteral("Show ") + id;
    event.venue = QStringLiteral("Pier 40");
    event.date = CaptureCalendar::instant(year, month, day, 0, 0, 0);
    event.latitude = latitude;
    event.longitude = venueLon;
    // With a radius of 1 km, a photo at 0 km lies inside the area and one 3 km north lies outside
    // it.
    event.radiusKm = 1;
    return event;
}

// Members are destroyed in reverse order, so m_view, declared last, goes before the search,
// archive and settings it was built on.
class ResultsViewTest : public ::testing::Test {
protected:
    // The initializer list already asks m_dir for paths, so m_dir has to be declared before
    // m_search. Pictures and memory both point into the temporary folder, which keeps each test
    // apart from the others and from the user's own files.
    ResultsViewTest()
        : m_search(MacPhotoSearch::Dependencies{PictureLibrary(m_dir.filePath(QStringLiteral("Pictures"))),
                                                m_dir.filePath(QStringLiteral("memory"))})
    {
        // Two full matches in June 2024, one in June 2023; a 2024 photo
        // without a location and a 2023 one too far away.
        MediaFixtures::writeFile(m_dir.filePath(QStringLiteral("Card/IMG_0001.JPG")), photoNorthOfVenue("2024:06:10 21:00:00"));
        MediaFixtures::writeFile(m_dir.filePath(QStringLiteral("Card/IMG_0002.JPG")), photoNorthOfVenue("2024:06:10 21:30:00"));
        MediaFixtures::writeFile(m_dir.filePath(QStringLiteral("Card/IMG_0003.JPG")), photoNorthOfVenue("2023:06:12 20:30:00"));
        // The explicit std::nullopt leaves the GPS tags out; without the argument the photo would
        // get the default of 0 km and stand at the venue.
        MediaFixtures::writeFile(m_dir.filePath(QStringLiteral("Card/IMG_0004.JPG")), photoNorthOfVenue("2024:06:10 22:00:00", std::nullopt));
        MediaFixtures::writeFile(m_dir.filePath(QStringLiteral("Card/IMG_0005.JPG")), photoNorthOfVenue("2023:06:12 21:00:00", 3.0));
        m_archive.name = QStringLiteral("Harbour Nights");
    }

    // Runs one search to its end on the test's thread. It may be called again in the same test,
    // and a view that already exists then has to follow the new result by itself. A failed
    // assertion here leaves only this helper, not the test that called it.
    void search(const QList<MacEvent> &events)
    {
        m_search.start(events, false, {{m_dir.filePath(QStringLiteral("Card")), std::nullopt}});
        // Waiting covers the jobs alone; what they posted to this thread is delivered by the two
        // calls below, and only then is the phase worth checking.
        m_search.waitForJobs();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(m_search.phase(), SearchPhase::done());
    }

    // Builds the page on first use and returns the same one afterwards, so a test can store
    // settings or run a search before the page exists.
    MacResultsView &view()
    {
        if (!m_view) {
            m_view = std::make_unique<MacResultsView>(m_search, m_archive, m_defaults.defaults());
            m_view->resize(900, 1200);
            // The page must really be shown, because isVisible() on a child is true only when its
            // ancestors are visible too; the folding test depends on that.
            m_view->show();
        }
        return *m_view;
    }

    // Widgets added to a shown page show on the next turn of the event loop.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Returns the texts of the chips on show, with " *" after a chosen one, so a single list
    // comparison covers texts, order and choice.
    QStringList chipTexts()
    {
        // A chip just added still counts as hidden until the event loop has turned, and the filter
        // below would drop it.
        settle();
        QStringList texts;
        for (FilterChip *chip : view().findChildren<FilterChip *>())
            if (!chip->isHidden())
                texts.append(chip->text() + (chip->isChosen() ? QStringLiteral(" *") : QString()));
        return texts;
    }
    // Expects the chip's full text without the " *" that chipTexts() adds. A text that isn't on
    // show is recorded as a failure and nothing is clicked.
    void pressChip(const QString &text)
    {
        settle();
        // The click ends the loop, so no chip pointer from this list is used after the page has
        // reacted to it.
        for (FilterChip *chip : view().findChildren<FilterChip *>())
            if (!chip->isHidden() && chip->text() == text)
                return QTest::mouseClick(chip, Qt::LeftButton);
        ADD_FAILURE() << "no chip " << text.toStdString();
    }
    QStringList cardEvents()
    {
        QStringList ids;
        for (EventMatchesCard *card : view().eventCards())
            ids.append(card->eventId());
        return ids;
    }
    // Returns null when the event has no card at the moment, for example while the year filter
    // hides it. Callers use the result unchecked, so they ask only for events on show.
    EventMatchesCard *card(const QString &eventId)
    {
        for (EventMatchesCard *card : view().eventCards())
            if (card->eventId() == eventId)
                return card;
        return nullptr;
    }
    // Looks for the button below `root`, since the event cards and the partial card use the same
    // names, "selectAll" and "clear". The root must not be null.
    static void press(QWidget *root, const char *name)
    {
        auto *button = root->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A set ignores order, so comparisons made with it check which matches are there and not how
    // they are sorted.
    QSet<QString> idsOf(const QList<MacMatch> &matches)
    {
        QSet<QString> ids;
        for (const MacMatch &match : matches)
            ids.insert(match.id);
        return ids;
    }
    // Covers the full matches of one event; partial matches are left out even when they belong to
    // it.
    QSet<QString> idsAt(const QString &eventId)
    {
        QSet<QString> ids;
        for (const MacMatch &match : m_search.matches())
            if (match.event->id == eventId)
                ids.insert(match.id);
        return ids;
    }

    TempDir m_dir;
    IsolatedDefaults m_defaults;
    MacPhotoSearch m_search;
    MacArchive m_archive;
    std::unique_ptr<MacResultsView> m_view;
};

} // namespace

TEST_F(ResultsViewTest, YearChipsNarrowTheEventCardsAndNothingElse)
{
    search({showOn("A", 2024, 6, 10), showOn("B", 2023, 6, 12)});
    ASSERT_EQ(m_search.matches().size(), 3);
    ASSERT_EQ(m_search.partials().size(), 2);

    // The count of 3 covers full matches alone: two photos from 2024 and one from 2023. The two
    // partial matches don't add to it.
    EXPECT_EQ(chipTexts(), (QStringList{"All 2 years · 3 found *", "2024", "2023"}));
    EXPECT_EQ(cardEvents(), (QStringList{"A", "B"}));
    EXPECT_TRUE(view().findChild<QWidget *>(QStringLiteral("noMatches"))->isHidden());
    EXPECT_EQ(card("A")->findChild<QLabel *>(QStringLiteral("eventCount"))->text(), QStringLiteral("2"));

    pressChip(QStringLiteral("2023"));
    EXPECT_EQ(view().yearFilter(), QStringLiteral("2023"));
    EXPECT_EQ(chipTexts(), (QStringList{"All 2 years · 3 found", "2024", "2023 *"}));
    EXPECT_EQ(cardEvents(), QStringList{"B"});
    // The partial card and the counts stay on the whole result.
    EXPECT_FALSE(view().partialCard()->isHidden());
    EXPECT_EQ(view().partialCard()->grid()->tileModel()->rowCount(), 2);
    // Selection starts with the three full matches, and narrowing to one year removes none of
    // them.
    EXPECT_EQ(m_search.selected().size(), 3);

    // Pressing the chosen year again keeps it chosen; the filter is lifted by the "All" chip
    // below.
    pressChip(QStringLiteral("2023"));
    EXPECT_EQ(view().yearFilter(), QStringLiteral("2023"));
    pressChip(QStringLiteral("All 2 years · 3 found"));
    EXPECT_EQ(view().yearFilter(), std::nullopt);
    EXPECT_EQ(cardEvents(), (QStringList{"A", "B"}));
}

TEST_F(ResultsViewTest, SelectAllAndClearActOnTheirOwnListOnly)
{
    search({showOn("A", 2024, 6, 10), showOn("B", 2023, 6, 12)});
    const QSet<QString> a = idsAt(QStringLiteral("A"));
    const QSet<QString> b = idsAt(QStringLiteral("B"));
    const QSet<QString> partials = idsOf(m_search.partials());
    // A finished search has every full match chosen and no partial one, which is the starting
    // point for the steps below.
    ASSERT_EQ(m_search.selected(), a + b);

    press(card("A"), "clear");
    EXPECT_EQ(m_search.selected(), b);
    press(card("A"), "clear"); // nothing more to clear
    EXPECT_EQ(m_search.selected(), b);

    // Unfolds the partial card so that its list is open before its buttons are used.
    view().setShowMaybes(true);
    press(view().partialCard(), "selectAll");
    EXPECT_EQ(m_search.selected(), b + partials);
    press(card("B"), "clear");
    EXPECT_EQ(m_search.selected(), partials);
    press(card("A"), "selectAll");
    EXPECT_EQ(m_search.selected(), a + partials);
    press(view().partialCard(), "clear");
    EXPECT_EQ(m_search.selected(), a);

    // Choices hidden by the year filter stay as they are.
    pressChip(QStringLiteral("2023"));
    // Card A is filtered out here and its two photos are still chosen from the step before, so the
    // result must be a + b and not b alone.
    press(card("B"), "selectAll");
    EXPECT_EQ(m_search.selected(), a + b);
}

TEST_F(ResultsViewTest, ThePartialCardFoldsAndANewSearchFoldsItAgain)
{
    search({showOn("A", 2024, 6, 10), showOn("B", 2023, 6, 12)});
    // The pointer is used to the end of the test, through a filter change and a reset, so the page
    // has to keep this card and not build a new one.
    PartialMatchesCard *card = view().partialCard();
    EXPECT_EQ(card->header()->title(), QStringLiteral("Show 2 partial matches"));
    EXPECT_FALSE(card->grid()->isVisible());

    QTest::mouseClick(card->header(), Qt::LeftButton);
    EXPECT_TRUE(view().showMaybes());
    EXPECT_EQ(card->header()->title(), QStringLiteral("2 partial matches"));
    EXPECT_TRUE(card->grid()->isVisible());
    EXPECT_TRUE(card->findChild<QLabel *>(QStringLiteral("partialExplanation"))
                    ->text()
                    .contains(QStringLiteral("they carry no location at all, or the location they carry sits "
                                             "outside the event's area.")));
    card->header()->setFocus();
    // Space and Return both toggle the fold: the click opened it, Space closes it and Return opens
    // it again.
    QTest::keyClick(card->header(), Qt::Key_Space);
    EXPECT_FALSE(view().showMaybes());
    QTest::keyClick(card->header(), Qt::Key_Return);
    EXPECT_TRUE(view().showMaybes());

    pressChip(QStringLiteral("2024"));
    // No search runs here, so the old result stays. What goes back is the fold and the year
    // filter, which is why both cards and the title with 2 return.
    view().resetForNewSearch();
    EXPECT_FALSE(view().showMaybes());
    EXPECT_EQ(view().yearFilter(), std::nullopt);
    EXPECT_EQ(card->header()->title(), QStringLiteral("Show 2 partial matches"));
    EXPECT_EQ(cardEvents(), (QStringList{"A", "B"}));
}

TEST_F(ResultsViewTest, OpeningATileGivesTheViewerItsOwnListAndLeavesTheTick)
{
    search({showOn("A", 2024, 6, 10), showOn("B", 2023, 6, 12)});
    view().setShowMaybes(true);
    QSignalSpy asked(&view(), &MacResultsView::viewerRequested);
    const QSet<QString> chosen = m_search.selected();

    MacTileGrid *grid = card("A")->grid();
    // visualRect() is in viewport coordinates, and so is the click below. The offset has to miss
    // the tick and the enlarge button, which act on their own.
    const QPoint body = grid->visualRect(grid->model()->index(1, 0)).topLeft() + QPoint(20, 40);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, body);
    ASSERT_EQ(asked.size(), 1);
    auto state = asked[0][0].value<MacViewerState>();
    EXPECT_EQ(idsOf(state.items), idsAt(QStringLiteral("A")));
    EXPECT_EQ(state.index, 1);
    // The sets above ignore order; this line checks that item 1 for the viewer is also tile 1 in
    // the grid.
    EXPECT_EQ(state.items[1].id, grid->tileModel()->matchAt(1).id);
    EXPECT_EQ(m_search.selected(), chosen);

    // The second way in is the keyboard: Return opens the current tile, and the viewer gets the
    // partial matches instead of the event's list.
    MacTileGrid *partials = view().partialCard()->grid();
    partials->setFocus();
    partials->setCurrentIndex(partials->model()->index(0, 0));
    QTest::keyClick(partials, Qt::Key_Return);
    ASSERT_EQ(asked.size(), 2);
    state = asked[1][0].value<MacViewerState>();
    EXPECT_EQ(idsOf(state.items), idsOf(m_search.partials()));
    EXPECT_EQ(state.index, 0);
}

TEST_F(ResultsViewTest, ThePhotoSizeIsStoredAndEveryGridFollows)
{
    // Stored before the first view() call, so the page starts from it. The 4000 comes out as 340,
    // on the page and on the slider alike.
    m_defaults.defaults().setNumber(ResultRules::tileSizeKey, 4000);
    search({showOn("A", 2024, 6, 10), showOn("B", 2023, 6, 12)});
    EXPECT_EQ(view().tileSize(), 340);
    auto *slider = view().findChild<QSlider *>(QStringLiteral("tileSize"));
    EXPECT_EQ(slider->value(), 340);

    // Setting the value in code takes the same path as dragging: the new size is stored and passed
    // on to the grids already on show.
    slider->setValue(90);
    EXPECT_EQ(m_defaults.defaults().number(ResultRules::tileSizeKey), 90.0);
    for (EventMatchesCard *card : view().eventCards())
        EXPECT_EQ(card->grid()->side(), 90);
    EXPECT_EQ(view().partialCard()->grid()->side(), 90);

    // A filter change builds its cards at the size of the moment.
    pressChip(QStringLiteral("2023"));
    EXPECT_EQ(card("B")->grid()->side(), 90);
}

TEST_F(ResultsViewTest, AnEmptyResultSaysWhyAndSearchAgainGoesBack)
{
    // One row is one search: the chips it leaves, whether the hint shows, and how many partial
    // matches the folded card announces.
    struct Case {
        const char *what;
        MacEvent event;
        QStringList chips;
        bool hint;
        qsizetype partials;
        QString partialTitle;
    };
    // The second event stands where no photo has a place near it.
    const Case cases[] = {
        {"nothing at all", showOn("OLD", 2019, 1, 5), {"All 0 years · 0 found *"}, false, 0, {}},
        {"partial matches only", showOn("FAR", 2024, 6, 10, venueLat + 3 / 111.195), {"All 0 years · 0 found *"}, true, 3,
         QStringLiteral("Show 3 partial matches")},
    };
    // No photo dates from the day of OLD, so even partial matches are missing. FAR lies 3 km from
    // the venue on the right day: IMG_0001 and IMG_0002 are too far off and IMG_0004 has no
    // location, which makes 3. IMG_0005 was taken at that very spot, but in 2023.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        search({c.event});
        // Partial matches count neither as years nor as found, so both rows expect the same chip.
        EXPECT_EQ(chipTexts(), c.chips);
        EXPECT_TRUE(cardEvents().isEmpty());
        EXPECT_FALSE(view().findChild<QWidget *>(QStringLiteral("noMatches"))->isHidden());
        EXPECT_EQ(view().findChild<QLabel *>(QStringLiteral("noMatchesReason"))->text(),
                  ResultRules::noMatchesReason(c.hint));
        EXPECT_EQ(view().findChild<QLabel *>(QStringLiteral("noMatchesHint"))->isHidden(), !c.hint);
        EXPECT_EQ(view().partialCard()->isHidden(), c.partials == 0);
        // Without partial matches the card is hidden and its title doesn't matter.
        if (c.partials > 0) {
            EXPECT_EQ(view().partialCard()->header()->title(), c.partialTitle);
        }
    }
    // This button belongs to the page and not to a card, so the search for it starts at the view.
    press(&view(), "searchAgain");
    EXPECT_EQ(m_search.phase(), SearchPhase::idle());
}
