/*
 * Runs the send bar against a real search of a temporary folder. SetUp writes one JPEG with a
 * location and one without, waits for the search to finish and builds the bar on its results, so
 * each test starts with one full match, already selected, and one partial, not selected. The tests
 * change the selection through the search or call sendSelection, then read the outcome from the
 * bar's child widgets by object name, from the shared prep object and from the scanner the bar
 * hands out.
 */
#include "upload_fixture.h"

#include "gates/beta_gate.h"
#include "kit/lv_sheet_frame.h"
#include "kit/others_text.h"
#include "screens/archive_search/mac_send_bar.h"
#include "screens/archive_search/send_bar_rules.h"
#include "model/archive_manager.h"
#include "model/capture_calendar.h"
#include "scanning/photo_scanner.h"
#include "screens/upload/upload_view.h"
#include "search/mac_photo_search.h"
#include "screen_probes.h"
#include "send/mac_send_prep.h"
#include "sources/mac_sources.h"

#include "support/media_fixtures.h"
#include "support/run_task.h"

#include <QLabel>
#include <QPushButton>

namespace {
using MediaFixtures::venueLat;
using MediaFixtures::venueLon;

// A camera JPEG taken on 10 June 2024 at `time`, at the venue or without a location.
QByteArray photo(const char *time, bool located)
{
    // EXIF keeps degrees, minutes and seconds as fractions: 40 + 45/60 + 1.8/3600 gives 40.7505,
    // and 73 + 59/60 + 36.24/3600 gives 73.9934, which the W reference makes a western longitude.
    const MediaFixtures::ExifTags place{{"Exif.GPSInfo.GPSLatitude", "40/1 45/1 1800/1000"},
                                        {"Exif.GPSInfo.GPSLongitude", "73/1 59/1 36240/1000"},
                                        {"Exif.GPSInfo.GPSLongitudeRef", "W"}};
    MediaFixtures::ExifTags tags{{"Exif.Photo.DateTimeOriginal", std::string("2024:06:10 ") + time}};
    // Without these tags the photo still has its time, so the search can only match it partially,
    // with the reason "no_gps".
    if (located)
        tags += place;
    return MediaFixtures::withExif(MediaFixtures::tinyJpeg(), tags);
}

// The archive screen's send bar over a finished search of one folder, with
// every service of the upload screen talking to the stand-in.
class MacSendBarTest : public UploadFixture {
protected:
    void SetUp() override
    {
        // Has to come first, because the services dereferenced below, such as auth, drive and
        // manager, belong to the base fixture.
        UploadFixture::SetUp();
        folder = m_files.filePath(QStringLiteral("Shoot"));
        QDir().mkpath(folder);
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with a
        // null bar.
        ASSERT_TRUE(MediaFixtures::writeFile(folder + QStringLiteral("/at-venue.jpg"), photo("21:30:00", true)));
        ASSERT_TRUE(MediaFixtures::writeFile(folder + QStringLiteral("/no-place.jpg"), photo("21:40:00", false)));

        archives = std::make_unique<ArchiveManager>(defaults.defaults(), invites);
        gate = std::make_unique<BetaGate>(gateRecords, QSet<QString>{kAdmin}, QStringLiteral("1"), clock);
        sources = std::make_unique<MacSources>(
            MacSources::Dependencies{.defaults = defaults.defaults(), .memoryBaseDir = m_files.filePath("memory")});
        search = std::make_unique<MacPhotoSearch>(MacPhotoSearch::Dependencies{
            PictureLibrary(m_files.filePath(QStringLiteral("Pictures"))), m_files.filePath("memory")});

        MacEvent night;
        night.id = QStringLiteral("6F0C1C2A-0000-4000-8000-0000000000E1");
        night.name = QStringLiteral("Harbour Night Run");
        // Midnight of the day on which both photos were taken, at 21:30 and 21:40.
        night.date = CaptureCalendar::instant(2024, 6, 10, 0, 0, 0);
        night.latitude = venueLat;
        night.longitude = venueLon;
        night.radiusKm = 1;
        search->start({night}, false, {{folder, std::nullopt}});
        // The search finishes while the event loop runs, so its matches may be read only after
        // this wait.
        ASSERT_TRUE(QTest::qWaitFor([this] { return search->phase() == SearchPhase::done(); }, 20000));
        ASSERT_EQ(search->matches().size(), 1);
        ASSERT_EQ(search->partials().size(), 1);

        MacArchive archive;
        archive.id = QStringLiteral("6F0C1C2A-0000-4000-8000-000000000001");
        archive.name = QStringLiteral("Open Air");
        const UploadScreenServices upload{*auth, *drive, *archives, history, *manager, *gate, database,
                                          defaults.defaults(), clock};
        bar = std::make_unique<MacSendBar>(*search, prep, archive, MacSendServices{upload, *sources});
    }

    QLabel *label(const char *name) const { return bar->findChild<QLabel *>(QString::fromLatin1(name)); }
    QPushButton *sendButton() const { return bar->findChild<QPushButton *>(QStringLiteral("sendBarSend")); }

    TempDir m_files;
    QString folder;
    std::unique_ptr<ArchiveManager> archives;
    std::unique_ptr<BetaGate> gate;
    std::unique_ptr<MacSources> sources;
    std::unique_ptr<MacPhotoSearch> search;
    MacSendPrep prep;
    // Members are destroyed in reverse order, so the bar goes before the prep, search and sources
    // it was built on.
    std::unique_ptr<MacSendBar> bar;
};
} // namespace

TEST_F(MacSendBarTest, CountsTheChoiceAndSendsOnlyAChoice)
{
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(label("sendBarCount")->text(), "1 selected");
    EXPECT_EQ(sendButton()->text(), QStringLiteral("Send 1 to ") + isolatedText(QStringLiteral("Open Air")));
    EXPECT_TRUE(sendButton()->toolTip().isEmpty());
    EXPECT_TRUE(sendButton()->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(*sendButton()), 1.0);

    // The choice is changed in the search, not in the bar, so the texts below also prove that the
    // bar follows the search.
    search->toggleSelection(search->matches()[0].id);
    EXPECT_EQ(label("sendBarCount")->text(), "0 selected");
    EXPECT_FALSE(sendButton()->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(*sendButton()), 0.45);
    // A full match left unchosen still keeps the bar.
    EXPECT_FALSE(bar->isHidden());

    search->reset();
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(MacSendBarTest, ALongArchiveNameIsCutInTheButtonAndWholeInItsToolTip)
{
    MacArchive archive;
    archive.id = QStringLiteral("6F0C1C2A-0000-4000-8000-000000000002");
    // Far wider than any button, so the width limits below hold only if the text is shortened. The
    // search is shared with the fixture's bar, hence the count is still 1.
    archive.name = QString(10'000, u'W');
    const UploadScreenServices upload{*auth, *drive, *archives, history, *manager, *gate, database, defaults.defaults(), clock};
    MacSendBar longBar(*search, prep, archive, MacSendServices{upload, *sources});
    auto *send = longBar.findChild<QPushButton *>(QStringLiteral("sendBarSend"));
    EXPECT_LT(longBar.minimumSizeHint().width(), 900);
    EXPECT_LT(send->sizeHint().width(), 600);
    EXPECT_TRUE(send->text().startsWith(u"Send 1 to \u2068WWW"));
    // The tooltip appears only for a name that was cut; the short name in the test above leaves it
    // empty.
    EXPECT_EQ(send->toolTip(), plainToolTip(isolatedText(archive.name)));
}

TEST_F(MacSendBarTest, SendingWhatCannotBeReadSaysSoAndOpensNothing)
{
    // Adds the partial to the full match already selected, which makes the two unreadable files
    // expected below.
    search->toggleSelection(search->partials()[0].id);
    // The files go after the search has ended, so both matches stay selectable and only reading
    // them for the send fails.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/at-venue.jpg")));
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/no-place.jpg")));
    QList<bool> progressShown;
    // Qt calls slots in the order they were connected, so this one sees the label as the earlier
    // slots left it. The list must end up as shown once, then hidden once.
    QObject::connect(&prep, &MacSendPrep::workingChanged, bar.get(),
                     [&] { progressShown.append(!label("sendBarProgress")->isHidden()); });

    runTask(bar->sendSelection());

    EXPECT_EQ(progressShown, (QList<bool>{true, false}));
    EXPECT_EQ(prep.unreadable(), 2);
    EXPECT_FALSE(label("sendBarNotice")->isHidden());
    EXPECT_EQ(label("sendBarNotice")->text(), SendBarRules::nothingReadableText());
    EXPECT_FALSE(bar->findChild<LVSheetFrame *>());
    EXPECT_FALSE(bar->sendScanner());
    EXPECT_TRUE(sendButton()->isEnabled());

    // The notice goes with the choice it was about.
    search->toggleSelection(search->partials()[0].id);
    EXPECT_TRUE(label("sendBarNotice")->isHidden());
}

TEST_F(MacSendBarTest, SendingOpensTheUploadScreenWithEveryChosenItemTicked)
{
    search->toggleSelection(search->partials()[0].id);

    runTask(bar->sendSelection());

    auto *sheet = bar->findChild<LVSheetFrame *>();
    // Asserted because the sheet is dereferenced next.
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(qobject_cast<UploadView *>(sheet->content()));
    ASSERT_TRUE(bar->sendScanner());
    const QList<MatchedPhoto> full = bar->sendScanner()->matchedPhotos();
    const QList<MatchedPhoto> partial = bar->sendScanner()->partialPhotos();
    ASSERT_EQ(full.size(), 1);
    ASSERT_EQ(partial.size(), 1);
    // The scanner keeps the search's ids and its split into full and partial, so a chosen item can
    // be followed from one screen to the other.
    EXPECT_EQ(full[0].id, search->matches()[0].id);
    EXPECT_EQ(partial[0].id, search->partials()[0].id);
    EXPECT_EQ(partial[0].partialReason, QStringLiteral("no_gps"));
    EXPECT_EQ(bar->sendScanner()->selectedCount(), 2);
    EXPECT_TRUE(label("sendBarNotice")->isHidden());

    // Closing the sheet leaves the choice as it was.
    sheet->reject();
    // A widget released with deleteLater lives until its DeferredDelete event is delivered, which
    // a plain sendPostedEvents call does not do here. Without this step the sheet could still be
    // found as a child.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(bar->findChild<LVSheetFrame *>());
    EXPECT_EQ(search->selected().size(), 2);
}
