// The event editor as a sheet over a window: Return in its fields never saves
// a half-filled form while the focused "Add Event" does; Escape and Cancel ask
// before throwing typed input away; the venue card follows an area that
// already places the event; and the archive it was opened for shows as linked.
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "screens/event_editor/event_archive_link_row.h"
#include "screens/event_editor/event_editor_fixture.h"
#include "screens/event_editor/event_editor_view.h"
#include "screens/event_editor/event_info_note.h"
#include "support/run_task.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using EventAreaRules::AreaMode;

class EventEditorSheetTest : public EventEditorTest {
protected:
    EventEditorView *presentEditor(std::optional<QUuid> owningArchiveId = std::nullopt)
    {
        window.show();
        sheet = EventEditorView::present(&window, services(), owningArchiveId);
        return static_cast<EventEditorView *>(sheet->content());
    }

    static void chooseVenue(EventEditorController &editor, const QString &name)
    {
        editor.setSearchText(name);
        runTask(editor.searchVenues());
        ASSERT_FALSE(editor.searchResults().isEmpty()) << name.toStdString();
        editor.selectVenue(0);
    }

    // A place with a boundary, as the region search gives it.
    static PlaceHit williamsburg()
    {
        GeoPayload boundary;
        boundary.type = QStringLiteral("Polygon");
        boundary.polygon = QList<QList<GeoPosition>>{
            {{-73.97, 40.70}, {-73.95, 40.70}, {-73.95, 40.72}, {-73.97, 40.72}, {-73.97, 40.70}}};
        return {QUuid::createUuid(), QStringLiteral("Williamsburg"), QStringLiteral("Brooklyn"), 40.7142, -73.9614,
                boundary};
    }

    QWidget window;
    QPointer<LVSheetFrame> sheet;
};

} // namespace

// A form that can be saved, with a start time: Return in the name, the date,
// the time and the venue field leaves it open and unsaved; Return on the
// focused "Add Event" saves it and closes the sheet without a question.
TEST_F(EventEditorSheetTest, ReturnInAFieldNeverSavesWhileTheFocusedAddEventDoes)
{
    EventEditorView *view = presentEditor();
    EventEditorController &editor = view->controller();
    QSignalSpy created(&editor, &EventEditorController::created);
    QSignalSpy finished(sheet.data(), &QDialog::finished);
    chooseVenue(editor, QStringLiteral("Madison Square Garden"));
    QTest::keyClicks(view->findChild<QLineEdit *>(QStringLiteral("eventName")), QStringLiteral("Knicks"));
    view->findChild<QCheckBox *>(QStringLiteral("startToggle"))->setChecked(true);
    ASSERT_TRUE(editor.canSave());

    for (const char *name : {"eventName", "eventDate", "startTime", "venueSearch"}) {
        SCOPED_TRACE(name);
        auto *field = view->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_TRUE(field && field->isVisible());
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
        EXPECT_TRUE(created.isEmpty());
        EXPECT_TRUE(finished.isEmpty());
    }

    auto *save = view->findChild<FillButton *>(QStringLiteral("save"));
    QTest::keyClick(save, Qt::Key_Return);
    ASSERT_EQ(created.count(), 1);
    EXPECT_TRUE(created.first().first().value<ConcertShow>().startTime);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(sheet->findChild<QMessageBox *>());
}

TEST_F(EventEditorSheetTest, EscapeAndCancelAskBeforeThrowingTypedInputAway)
{
    enum class Way { escape, cancel };
    struct Case {
        const char *name;
        Way way;
        const char *typed;  // into the name field; nothing when empty
        const char *answer; // the question's button
        bool closes;
    };
    const Case cases[] = {
        {"Escape on an untouched form", Way::escape, "", nullptr, true},
        {"Cancel on an untouched form", Way::cancel, "", nullptr, true},
        {"Escape, then Keep Editing", Way::escape, "Knicks", "keepEditing", false},
        {"Cancel, then Discard", Way::cancel, "Knicks", "discardInput", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EventEditorView *view = presentEditor();
        QSignalSpy finished(sheet.data(), &QDialog::finished);
        auto *name = view->findChild<QLineEdit *>(QStringLiteral("eventName"));
        QTest::keyClicks(name, QString::fromUtf8(c.typed));
        if (c.way == Way::escape)
            QTest::keyClick(name, Qt::Key_Escape);
        else
            view->findChild<FillButton *>(QStringLiteral("cancel"))->click();

        auto *question = sheet ? sheet->findChild<QMessageBox *>(QStringLiteral("discardQuestion")) : nullptr;
        ASSERT_EQ(question != nullptr, c.answer != nullptr);
        if (question) {
            EXPECT_TRUE(finished.isEmpty()); // nothing is thrown away before the answer
            question->findChild<QPushButton *>(QString::fromLatin1(c.answer))->click();
        }
        EXPECT_EQ(finished.count(), c.closes ? 1 : 0);
        EXPECT_TRUE(events.shows().isEmpty());
        if (sheet && sheet->isVisible()) {
            EXPECT_EQ(name->text(), QString::fromUtf8(c.typed));
            sheet->done(QDialog::Rejected);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A region places the event: the venue is optional and the card says why,
// and the place card shows the region. Typing a venue drops the region's
// point (the region still places the event); the field's clear button drops a
// chosen venue and its name.
TEST_F(EventEditorSheetTest, TheVenueCardFollowsAnAreaThatPlacesTheEvent)
{
    EventEditorView view(services(), std::nullopt);
    EventEditorController &editor = view.controller();
    auto *title = view.findChild<QLabel *>(QStringLiteral("venueTitle"));
    auto *note = view.findChild<EventInfoNote *>(QStringLiteral("areaSetsPlace"));
    auto *placeCard = view.findChild<QWidget *>(QStringLiteral("placeCard"));
    auto *placeName = view.findChild<QLabel *>(QStringLiteral("placeName"));
    auto *coordinates = view.findChild<QLabel *>(QStringLiteral("placeCoordinates"));
    auto *field = view.findChild<QLineEdit *>(QStringLiteral("venueSearch"));
    const auto shown = [&](QWidget *widget) { return widget->isVisibleTo(&view); };
    EXPECT_EQ(title->text(), u"Venue");
    EXPECT_FALSE(shown(note));
    EXPECT_FALSE(shown(placeCard));

    editor.area().selectAreaMode(AreaMode::region);
    editor.area().chooseRegion(williamsburg());
    EXPECT_EQ(title->text(), u"Venue (optional)");
    ASSERT_TRUE(shown(note));
    EXPECT_EQ(note->text(), u"Williamsburg already sets where photos count — you don't need a venue. Add one only "
                            u"for a second spot, like an afterparty, and both will count.");
    ASSERT_TRUE(shown(placeCard));
    EXPECT_EQ(placeName->text(), u"Williamsburg");
    EXPECT_EQ(coordinates->text(), u"40.7142, -73.9614");

    QTest::keyClicks(field, QStringLiteral("Cafe"));
    EXPECT_FALSE(editor.area().manualPin());
    ASSERT_TRUE(shown(placeCard)); // now where the save places the region's event
    EXPECT_EQ(coordinates->text(), u"40.7100, -73.9600");
    EXPECT_TRUE(editor.canSave());

    editor.area().selectAreaMode(AreaMode::pin);
    field->clear();
    chooseVenue(editor, QStringLiteral("Madison Square Garden"));
    ASSERT_TRUE(shown(placeCard));
    EXPECT_EQ(placeName->text(), u"Madison Square Garden");
    auto *clear = field->findChild<QAction *>(QStringLiteral("clearVenueSearch"));
    ASSERT_TRUE(clear && clear->isVisible());
    clear->trigger();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(editor.selectedVenue());
    EXPECT_TRUE(editor.venueName().isEmpty());
    EXPECT_FALSE(editor.area().pin());
    EXPECT_FALSE(shown(placeCard));
    EXPECT_FALSE(editor.canSave());
    EXPECT_FALSE(clear->isVisible());
}

// Every archive is offered, owned then joined, each with the user's role in
// it. The archive the editor was opened for, which every save links, shows
// ticked and stays so.
TEST_F(EventEditorSheetTest, EachArchiveIsOfferedWithTheUsersRoleAndTheOpeningOneIsLinked)
{
    Archive joined = ownedArchive("{1A000000-0000-4000-8000-000000000003}", "Friends' Shows", "TAVR-CCCC-0003", "folder-c");
    joined.isOwner = false;
    archives.setJoinedArchives({joined});
    EventEditorView view(services(), kGarden.id);
    const QList<EventArchiveLinkRow *> rows = view.findChildren<EventArchiveLinkRow *>(QStringLiteral("archiveLink"));
    QStringList shown;
    for (const EventArchiveLinkRow *row : rows)
        shown << row->text() + QStringLiteral(" / ") + row->role() + (row->isChecked() ? QStringLiteral(" / linked") : QString());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Garden Nights / Owner / linked"), QStringLiteral("Tour Diary / Owner"),
                                  QStringLiteral("Friends' Shows / Contributor")}));

    QTest::mouseClick(rows.first(), Qt::LeftButton);
    EXPECT_TRUE(rows.first()->isChecked());
    rows.last()->click();
    EXPECT_TRUE(rows.last()->isChecked());
    EXPECT_EQ(view.controller().selectedArchiveIds(), QSet<QUuid>{joined.id});
}
