// Gallery pages of the create-archive sheet: the form empty, filled in (two
// chosen events, two tagged friends, the gallery ticked with its note), with
// an empty name and Photos not connected, held back by the invite-only
// notice, creating, stopped with each of its texts, and the archive-created
// screen with its gallery card and with its warnings.
#include "gallery_registry.h"
#include "gallery_root.h"

#include "app/app_root.h"
#include "kit/lv_sheet_frame.h"
#include "model/event_store.h"
#include "screens/create/create_archive_view.h"

#include <QMessageBox>
#include <QTimeZone>

namespace {

using CreateState = CreateArchiveController::State;
const QSize createSheetSize(620, 1180);

// The id must be a well-formed UUID, as QUuid turns bad text into a null id and two such shows
// would share it. The day falls in July 2026: 3 gives 3 July at 20:00 UTC.
ConcertShow createGalleryShow(const char *id, const QString &name, int day)
{
    ConcertShow show;
    show.id = QUuid(QString::fromLatin1(id));
    show.eventName = name;
    show.venue = QStringLiteral("Pier 4");
    show.date = QDateTime(QDate(2026, 7, day), QTime(20, 0), QTimeZone::utc());
    return show;
}

// Must stay above the pages that use it: globals in one source file are initialized from top to
// bottom, and filledState() copies this list during that phase.
const QList<TaggedFriend> createGalleryFriends{
    {QStringLiteral("uid-ann"), QStringLiteral("annie.t"), QStringLiteral("ann@example.com")},
    {QStringLiteral("uid-bo"), QStringLiteral("bo_lights"), QStringLiteral("bo@example.com")},
};

// State and inputs are copied into the lambda, which runs after this function has returned and its
// arguments are gone.
GalleryPage createPage(const char *name, CreateState state, CreateArchiveInputs inputs = {})
{
    return GalleryPage(QString::fromLatin1(name), createSheetSize, [state, inputs] {
        auto root = std::make_shared<GalleryRoot>(true);
        LVAppRoot &r = *root->root;
        const ConcertShow first = createGalleryShow("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D21", QStringLiteral("Opening Night"), 3);
        const ConcertShow second = createGalleryShow("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D22", QStringLiteral("Closing Night"), 5);
        // Stored before the view is built, so the events that a state selects by id are there when
        // the form looks for them.
        r.home().events().setShows({first, second});
        // The two sheet callbacks are present but return null, so the form has them to call while
        // no other sheet is ever built.
        auto *view = new CreateArchiveView(
            {.flows = r.createArchiveServices(),
             .picker = {r.usernames(), r.config(), r.application()},
             .application = r.application(),
             .faqPage = QUrl(QStringLiteral("https://loomvale.test/faq.html")),
             .tourImport = [](QWidget *, auto) -> LVSheetFrame * { return nullptr; },
             .eventEditor = [](QWidget *, auto) -> LVSheetFrame * { return nullptr; }},
            inputs);
        // Sets the whole state at once in place of typing or creating, so the stopped and created
        // pages need no Drive, Photos or invite call.
        view->controller().adoptState(state);
        return holding(root, view);
    });
}

// Base for the filled form, the creating page and both created pages; a change here shows in all
// of them.
CreateState filledState()
{
    CreateState s;
    s.archiveName = QStringLiteral("Sam & Alex — June 2027");
    s.category = ArchiveCategory::wedding;
    s.hasFestival = true;
    s.festivalName = QStringLiteral("Lakeside Weekend");
    s.permission = ContributorPermission::canAddEvents;
    // These ids repeat the two that createPage() gives its shows, ending in 21 and 22. If one side
    // changes alone, the selection names an event that does not exist.
    s.selectedExistingEventIds = {QUuid(QStringLiteral("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D21")),
                                  QUuid(QStringLiteral("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D22"))};
    s.useExistingEvent = true;
    s.taggedFriends = createGalleryFriends;
    s.photosConnected = true;
    s.galleryOptIn = true;
    s.showGalleryNote = true;
    return s;
}

// One flag switches between two outcomes. True gives a gallery that is on and keeps the tagged
// friends; false gives a failed gallery and an unchecked owner status, and drops the friends. The
// opt-in stays ticked in both, as it comes from filledState().
CreateState createdState(bool galleryOn)
{
    CreateState s = filledState();
    s.createdInviteCode = QStringLiteral("TAVR-SAMX-4821");
    s.createdFolderId = QStringLiteral("folder-1");
    s.galleryOn = galleryOn;
    s.galleryFailed = !galleryOn;
    s.ownerStatusUnchecked = !galleryOn;
    if (!galleryOn)
        s.taggedFriends.clear();
    return s;
}

const GalleryPage formEmpty = createPage("create/archive-form-empty", {});
const GalleryPage formFilled = createPage("create/archive-form-filled", filledState());
// Opened by the event editor with its two friends: the auto-invite card names them.
const GalleryPage formInvalid = createPage(
    "create/archive-form-no-name",
    {.taggedFriends = createGalleryFriends, .photosConnected = false},
    {.prefillFriends = createGalleryFriends});
// The lambda is called on the spot and yields a plain state. That may happen before main() because
// no widget is involved.
const GalleryPage formGate = createPage("create/archive-form-invite-only", [] {
    CreateState s;
    s.archiveName = QStringLiteral("Summer Tour 2026");
    s.gateBlocked = true;
    return s;
}());
const GalleryPage creating = createPage("create/archive-creating", [] {
    CreateState s = filledState();
    s.isCreating = true;
    // filledState() turns the note on, so it has to be switched off again for this page.
    s.showGalleryNote = false;
    return s;
}());
const GalleryPage finishingInBrowser = createPage("create/archive-finishing-in-browser", [] {
    CreateState s;
    s.archiveName = QStringLiteral("Summer Tour 2026");
    s.isCreating = true;
    // Set in addition to isCreating: waiting for the browser is a part of creating, not a separate
    // state.
    s.finishingInBrowser = true;
    return s;
}());
// Esc or "Cancel" over a typed name.
const GalleryPage discardQuestion("create/archive-discard-question", QSize(), [] {
    auto root = std::make_shared<GalleryRoot>(true);
    LVAppRoot &r = *root->root;
    auto *view = new CreateArchiveView({.flows = r.createArchiveServices(),
                                        .picker = {r.usernames(), r.config(), r.application()},
                                        .application = r.application()},
                                       {});
    LVSheetFrame *sheet = new LVSheetFrame(view, CreateArchiveText::title, LVSheetFrame::CloseControl::content);
    // The typed name is what makes hasUnsavedInput() true, so it must be set before the sheet is
    // rejected.
    view->controller().setArchiveName(QStringLiteral("Summer Tour 2026"));
    // Installed before reject(), which is the call that consults it; without the check there would
    // be no question to draw.
    sheet->setUnsavedInputCheck([view] { return view->controller().hasUnsavedInput(); });
    // Has to return while the question is still open, since the next line looks it up among the
    // sheet's children.
    sheet->reject();
    auto *question = sheet->findChild<QMessageBox *>(QStringLiteral("discardQuestion"));
    // Drawn on its own; the sheet it asks over goes with it.
    question->setParent(nullptr);
    // Ownership is reversed: destroying the question deletes the sheet. Capturing root keeps the
    // services alive until that deletion is over.
    QObject::connect(question, &QObject::destroyed, sheet, [sheet, root] { delete sheet; });
    return question;
});
// Leaves isCreating at its default, so the page shows a form that has stopped, with the name kept
// and the text as its error.
CreateState stoppedWith(const QString &text)
{
    CreateState s;
    s.archiveName = QStringLiteral("Summer Tour 2026");
    s.errorMessage = text;
    return s;
}

// Each text a creation can stop with, under the Create button.
const GalleryPage stopped[] = {
    createPage("create/archive-stopped-signed-out", stoppedWith(CreateArchiveText::signInFirst)),
    createPage("create/archive-stopped-session-expired", stoppedWith(CreateArchiveText::sessionExpired)),
    createPage("create/archive-stopped-drive-not-connected", stoppedWith(CreateArchiveText::driveNotConnected)),
    createPage("create/archive-stopped-no-backend-folders", stoppedWith(CreateArchiveText::foldersFailed)),
    createPage("create/archive-stopped-drive-error", stoppedWith(QStringLiteral(
                     "Google Drive error (HTTP 403): The user's Drive storage quota has been exceeded."))),
    createPage("create/archive-stopped-invite-record", stoppedWith(QStringLiteral("Failed to create invite code"))),
};
const GalleryPage created = createPage("create/archive-created", createdState(true));
const GalleryPage createdWarnings = createPage("create/archive-created-warnings", createdState(false));

} // namespace
