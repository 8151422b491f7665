/*
 * Tests the sheet that puts one archive's search screen in a window of its own: the link to the
 * archive's web page, Escape, and the close buttons. The link test builds MacScanSheet directly,
 * while the others go through present() and find the search view and its controller among the
 * frame's children. No browser opens, because a handler registered with QDesktopServices collects
 * the https addresses.
 */
#include "../app/root_fixture.h"

#include "kit/lv_sheet_frame.h"
#include "kit/round_close_button.h"
#include "screens/archive_search/mac_archive_controller.h"
#include "screens/archive_search/mac_archive_view.h"
#include "screens/archive_search/mac_scan_sheet.h"
#include "model/archive.h"
#include "match_samples.h"
#include "search/mac_photo_search.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Receives the web addresses the desktop is asked to open.
class OpenedPages : public QObject {
    Q_OBJECT
public:
    // Qt calls the slot by its name, "open", which is why this class needs Q_OBJECT and the file
    // includes its own moc output at the end.
    OpenedPages() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~OpenedPages() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

Archive joinedArchive()
{
    Archive archive;
    archive.id = QUuid(QStringLiteral("{5B0C1E2D-3F4A-4B5C-8D6E-7F8091A2B3C4}"));
    archive.name = QStringLiteral("Harbour Lights");
    archive.inviteCode = QStringLiteral("TAVR-HARB-2024");
    archive.isOwner = true;
    return archive;
}

} // namespace

class MacScanSheetTest : public RootFixture {
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        // The address has to be in the config before makeRoot() builds the root from it. It ends
        // in a slash, and the join page's address must still have just one there.
        config.webAppUrl = QUrl(QStringLiteral("https://app.loomvale.test/"));
        makeRoot();
    }

    std::unique_ptr<MacScanSheet> makeSheet()
    {
        return std::make_unique<MacScanSheet>(joinedArchive(), root->newPhotoSearch(), root->archiveScreenServices());
    }
};

TEST_F(MacScanSheetTest, ThePageOpensAtOnceEveryTimeItIsAskedFor)
{
    OpenedPages opened;
    auto sheet = makeSheet();
    sheet->show();
    auto *link = sheet->findChild<QAbstractButton *>(QStringLiteral("archivePageLink"));
    ASSERT_NE(link, nullptr);
    // Nothing waits between the clicks or after them, so the page has to open within each click,
    // and the second must not be swallowed as a repeat.
    link->click();
    link->click();
    const QUrl join(QStringLiteral("https://app.loomvale.test/join/TAVR-HARB-2024"));
    EXPECT_EQ(opened.urls, (QList<QUrl>{join, join}));
}

TEST_F(MacScanSheetTest, PresentedInASheetFrameThatEscapeCloses)
{
    QWidget window;
    window.resize(1380, 900);
    window.show();
    LVSheetFrame *frame = MacScanSheet::present(&window, joinedArchive(), root->newPhotoSearch(),
                                                root->archiveScreenServices());
    ASSERT_NE(frame->findChild<MacArchiveView *>(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QSignalSpy finished(frame, &QDialog::finished);
    // With no search running, Escape is the sheet's, not the stop button's.
    QTest::keyClick(frame, Qt::Key_Escape);
    EXPECT_EQ(finished.size(), 1);
}

// One close control at a time, and none over another control: the sheet's
// round button leaves the page's link clear and gives way to the viewer's.
TEST_F(MacScanSheetTest, TheSheetsCloseButtonCoversNothingAndGivesWayToTheViewers)
{
    QWidget window;
    window.resize(1380, 900);
    window.show();
    LVSheetFrame *frame = MacScanSheet::present(&window, joinedArchive(), root->newPhotoSearch(),
                                                root->archiveScreenServices());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    auto *link = frame->findChild<QWidget *>(QStringLiteral("archivePageLink"));
    ASSERT_NE(link, nullptr);
    link->show(); // whether the archive has a page doesn't matter to where it sits
    QCoreApplication::processEvents();
    // The link and the close button may have different parents, so both rectangles are converted
    // to the frame's coordinates before they are compared.
    const auto onFrame = [frame](const QWidget *widget) {
        return QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size());
    };
    EXPECT_FALSE(onFrame(link).intersects(onFrame(frame->closeButton())));

    const auto shownCloses = [frame] {
        int count = 0;
        // isVisible() is false when any parent is hidden, so only buttons actually on screen are
        // counted.
        for (RoundCloseButton *close : frame->findChildren<RoundCloseButton *>())
            count += close->isVisible() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(shownCloses(), 1);
    MacArchiveController &controller = frame->findChild<MacArchiveView *>()->controller();
    const auto event = MatchSamples::event(QStringLiteral("E1"), std::nullopt, true);
    // Setting the viewer on the controller opens the full-size layer without running a search
    // first.
    controller.setViewer(MacViewerState{{MatchSamples::match(QStringLiteral("a"), event)}, 0});
    QCoreApplication::processEvents();
    EXPECT_EQ(shownCloses(), 1);
    // One close button is showing and it isn't the frame's, so it has to be the viewer's.
    EXPECT_FALSE(frame->closeButton()->isVisible());
    controller.setViewer(std::nullopt);
    // No events are processed before this count. The viewer's button must be hidden as soon as the
    // viewer is cleared, not only when its layer is deleted.
    EXPECT_EQ(shownCloses(), 1);
    EXPECT_TRUE(frame->closeButton()->isVisible());
    frame->reject();
}

#include "mac_scan_sheet_test.moc"
