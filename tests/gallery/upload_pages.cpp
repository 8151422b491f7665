// Gallery pages of the upload status sheet in each phase, and the thank-you
// note cards on their own.
#include "gallery_registry.h"

#include "kit/brand_color.h"
#include "kit/lv_sheet_frame.h"
#include "screens/upload/thank_you_note_cards.h"
#include "screens/upload/upload_status_view.h"

#include <QVBoxLayout>

namespace {
using Destination = UploadManager::Destination;
using Phase = UploadManager::Phase;

const QSize kSheet = LVSheetFrame::minimumSheetSize;

// The label serves as the key and as the end of the folder id, so "Pier 40 Night Run" gives
// "folder-Pier 40 Night Run". Two destinations on one page need different labels, or their keys
// would be equal.
Destination archive(const QString &label, bool owned)
{
    Destination destination;
    destination.key = label;
    destination.label = label;
    destination.archiveFolderId = QStringLiteral("folder-") + label;
    destination.isOwner = owned;
    destination.inviteCode = QStringLiteral("TAVR-GALL-0001");
    return destination;
}

// The count must be from 0 to 2, because first() does not accept more than the list holds. The ids
// are new on each call, so nothing may depend on their values.
QList<UploadManager::ThankYouNote> notes(int count)
{
    const QList<UploadManager::ThankYouNote> all{
        {QUuid::createUuid(), QStringLiteral("Harbour Lights Tour"), QStringLiteral("music"),
         QStringLiteral("Every photo you send helps us remember the night the whole pier sang along. Thank you!")},
        {QUuid::createUuid(), QStringLiteral("Pier 40 Night Run"), QStringLiteral("generic"),
         QStringLiteral("Runners will find themselves in your pictures for years. See you at the next start line.")},
    };
    return all.first(count);
}

// The widget has no parent, so whoever receives it owns it.
QWidget *view(const UploadSheetState &state)
{
    auto *widget = new UploadStatusView;
    widget->showState(state);
    return widget;
}

UploadSheetState uploading()
{
    UploadSheetState state;
    state.phase = Phase{Phase::Kind::uploading, {}};
    // Five of eight is 0.625, the same share the status text names; change both together.
    state.progress = 0.625;
    state.status = QStringLiteral("\u2192 Harbour Lights Tour: Uploading 5 of 8...");
    return state;
}

UploadSheetState complete()
{
    UploadSheetState state;
    state.phase = Phase{Phase::Kind::complete, {}};
    state.progress = 1;
    state.status = QStringLiteral("Complete");
    state.skippedCount = 3;
    // One destination of each sort: the own Drive, an archive of someone else and an owned one.
    // The contributed name below repeats the label of the archive that is not owned.
    state.destinations = {Destination::personal(), archive(QStringLiteral("Harbour Lights Tour"), false),
                          archive(QStringLiteral("Pier 40 Night Run"), true)};
    state.notes = notes(1);
    state.uploadedSummary = QStringLiteral("12 photos and 2 videos");
    state.contributedArchiveName = QStringLiteral("Harbour Lights Tour");
    return state;
}

const GalleryPage idlePage("upload/status-idle", kSheet, [] { return view({}); });
const GalleryPage uploadingPage("upload/status-uploading", kSheet, [] { return view(uploading()); });
const GalleryPage completePage("upload/status-complete", kSheet, [] { return view(complete()); });
// Starts from the full state and takes out what belongs to an archive: the notes, the archive
// destinations and the contributed name. A field added to complete() shows up here too unless it
// is reset.
const GalleryPage completeOwnDrivePage("upload/status-complete-my-drive", kSheet, [] {
    UploadSheetState state = complete();
    state.skippedCount = 0;
    state.notes.clear();
    state.destinations = {Destination::personal()};
    state.contributedArchiveName.reset();
    state.uploadedSummary = QStringLiteral("1 photo");
    return view(state);
});
const GalleryPage failedPage("upload/status-failed", kSheet, [] {
    UploadSheetState state;
    // The message travels inside the phase, as its second member; the status text keeps its
    // default.
    state.phase = Phase{Phase::Kind::failed,
                        QStringLiteral("\"Harbour Lights Tour\" has reached its 10 contributor seats. Ask the archive "
                                       "owner to request more \u2014 your photos aren't going anywhere.")};
    return view(state);
});
// The cards on the sheet's paper, as the completion panels show them.
const GalleryPage notesPage("upload/thank-you-notes", QSize(520, 0), [] {
    auto *paper = new QWidget;
    paper->setAutoFillBackground(true);
    QPalette palette = paper->palette();
    palette.setColor(QPalette::Window, BrandColor::paper());
    paper->setPalette(palette);
    auto *layout = new QVBoxLayout(paper);
    layout->setContentsMargins(30, 24, 30, 24);
    layout->addWidget(new ThankYouNoteCards(notes(2)));
    // The notes wrap, so their height depends on the width. heightForWidth gives -1 when the
    // layout has no such dependence, and then the size hint is used. This has to follow addWidget,
    // or the cards would not be counted.
    paper->setFixedSize(520, paper->heightForWidth(520) > 0 ? paper->heightForWidth(520) : paper->sizeHint().height());
    return paper;
});
} // namespace
