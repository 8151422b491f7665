/*
 * Runs the upload screen: it holds the user's choices, counts what is left to send, shows one of
 * five panels and starts the upload. Signals that change items, archives or history go to
 * recount(), which renews the cached lists and counts; the others go to refresh(), which picks and
 * fills a panel. The start button leads through uploadTapped(), the trust sheet if an archive is
 * unconfirmed, validateAndStart(), the saving of the credit and launchUpload(). The quality check
 * and the credit save compare session numbers when they answer, so a change of account in between
 * is noticed.
 */
#include "upload/upload_view.h"

#include "account/credit_store.h"
#include "gates/beta_gate.h"
#include "google/google_auth_service.h"
#include "google/google_drive_service.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/sign_in_button.h"
#include "model/archive_manager.h"
#include "model/upload_history.h"
#include "scanning/photo_scanner.h"
#include "upload/completion_text.h"
#include "upload/credit_choice_card.h"
#include "upload/upload_completion_panel.h"
#include "upload/upload_destinations.h"
#include "upload/upload_form.h"
#include "upload/upload_form_text.h"
#include "upload/upload_manager.h"
#include "upload/upload_progress_panel.h"
#include "upload/upload_sheet_text.h"
#include "upload/trust_sheet.h"
#include "upload/upload_type.h"

#include <QCoroTask>
#include <QDialog>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using Kind = UploadManager::Phase::Kind;

constexpr int kColumnWidth = 620;

// Returns the frame and hands out its layout through the second parameter, so the caller can fill
// the card at once.
CardFrame *card(int spacing, QVBoxLayout **column)
{
    auto *frame = new CardFrame(16);
    *column = new QVBoxLayout(frame);
    (*column)->setContentsMargins(16, 16, 16, 16);
    (*column)->setSpacing(spacing);
    return frame;
}

QLabel *centred(QLabel *label)
{
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Builds the panels once and connects the signals. The locked destination and the plan are just
// stored here; they take effect in prepareOnAppear() when the screen is first shown.
UploadView::UploadView(UploadScreenServices services, PhotoScanner &scanner, std::optional<QUuid> lockedArchiveId,
                       bool lockedPersonal, std::optional<MultiRacePlan> multiRace, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_scanner(scanner)
    , m_lockedArchiveId(lockedArchiveId)
    , m_lockedPersonal(lockedPersonal)
    , m_plan(std::move(multiRace))
    , m_trustFlags(services.defaults)
    , m_credit(new CreditStore(services.database, services.clock, this))
{
    setObjectName(QStringLiteral("uploadView"));
    BrandColor::paintPaper(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(20, 14, 20, 6);
    m_close = new BrandButton(BrandButton::Style::Link, QStringLiteral("Cancel"));
    m_close->setObjectName(QStringLiteral("uploadClose"));
    m_close->setFont(UploadType::subheadline(QFont::DemiBold));
    connect(m_close, &QPushButton::clicked, this, &UploadView::closeTapped);
    toolbar->addWidget(m_close);
    toolbar->addStretch();
    toolbar->addWidget(pageText(QStringLiteral("Upload to Drive"), UploadType::headline(), BrandColor::ink()));
    toolbar->addStretch();
    // An empty space as wide as the close button balances the toolbar and keeps the title in the
    // middle. It is measured once, with the text "Cancel".
    toolbar->addSpacing(m_close->sizeHint().width());
    outer->addLayout(toolbar);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    BrandColor::paintPaper(content);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(20, 10, 20, 20);
    row->addStretch();
    auto *body = new QWidget;
    body->setMaximumWidth(kColumnWidth);
    // The body has the stretch, so it grows first, up to its maximum width; the empty stretches on
    // both sides then share the rest and centre it.
    row->addWidget(body, 1);
    row->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);

    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    m_signIn = signInCard();
    m_loading = loadingCard();
    m_form = new UploadForm;
    QVBoxLayout *progressColumn = nullptr;
    m_progressCard = card(20, &progressColumn);
    m_progress = new UploadProgressPanel;
    progressColumn->addWidget(m_progress);
    QVBoxLayout *completionColumn = nullptr;
    m_completionCard = card(16, &completionColumn);
    m_completion = new UploadCompletionPanel;
    completionColumn->addWidget(m_completion);
    // The cast gives the braced list a single element type. The panels share one column, and
    // showPanel() leaves one of them visible.
    for (QWidget *panel : {m_signIn, m_loading, static_cast<QWidget *>(m_form), m_progressCard, m_completionCard})
        column->addWidget(panel);
    column->addStretch();

    // The form reports a tap and nothing more. The choice is kept here and travels back to the
    // form in the next model, so a toggle flips the value and then recounts, because the
    // destination keys have changed.
    connect(m_form, &UploadForm::personalToggled, this, [this] {
        m_toPersonal = !m_toPersonal;
        recount();
    });
    connect(m_form, &UploadForm::archiveToggled, this, [this](const QUuid &id) {
        // remove() returns false when the id was not in the set, and then the tap means adding it.
        if (!m_selected.remove(id))
            m_selected.insert(id);
        recount();
    });
    connect(m_form, &UploadForm::skipToggled, this, [this](bool skip) {
        // Skipping changes neither the keys nor the counts, just how they are used, so no recount
        // is needed.
        m_skipDuplicates = skip;
        refresh();
    });
    connect(m_form, &UploadForm::qualityChosen, this, [this](UploadQuality quality) {
        // The locked option can be clicked but never stays chosen.
        m_quality = quality == UploadQuality::original && !m_canUseOriginal ? UploadQuality::high : quality;
        refresh();
    });
    connect(m_form, &UploadForm::startTapped, this, &UploadView::uploadTapped);
    connect(m_completion, &UploadCompletionPanel::linkTapped, this, [this](const CompletionText::DriveLink &link) {
        if (link.folderId)
            QCoro::connect(m_services.drive.openDriveFolder(*link.folderId), this, [] {});
        else
            m_services.drive.openDriveSearch(UploadSheetText::myDriveSearch);
    });

    GoogleAuthService &auth = m_services.auth;
    for (auto changed : {&GoogleAuthService::isSignedInChanged, &GoogleAuthService::userEmailChanged,
                         &GoogleAuthService::userIdChanged})
        connect(&auth, changed, this, &UploadView::refresh);
    connect(&auth, &GoogleAuthService::sessionNumberChanged, this, &UploadView::accountChanged);
    // A plan's archives can be looked up only once the list is loaded. If the screen appeared
    // earlier, the selection was left pending and is made up for here, before the recount that
    // reads it.
    connect(&m_services.archives, &ArchiveManager::isLoadedChanged, this, [this] {
        if (m_planSelectionPending)
            applyPlanSelection();
        recount();
    });
    connect(&m_services.archives, &ArchiveManager::myArchivesChanged, this, &UploadView::recount);
    connect(&m_services.archives, &ArchiveManager::joinedArchivesChanged, this, &UploadView::recount);
    connect(&m_services.history, &UploadHistory::uploadedSetChanged, this, &UploadView::recount);
    connect(&m_scanner, &PhotoScanner::matchedPhotosChanged, this, &UploadView::recount);
    connect(&m_scanner, &PhotoScanner::partialPhotosChanged, this, &UploadView::recount);
    UploadManager &uploads = m_services.uploads;
    for (auto changed : {&UploadManager::phaseChanged, &UploadManager::progressChanged, &UploadManager::statusChanged,
                         &UploadManager::uploadedCountChanged, &UploadManager::uploadedPhotosChanged,
                         &UploadManager::uploadedVideosChanged, &UploadManager::skippedCountChanged,
                         &UploadManager::destinationsChanged, &UploadManager::thankYouNotesChanged})
        connect(&uploads, changed, this, &UploadView::refresh);
    // This connection belongs to the present store; accountChanged() has to make it again for the
    // store that replaces it.
    connect(m_credit, &CreditStore::savingChanged, this, &UploadView::refresh);
    recount();
}

UploadView::~UploadView() = default;

QWidget *UploadView::signInCard()
{
    QVBoxLayout *column = nullptr;
    CardFrame *frame = card(16, &column);
    frame->setObjectName(QStringLiteral("signInCard"));
    column->addWidget(centred(pageText(QStringLiteral("☁"), BrandFonts::archivo(50), BrandColor::ink())));
    column->addWidget(centred(pageText(QStringLiteral("Sign in to upload"), UploadType::title2(), BrandColor::ink())));
    FillButton *signIn = signInWithGoogleButton();
    signIn->setObjectName(QStringLiteral("uploadSignIn"));
    // The card is white, so the white button is outlined by a tint of the page.
    signIn->setColors(BrandColor::paper(), BrandColor::brandBlue());
    connect(signIn, &QPushButton::clicked, this, [this] { m_services.auth.signIn(false); });
    column->addWidget(signIn);
    return frame;
}

QWidget *UploadView::loadingCard()
{
    QVBoxLayout *column = nullptr;
    CardFrame *frame = card(8, &column);
    frame->setObjectName(QStringLiteral("loadingCard"));
    column->addWidget(centred(pageText(QStringLiteral("Loading your archives…"), UploadType::headline(), BrandColor::muted())));
    return frame;
}

// The cast relies on openTrustSheet() being the one place that sets the frame, with a TrustSheet
// as its content. Without an open sheet the result is null.
TrustSheet *UploadView::trustSheet() const
{
    return m_trustFrame ? static_cast<TrustSheet *>(m_trustFrame->content()) : nullptr;
}

void UploadView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times; preparing again would overwrite the user's choices.
    if (!m_prepared)
        prepareOnAppear();
}

// Sets the starting choice, and the order decides which setting wins: a personal lock clears a
// locked archive, and a plan switches the own Drive off again. The recount comes last because it
// reads the selection made here.
void UploadView::prepareOnAppear()
{
    m_prepared = true;
    if (m_lockedArchiveId) {
        m_toPersonal = false;
        m_selected = {*m_lockedArchiveId};
    }
    if (m_lockedPersonal) {
        m_toPersonal = true;
        m_selected.clear();
    }
    if (m_plan) {
        m_toPersonal = false;
        m_planSelectionPending = true;
        if (m_services.archives.isLoaded())
            applyPlanSelection();
    }
    // Clears a finished or failed upload of an earlier visit; one still
    // running shows its progress.
    if (m_services.uploads.phase().kind != Kind::uploading)
        m_services.uploads.reset();
    checkOriginalQualityRight();
    recount();
}

void UploadView::applyPlanSelection()
{
    m_planSelectionPending = false;
    m_selected.clear();
    // Asks the scanner directly and not m_items, because this runs before the recount that fills
    // m_items.
    for (const Archive &archive :
         UploadSelection::multiRaceArchives(m_scanner.selectedPhotos(), m_plan, m_services.archives.allArchives()))
        m_selected.insert(archive.id);
}

void UploadView::checkOriginalQualityRight()
{
    const std::optional<QString> email = m_services.auth.userEmail();
    if (!email)
        return;
    // Each check takes a new number, and an answer counts only if its number is still the latest
    // and the session is the same. If the first check has number 1, a switch of account raises it
    // to 2 and the new check takes 3, so the late answer to 1 is dropped.
    const quint64 check = ++m_qualityCheck;
    const quint64 session = m_services.auth.sessionNumber();
    QCoro::connect(m_services.betaGate.allowListHolds(*email), this, [this, check, session](std::optional<bool> holds) {
        if (check != m_qualityCheck || session != m_services.auth.sessionNumber())
            return;
        // A check that could not be answered grants nothing.
        m_canUseOriginal = holds.value_or(false);
        if (!m_canUseOriginal)
            m_quality = UploadQuality::high;
        refresh();
    });
}

void UploadView::accountChanged()
{
    // Nothing one account chose, agreed to or was granted carries over to another.
    closeTrustSheet();
    // Needed even though a new check raises the number too: after a sign-out there is no email,
    // the check returns early, and an old answer would otherwise still match.
    ++m_qualityCheck;
    m_canUseOriginal = false;
    m_quality = UploadQuality::high;
    m_error.reset();
    // m_creditUid names the account the credit card was made for and is empty while there is no
    // card. The card was built on *m_credit, so it leaves the form before the store is deleted.
    if (m_creditUid != m_services.auth.userId().value_or(QString())) {
        m_form->setCreditCard(nullptr);
        m_creditCard = nullptr;
        m_creditUid.clear();
        delete m_credit;
        m_credit = new CreditStore(m_services.database, m_services.clock, this);
        connect(m_credit, &CreditStore::savingChanged, this, &UploadView::refresh);
    }
    checkOriginalQualityRight();
    refresh();
}

// Renews the caches in the order they depend on each other: ids from the selection, keys from the
// ids, counts from the keys. Until the archives are loaded the old caches stay and only the panel
// is brought up to date.
void UploadView::recount()
{
    if (!m_services.archives.isLoaded()) {
        refresh();
        return;
    }
    m_items = m_scanner.selectedPhotos();
    m_allArchives = m_services.archives.allArchives();
    m_orderedIds = UploadSelection::orderedArchiveIds(m_selected, m_allArchives);
    m_keys = UploadSelection::destinationKeys(m_toPersonal, m_orderedIds);
    // The counts hold positions in m_items, so the two must be renewed together; itemsToSend()
    // uses one to index the other.
    m_counts = UploadSelection::count(m_items, m_keys, m_plan, m_services.history.uploadedSet());
    refresh();
}

void UploadView::showPanel(Panel panel)
{
    m_signIn->setVisible(panel == Panel::signIn);
    m_loading->setVisible(panel == Panel::loading);
    m_form->setVisible(panel == Panel::form);
    m_progressCard->setVisible(panel == Panel::progress);
    m_completionCard->setVisible(panel == Panel::completion);
}

// The order of the cases is the priority. Being signed out comes before everything, even a running
// upload; a finished or running upload comes before the loading of the archives. A failed upload
// has no panel of its own and ends at the form, which shows the failure. Panels are filled before
// they are shown, so old contents do not flash up.
void UploadView::refresh()
{
    const UploadManager &uploads = m_services.uploads;
    const Kind phase = uploads.phase().kind;
    m_close->setText(phase == Kind::complete    ? QStringLiteral("Done")
                     : phase == Kind::uploading ? QStringLiteral("Hide")
                                                : QStringLiteral("Cancel"));
    if (!m_services.auth.isSignedIn()) {
        showPanel(Panel::signIn);
    } else if (phase == Kind::complete) {
        refreshCompletion();
        showPanel(Panel::completion);
    } else if (phase == Kind::uploading) {
        m_progress->display(uploads.status(), uploads.progress());
        showPanel(Panel::progress);
    } else if (!m_services.archives.isLoaded()) {
        showPanel(Panel::loading);
    } else {
        refreshForm();
        showPanel(Panel::form);
    }
}

// Works on the cached ids and archives. Selected ids that are no longer in the list drop out, so
// this can be empty although m_selected is not.
QList<Archive> UploadView::chosenArchives() const
{
    return UploadSelection::resolveArchives(m_orderedIds, m_allArchives);
}

// With skipping on, the positions are turned back into items: 0 and 2 of three items give the
// first and the third. With a plan this also leaves out items whose event has no archive.
QList<MatchedPhoto> UploadView::itemsToSend() const
{
    if (!m_skipDuplicates)
        return m_items;
    QList<MatchedPhoto> items;
    items.reserve(m_counts.toUpload.size());
    for (qsizetype position : m_counts.toUpload)
        items.append(m_items.at(position));
    return items;
}

// Builds the whole model anew each time instead of patching the form. The destinations come from
// the first case that applies: the personal lock, the plan, the locked archive, and otherwise a
// free choice among the own Drive and the archives.
void UploadView::refreshForm()
{
    UploadForm::Model model;
    model.selectedCount = int(m_items.size());
    model.signedInAs = QStringLiteral("Signed in as ") + m_services.auth.userEmail().value_or(QString());

    const auto lockedArchive = [&](const Archive &archive) {
        return UploadForm::Destination{archive.id, archive.name, QStringLiteral("Shared archive"), true};
    };
    // Empty without a lock and also when the locked archive is not in the list; in both cases the
    // free choice below applies.
    const QList<Archive> locked =
        m_lockedArchiveId ? UploadSelection::resolveArchives({*m_lockedArchiveId}, m_allArchives) : QList<Archive>();
    if (m_lockedPersonal) {
        model.kind = UploadForm::DestinationsKind::locked;
        model.destinations = {{QUuid(), QStringLiteral("My Drive"), QStringLiteral("Your personal Google Drive"), true}};
    } else if (m_plan) {
        model.kind = UploadForm::DestinationsKind::locked;
        model.multiRace = true;
        for (const Archive &archive : UploadSelection::multiRaceArchives(m_items, m_plan, m_allArchives))
            model.destinations.append(lockedArchive(archive));
    } else if (!locked.isEmpty()) {
        model.kind = UploadForm::DestinationsKind::locked;
        model.destinations = {lockedArchive(locked.first())};
    } else {
        // The own Drive has no archive id, so its row carries a null one.
        model.destinations = {{QUuid(), QStringLiteral("My Drive"), QStringLiteral("Your personal Google Drive"), m_toPersonal}};
        for (const Archive &archive : m_allArchives) {
            model.destinations.append({archive.id, archive.name,
                                       archive.isOwner ? QStringLiteral("Your archive") : QStringLiteral("by ") + archive.ownerEmail,
                                       m_selected.contains(archive.id)});
        }
        model.noArchives = m_allArchives.isEmpty();
    }

    // Gathered once so that the skip detail, the button and the status line speak of the same
    // numbers. With 10 items selected, 4 of them already at each destination, it carries 10, 4 and
    // 6.
    const UploadFormText::Inputs inputs{m_toPersonal || !m_selected.isEmpty(), int(m_items.size()),
                                        m_counts.alreadyUploaded, int(m_counts.toUpload.size()), m_skipDuplicates};
    if (m_counts.alreadyUploaded >= 1)
        model.alreadyUploadedLine = UploadFormText::alreadyUploadedLine(m_counts.alreadyUploaded, model.selectedCount);
    model.skipDuplicates = m_skipDuplicates;
    model.skipDetail = UploadFormText::skipDetail(inputs);
    model.quality = m_quality;
    model.canUseOriginal = m_canUseOriginal;
    model.startButton = UploadFormText::startButton(inputs, m_services.uploads.phase().kind == Kind::uploading,
                                                    m_credit->saving());
    model.status = UploadFormText::statusLine(inputs);
    model.error = m_error;
    if (const UploadManager::Phase phase = m_services.uploads.phase(); phase.kind == Kind::failed)
        model.failure = CompletionText::failureLine(phase.failureText);
    m_form->display(model);
    refreshCreditCard();
}

void UploadView::refreshCreditCard()
{
    const std::optional<QString> uid = m_services.auth.userId();
    const QList<Archive> archives = chosenArchives();
    // The credit goes with what is sent into archives; the own Drive alone needs none.
    if (!uid || archives.isEmpty()) {
        // Hidden and not removed, so that taking the last archive out and choosing one again
        // brings back the same card.
        if (m_creditCard)
            m_creditCard->hide();
        return;
    }
    // A card belongs to one account, so another user id needs a new one; for the same account only
    // the gallery words are renewed.
    if (!m_creditCard || m_creditUid != *uid) {
        m_creditCard = new CreditChoiceCard(*m_credit, *uid, UploadFormText::galleryWords(archives), false);
        m_creditUid = *uid;
        m_form->setCreditCard(m_creditCard);
    }
    m_creditCard->setGalleryWords(UploadFormText::galleryWords(archives));
    m_creditCard->show();
}

// The keys come from the destinations the upload manager really used, not from the present choice
// on the form. They are matched against the scan's full matches, which may be more than the items
// selected for this upload.
void UploadView::refreshCompletion()
{
    const UploadManager &uploads = m_services.uploads;
    QStringList keys;
    for (const UploadManager::Destination &destination : uploads.destinations())
        keys.append(destination.key);
    const QList<MatchedPhoto> found = m_scanner.matchedPhotos();
    const int sent = CompletionText::sentCount(found, keys, m_services.history.uploadedSet());
    UploadCompletionPanel::Model model;
    model.heading = UploadSheetText::completeTitle(uploads.contributedArchiveName());
    model.uploadedLine = UploadSheetText::uploadedLine(uploads.uploadedSummary());
    model.unreadableLine = CompletionText::unreadableLine(uploads.unreadableFiles());
    model.skippedLine = UploadSheetText::duplicatesLine(uploads.skippedCount());
    model.stillWaiting = CompletionText::stillWaiting(int(found.size()), sent, uploads.uploadedCount());
    model.destinationLabels = uploads.destinationLabels();
    model.links = CompletionText::driveLinks(m_toPersonal, m_selected, m_services.archives.allArchives());
    m_completion->display(model);
    m_completion->setNotes(uploads.thankYouNotes());
}

// A finished upload is cleared on closing, so the next visit starts at the form; a running one is
// left alone and goes on. If the view sits inside a dialog, the nearest one is closed with it.
void UploadView::closeTapped()
{
    if (m_services.uploads.phase().kind == Kind::complete)
        m_services.uploads.reset();
    Q_EMIT closed();
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(ancestor)) {
            dialog->reject();
            break;
        }
    }
}

// The key under which trust agreements are stored and looked up. The email stands in when there is
// no user id, in lower case so that a different spelling does not count as another user. Empty
// when neither is known.
QString UploadView::currentUser() const
{
    if (const std::optional<QString> uid = m_services.auth.userId())
        return *uid;
    return m_services.auth.userEmail().value_or(QString()).toLower();
}

// Stops at the trust sheet when the user has not yet agreed for one of the archives. With a plan,
// just the archives reached by the items to send are asked about, the same ones launchUpload()
// sends to. With neither id nor email the sheet is passed over, and validateAndStart() reports the
// missing sign-in.
void UploadView::uploadTapped()
{
    const QString user = currentUser();
    const QList<Archive> destinations =
        m_plan ? UploadSelection::multiRaceArchives(itemsToSend(), m_plan, m_allArchives) : chosenArchives();
    const QList<Archive> unconfirmed = TrustStatement::archivesToConfirm(
        destinations, [&](const QUuid &id) { return !user.isEmpty() && m_trustFlags.hasAgreed(id, user); });
    if (!user.isEmpty() && !unconfirmed.isEmpty()) {
        openTrustSheet(unconfirmed);
        return;
    }
    validateAndStart();
}

// Closes an earlier sheet first, so there is at most one. The sheet keeps the unconfirmed
// archives, and agreeAndUpload() reads them back from it.
void UploadView::openTrustSheet(const QList<Archive> &archives)
{
    closeTrustSheet();
    auto *sheet = new TrustSheet(archives);
    m_trustFrame = LVSheetFrame::present(this, sheet);
    connect(sheet, &TrustSheet::agreed, this, &UploadView::agreeAndUpload);
    connect(sheet, &TrustSheet::cancelled, this, &UploadView::closeTrustSheet);
}

void UploadView::closeTrustSheet()
{
    if (m_trustFrame)
        m_trustFrame->reject();
    // From here on trustSheet() returns null, so a late agreement finds no sheet and does nothing.
    m_trustFrame.clear();
}

void UploadView::agreeAndUpload()
{
    TrustSheet *sheet = trustSheet();
    const QString user = currentUser();
    // The signal alone is not enough: the sheet must still be open, its box ticked and the user
    // known, or no agreement is stored.
    if (!sheet || !sheet->isChecked() || user.isEmpty())
        return;
    // The agreements are stored before the sheet is closed, because the list of archives comes
    // from the sheet.
    for (const Archive &archive : sheet->archives())
        m_trustFlags.markAgreed(archive.id, user);
    closeTrustSheet();
    validateAndStart();
}

// Checks the sign-in first and then the destination, and each failure puts its message on the form
// and stops. After that the credit is saved if archives are involved, and the upload starts.
void UploadView::validateAndStart()
{
    const std::optional<QString> email = m_services.auth.userEmail();
    if (!m_services.auth.isSignedIn() || !email) {
        m_error = UploadFormText::notSignedInError;
        refresh();
        return;
    }
    if (!m_toPersonal && m_selected.isEmpty()) {
        m_error = UploadFormText::noDestinationError;
        refresh();
        return;
    }
    m_error.reset();
    const std::optional<QString> uid = m_services.auth.userId();
    // Without a user id or a known archive there is no credit to save, so the upload is launched
    // at once. Selected archives that have all gone from the list also come this way, and
    // launchUpload() reports them.
    if (!uid || chosenArchives().isEmpty()) {
        launchUpload(*email);
        return;
    }
    // Takes an earlier error off the form before the wait for the save begins.
    refresh();
    // The credit is saved before anything leaves the computer. The upload
    // then starts only for the account that pressed the button: a sign-out
    // or a switch of account during the save stops it.
    const quint64 session = m_services.auth.sessionNumber();
    const QString contributor = *email;
    QCoro::connect(m_credit->save(*uid, true), this, [this, session, contributor](bool saved) {
        if (session != m_services.auth.sessionNumber()) {
            m_error = UploadFormText::accountChangedError;
            refresh();
            return;
        }
        // A save that did not succeed starts nothing.
        if (saved)
            launchUpload(contributor);
    });
}

// Works out the items again rather than taking them from before the save, so a recount that
// happened meanwhile is respected.
void UploadView::launchUpload(const QString &email)
{
    const QList<MatchedPhoto> items = itemsToSend();
    // When duplicates are sent again nothing was skipped, so the completion panel must not be told
    // of any.
    const int skipped = m_skipDuplicates ? m_counts.alreadyUploaded : 0;
    QList<UploadManager::Destination> destinations;
    std::optional<UploadManager::ArchiveKeyForEvent> eventKeys;
    // With a plan the destinations follow from the items, and eventKeys tells the manager which
    // archive belongs to which event. Without a plan eventKeys stays empty and the chosen
    // destinations are passed as they are.
    if (m_plan) {
        for (const Archive &archive : UploadSelection::multiRaceArchives(items, m_plan, m_allArchives))
            destinations.append(UploadDestinations::forArchive(archive));
        eventKeys = UploadDestinations::eventArchiveKeys(*m_plan);
    } else {
        destinations = UploadDestinations::build(m_toPersonal, chosenArchives());
    }
    // Chosen archives that are no longer on this computer leave nothing to
    // send to; say so rather than let the button do nothing.
    if (destinations.isEmpty()) {
        m_error = UploadFormText::archivesGoneError;
        refresh();
        return;
    }
    m_services.uploads.startUpload(items, destinations, skipped, email, m_quality, eventKeys);
    refresh();
}
