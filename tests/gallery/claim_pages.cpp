// Gallery pages of the claim sheet, one for each step: setting up, a step
// under way, the failure with "Try again", done, done with the gallery step
// running, and done after a gallery step that failed.
#include "gallery_registry.h"
#include "gallery_root.h"

#include "app/app_root.h"
#include "kit/lv_sheet_frame.h"
#include "screens/home/claim_flow_text.h"
#include "screens/home/claim_flow_view.h"

namespace {

using Phase = ClaimFlowController::Phase;

// An invite already marked provisioned; every claim page shows this same one, so the pages differ
// only by the controller state.
ArchiveInvite claimSample()
{
    ArchiveInvite invite;
    invite.code = QStringLiteral("TAVR-HRBR-0001");
    invite.archiveName = QStringLiteral("Harbour Nights");
    invite.ownerEmail = QStringLiteral("demo@loomvale.test");
    invite.provisioned = true;
    return invite;
}

// Builds a page that puts the sheet directly into one state. The state is captured by value
// because the lambda outlives this call and the temporary passed in.
GalleryPage claimPage(const char *name, ClaimFlowController::State state)
{
    return GalleryPage(QString::fromLatin1(name), LVSheetFrame::minimumSheetSize, [state] {
        // Made inside the lambda, so each drawing gets its own root and none exists while the
        // globals are constructed.
        auto root = std::make_shared<GalleryRoot>(true);
        LVAppRoot &r = *root->root;
        auto *view = new ClaimFlowView({r.auth(), r.drive(), r.invites(), r.archives(), r.account(), r.telemetry(),
                                        r.functions()},
                                       claimSample());
        // Shows the step without running the claim, so no Drive or invite work has to succeed
        // first.
        view->showState(state);
        return holding(root, view);
    });
}

// The empty braces give a default State, which is the setting-up step.
const GalleryPage intro = claimPage("home/claim-setting-up", {});
const GalleryPage working =
    claimPage("home/claim-working", {.phase = Phase::working, .stepText = ClaimFlowText::buildingFolders});
const GalleryPage failed = claimPage(
    "home/claim-error", {.phase = Phase::error, .errorText = QStringLiteral("Google Drive error (HTTP 403): Rate Limit Exceeded (rateLimitExceeded)")});
const GalleryPage done = claimPage("home/claim-done", {.phase = Phase::done, .stepText = ClaimFlowText::makingItYours});
// The phase is already done here: the gallery step runs after the claim itself has finished, so
// its flags are independent of the phase.
const GalleryPage galleryBusy = claimPage(
    "home/claim-gallery-running", {.phase = Phase::done, .galleryOptIn = true, .galleryBusy = true});
const GalleryPage galleryFailed =
    claimPage("home/claim-gallery-failed", {.phase = Phase::done, .galleryFailed = true});

} // namespace
