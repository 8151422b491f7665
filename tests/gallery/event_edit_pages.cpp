// Gallery pages of an archive's event sheets: "Edit Event" for a dated event
// and for one without a venue (saving off) in all-time mode, and "Manage
// Events" with a short list (a paused event, a locked race day, an unnamed
// one), with 2,000 events folded into years, and without events.
#include "gallery_registry.h"
#include "gallery_root.h"

#include "app/app_root.h"
#include "kit/lv_sheet_frame.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "screens/archive/event_edit_sheet.h"
#include "screens/archive/manage_events_sheet.h"
#include "screens/home/home_controller.h"

namespace {

ArchiveEvent editedGalleryEvent()
{
    ArchiveEvent event;
    event.id = QUuid::fromString(QStringLiteral("5D0B4E3A-2C1F-4A6B-8E9D-0F1A2B3C4D5E"));
    event.eventName = QStringLiteral("Northwind");
    event.venue = QStringLiteral("Prospect Hall");
    event.date = QDateTime(QDate(2025, 8, 14), QTime(19, 30), Qt::UTC);
    event.radiusKm = 1.5;
    return event;
}

const GalleryPage editSheet("archive/event-edit", LVSheetFrame::minimumSheetSize, [] {
    return new ArchiveEventEditView(editedGalleryEvent());
});

const GalleryPage editSheetNoVenue("archive/event-edit-no-venue", LVSheetFrame::minimumSheetSize, [] {
    ArchiveEvent event = editedGalleryEvent();
    event.venue.clear();
    event.allTime = true;
    event.radiusKm = 12; // drawn events can carry one beyond the slider
    return new ArchiveEventEditView(event);
});

QWidget *manageEventsPage(Archive archive, const QList<ConcertShow> &shows = {})
{
    auto root = std::make_shared<GalleryRoot>(true);
    LVAppRoot &app = *root->root;
    archive.ownerEmail = QStringLiteral("demo@loomvale.test");
    archive.inviteCode = QStringLiteral("TAVR-DEMO-2024");
    app.archives().setMyArchives({archive});
    app.home().events().setShows(shows);
    return holding(root, new ArchiveEventsView(app.archives(), app.home().events(), app.account(), archive));
}

const GalleryPage manageShort("archive/manage-events", LVSheetFrame::minimumSheetSize, [] {
    Archive archive = GalleryRoot::archive(QStringLiteral("Demo Summer Series"), 4, true);
    archive.archiveEvents[0].submissionsPaused = true;
    archive.archiveEvents[1].eventName.clear();
    archive.archiveEvents[2].endDate = archive.archiveEvents[2].date.addDays(2);
    ConcertShow raceDay;
    raceDay.id = archive.archiveEvents[3].id;
    raceDay.fromCourse = QStringLiteral("Harbour Marathon");
    raceDay.locked = true;
    return manageEventsPage(archive, {raceDay});
});

const GalleryPage manageMany("archive/manage-events-2000", LVSheetFrame::minimumSheetSize, [] {
    Archive archive = GalleryRoot::archive(QStringLiteral("Twenty Years on the Road"), 2000, true);
    for (qsizetype i = 0; i < archive.archiveEvents.size(); ++i)
        archive.archiveEvents[i].date = archive.archiveEvents[i].date.addYears(-int(i % 20));
    archive.archiveEvents[7].allTime = true;
    return manageEventsPage(archive);
});

const GalleryPage manageEmpty("archive/manage-events-empty", LVSheetFrame::minimumSheetSize, [] {
    return manageEventsPage(GalleryRoot::archive(QStringLiteral("Demo Summer Series"), 0, true));
});

} // namespace
