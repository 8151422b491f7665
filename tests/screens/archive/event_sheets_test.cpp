// The "Edit Event" and "Manage Events" sheets, headless: what saving hands
// over, what the rows offer, the removal's confirmation, and the detail
// page's way in. No archive here has an invite code or a signed-in user, so
// nothing leaves this computer.
#include "account/user_account_service.h"
#include "invites/firebase_invite_service.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/year_grouped_list.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "screens/archive/archive_event_changes.h"
#include "screens/archive/event_edit_sheet.h"
#include "screens/archive/manage_events_sheet.h"
#include "screens/archive/manage_events_text.h"
#include "support/manual_clock.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A higher index means a later day: index 0 is June 1, index 1 is June 2. The tests rely on this
// to know which row comes first.
ArchiveEvent sheetEvent(int index, int year = 2025)
{
    ArchiveEvent event;
    event.id = QUuid::createUuid();
    event.eventName = QStringLiteral("Night %1").arg(index);
    event.venue = QStringLiteral("Pier 40");
    event.radiusKm = 1.5;
    event.date = QDateTime(QDate(year, 6, 1).addDays(index), QTime(20, 0), Qt::UTC);
    return event;
}

// Finds a child by type and object name, so renaming a widget breaks these tests. ASSERT macros
// need a void function, so a miss is recorded here with its name and the caller gets null.
template<typename T>
T *sheetChild(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class EventSheetsTest : public ::testing::Test {
protected:
    // Fills the id list and the event list in the same order, then gives the archive to the
    // manager. The returned value is a snapshot: after a change, read the archive from the manager
    // again.
    Archive ownedArchive(int events)
    {
        Archive archive;
        archive.id = QUuid::createUuid();
        archive.name = QStringLiteral("Summer Tour");
        archive.isOwner = true;
        for (int i = 0; i < events; ++i) {
            archive.archiveEvents.append(sheetEvent(i));
            archive.eventIds.append(archive.archiveEvents.last().id);
        }
        archives.setMyArchives({archive});
        return archive;
    }

    // The rectangle of an entry's row in the manage sheet's list.
    static QRect rowRect(YearGroupedList &list, int row)
    {
        // The rectangle is in viewport coordinates, so clicks based on it must go to the list's
        // viewport, not to the list itself.
        return list.visualRect(list.model()->index(row, 0));
    }

    // Members are built in the order declared, and later ones take earlier ones in their
    // constructors: the client before the database, the database and clock before the invites, the
    // invites before the archives. Keep that order when adding one.
    HttpClient http;
    DatabaseClient database{http, QUrl()};
    TestAccountSession session;
    IsolatedDefaults local;
    ManualClock clock;
    FirebaseInviteService invites{database, clock};
    ArchiveManager archives{local.defaults(), invites};
    EventStore events{local.defaults()};
    UserAccountService account{database, session, clock};
};

} // namespace

TEST_F(EventSheetsTest, TheEditSheetHandsOverWhatWasTypedAndNothingOnCancel)
{
    ArchiveEvent event = sheetEvent(1);
    event.radiusKm = 12; // beyond the slider, as drawn events can be
    ArchiveEventEditView sheet(event);
    QSignalSpy saved(&sheet, &ArchiveEventEditView::saved);
    QSignalSpy cancelled(&sheet, &ArchiveEventEditView::cancelled);
    auto *venue = sheetChild<QLineEdit>(sheet, "eventEditVenue");
    auto *save = sheetChild<QPushButton>(sheet, "eventEditSave");
    auto *radiusLabel = sheetChild<QLabel>(sheet, "eventEditRadiusLabel");
    EXPECT_EQ(radiusLabel->text(), QStringLiteral("Search Radius: 12.0 km"));

    // Saving needs a venue that is not empty, but spaces are not trimmed: clearing the field
    // disables the button, and two spaces enable it again. The name may stay empty.
    venue->clear();
    EXPECT_FALSE(save->isEnabled());
    venue->setText(QStringLiteral("  "));
    EXPECT_TRUE(save->isEnabled());
    sheetChild<QLineEdit>(sheet, "eventEditName")->clear();
    save->click();
    ASSERT_EQ(saved.size(), 1);
    const ArchiveEvent handed = saved[0][0].value<ArchiveEvent>();
    EXPECT_EQ(handed.venue, QStringLiteral("  "));
    EXPECT_TRUE(handed.eventName.isEmpty());
    EXPECT_EQ(handed.radiusKm, 12); // the slider was never touched
    // The date field holds a day only, so this also shows that the event's 20:00 UTC survives an
    // edit that leaves the date alone.
    EXPECT_EQ(handed.date, event.date);

    // Once the slider moves, its value replaces the stored 12 km: position 23 is 2.3 km, in the
    // label and in the edited event alike.
    sheetChild<QSlider>(sheet, "eventEditRadius")->setValue(23);
    EXPECT_EQ(radiusLabel->text(), QStringLiteral("Search Radius: 2.3 km"));
    EXPECT_EQ(sheet.editedEvent().radiusKm, 2.3);

    sheetChild<QPushButton>(sheet, "eventEditCancel")->click();
    EXPECT_EQ(cancelled.size(), 1);
    // Still the one save from before, so cancelling did not hand over the moved radius.
    EXPECT_EQ(saved.size(), 1);
}

TEST_F(EventSheetsTest, AllTimeHidesTheDateAndBringsBackThePickedOne)
{
    ArchiveEventEditView sheet(sheetEvent(1));
    sheet.show();
    auto *allTime = sheetChild<QCheckBox>(sheet, "eventEditAllTime");
    auto *date = sheetChild<QDateEdit>(sheet, "eventEditDate");
    // Picked before the switch is turned on, so the day has to survive the field being hidden and
    // shown again. It differs from the event's own June 2, which would give away a reset.
    date->setDate(QDate(2025, 9, 3));
    allTime->setChecked(true);
    EXPECT_FALSE(date->isVisibleTo(&sheet));
    // The date is written whatever the switch says.
    EXPECT_EQ(sheet.editedEvent().date, QDateTime(QDate(2025, 9, 3), QTime(20, 0), Qt::UTC));
    EXPECT_TRUE(sheet.editedEvent().allTime);
    allTime->setChecked(false);
    EXPECT_TRUE(date->isVisibleTo(&sheet));
    EXPECT_EQ(date->date(), QDate(2025, 9, 3));
}

TEST_F(EventSheetsTest, AnEventAddedToAnEmptyArchiveAppearsWithoutReopening)
{
    const Archive archive = ownedArchive(0);
    // The sheet is given a snapshot of the empty archive, so the later change can reach it only
    // through the archive manager.
    ArchiveEventsView sheet(archives, events, account, archive);
    sheet.show();
    EXPECT_TRUE(sheetChild<QWidget>(sheet, "manageEventsEmpty")->isVisible());
    EXPECT_FALSE(sheetChild<QWidget>(sheet, "manageEventsList")->isVisible());
    auto *add = sheetChild<QPushButton>(sheet, "manageEventsAdd");
    EXPECT_EQ(add->text(), QStringLiteral("Add an Event"));
    // The button only asks for an event and adds nothing itself; the test then plays the editor's
    // part.
    QSignalSpy asked(&sheet, &ArchiveEventsView::addEventRequested);
    add->click();
    EXPECT_EQ(asked.size(), 1);

    ConcertShow show;
    show.id = QUuid::createUuid();
    show.venue = QStringLiteral("Hall 3");
    show.date = QDateTime(QDate(2025, 6, 1), QTime(20, 0), Qt::UTC);
    // Linked in as the event editor does it.
    Archive linked = *archives.archive(archive.id);
    // The id and the event go in together, as the two lists describe the same events.
    linked.eventIds.append(show.id);
    linked.archiveEvents.append(ArchiveEvent::fromShow(show));
    archives.updateArchive(linked);
    EXPECT_FALSE(sheetChild<QWidget>(sheet, "manageEventsEmpty")->isVisible());
    EXPECT_TRUE(sheetChild<QWidget>(sheet, "manageEventsList")->isVisible());
    EXPECT_EQ(add->text(), QStringLiteral("Add Another Event"));
    EXPECT_EQ(sheetChild<QLabel>(sheet, "manageEventsCount")->text(), QStringLiteral("1"));
}

TEST_F(EventSheetsTest, ARowsRemoveAsksFirstAndALockedRowOffersNothing)
{
    const Archive archive = ownedArchive(2);
    // Shares its id with the June 1 event and has both a course and a lock, which together make
    // that row a locked race day.
    ConcertShow raceDay;
    raceDay.id = archive.archiveEvents[0].id;
    raceDay.fromCourse = QStringLiteral("Harbour Marathon");
    raceDay.locked = true;
    events.setShows({raceDay});
    ArchiveEventsView sheet(archives, events, account, archive);
    // The click spots are worked out from row geometry, so the sheet needs a real size and must be
    // on screen before the rows are measured.
    sheet.resize(LVSheetFrame::minimumSheetSize);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    auto *list = sheetChild<YearGroupedList>(sheet, "manageEventsRows");
    // Newest first: the locked race day (the earlier one) is the second row.
    const auto removeSpot = [&](int row) {
        // The point lies 40 pixels in from the row's right edge and 40 up from its bottom, on
        // "Remove". It has to follow any change to the row's layout.
        const QRect rect = rowRect(*list, row);
        return QPoint(rect.right() - 40, rect.bottom() - 8 - 12 - 20);
    };
    // The locked row is clicked first, while no alert can exist yet. The same spot on the other
    // row does open one, which shows that the lock, not a missed click, kept this row quiet.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, removeSpot(1));
    EXPECT_EQ(sheet.findChild<QMessageBox *>(QStringLiteral("removeEventAlert")), nullptr);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, removeSpot(0));
    auto *alert = sheet.findChild<QMessageBox *>(QStringLiteral("removeEventAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->text().contains(ManageEventsText::removeMessage(archive.archiveEvents[1])));
    // The click on "Remove" only asks: no edit sheet opens with it.
    EXPECT_TRUE(sheet.findChildren<ArchiveEventEditView *>().isEmpty());
    // The removal takes effect within the click, so the archive and the count can be read right
    // after it. Only the locked event's id is left.
    sheetChild<QPushButton>(*alert, "removeEventConfirm")->click();
    const Archive after = *archives.archive(archive.id);
    EXPECT_EQ(after.eventIds, (QList<QUuid>{archive.archiveEvents[0].id}));
    EXPECT_EQ(sheetChild<QLabel>(sheet, "manageEventsCount")->text(), QStringLiteral("1"));
}

TEST_F(EventSheetsTest, SavingTheEditSheetRunsTheCallbackAndCloses)
{
    QWidget host;
    host.show();
    std::optional<ArchiveEvent> handed;
    ArchiveEventEditView::present(&host, sheetEvent(1), [&](const ArchiveEvent &event) { handed = event; });
    // The edit view is presented inside a sheet frame that is a child of the host, so the frame is
    // found there and watched for closing.
    auto *frame = host.findChild<LVSheetFrame *>();
    ASSERT_NE(frame, nullptr);
    QSignalSpy finished(frame, &QDialog::finished);
    sheetChild<QLineEdit>(*frame, "eventEditVenue")->setText(QStringLiteral("Hall 9"));
    // Return in the venue field saves just as the button does. The callback must have run before
    // the optional is read, hence the ASSERT on the next line.
    QTest::keyClick(sheetChild<QLineEdit>(*frame, "eventEditVenue"), Qt::Key_Return);
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->venue, QStringLiteral("Hall 9"));
    EXPECT_EQ(finished.size(), 1);
}
