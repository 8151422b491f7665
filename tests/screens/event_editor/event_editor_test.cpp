// The event editor against the stand-in cloud: a save linked into two owned
// archives reaches both shared records, the venue search runs only when asked
// and shows only the latest reply, and the sheet's form saves what it shows.
#include "kit/fill_button.h"
#include "map/map_view.h"
#include "model/app_calendar.h"
#include "screens/event_editor/event_editor_fixture.h"
#include "screens/event_editor/event_editor_view.h"
#include "support/run_task.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

TEST_F(EventEditorTest, ASaveIsLinkedIntoEveryChosenArchiveAndReachesTheirSharedRecords)
{
    EventEditorController editor(services(places), std::nullopt, QDateTime(QDate(2026, 12, 18), QTime(3, 50)));
    editor.setEventName(QStringLiteral("Knicks Home Opener"));
    editor.setSearchText(QStringLiteral("Madison Square Garden"));
    runTask(editor.searchVenues());
    ASSERT_EQ(editor.searchResults().size(), 1);
    editor.selectVenue(0);
    editor.setDateMode(EventEditorText::DateMode::range);
    editor.setSelectedDate(QDateTime(QDate(2026, 10, 20), QTime(12, 0), appCalendar().timeZone));
    editor.setEndDate(QDateTime(QDate(2026, 10, 22), QTime(12, 0), appCalendar().timeZone));
    editor.setHasStartTime(true);
    editor.toggleArchiveLink(kDiary.id); // chosen in reverse of the store's order
    editor.toggleArchiveLink(kGarden.id);

    const std::optional<ConcertShow> saved = editor.save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->venue, u"Madison Square Garden");
    EXPECT_DOUBLE_EQ(saved->latitude, 40.7505);
    EXPECT_TRUE(saved->endDate);
    EXPECT_TRUE(saved->startTime);
    EXPECT_FALSE(saved->endTime);
    // The event belongs to the first archive in the store's order.
    EXPECT_EQ(saved->archiveId, kGarden.id);
    ASSERT_EQ(events.shows().size(), 1);
    EXPECT_EQ(events.shows().first(), *saved);

    for (const Archive &linked : {kGarden, kDiary}) {
        SCOPED_TRACE(linked.name.toStdString());
        const std::optional<Archive> archive = archives.archive(linked.id);
        ASSERT_TRUE(archive);
        EXPECT_EQ(archive->eventIds, QList<QUuid>{saved->id});
        ASSERT_EQ(archive->archiveEvents.size(), 1);
        EXPECT_EQ(archive->archiveEvents.first().venue, u"Madison Square Garden");
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !archives.recordEdits().isBusy(kGarden.id) && !archives.recordEdits().isBusy(kDiary.id); },
        10000));
    const QString id = saved->id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(recordEventIds(QStringLiteral("TAVR-AAAA-0001")), QStringList{id});
    EXPECT_EQ(recordEventIds(QStringLiteral("TAVR-BBBB-0002")), QStringList{id});
    EXPECT_TRUE(archives.recordEdits().writeProblem().isEmpty());
}

TEST_F(EventEditorTest, AnUnsavableFormStoresNothing)
{
    EventEditorController editor(services(places), std::nullopt);
    EXPECT_FALSE(editor.canSave()); // no place chosen
    EXPECT_FALSE(editor.save());

    editor.setSearchText(QStringLiteral("Madison Square"));
    runTask(editor.searchVenues());
    editor.selectVenue(0);
    editor.setDateMode(EventEditorText::DateMode::range);
    editor.setSelectedDate(QDateTime(QDate(2026, 10, 22), QTime(12, 0), appCalendar().timeZone));
    editor.setEndDate(QDateTime(QDate(2026, 10, 20), QTime(12, 0), appCalendar().timeZone));
    EXPECT_FALSE(editor.canSave());
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(events.shows().isEmpty());

    editor.setDateMode(EventEditorText::DateMode::single); // the hidden end no longer counts
    EXPECT_TRUE(editor.save());
}

TEST_F(EventEditorTest, TheVenueSearchRunsOnlyWhenAskedAndShowsOnlyTheLatestReply)
{
    EventEditorView view(services(places), std::nullopt);
    auto *field = view.findChild<QLineEdit *>(QStringLiteral("venueSearch"));
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("Central Park"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(venueQueries().isEmpty()); // typing sends nothing

    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.controller().isSearching(); }, 10000));
    EXPECT_EQ(venueQueries(), QStringList{QStringLiteral("Central Park")});
    ASSERT_EQ(view.controller().searchResults().size(), 1);
    EXPECT_EQ(view.controller().searchResults().first().name, u"Central Park");
    EXPECT_EQ(view.controller().searchResults().first().address, u"Manhattan, New York County, New York, United States");

    // A second search started before the first answers: the first reply is
    // dropped, never shown.
    QStringList shown;
    QObject::connect(&view.controller(), &EventEditorController::stateChanged, [&] {
        for (const VenueHit &venue : view.controller().searchResults())
            shown.append(venue.name);
    });
    field->setText(QStringLiteral("Madison Square Garden"));
    view.findChild<FillButton *>(QStringLiteral("searchVenues"))->click();
    field->setText(QStringLiteral("Central Park"));
    view.findChild<FillButton *>(QStringLiteral("searchVenues"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.controller().isSearching(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000));
    // Which of the two reach the service depends on the pacer and on a place
    // search already answered; only these two may, and only the latest shows.
    for (const QString &query : venueQueries().mid(1))
        EXPECT_TRUE(query == u"Madison Square Garden" || query == u"Central Park") << query.toStdString();
    ASSERT_EQ(view.controller().searchResults().size(), 1);
    EXPECT_EQ(view.controller().searchResults().first().name, u"Central Park");
    EXPECT_FALSE(shown.contains(QStringLiteral("Madison Square Garden")));
}

TEST_F(EventEditorTest, SearchesKeepToOneRequestASecond)
{
    HostRequestPacer pacer; // the place service's pace
    PlaceSearch paced{http, config, pacer};
    EventEditorController editor(services(paced), std::nullopt);
    editor.setSearchText(QStringLiteral("Central Park"));
    QElapsedTimer elapsed;
    elapsed.start();
    runTask(editor.searchVenues());
    runTask(editor.searchVenues());
    EXPECT_EQ(venueQueries().size(), 2);
    // The second request waited for its slot a second after the first.
    EXPECT_GE(elapsed.elapsed(), 990);
}

TEST_F(EventEditorTest, TheSheetSavesAVenueWithATimeWindow)
{
    std::optional<ConcertShow> created;
    EventEditorView view(services(places), kGarden.id);
    QObject::connect(&view.controller(), &EventEditorController::created,
                     [&](const ConcertShow &show) { created = show; });
    QSignalSpy closed(&view, &EventEditorView::closeRequested);
    auto *save = view.findChild<FillButton *>(QStringLiteral("save"));
    EXPECT_FALSE(save->isEnabled());

    auto *field = view.findChild<QLineEdit *>(QStringLiteral("venueSearch"));
    QTest::keyClicks(field, QStringLiteral("Madison Square Garden"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.controller().searchResults().isEmpty(); }, 10000));
    auto *row = view.findChild<QPushButton *>(QStringLiteral("venueResult"));
    ASSERT_TRUE(row);
    row->click();
    EXPECT_EQ(field->text(), u"Madison Square Garden");
    // With a place chosen, Return in the field neither searches nor saves.
    const qsizetype searches = venueQueries().size();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(venueQueries().size(), searches);
    EXPECT_FALSE(created);
    EXPECT_TRUE(view.map()->overlays().pin);
    view.findChild<QCheckBox *>(QStringLiteral("startToggle"))->setChecked(true);
    view.findChild<QCheckBox *>(QStringLiteral("endToggle"))->setChecked(true);
    ASSERT_TRUE(save->isEnabled());
    save->click();

    ASSERT_TRUE(created);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(created->startTime->toTimeZone(appCalendar().timeZone).time(), QTime(19, 30));
    EXPECT_EQ(created->endTime->toTimeZone(appCalendar().timeZone).time(), QTime(23, 0));
    // Opened for an archive, the event lands in it.
    EXPECT_EQ(archives.archive(kGarden.id)->eventIds, QList<QUuid>{created->id});
    EXPECT_TRUE(archives.archive(kDiary.id)->eventIds.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !archives.recordEdits().isBusy(kGarden.id); }, 10000));
}
