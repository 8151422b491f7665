// A touring history imported into the demo archive through the window,
// against the stand-in cloud with its demo seed and its geocoder. The demo
// owner opens the archive's page, imports a spreadsheet of ten shows picked
// in the open panel and then a calendar of five events dropped on the sheet;
// every show becomes an event of the archive on its New York day, on the
// page and in the archive's shared record.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "gates/terms_gate.h"
#include "kit/lv_sheet_frame.h"
#include "kit/year_grouped_list.h"
#include "model/app_calendar.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "screens/archive/archive_detail_view.h"
#include "screens/beta/lv_pause_gate.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_text.h"
#include "screens/tour_import/tour_import_view.h"

#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QLabel>
#include <QMimeData>

#include <gtest/gtest.h>

using WindowSteps::find;

namespace {

const QString kTourCsv = QStringLiteral(LOOMVALE_ROAD_FIXTURES "/ten_shows_spreadsheet.csv");
const QString kTourIcs = QStringLiteral(LOOMVALE_ROAD_FIXTURES "/five_events_calendar.ics");

template<typename T = QWidget>
T *tourShown(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (T *found = find<T>(*top, name))
            return found;
    return nullptr;
}

QString tourLabelText(const char *name)
{
    const QLabel *label = tourShown<QLabel>(QLatin1String(name));
    return label ? label->text() : QString();
}

// "venue|yyyy-MM-dd" of the day in New York, as the page and the record
// should show each show.
QString tourVenueDay(const QString &venue, const QDateTime &date)
{
    return venue + u'|' + appCalendar().day(date).toString(Qt::ISODate);
}

} // namespace

class TourImportRoad : public RootFixture {
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        // Venues are looked up in the stand-in's gazetteer.
        config.nominatimUrl = cloud->nominatimUrl();
        QFile seed(QStringLiteral(LOOMVALE_DEMO_SEED));
        ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
        cloud->seed(json(seed.readAll())[u"database"]);
    }

    ArchiveDetailView *openDetail(MainWindow &window, const Archive &archive)
    {
        const QString rowName = QStringLiteral("homeArchive_") + HomeText::archiveIdText(archive);
        EXPECT_TRUE(waitUntil([&] { return find<QWidget>(window, rowName); }));
        QWidget *row = find<QWidget>(window, rowName);
        if (!row || !WindowSteps::click(*row, QStringLiteral("homeArchiveSummary")))
            return nullptr;
        EXPECT_TRUE(waitUntil([&] { return find<ArchiveDetailView>(window, QStringLiteral("archiveDetail")); }));
        return find<ArchiveDetailView>(window, QStringLiteral("archiveDetail"));
    }

    // "Import Tour History" on the page; the sheet's view once it shows.
    TourImportView *openImport(ArchiveDetailView &detail)
    {
        if (!WindowSteps::click(detail, QStringLiteral("archiveDetailImportTour")))
            return nullptr;
        EXPECT_TRUE(waitUntil([] { return tourShown<TourImportView>(QStringLiteral("tourImport")); }));
        return tourShown<TourImportView>(QStringLiteral("tourImport"));
    }

    // The import button, then the summary's "Done" once the venues are
    // located and the shows saved; the summary's headline.
    QString importAndClose(TourImportView &sheet)
    {
        EXPECT_TRUE(WindowSteps::click(sheet, QStringLiteral("tourImportButton")));
        EXPECT_TRUE(waitUntil([] { return tourShown(QStringLiteral("tourCreated")); }));
        const QString created = tourLabelText("tourCreated");
        EXPECT_EQ(tourLabelText("tourArchiveLine"),
                  u"All linked to \"Demo Summer Series\" \u2014 contributors can scan against them now.");
        if (QWidget *failed = tourShown(QStringLiteral("tourFailed"))) {
            for (const QLabel *line : failed->findChildren<QLabel *>())
                ADD_FAILURE() << "not located: " << line->text().toStdString();
        }
        EXPECT_TRUE(WindowSteps::click(sheet, QStringLiteral("tourDone")));
        EXPECT_TRUE(waitUntil([] { return !tourShown(QStringLiteral("tourImport")); }));
        return created;
    }
};

TEST_F(TourImportRoad, TenShowsAndFiveCalendarEventsBecomeTheArchivesEventsOnTheirNewYorkDays)
{
    signInAs(demo);
    defaults.defaults().setString(TermsGate::termsKey(demo[u"uid"].toString()), config.termsVersion);
    LVAppRoot &r = makeRoot();
    auto window = std::make_unique<MainWindow>();
    window->setCentralWidget(new LVPauseGate(r.pauseGate(), new MacShell(r.shellServices())));
    window->show();
    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return r.archives().myArchives().size() == 1; }));
    const Archive owned = r.archives().myArchives().first();
    ArchiveDetailView *detail = openDetail(*window, owned);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return detail->controller().currentArchive().archiveEvents.size() == 2; }));

    // The spreadsheet, picked in the open panel.
    TourImportView *sheet = openImport(*detail);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(WindowSteps::click(*sheet, QStringLiteral("tourChoose")));
    ASSERT_TRUE(waitUntil([] { return tourShown<QFileDialog>(QStringLiteral("tourFileDialog")); }));
    auto *panel = tourShown<QFileDialog>(QStringLiteral("tourFileDialog"));
    EXPECT_TRUE(panel->isModal());
    panel->selectFile(kTourCsv);
    static_cast<QDialog *>(panel)->accept(); // "Open"
    ASSERT_TRUE(waitUntil([] { return tourShown(QStringLiteral("tourImportButton")); }));
    EXPECT_EQ(tourLabelText("tourFound"), u"10 shows found");
    EXPECT_EQ(tourLabelText("tourLockedArchive"), u"Adding to archive: Demo Summer Series");
    EXPECT_FALSE(tourShown(QStringLiteral("tourUnreadable")));
    EXPECT_EQ(importAndClose(*sheet), u"10 Events Created");

    // The calendar, dropped on the sheet.
    sheet = openImport(*detail);
    ASSERT_TRUE(sheet);
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(kTourIcs)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet, &drop);
    ASSERT_TRUE(waitUntil([] { return tourShown(QStringLiteral("tourImportButton")); }));
    EXPECT_EQ(tourLabelText("tourFound"), u"5 shows found");
    EXPECT_EQ(importAndClose(*sheet), u"5 Events Created");

    // Each show on its New York day: a named zone's time is read as New York
    // wall-clock time, a UTC time falls on its New York day, and a one-day
    // all-day event keeps one day.
    const QStringList expected{
        "Bowery Ballroom|2023-03-14",        "Music Hall of Williamsburg|2023-03-15", "Café Wha?|2023-04-01",
        "Forest Hills Stadium|2023-06-10",   "Central Park|2023-07-04",               "Brooklyn Steel|2023-08-19",
        "Terminal 5|2023-10-31",             "Madison Square Garden|2023-12-31",      "Webster Hall|2024-02-14",
        "Kings Theatre|2024-05-18",          "Madison Square Garden|2024-04-12",      "Central Park|2024-04-13",
        "Forest Hills Stadium|2024-05-10",   "Brooklyn Bridge|2024-05-31",            "Madison Square Garden|2024-07-20",
        "Prospect Park|2024-06-07",          "Madison Square Garden|2024-08-30",
    };
    ASSERT_TRUE(waitUntil([&] { return detail->controller().currentArchive().archiveEvents.size() == 17; }));
    QStringList onPage;
    QHash<QString, ArchiveEvent> pageEvents;
    for (const ArchiveEvent &event : detail->controller().currentArchive().archiveEvents) {
        onPage.append(tourVenueDay(event.venue, event.date));
        pageEvents.insert(onPage.last(), event);
    }
    EXPECT_EQ(QSet<QString>(onPage.begin(), onPage.end()), QSet<QString>(expected.begin(), expected.end()));
    const ArchiveEvent bowery = pageEvents.value(QStringLiteral("Bowery Ballroom|2023-03-14"));
    ASSERT_TRUE(bowery.startTime);
    EXPECT_EQ(appCalendar().minuteOfDay(*bowery.startTime), 20 * 60);
    const ArchiveEvent weekender = pageEvents.value(QStringLiteral("Forest Hills Stadium|2024-05-10"));
    ASSERT_TRUE(weekender.endDate);
    EXPECT_EQ(appCalendar().day(*weekender.endDate), QDate(2024, 5, 12)) << "the calendar's end is exclusive";
    EXPECT_FALSE(pageEvents.value(QStringLiteral("Central Park|2024-04-13")).endDate);
    // More than ten events over two years: the page folds them into years.
    auto *list = find<YearGroupedList>(*detail, QStringLiteral("archiveDetailEventList"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), u"2024");
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), u"2023");

    // The archive's shared record holds them on the same days.
    ASSERT_TRUE(waitUntil([&] { return !r.archives().recordEdits().isBusy(owned.id); }));
    EXPECT_TRUE(r.archives().recordEdits().writeProblem().isEmpty());
    QStringList recorded;
    for (const QJsonValue &event : cloud->databaseAt(QStringLiteral("invites/TAVR-DEMO-2024/events")).toArray()) {
        const QDateTime date = QDateTime::fromString(event[u"dateISO"].toString(), Qt::ISODateWithMs);
        recorded.append(tourVenueDay(event[u"venue"].toString(), date));
    }
    EXPECT_EQ(QSet<QString>(recorded.begin(), recorded.end()), QSet<QString>(expected.begin(), expected.end()));
    EXPECT_EQ(recorded.size(), 17);
}
