/*
 * Checks the main window's opening, minimum and restored sizes, the bundled fonts, and what Quit
 * does while work is running. The size and font tests need no root. The quit test makes one, holds
 * a photo search open on a shared flag and hands the root to the window to guard. Quit then has to
 * pass the open sheets first and the window's own question second; setting the flag lets the
 * search end, after which Quit closes the window without asking.
 */
#include "root_fixture.h"

#include "app/main_window.h"
#include "kit/lv_sheet_frame.h"
#include "platform/app_fonts.h"
#include "search/mac_photo_search.h"
#include "sources/mac_file_info.h"
#include "support/test_paths.h"

#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

// The minimum also binds later resizes: 800x600 is raised to 1080x720.
TEST(MainWindow, OpensAtItsDefaultSizeWithTheProgramsTitle)
{
    MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), u"Loomvale");
    EXPECT_EQ(window.size(), QSize(1380, 900));
    EXPECT_EQ(window.minimumSize(), QSize(1080, 720));
    window.resize(800, 600);
    EXPECT_EQ(window.size(), QSize(1080, 720));
}

TEST(AppFonts, BundledFamiliesLoad)
{
    EXPECT_EQ(AppFonts::registerBundled(), 10);
    EXPECT_EQ(AppFonts::titleFamily(), u"Archivo");
    EXPECT_EQ(AppFonts::monoFamily(), u"Space Mono");
    // QFontInfo reports the font really matched, so a silent fallback to another family would show
    // here.
    EXPECT_EQ(QFontInfo(AppFonts::mono(12, QFont::Bold)).family(), u"Space Mono");
}

// Each side is the smaller of the default and the available one: 1280x1024 gives 1280 wide and 900
// high. Where the 1080x720 minimum cannot fit, as on 800x600, or the size is empty, the default
// stands.
TEST(MainWindow, AFirstStartFitsTheScreen)
{
    struct Case {
        QSize available;
        QSize opening;
    } cases[] = {
        {{1920, 1080}, {1380, 900}},
        {{1366, 740}, {1366, 740}},  // a laptop with a panel
        {{1280, 1024}, {1280, 900}},
        {{800, 600}, {1380, 900}},   // no room for the minimum either way
        {{}, {1380, 900}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MainWindow::openingSize(c.available), c.opening) << c.available.width() << "x" << c.available.height();
}

TEST(MainWindow, ASecondStartOpensAtTheLastSize)
{
    IsolatedDefaults defaults;
    {
        MainWindow window;
        window.show();
        window.resize(1200, 800);
        window.saveGeometryTo(defaults.defaults());
    }
    MainWindow window;
    window.restoreGeometryFrom(defaults.defaults());
    window.show();
    EXPECT_EQ(window.size(), QSize(1200, 800));

    MainWindow fresh;
    // Empty defaults leave the default size alone. The temporary lives only until the end of this
    // statement.
    fresh.restoreGeometryFrom(IsolatedDefaults().defaults());
    EXPECT_EQ(fresh.size(), QSize(1380, 900));
}

namespace {

class MainWindowQuit : public RootFixture {
protected:
    // A search whose file reads wait until released, so the window has work to ask about.
    std::unique_ptr<MacPhotoSearch> runningSearch(LVAppRoot &r, const TempDir &folder)
    {
        // The reader holds its own share of the flag, so the flag outlives the fixture if a read
        // is still waiting. It also gives up when asked to stop; otherwise ending an unreleased
        // search would wait forever.
        scan.readChunk = [released = m_released](const QList<MacFileEntry> &entries, std::stop_token stop) {
            while (!*released && !stop.stop_requested())
                std::this_thread::yield();
            return MacFileInfo::readChunk(entries, std::move(stop));
        };
        QFile file(folder.filePath(QStringLiteral("shot.jpg")));
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pixels");
        file.close();
        std::unique_ptr<MacPhotoSearch> search = r.newPhotoSearch();
        MacEvent event{.id = QStringLiteral("E1"), .name = QStringLiteral("Opening Night"),
                       .venue = QStringLiteral("Prospect Park"), .allTime = true};
        search->start({event}, false, {{folder.path(), std::nullopt}});
        return search;
    }

    // A test that ends early at an ASSERT may never have released the reads, so they are released
    // here before the base takes down what they may use.
    void TearDown() override
    {
        *m_released = true;
        RootFixture::TearDown();
    }

    // Atomic because the test sets it while a scan may be polling it from another thread.
    std::shared_ptr<std::atomic<bool>> m_released = std::make_shared<std::atomic<bool>>(false);
};

// Shows a sheet over the window and a second one over it.
QList<QPointer<LVSheetFrame>> openTwoSheets(MainWindow &window)
{
    // The second sheet sits on the first one's content, so they are nested. The pointers turn null
    // once a sheet is deleted, hence callers test for null as well as visibility.
    QPointer<LVSheetFrame> first =
        LVSheetFrame::present(window.centralWidget(), new QLabel(QStringLiteral("first")), QStringLiteral("First"));
    QPointer<LVSheetFrame> second =
        LVSheetFrame::present(first->content(), new QLabel(QStringLiteral("second")), QStringLiteral("Second"));
    return {first, second};
}

} // namespace

TEST_F(MainWindowQuit, FileQuitClosesTheSheetsThenTheWindowThroughItsCloseGuard)
{
    LVAppRoot &r = makeRoot();
    TempDir folder;
    std::unique_ptr<MacPhotoSearch> search = runningSearch(r, folder);
    // Quit asks only while a search runs, so the test must not go on before it does.
    ASSERT_TRUE(waitUntil([&] { return r.isSearching(); }));

    MainWindow window;
    // The sheets are presented over the central widget, so one has to exist first.
    window.setCentralWidget(new QWidget);
    window.guardWorkOf(r);
    window.show();
    QMenu *file = window.menuBar()->findChild<QMenu *>(QStringLiteral("fileMenu"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(window.menuBar()->actions().first(), file->menuAction()) << "File leads the menu bar";
    ASSERT_TRUE(file->actions().contains(window.quitAction()));
    EXPECT_EQ(window.quitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Ctrl+Q from the inner sheet: both sheets close, then the window asks as its close button does.
    QList<QPointer<LVSheetFrame>> sheets = openTwoSheets(window);
    sheets.last()->activateWindow();
    // The key press is meant for the active window, so the inner sheet must really have become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheets.last()));
    QTest::keyClick(sheets.last(), Qt::Key_Q, Qt::ControlModifier);
    QMessageBox *ask = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (ask = window.findChild<QMessageBox *>(QStringLiteral("quitConfirmation"))); }));
    // By the time the question is up, both sheets must already be gone while the window remains.
    EXPECT_TRUE(std::none_of(sheets.cbegin(), sheets.cend(), [](const auto &sheet) { return sheet && sheet->isVisible(); }));
    EXPECT_TRUE(window.isVisible());
    window.findChild<QPushButton *>(QStringLiteral("keepRunning"))->click();
    ASSERT_TRUE(waitUntil([&] { return !window.findChild<QMessageBox *>(QStringLiteral("quitConfirmation")); }));
    EXPECT_TRUE(window.isVisible());

    // With nothing running, the menu's Quit closes the sheets and the window at once.
    *m_released = true;
    ASSERT_TRUE(waitUntil([&] { return !r.isSearching(); }));
    sheets = openTwoSheets(window);
    window.quitAction()->trigger();
    // No wait: with nothing to ask, everything must be closed by the time trigger returns.
    EXPECT_TRUE(std::none_of(sheets.cbegin(), sheets.cend(), [](const auto &sheet) { return sheet && sheet->isVisible(); }));
    EXPECT_FALSE(window.isVisible());

    // A sheet holding typed input asks first; the window stays until it is answered.
    window.show();
    sheets = openTwoSheets(window);
    // Only the inner sheet claims typed input, and that alone has to hold back the window too.
    sheets.last()->setUnsavedInputCheck([] { return true; });
    window.quitAction()->trigger();
    EXPECT_TRUE(sheets.last() && sheets.last()->isVisible());
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(sheets.last()->findChild<QMessageBox *>(QStringLiteral("discardQuestion")), nullptr);
    sheets.last()->findChild<QPushButton *>(QStringLiteral("discardInput"))->click();
    ASSERT_TRUE(waitUntil([&] { return !sheets.last() || !sheets.last()->isVisible(); }));
    // With the input discarded and the search over, a second Quit meets no question and closes the
    // window at once.
    window.quitAction()->trigger();
    EXPECT_FALSE(window.isVisible());
}
