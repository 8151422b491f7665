/*
 * Lays out the upload screen once, with all its panels in one column, and afterwards mostly shows
 * and hides them. Clicks go to the UploadController, whose stateChanged comes back to refresh();
 * that asks for the current panel, fills it and hides the others. Two parts are made on demand:
 * the credit card, bound to one user id, and the trust sheet, which follows the controller's trust
 * request. The footer's close button and a rejected enclosing dialog both end in
 * UploadController::close().
 */
#include "screens/upload/upload_view.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/sign_in_button.h"
#include "kit/symbols.h"
#include "screens/upload/credit_choice_card.h"
#include "screens/upload/trust_sheet.h"
#include "screens/upload/upload_completion_panel.h"
#include "screens/upload/upload_footer.h"
#include "screens/upload/upload_form.h"
#include "screens/upload/upload_progress_panel.h"
#include "screens/upload/upload_type.h"
#include "send/upload_manager.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kColumnWidth = 620;

// Returns the frame and hands its layout back through the second argument, because callers need
// the one to show or hide and the other to fill. The pointer is written without a check, so it
// must not be null.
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

// The controller is made in the initializer list because signInCard() and the connections below
// already use it. As a child of the view it is deleted with it.
UploadView::UploadView(UploadScreenServices services, PhotoScanner &scanner, std::optional<QUuid> lockedArchiveId,
                       bool lockedPersonal, std::optional<MultiRacePlan> multiRace, QWidget *parent)
    : QWidget(parent)
    , m_controller(new UploadController(services, scanner, lockedArchiveId, lockedPersonal, std::move(multiRace), this))
{
    setObjectName(QStringLiteral("uploadView"));
    BrandColor::paintPaper(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(20, 14, 20, 6);
    toolbar->addStretch();
    toolbar->addWidget(pageText(windowTitle, UploadType::headline(), BrandColor::ink()));
    toolbar->addStretch();
    outer->addLayout(toolbar);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the scroll area, so that the body can grow to 620 and
    // then be centred by the stretches beside it.
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    BrandColor::paintPaper(content);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(20, 10, 20, 20);
    row->addStretch();
    auto *body = new QWidget;
    body->setMaximumWidth(kColumnWidth);
    row->addWidget(body, 1);
    row->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    // Sits outside the scroll area, so its buttons stay in view however long the form gets.
    m_footer = new UploadFooter;
    outer->addWidget(m_footer);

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
    // A braced list needs a single element type, so the form, the one pointer here declared with
    // its own class, is cast. All panels share the column, since a hidden widget takes no room in
    // a layout.
    for (QWidget *panel : {m_signIn, m_loading, static_cast<QWidget *>(m_form), m_progressCard, m_completionCard})
        column->addWidget(panel);
    column->addStretch();

    UploadController *controller = m_controller;
    connect(m_form, &UploadForm::personalToggled, controller, &UploadController::togglePersonal);
    connect(m_form, &UploadForm::archiveToggled, controller, &UploadController::toggleArchive);
    connect(m_form, &UploadForm::skipToggled, controller, &UploadController::setSkipDuplicates);
    connect(m_form, &UploadForm::qualityChosen, controller, &UploadController::chooseQuality);
    connect(m_footer, &UploadFooter::startTapped, controller, &UploadController::pressUpload);
    connect(m_footer, &UploadFooter::closeTapped, this, &UploadView::closeTapped);
    connect(m_completion, &UploadCompletionPanel::linkTapped, controller, &UploadController::openDriveLink);
    connect(controller, &UploadController::stateChanged, this, &UploadView::refresh);
    connect(controller, &UploadController::trustRequestChanged, this, &UploadView::refreshTrustSheet);
    connect(controller, &UploadController::creditStoreChanged, this, &UploadView::dropCreditCard);
    // Picks the first panel; otherwise all of them would be visible until the controller's first
    // stateChanged.
    refresh();
}

UploadView::~UploadView() = default;

// Connects its button here and not with the others in the constructor, so m_controller must
// already exist.
QWidget *UploadView::signInCard()
{
    QVBoxLayout *column = nullptr;
    CardFrame *frame = card(16, &column);
    frame->setObjectName(QStringLiteral("signInCard"));
    column->addWidget(new SymbolView(QStringLiteral("cloud"), 60, BrandColor::ink()), 0, Qt::AlignHCenter);
    column->addWidget(centred(pageText(QStringLiteral("Sign in to upload"), UploadType::title2(), BrandColor::ink())));
    FillButton *signIn = signInWithGoogleButton();
    signIn->setObjectName(QStringLiteral("uploadSignIn"));
    // The card is white, so the white button is outlined by a tint of the page.
    signIn->setColors(BrandColor::paper(), BrandColor::brandBlue());
    connect(signIn, &QPushButton::clicked, m_controller, &UploadController::signIn);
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

// The cast holds because refreshTrustSheet() alone fills m_trustFrame and presents it with a
// TrustSheet. The QPointer turns null when the frame is deleted, and then this returns null too.
TrustSheet *UploadView::trustSheet() const
{
    return m_trustFrame ? static_cast<TrustSheet *>(m_trustFrame->content()) : nullptr;
}

// The dialog is looked up on showing, because the view may be placed in one only after its
// construction. The controller hears of every showing, not just the first.
void UploadView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // However its sheet ends (the footer's close action, Escape), the screen
    // closes the same way.
    if (QDialog *sheet = enclosingSheet(); sheet && sheet != m_sheet) {
        // Remembered so that showing the view again in the same dialog does not connect twice and
        // run close() twice for one rejection.
        m_sheet = sheet;
        connect(sheet, &QDialog::rejected, m_controller, &UploadController::close);
    }
    m_controller->appeared();
}

// Starts above the view itself and returns the nearest dialog, or null when the view sits in a
// plain window.
QDialog *UploadView::enclosingSheet() const
{
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(ancestor))
            return dialog;
    }
    return nullptr;
}

// Reads everything afresh from the controller and fills only the panel in view; a panel that is
// hidden may hold old data until its turn comes.
void UploadView::refresh()
{
    using Panel = UploadController::Panel;
    const Panel panel = m_controller->panel();
    // Only the form adds to this model, so on the other panels the footer has a close label and
    // defaults for the rest.
    UploadFooter::Model footer{.closeLabel = m_controller->closeLabel()};
    if (panel == Panel::completion) {
        m_completion->display(m_controller->completionModel());
        m_completion->setNotes(m_controller->services().uploads.thankYouNotes());
    } else if (panel == Panel::progress) {
        const UploadManager &uploads = m_controller->services().uploads;
        m_progress->display(uploads.status(), uploads.progress());
    } else if (panel == Panel::form) {
        const UploadFormModel form = m_controller->formModel();
        m_form->display(form);
        footer.start = form.startButton;
        footer.status = form.status;
        footer.error = form.error;
        footer.failure = form.failure;
        refreshCreditCard();
    }
    m_footer->display(footer);
    // Each panel is compared with the same value, so at most one of them is visible.
    m_signIn->setVisible(panel == Panel::signIn);
    m_loading->setVisible(panel == Panel::loading);
    m_form->setVisible(panel == Panel::form);
    m_progressCard->setVisible(panel == Panel::progress);
    m_completionCard->setVisible(panel == Panel::completion);
}

void UploadView::refreshCreditCard()
{
    const std::optional<QString> uid = m_controller->creditUser();
    if (!uid) {
        // Without a user the card is hidden but kept along with its id, so the same user coming
        // back gets the same card.
        if (m_creditCard)
            m_creditCard->hide();
        return;
    }
    const QString words = m_controller->creditGalleryWords();
    // A card is bound to its user when constructed, so a different id needs a new one. If the card
    // was made for "a", then "b" replaces it, while "a" again only refreshes the words below.
    if (!m_creditCard || m_creditUid != *uid) {
        m_creditCard = new CreditChoiceCard(m_controller->creditStore(), *uid, words, false);
        m_creditUid = *uid;
        m_form->setCreditCard(m_creditCard);
    }
    m_creditCard->setGalleryWords(words);
    m_creditCard->show();
}

// The card was built on the previous credit store. Forgetting both the pointer and the id makes
// the next refreshCreditCard() build a new card even for the same user.
void UploadView::dropCreditCard()
{
    m_form->setCreditCard(nullptr);
    m_creditCard = nullptr;
    m_creditUid.clear();
}

// A changed request never edits an open sheet: the old one is closed first, and a new one is
// opened only if there is still a request.
void UploadView::refreshTrustSheet()
{
    if (m_trustFrame) {
        // Closed here because the request changed: not an answer.
        m_trustFrame->disconnect(m_controller);
        // Still connected, this would emit rejected into cancelTrust(), and closing the old sheet
        // would cancel the new request.
        m_trustFrame->reject();
    }
    // A rejected dialog may live on for a while, so the pointer is cleared by hand and
    // trustSheet() stops returning the old sheet at once.
    m_trustFrame.clear();
    const std::optional<QList<Archive>> &archives = m_controller->trustRequest();
    if (!archives)
        return;
    auto *sheet = new TrustSheet(*archives);
    m_trustFrame = LVSheetFrame::present(this, sheet, TrustSheet::title, LVSheetFrame::CloseControl::content);
    // Escape leaves the statement unanswered, as its Cancel does.
    connect(m_trustFrame, &QDialog::rejected, m_controller, &UploadController::cancelTrust);
    // The signal alone is not enough: agreement reaches the controller only while the box is
    // ticked.
    connect(sheet, &TrustSheet::agreed, m_controller, [this, sheet] {
        if (sheet->isChecked())
            m_controller->agreeToTrust();
    });
    connect(sheet, &TrustSheet::cancelled, m_controller, &UploadController::cancelTrust);
}

// This is the route that emits closed(). Inside a dialog, reject() then triggers the connection
// made in showEvent(), so close() is reached a second time and has to bear that.
void UploadView::closeTapped()
{
    m_controller->close();
    Q_EMIT closed();
    if (QDialog *sheet = enclosingSheet())
        sheet->reject();
}
