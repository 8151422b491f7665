/*
 * Shows the viewer with made-up matches and checks stepping, ticking, closing, still decoding and
 * video handling. In most tests the loader paints one colour per path instead of reading a file,
 * so a single pixel tells which item is on screen. Decodes run on other threads and their results
 * arrive through the event loop, so tests spin it before they look at an image. Ticks live in the
 * search that viewer and test share, while the position lives in the viewer's own state.
 */
#include "screens/archive_search/mac_viewer.h"
#include "screens/archive_search/viewer_media.h"
#include "media/thumbnail_loader.h"
#include "screen_probes.h"
#include "search/mac_photo_search.h"

#include "support/media_fixtures.h"
#include "support/test_paths.h"
#include "viewer_samples.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <condition_variable>
#include <mutex>

namespace {

// The hue, 0 to 359, follows from the path alone, so a test can call this again to get the pixel
// it expects.
QColor colourOf(const QString &path)
{
    return QColor::fromHsv(int(qHash(path) % 360), 200, 200);
}

// A still of one colour per file; files named "tall" are twice as high as
// wide, the others three by two; files named "cut" give none.
QImage picture(const QString &path, QSize pixels)
{
    // An empty image is how a decode reports failure. The whole path is searched, so a folder name
    // containing "cut" would count as well.
    if (path.contains(QLatin1String("cut")))
        return {};
    const QSize shape = path.contains(QLatin1String("tall")) ? QSize(1, 2) : QSize(3, 2);
    // Fits the shape inside the requested box: for 1200 by 1200, three by two gives 1200 by 800
    // and a tall one 600 by 1200.
    QImage image(shape.scaled(pixels, Qt::KeepAspectRatio), QImage::Format_RGB32);
    image.fill(colourOf(path));
    return image;
}

bool keyConsumed(QWidget &widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // A new key event starts out accepted, so it is ignored first; the result is then true only if
    // a handler accepted it.
    press.ignore();
    QCoreApplication::sendEvent(&widget, &press);
    return press.isAccepted();
}

// Delivers what is already queued and returns without waiting for work still running on other
// threads.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool waitForImage(const MacViewer &viewer)
{
    // Gives up after 20 seconds, so a decode that never arrives fails the test instead of hanging
    // it.
    QDeadlineTimer deadline(20000);
    while (viewer.media()->image().isNull() && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Looks at the image again because the loop also ends when the time is up.
    return !viewer.media()->image().isNull();
}

QString text(const QWidget &root, const char *name)
{
    if (const auto *label = root.findChild<QLabel *>(QString::fromLatin1(name)))
        return label->text();
    if (const auto *button = root.findChild<QAbstractButton *>(QString::fromLatin1(name)))
        return button->text();
    return QStringLiteral("<missing>");
}

class MacViewerTest : public ::testing::Test {
protected:
    // The paths need not exist on disk, since the fixture's loader only paints from their names.
    MacViewerState stillsState(const QStringList &names, int index = 0) const
    {
        MacViewerState state;
        for (const QString &name : names)
            state.items.append(sampleMatch(QStringLiteral("/shoot/") + name,
                                           QDateTime(QDate(2025, 3, 1), QTime(14, 5), Qt::UTC)));
        state.index = index;
        return state;
    }
    QPushButton *button(const MacViewer &viewer, const char *name) const
    {
        return viewer.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    TempDir m_dir;
    MacPhotoSearch m_search{{PictureLibrary(m_dir.filePath(QStringLiteral("Pictures"))),
                             m_dir.filePath(QStringLiteral("memory"))}};
    // Written by the decode function on the loader's threads, hence under m_lock. Each entry is
    // the size of one decode, in the order they ran.
    QList<QSize> m_requested;
    std::mutex m_lock;
    // Declared last so that it is destroyed first, before the list and the mutex its decode
    // function uses.
    ThumbnailLoader m_loader{1 << 20, 2, [this](const QByteArray &path, QSize pixels, ThumbnailFit) {
                                 std::scoped_lock lock(m_lock);
                                 m_requested.append(pixels);
                                 return picture(QFile::decodeName(path), pixels);
                             }};
};

} // namespace

TEST_F(MacViewerTest, StepsTicksAndClosesFromTheKeyboard)
{
    const MacViewerState state = stillsState({"a.jpg", "b.jpg", "c.jpg"});
    MacViewer viewer(state, m_search, m_loader);
    QSignalSpy moved(&viewer, &MacViewer::moved);
    QSignalSpy closed(&viewer, &MacViewer::closeRequested);
    viewer.resize(1200, 800);
    viewer.show();

    EXPECT_EQ(text(viewer, "viewerTitle"), "Night Run");
    EXPECT_TRUE(text(viewer, "viewerCaption").endsWith(QStringLiteral(" · 1 of 3")));
    // At the first of three items only the step back is disabled, which also dims it to 0.4.
    EXPECT_FALSE(button(viewer, "viewerPrevious")->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(*button(viewer, "viewerPrevious")), 0.4);
    EXPECT_DOUBLE_EQ(opacityOf(*button(viewer, "viewerNext")), 1.0);

    // Starts at index 0: Left stays there, Right goes to 1 and then 2, a third Right stays at 2
    // and Left returns to 1.
    const struct Step {
        Qt::Key key;
        int index;
    } steps[] = {{Qt::Key_Left, 0}, {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}};
    for (const Step &step : steps) {
        // A key at either end is still consumed, though it moves nothing.
        EXPECT_TRUE(keyConsumed(viewer, step.key));
        EXPECT_EQ(viewer.state().index, step.index);
    }
    // Five keys were pressed but two of them hit an end, and only a real change of index is
    // signalled.
    EXPECT_EQ(moved.count(), 3);
    EXPECT_EQ(moved.last().at(0).value<MacViewerState>().index, 1);
    EXPECT_TRUE(text(viewer, "viewerCaption").endsWith(QStringLiteral(" · 2 of 3")));
    EXPECT_TRUE(button(viewer, "viewerPrevious")->isEnabled());

    // Space, the middle button and the tiles (through the search) change one selection.
    const QString shown = state.items[1].id;
    // The keys left the viewer at index 1, the item whose id is in shown. From here Space ticks
    // it, the click unticks it, the search ticks it and Space unticks it again.
    EXPECT_EQ(text(viewer, "viewerTick"), "Tick");
    EXPECT_TRUE(keyConsumed(viewer, Qt::Key_Space));
    EXPECT_TRUE(m_search.selected().contains(shown));
    EXPECT_EQ(text(viewer, "viewerTick"), "Untick");
    QTest::mouseClick(button(viewer, "viewerTick"), Qt::LeftButton);
    EXPECT_FALSE(m_search.selected().contains(shown));
    EXPECT_EQ(text(viewer, "viewerTick"), "Tick");
    // Changed behind the viewer's back, so the new button text shows that it listens to the
    // search.
    m_search.toggleSelection(shown);
    EXPECT_EQ(text(viewer, "viewerTick"), "Untick");
    // A click leaves the keyboard with the viewer, so Space still ticks.
    EXPECT_TRUE(keyConsumed(viewer, Qt::Key_Space));
    EXPECT_FALSE(m_search.selected().contains(shown));

    EXPECT_TRUE(keyConsumed(viewer, Qt::Key_Escape));
    // The viewer only asks to be closed and stays alive, so the close button can raise the count
    // to two.
    EXPECT_EQ(closed.count(), 1);
    QTest::mouseClick(viewer.findChild<QAbstractButton *>(QStringLiteral("viewerClose")), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 2);
    // A key the viewer has no use for stays unaccepted, which shows that the checks above can
    // fail.
    EXPECT_FALSE(keyConsumed(viewer, Qt::Key_A));
}

TEST_F(MacViewerTest, AListOfOneDisablesBothStepsButStillUsesTheArrows)
{
    MacViewer viewer(stillsState({"only.jpg"}), m_search, m_loader);
    QSignalSpy moved(&viewer, &MacViewer::moved);
    viewer.resize(900, 600);
    viewer.show();

    for (const char *name : {"viewerPrevious", "viewerNext"}) {
        EXPECT_FALSE(button(viewer, name)->isEnabled()) << name;
        EXPECT_DOUBLE_EQ(opacityOf(*button(viewer, name)), 0.4) << name;
    }
    // Both arrows are consumed even with nowhere to go, so they do not travel on to a parent
    // widget.
    EXPECT_TRUE(keyConsumed(viewer, Qt::Key_Left));
    EXPECT_TRUE(keyConsumed(viewer, Qt::Key_Right));
    EXPECT_EQ(moved.count(), 0);
    EXPECT_TRUE(text(viewer, "viewerCaption").endsWith(QStringLiteral(" · 1 of 1")));
}

TEST_F(MacViewerTest, StillsAreDecodedForTheAreasLongerSideOnceEach)
{
    MacViewer viewer(stillsState({"a.jpg", "b.jpg"}), m_search, m_loader);
    viewer.resize(1200, 800);
    viewer.show();
    ASSERT_TRUE(waitForImage(viewer));
    EXPECT_EQ(viewer.media()->image().pixel(0, 0), colourOf("/shoot/a.jpg").rgb());

    // Resizing scales the picture already there.
    viewer.resize(1400, 900);
    // Gives the resize a chance to ask for another decode, which would then show up as an extra
    // entry in m_requested.
    settle();
    viewer.step(1);
    ASSERT_TRUE(waitForImage(viewer));
    const qreal ratio = viewer.devicePixelRatioF();
    // The box is a square of the area's longer side in device pixels: at a ratio of 2, 1200 by 800
    // asks for 2400 by 2400. Exactly two entries mean that neither the resize nor the neighbouring
    // item caused a decode of its own.
    EXPECT_EQ(m_requested, (QList<QSize>{QSize(1200, 1200) * ratio, QSize(1400, 1400) * ratio}));
}

TEST_F(MacViewerTest, AStaleLoadNeverReplacesANewerOne)
{
    // Each decode waits until the test lets its file go.
    std::mutex lock;
    // One condition serves all three sets, each guarded by lock, so every waiter checks its own
    // set again after waking.
    std::condition_variable changed;
    QSet<QString> started;
    QSet<QString> released;
    QSet<QString> finished;
    // Declared after the mutex and the sets that its function captures by reference, so it is
    // destroyed before them. Two decodes have to be in progress at once here, as older.jpg is held
    // while newer.jpg finishes.
    ThumbnailLoader gated(1 << 20, 2, [&](const QByteArray &bytes, QSize pixels, ThumbnailFit) {
        const QString path = QFile::decodeName(bytes);
        std::unique_lock held(lock);
        started.insert(path);
        changed.notify_all();
        // Waiting gives up the mutex, so the other decode and the test can go on meanwhile.
        changed.wait(held, [&] { return released.contains(path); });
        finished.insert(path);
        changed.notify_all();
        return picture(path, pixels);
    });
    const auto release = [&](const QString &path) {
        std::unique_lock held(lock);
        released.insert(path);
        changed.notify_all();
        // Returns once the decode is past its gate. The image may not have reached the viewer by
        // then.
        changed.wait(held, [&] { return finished.contains(path); });
    };

    MacViewer viewer(stillsState({"older.jpg", "newer.jpg"}), m_search, gated);
    viewer.resize(800, 600);
    viewer.show();
    {
        std::unique_lock held(lock);
        // The older decode must be running before the step; otherwise it might be dropped
        // unstarted and there would be no stale result to test.
        changed.wait(held, [&] { return started.contains(QStringLiteral("/shoot/older.jpg")); });
    }
    viewer.step(1);
    release(QStringLiteral("/shoot/newer.jpg"));
    ASSERT_TRUE(waitForImage(viewer));
    // The older result comes last, when the viewer already shows the newer item.
    release(QStringLiteral("/shoot/older.jpg"));
    // First the decode ends, then its result is delivered. Only after both does the pixel below
    // prove that the late image was turned away.
    gated.waitForDecodes();
    settle();

    EXPECT_EQ(viewer.media()->image().pixel(0, 0), colourOf("/shoot/newer.jpg").rgb());
    // The overtaken request is cleared too, not left waiting.
    EXPECT_EQ(gated.pendingCount(), 0);
}

TEST_F(MacViewerTest, AFileWhoseNameIsNotTextIsShown)
{
    QImage still(60, 40, QImage::Format_RGB32);
    still.fill(Qt::magenta);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    still.save(&buffer, "JPEG");
    // A lone 0xE9 byte followed by "t" is not valid UTF-8, so the path is kept as bytes; passing
    // it through QString could change it.
    const QByteArray path = QFile::encodeName(m_dir.path()) + "/\xe9t\xe9.jpg"; // Latin-1, no UTF-8
    ASSERT_TRUE(MediaFixtures::writeFileAt(path, jpeg));
    MacMatch odd = sampleMatch(QStringLiteral("odd"), QDateTime(QDate(2025, 3, 1), QTime(14, 5), Qt::UTC));
    // The match holds its item through a shared pointer, so a copy gets the new path and replaces
    // it.
    auto item = std::make_shared<MacItem>(*odd.item);
    item->file = path;
    odd.item = item;

    // Unlike m_loader, this one has no painting function and has to open and decode the real file.
    ThumbnailLoader decoding;
    MacViewer viewer(MacViewerState{{odd}, 0}, m_search, decoding);
    viewer.resize(800, 600);
    viewer.show();
    ASSERT_TRUE(waitForImage(viewer));
    const QColor shown = viewer.media()->image().pixelColor(5, 5);
    // JPEG is lossy, so magenta's 255, 0, 255 may each be off by up to 8.
    EXPECT_NEAR(shown.red(), 255, 8);
    EXPECT_NEAR(shown.green(), 0, 8);
    EXPECT_NEAR(shown.blue(), 255, 8);
}

TEST_F(MacViewerTest, TheBackdropClosesButThePictureAndButtonsDoNot)
{
    MacViewer viewer(stillsState({"tall.jpg", "b.jpg"}), m_search, m_loader);
    QSignalSpy closed(&viewer, &MacViewer::closeRequested);
    viewer.resize(1200, 800);
    viewer.show();
    // What counts as beside the picture depends on its size, so the clicks wait for the image.
    ASSERT_TRUE(waitForImage(viewer));
    ViewerMedia &media = *viewer.media();

    // Each point is in the coordinates of its own widget. Even at the full 800 pixels of height
    // the tall picture is only 400 wide, which leaves backdrop on both sides. The button comes
    // last because its click steps to b.jpg.
    const struct Case {
        const char *where;
        QWidget *widget;
        QPoint at;
        bool closes;
    } cases[] = {
        {"the margin above the media", &viewer, QPoint(600, 30), true},
        {"the middle of the picture", &media, media.rect().center(), false},
        {"beside the narrow picture", &media, QPoint(10, media.height() / 2), true},
        {"the next button", button(viewer, "viewerNext"), button(viewer, "viewerNext")->rect().center(), false},
    };
    for (const Case &c : cases) {
        closed.clear();
        QTest::mouseClick(c.widget, Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_EQ(closed.count(), c.closes ? 1 : 0) << c.where;
    }
}

TEST_F(MacViewerTest, AVideoWaitsForPlayAndGoesWhenSteppedAway)
{
    TempDir dir;
    const QString clip = dir.writeFile(QStringLiteral("clip.avi"), MediaFixtures::avi({}));
    MacViewerState state;
    state.items = {sampleMatch(clip, QDateTime(QDate(2025, 3, 1), QTime(14, 5), Qt::UTC), "Night Run", "Pier 40", true),
                   sampleMatch(QStringLiteral("/shoot/b.jpg"), QDateTime(QDate(2025, 3, 1), QTime(14, 6), Qt::UTC))};
    MacViewer viewer(state, m_search, m_loader);
    viewer.resize(1200, 800);
    viewer.show();

    // A QPointer turns null when the page is destroyed, which the end of the test relies on.
    QPointer<VideoPage> page = viewer.media()->videoPage();
    ASSERT_TRUE(page);
    QDeadlineTimer deadline(20000);
    // Stops on ready or on invalid media, so the test does not depend on whether the installed
    // player can handle the clip.
    while (!page->isReady() && page->player()->mediaStatus() != QMediaPlayer::InvalidMedia && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_NE(page->player()->playbackState(), QMediaPlayer::PlayingState);
    // Until Play, its still stands where the paused player shows nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->showsPoster(); }, 20000));
    auto *position = page->findChild<QSlider *>(QStringLiteral("videoPosition"));
    ASSERT_TRUE(position);
    // Emits the slider's signal directly, as dragging the handle would, without laying out or
    // moving the handle.
    Q_EMIT position->sliderMoved(0);
    EXPECT_FALSE(page->showsPoster()) << "moved, the player's own picture shows";

    page->player()->play();
    viewer.step(1);
    // Checked with no event loop turn after the step, so the page has to be destroyed at once,
    // even while it was told to play.
    EXPECT_FALSE(page);
    EXPECT_FALSE(viewer.media()->videoPage());
}

TEST_F(MacViewerTest, AStillThatCantBeDecodedSaysSoInsteadOfSpinning)
{
    MacViewer viewer(stillsState({"cut.heic", "b.jpg"}), m_search, m_loader);
    viewer.resize(1200, 800);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.media()->failed(); }, 20000));
    EXPECT_TRUE(viewer.media()->image().isNull());

    viewer.step(1);
    // The step clears the failure immediately, before the next image has arrived.
    EXPECT_FALSE(viewer.media()->failed());
    ASSERT_TRUE(waitForImage(viewer));
}

TEST_F(MacViewerTest, AVideoThatCantBePlayedSaysSo)
{
    TempDir dir;
    const struct Case {
        const char *why;
        const char *name;
        QByteArray bytes;
        bool playerFails; // the player reports an error once it has the file
    } cases[] = {
        // Never handed to the player: opening it would cost over a gigabyte.
        {"its tables claim more than the file holds", "claims.mp4", MediaFixtures::claimingMovie(50'000'000), false},
        // Nor this: Qt's FFmpeg player crashes on it.
        {"no demuxer knows it", "noise.mp4", QByteArray(4096, '\x5a'), false},
        {"the player fails on it", "clip.avi", MediaFixtures::avi({}), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        MacViewerState state;
        state.items = {sampleMatch(dir.writeFile(QString::fromLatin1(c.name), c.bytes),
                                   QDateTime(QDate(2025, 3, 1), QTime(14, 5), Qt::UTC), "Night Run", "Pier 40", true)};
        MacViewer viewer(state, m_search, m_loader);
        viewer.resize(1200, 800);
        viewer.show();
        VideoPage *page = viewer.media()->videoPage();
        ASSERT_TRUE(page);
        if (c.playerFails) {
            // The error is raised only after the page has given the file to the player, as a real
            // playback error would be.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !page->player()->source().isEmpty(); }, 20000));
            // Raised by hand, so the case does not depend on which formats the platform can play.
            Q_EMIT page->player()->errorOccurred(QMediaPlayer::FormatError, QStringLiteral("unsupported"));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isUnplayable(); }, 20000));
        EXPECT_FALSE(page->isReady());
        // Waited for, since the source may be cleared later than the page is marked unplayable.
        // Where the player never got the file, it is empty from the start.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->player()->source().isEmpty(); }, 20000))
            << "the player lets the file go";
        auto *play = page->findChild<QPushButton *>(QStringLiteral("videoPlayPause"));
        ASSERT_TRUE(play);
        EXPECT_FALSE(play->isVisible());
    }
}
