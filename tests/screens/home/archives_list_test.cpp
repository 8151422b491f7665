// The "Archives" sheet: its rules as tables, and the sheet over a root on
// the stand-in cloud: sections and rows follow the archive manager and the
// sign-in live, a row closes the list and shows its archive's page, and the
// entry buttons open their sheets.
#include "app/root_fixture.h"

#include "kit/lv_sheet_frame.h"
#include "model/archive_manager.h"
#include "screens/home/archives_list_text.h"
#include "screens/home/archives_list_view.h"
#include "screens/home/home_controller.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each call draws fresh ids, so two archives built with one name still differ. Events go into
// archiveEvents and eventIds stays as it is by default, which lets a case fill one list without
// the other. The owner's address is the same whatever isOwner says.
Archive sheetArchive(const QString &name, bool isOwner, int events = 0,
                    const std::optional<QString> &festival = std::nullopt)
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = name;
    archive.isOwner = isOwner;
    archive.ownerEmail = QStringLiteral("demo@loomvale.test");
    archive.festivalName = festival;
    for (int i = 0; i < events; ++i) {
        ArchiveEvent event;
        event.id = QUuid::createUuid();
        event.venue = QStringLiteral("Hall");
        archive.archiveEvents.append(event);
    }
    return archive;
}

// The name hangs on the id and not on the archive's name, so a renamed copy finds the same row and
// two archives of one name find different ones. The prefix has to match what the view gives its
// rows, or findChild returns null.
QString sheetRowName(const Archive &archive)
{
    return QStringLiteral("archivesListRow_") + archive.id.toString(QUuid::WithoutBraces);
}

// isVisibleTo answers for the widget's own place under the view, so the result does not depend on
// the view's window being on screen. A false covers both a hidden widget and one that was not
// built.
bool sheetShows(QWidget &view, const QString &name)
{
    auto *widget = view.findChild<QWidget *>(name);
    return widget && widget->isVisibleTo(&view);
}

} // namespace

TEST(ArchivesListText, PartsShowByWhatTheListsHold)
{
    struct Case {
        qsizetype owned;
        qsizetype joined;
        ArchivesListText::Parts parts;
    };
    // The four mixes of an empty and a filled list. A section shows from a count of 1 upwards, and
    // the empty part needs both counts at 0, so 0 owned with 1 joined already turns it off.
    const Case cases[] = {
        {0, 0, {.owned = false, .joined = false, .empty = true}},
        {2, 0, {.owned = true, .joined = false, .empty = false}},
        {0, 1, {.owned = false, .joined = true, .empty = false}},
        {1, 3, {.owned = true, .joined = true, .empty = false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ArchivesListText::parts(c.owned, c.joined), c.parts) << c.owned << " owned, " << c.joined << " joined";
}

TEST(ArchivesListText, RowLinesFollowTheArchiveItself)
{
    struct Case {
        const char *name;
        Archive archive;
        ArchivesListText::RowLines lines;
    };
    // An id in eventIds with nothing in archiveEvents: the line must read "No events linked",
    // because the count comes from the events held and not from the linked ids.
    Archive linkedOnly = sheetArchive(QStringLiteral("Linked"), true);
    linkedOnly.eventIds = {QUuid::createUuid()};
    // Symbol, badge and the last flag go with isOwner. The wording turns plural at 2, and a
    // festival that is an empty string gives no festival line, just as a missing one does.
    const Case cases[] = {
        {"owned, no events", sheetArchive(QStringLiteral("Mine"), true),
         {QStringLiteral("Mine"), std::nullopt, QStringLiteral("No events linked"), QStringLiteral("folder.circle.fill"),
          QStringLiteral("Owner"), true}},
        {"joined, one event, a festival", sheetArchive(QStringLiteral("Theirs"), false, 1, QStringLiteral("Fest")),
         {QStringLiteral("Theirs"), QStringLiteral("Fest"), QStringLiteral("1 event linked"),
          QStringLiteral("shared.with.you"), QStringLiteral("Contributor"), false}},
        {"two events, an empty festival", sheetArchive(QStringLiteral("Both"), true, 2, QString()),
         {QStringLiteral("Both"), std::nullopt, QStringLiteral("2 events linked"), QStringLiteral("folder.circle.fill"),
          QStringLiteral("Owner"), true}},
        {"linked ids but no events", linkedOnly,
         {QStringLiteral("Linked"), std::nullopt, QStringLiteral("No events linked"),
          QStringLiteral("folder.circle.fill"), QStringLiteral("Owner"), true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ArchivesListText::rowLines(c.archive), c.lines) << c.name;
}

TEST(ArchivesListText, CreateIsOfferedSignedInAndHintedSignedOut)
{
    using ArchivesListText::CreateEntry;
    // The second argument matters while the first is true, where it decides between the button and
    // nothing. With the first false, both values give the hint.
    EXPECT_EQ(ArchivesListText::createEntry(true, true), CreateEntry::button);
    EXPECT_EQ(ArchivesListText::createEntry(true, false), CreateEntry::none);
    EXPECT_EQ(ArchivesListText::createEntry(false, true), CreateEntry::signInHint);
    EXPECT_EQ(ArchivesListText::createEntry(false, false), CreateEntry::signInHint);
}

class ArchivesListTest : public RootFixture {
protected:
    // The sheet with create and join sheets that record being asked for.
    std::unique_ptr<ArchivesListView> makeView()
    {
        // The root has to exist by now, so a test calls makeRoot() before makeView().
        LVAppRoot &r = *root;
        HomeSheetFactories sheets;
        // Each factory notes which sheet was asked for and returns null, so a press can be checked
        // without a second sheet opening. The lambda holds the fixture's this pointer, so the view
        // must not outlive the fixture.
        for (HomeSheet sheet : {HomeSheet::CreateArchive, HomeSheet::JoinArchive})
            sheets[sheet] = [this](QWidget *, const HomeSheetRequest &request) -> LVSheetFrame * {
                opened << request.sheet;
                return nullptr;
            };
        auto view = std::make_unique<ArchivesListView>(
            ArchivesListView::Services{.auth = r.auth(), .archives = r.archives(), .sheets = sheets});
        view->resize(LVSheetFrame::minimumSheetSize);
        view->show();
        return view;
    }

    // Kept in the order of the presses, which the entries test compares as a list.
    QList<HomeSheet> opened;
};

// Owned and joined archives in their sections, in stored order, each its
// own row even under one name; the badge follows the archive's flag, and a
// press hands over the archive as the manager holds it.
TEST_F(ArchivesListTest, SectionsAndRowsFollowTheManagerLive)
{
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    const Archive first = sheetArchive(QStringLiteral("Twin"), true, 3);
    const Archive second = sheetArchive(QStringLiteral("Twin"), true);
    // This one sits in the joined list with isOwner true, so list and flag disagree. Its row is
    // expected in the joined section and yet described as "Owner, 1 event linked", which shows
    // that the section comes from the list and the badge from the flag.
    const Archive ownedButJoined = sheetArchive(QStringLiteral("Odd one"), true, 1);
    // The lists are set before the view is built, so the first checks cover its initial fill. The
    // later calls on the manager cover live changes.
    r.archives().setMyArchives({first, second});
    r.archives().setJoinedArchives({ownedButJoined});
    auto view = makeView();

    EXPECT_TRUE(sheetShows(*view, QStringLiteral("archivesListOwned")));
    EXPECT_TRUE(sheetShows(*view, QStringLiteral("archivesListJoined")));
    EXPECT_FALSE(sheetShows(*view, QStringLiteral("archivesListEmpty")));
    // Both rows read "Twin", so the ids are what proves that neither was merged away and that the
    // order is the one given to setMyArchives.
    EXPECT_EQ(view->controller().owned().rowIds,
              (QStringList{first.id.toString(QUuid::WithoutBraces), second.id.toString(QUuid::WithoutBraces)}));
    auto *joinedRow = view->findChild<QPushButton *>(sheetRowName(ownedButJoined));
    ASSERT_NE(joinedRow, nullptr);
    EXPECT_EQ(joinedRow->accessibleDescription(), QStringLiteral("Owner, 1 event linked"));

    QSignalSpy chosen(&view->controller(), &ArchivesListController::archiveChosen);
    // The copy keeps its id, so updateArchive changes the stored archive instead of adding
    // another, and the row's object name stays valid.
    Archive renamed = second;
    renamed.name = QStringLiteral("Renamed meanwhile");
    r.archives().updateArchive(renamed);
    // The row is looked up after the update, so the test holds whether the view keeps its row
    // widgets or builds new ones.
    auto *secondRow = view->findChild<QPushButton *>(sheetRowName(second));
    ASSERT_NE(secondRow, nullptr);
    EXPECT_EQ(secondRow->text(), renamed.name);
    QTest::mouseClick(secondRow, Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 1);
    // The new name in the signal shows that the press passes on the current archive, not one
    // remembered from when the view was made.
    EXPECT_EQ(chosen.first().first().value<Archive>().name, renamed.name);

    // A section goes with its last archive; with none left the empty card shows.
    r.archives().setJoinedArchives({});
    EXPECT_FALSE(sheetShows(*view, QStringLiteral("archivesListJoined")));
    EXPECT_TRUE(sheetShows(*view, QStringLiteral("archivesListOwned")));
    r.archives().setMyArchives({});
    EXPECT_FALSE(sheetShows(*view, QStringLiteral("archivesListOwned")));
    EXPECT_TRUE(sheetShows(*view, QStringLiteral("archivesListEmpty")));
}

// Signed in, "Create Archive" and "Join with Invite Code" open their
// sheets; signing out puts the hint in place of "Create Archive".
TEST_F(ArchivesListTest, TheEntriesFollowTheSignIn)
{
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    auto view = makeView();
    EXPECT_TRUE(sheetShows(*view, QStringLiteral("archivesListEmpty")));
    EXPECT_FALSE(sheetShows(*view, QStringLiteral("archivesListSignInHint")));
    QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("archivesListCreate")), Qt::LeftButton);
    QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("archivesListJoin")), Qt::LeftButton);
    EXPECT_EQ(opened, (QList<HomeSheet>{HomeSheet::CreateArchive, HomeSheet::JoinArchive}));

    r.sheets().run(QStringLiteral("signout"));
    // Signing out ends some time after run() returns, so the entries are checked once the sign-in
    // state has really changed.
    ASSERT_TRUE(waitUntil([&] { return !r.auth().isSignedIn(); }));
    EXPECT_FALSE(sheetShows(*view, QStringLiteral("archivesListCreate")));
    EXPECT_TRUE(sheetShows(*view, QStringLiteral("archivesListSignInHint")));
    EXPECT_TRUE(sheetShows(*view, QStringLiteral("archivesListJoin")));
}

// The root's sheet: "manage" leads to it, and a row closes the list and
// shows that archive's page in the home pane.
TEST_F(ArchivesListTest, ARowClosesTheListAndShowsTheArchivesPage)
{
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    const Archive mine = sheetArchive(QStringLiteral("Harbour Lights"), true, 2);
    r.archives().setMyArchives({mine});
    EXPECT_TRUE(r.sheets().reaches(QStringLiteral("manage")));

    QWidget window;
    window.resize(1380, 900);
    window.show();
    // The sheet comes from the root's own factory, unlike those in makeView(), so the press goes
    // through the wiring that joins the list to the home pane.
    LVSheetFrame *sheet = r.sheetFactories().at(HomeSheet::ArchivesList)(&window, {.sheet = HomeSheet::ArchivesList});
    ASSERT_NE(sheet, nullptr);
    QSignalSpy finished(sheet, &QDialog::finished);
    auto *row = sheet->findChild<QPushButton *>(sheetRowName(mine));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    // Checked with no wait in between: the sheet finishes, once, within the press itself.
    EXPECT_EQ(finished.size(), 1);
    ASSERT_TRUE(r.home().shownArchive());
    EXPECT_EQ(r.home().shownArchive()->id, mine.id);
}
