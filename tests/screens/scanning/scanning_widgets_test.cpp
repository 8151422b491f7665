/*
 * Drives the preview, its pages, the partial matches section and the thumbnails as real widgets,
 * using simulated clicks and keys and looking children up by object name. Pictures come through a
 * ThumbnailLoader, given a decoder of the test's own where the picture or its timing matters.
 * Decoding runs off the test's thread and its results need the event loop, so the tests wait in
 * loops bounded by a deadline. In each test the loader is declared before the widgets that use it
 * and so outlives them.
 */
#include "media/thumbnail_loader.h"
#include "scanning/photo_scanner.h"
#include "screens/scanning/partial_match_tile.h"
#include "screens/scanning/partial_matches_section.h"
#include "preview/photo_page.h"
#include "preview/photo_preview.h"
#include "preview/photo_thumbnail.h"
#include "preview/video_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <condition_variable>
#include <mutex>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

// Every item belongs to the same show and is a partial match without a location. The hour is UTC,
// so 15 reads as 10 in the morning in the event zone. A video gets a length of 75 seconds, a photo
// 0.
MatchedPhoto item(const QString &id, int day, int hour, bool video = false)
{
    MatchedPhoto photo;
    photo.id = id;
    photo.show.eventName = QStringLiteral("Night Run");
    photo.show.venue = QStringLiteral("Hudson Yards");
    photo.dateTaken = QDateTime(QDate(2026, 3, day), QTime(hour, 0), QTimeZone::utc());
    photo.partial = true;
    photo.partialReason = QStringLiteral("no_gps");
    photo.isVideo = video;
    photo.asset = PhotoAsset{id, video ? 75.0 : 0.0, {}};
    return photo;
}

// A missing label comes back as a marker text, so the comparison fails readably instead of
// crashing on a null pointer.
QString labelText(const QWidget &root, const char *name)
{
    const auto *label = root.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

bool keyConsumed(QWidget &widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // Qt creates events already accepted. Ignoring this one first means that a true result can
    // only come from a handler that accepted the key.
    press.ignore();
    QCoreApplication::sendEvent(&widget, &press);
    return press.isAccepted();
}

// Turns the event loop by hand, since the test has no running one, until the loader has nothing
// pending. Gives up after 20 seconds and returns false, so a stuck decode fails the test instead
// of hanging it.
bool waitUntilIdle(const ThumbnailLoader &loader)
{
    QDeadlineTimer deadline(20000);
    while (loader.pendingCount() > 0 && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return loader.pendingCount() == 0;
}

// The preview reads the default locale; these tests fix it.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    // Runs on every way out of the test, a failed ASSERT included, so the locale doesn't leak into
    // the next test. Declare the object before the widgets, so that they are gone by the time the
    // locale changes back.
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    // A default-made QLocale is a copy of the current default. Members are initialised before the
    // constructor's body runs, so this holds the old locale before setDefault replaces it.
    QLocale m_previous;
};

// Access is granted and the library is empty, so the scanner holds only the photos a test hands it
// through setPartialPhotos.
PhotoScanner::Dependencies idleScanner()
{
    return {.access = [] { return PictureLibrary::Authorization::authorized; },
            .readLibrary = [](std::stop_token) { return QList<LibraryAsset>(); }};
}

} // namespace

TEST(PhotoPreview, ArrowsPageWithinTheItemsAndEveryKeyIsConsumed)
{
    const DefaultLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
    ThumbnailLoader loader;
    QStringList toggled;
    PhotoPreview preview({item("a", 5, 15), item("b", 5, 16), item("c", 5, 17, true)}, 0,
                         [&](const QString &id) { toggled << id; }, loader);
    QSignalSpy dismissed(&preview, &PhotoPreview::dismissed);
    preview.resize(800, 600);
    preview.show();

    EXPECT_EQ(labelText(preview, "previewCounter"), "1 of 3");
    EXPECT_EQ(labelText(preview, "previewTitle"), "Night Run @ Hudson Yards");
    EXPECT_EQ(labelText(preview, "previewCaption"), QStringLiteral("10:00 AM • no location"));
    // isHidden reports the label's own state, whereas isVisible would also depend on its parents
    // being shown.
    EXPECT_TRUE(preview.findChild<QLabel *>("previewVideoLine")->isHidden());

    struct Step {
        Qt::Key key;
        int index;
    };
    // Left on the first item and Right on the last leave the index alone, without wrapping round,
    // and the key still counts as consumed. The index runs 0, 1, 2, 2, 1, which leaves "b" current
    // for the Space below.
    for (const Step &step : {Step{Qt::Key_Left, 0}, Step{Qt::Key_Right, 1}, Step{Qt::Key_Right, 2},
                             Step{Qt::Key_Right, 2}, Step{Qt::Key_Left, 1}}) {
        EXPECT_TRUE(keyConsumed(preview, step.key));
        EXPECT_EQ(preview.currentIndex(), step.index);
    }
    EXPECT_TRUE(keyConsumed(preview, Qt::Key_Space));
    EXPECT_EQ(toggled, QStringList{"b"});
    // The selection shown is the one passed in until new items come.
    EXPECT_EQ(preview.findChild<QAbstractButton *>("previewSelect")->text(), "Click to Select");

    keyConsumed(preview, Qt::Key_Right);
    EXPECT_TRUE(qobject_cast<VideoPage *>(preview.page()));
    EXPECT_EQ(labelText(preview, "previewVideoLine"), "Video: 1:15");
    EXPECT_FALSE(preview.findChild<QLabel *>("previewVideoLine")->isHidden());

    // A click on a video page toggles its selection, as a click on a photo page does.
    QTest::mouseClick(preview.page(), Qt::LeftButton, {}, preview.page()->rect().center());
    // The toggle is expected as soon as the click returns. A photo page reports its click later,
    // because it must first rule out a double click.
    EXPECT_EQ(toggled, (QStringList{"b", "c"}));

    EXPECT_TRUE(keyConsumed(preview, Qt::Key_Escape));
    preview.findChild<QAbstractButton *>("previewClose")->click();
    // Escape and the close button each emit dismissed. The preview doesn't go away by itself; that
    // is left to whoever receives the signal.
    EXPECT_EQ(dismissed.count(), 2);
}

TEST(PhotoPreview, WithoutAToggleSpaceAndTheButtonDoNothing)
{
    ThumbnailLoader loader;
    MatchedPhoto selected = item("a", 5, 15);
    selected.isSelected = true;
    // The toggle is empty here, so Space and the button must both get by without one. Space is
    // still consumed, and the button's text still follows the item's isSelected.
    PhotoPreview preview({selected}, 0, {}, loader);
    preview.resize(400, 300);
    EXPECT_EQ(labelText(preview, "previewCounter"), "1 of 1");
    EXPECT_EQ(preview.findChild<QAbstractButton *>("previewSelect")->text(), "Selected");
    EXPECT_TRUE(keyConsumed(preview, Qt::Key_Space));
    preview.findChild<QAbstractButton *>("previewSelect")->click();
    EXPECT_TRUE(keyConsumed(preview, Qt::Key_Right));
    EXPECT_EQ(preview.currentIndex(), 0);
}

TEST(PhotoPage, DoubleClickTogglesZoomOnceThePictureIsIn)
{
    // Ignores the bytes it is given and returns a plain picture of exactly the size asked for, so
    // no real image file is needed.
    const auto decoder = [](const QByteArray &, QSize pixels, ThumbnailFit) {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    };
    ThumbnailLoader loader(ThumbnailLoader::defaultCacheBytes, 1, decoder);
    PhotoPage page(item("a", 5, 15), loader);
    QSignalSpy clicks(&page, &PhotoPage::clicked);
    page.resize(300, 200);
    page.show();
    page.repaint();
    QDeadlineTimer deadline(20000);
    while (!page.hasImage() && !deadline.hasExpired())
        QTest::qWait(5);
    ASSERT_TRUE(page.hasImage());
    // The first double click goes from 1 to 3 and the second back to 1, the same steps as
    // PreviewZoom::doubleClicked.
    for (double expected : {3.0, 1.0}) {
        QTest::mouseDClick(&page, Qt::LeftButton);
        EXPECT_EQ(page.scale(), expected);
    }
    // A double click is no selection click; a single one is, once.
    EXPECT_FALSE(clicks.wait(QApplication::doubleClickInterval() * 2));
    QTest::mouseClick(&page, Qt::LeftButton);
    // wait only notices signals emitted after it starts. A click signalled straight from the mouse
    // release would already be over and this would time out, so the check also proves that the
    // page holds the click back.
    ASSERT_TRUE(clicks.wait(5000));
    EXPECT_EQ(clicks.count(), 1);
}

// A file that gives no picture (a truncated HEIC) stops the spinner and says so.
TEST(PhotoPage, APhotoThatGivesNoPictureSaysItCantBeShown)
{
    // A null QImage is how a decoder reports that it got no picture.
    ThumbnailLoader loader(ThumbnailLoader::defaultCacheBytes, 1,
                           [](const QByteArray &, QSize, ThumbnailFit) { return QImage(); });
    PhotoPage page(item("a", 5, 15), loader);
    page.resize(300, 200);
    page.show();
    page.repaint();
    QDeadlineTimer deadline(20000);
    while (!page.failed() && !deadline.hasExpired())
        QTest::qWait(5);
    EXPECT_TRUE(page.failed());
    EXPECT_FALSE(page.hasImage());
}

TEST(PartialMatchesSection, ExpandsGroupsByDayTogglesAndAsksForPreview)
{
    const DefaultLocale british(QLocale(QLocale::English, QLocale::UnitedKingdom));
    ThumbnailLoader loader;
    PhotoScanner scanner(idleScanner());
    // Three of the four fall on 5 March, with "b" between them, so in its day's group "d" has
    // index 2 although it is the last of four overall.
    scanner.setPartialPhotos({item("a", 5, 15), item("b", 6, 15), item("c", 5, 16), item("d", 5, 17)});
    PartialMatchesSection section(scanner, true, loader);
    section.resize(420, 600);
    section.show();
    auto *header = section.findChild<QAbstractButton *>("partialHeader");
    EXPECT_EQ(header->text(), "Show 4 partial matches");
    // The tiles are created only when the section is expanded, not merely hidden until then.
    EXPECT_TRUE(section.findChildren<PartialMatchTile *>().isEmpty());

    header->click();
    EXPECT_EQ(header->text(), "4 partial matches");
    QStringList headings;
    for (QLabel *label : section.findChildren<QLabel *>("partialDay"))
        headings << label->text();
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Thu, 5 Mar 2026 · 3"), QStringLiteral("Fri, 6 Mar 2026 · 1")}));
    EXPECT_TRUE(section.findChild<QLabel *>("partialExplanation")->text().contains("they carry no location at all."));

    // The pointer is kept across the click below, so the check on isSelected would fail if the
    // section rebuilt its tiles on a change of selection.
    PartialMatchTile *third = nullptr;
    for (PartialMatchTile *tile : section.findChildren<PartialMatchTile *>())
        if (tile->id() == "d")
            third = tile;
    ASSERT_TRUE(third);
    QTest::mouseClick(third, Qt::LeftButton);
    EXPECT_EQ(scanner.selectedCount(), 1);
    EXPECT_EQ(scanner.selectedPhotos()[0].id, "d");
    EXPECT_TRUE(third->isSelected()); // restyled in place, the same tile

    QSignalSpy preview(&section, &PartialMatchesSection::previewRequested);
    // The button is held down while wait runs the event loop, which lets the long press fire. The
    // release that follows must not count as a click, or "d" would be deselected again.
    QTest::mousePress(third, Qt::LeftButton);
    ASSERT_TRUE(preview.wait(5000));
    QTest::mouseRelease(third, Qt::LeftButton);
    const auto photos = preview[0][0].value<QList<MatchedPhoto>>();
    // The preview gets the photos of the tile's own day, not all four, and the index counts within
    // that day.
    EXPECT_EQ(photos.size(), 3);
    EXPECT_EQ(preview[0][1].toInt(), 2);
    EXPECT_EQ(scanner.selectedCount(), 1); // the long press toggled nothing

    header->click();
    EXPECT_EQ(header->text(), "Show 4 partial matches");
    EXPECT_TRUE(section.findChild<QLabel *>("partialExplanation")->isHidden());
}

TEST(PhotoThumbnail, AsksWhenDrawnAtItsPixelsAndCancelsWhenScrolledAway)
{
    // The decoder runs on the loader's thread, so this mutex guards both the gate flag and the
    // list of sizes asked for. These locals come before the loader because the decoder refers to
    // them.
    std::mutex lock;
    std::condition_variable released;
    bool open = false;
    QList<QSize> asked;
    const auto decoder = [&](const QByteArray &, QSize pixels, ThumbnailFit) {
        std::unique_lock guard(lock);
        asked << pixels;
        // Holds each decode until the test opens the gate, which keeps thumbnails loading for as
        // long as the checks need. The predicate covers false wake-ups and lets calls that arrive
        // after the opening pass straight through.
        released.wait(guard, [&] { return open; });
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return image;
    };
    ThumbnailLoader loader(ThumbnailLoader::defaultCacheBytes, 1, decoder);
    QScrollArea area;
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    QList<PhotoThumbnail *> thumbnails;
    for (int i = 0; i < 8; ++i) {
        thumbnails << new PhotoThumbnail("/pictures/" + QByteArray::number(i) + ".jpg", loader);
        thumbnails.back()->setFixedSize(120, 100);
        layout->addWidget(thumbnails.back());
    }
    // The column needs its layout before it is handed to the scroll area, which then owns it and
    // the thumbnails inside it.
    area.setWidget(column);
    area.resize(200, 150);
    area.show();
    // grab paints straight away, and painting is what makes a thumbnail ask for its picture. Eight
    // rows of 100 pixels in an area 150 high leave the last one undrawn.
    area.grab();
    EXPECT_TRUE(thumbnails[0]->isLoading());
    EXPECT_FALSE(thumbnails[7]->isLoading()); // not drawn, not asked
    const int waiting = loader.pendingCount();
    EXPECT_GE(waiting, 1);

    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    // Checked before the next paint: scrolling out of view is enough to cancel the request.
    EXPECT_FALSE(thumbnails[0]->isLoading());
    area.grab();
    EXPECT_TRUE(thumbnails[7]->isLoading());
    {
        std::lock_guard guard(lock);
        // The checks before this point are EXPECTs, so the gate opens even if one of them fails
        // and no decode is left blocked.
        open = true;
    }
    released.notify_all();
    ASSERT_TRUE(waitUntilIdle(loader));
    EXPECT_TRUE(thumbnails[7]->hasImage());
    EXPECT_FALSE(thumbnails[0]->hasImage());
    std::lock_guard guard(lock);
    // The size asked for is in device pixels: 120 by 100 at a ratio of 1, 240 by 200 at a ratio of
    // 2.
    EXPECT_EQ(asked.first(), QSize(120, 100) * thumbnails[0]->devicePixelRatioF());
}
