/*
 * Draws the claim sheet and turns the controller's state into what it shows. The constructor
 * builds the working, error and done parts once, all in the same column, and showState() then only
 * shows, hides and relabels them, so no widget is made or removed as the claim moves on. Clicks go
 * straight to the controller, and its changed signal brings the new state back through
 * showState(). Closing runs the same way: the controller asks for it, the view passes the request
 * on, and present() ties it to the dialog and reports the dialog's end back to the controller.
 */
#include "screens/home/claim_flow_view.h"

#include "kit/activity_spinner.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "platform/ui_toolkit.h"
#include "screens/home/claim_flow_text.h"
#include "screens/home/home_sheet_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A white rounded panel; `opacity` below 1 lets the page show through.
class ClaimCard : public QWidget {
public:
    // Without an argument the card is opaque, as the code and gallery cards are; the error card
    // passes 0.6.
    explicit ClaimCard(qreal opacity = 1.0)
        : m_opacity(opacity)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 16, 16);
        // Only the rounded shape is filled, so the corners outside the 16 pixel arcs keep showing
        // the page behind the card.
        p.fillPath(shape, BrandColor::withOpacity(BrandColor::card(), m_opacity));
    }

private:
    qreal m_opacity;
};

// The invite code, large and red inside a red rounded outline.
class ClaimCodeLabel : public QLabel {
public:
    explicit ClaimCodeLabel(const QString &code)
        : QLabel(code)
    {
        setFont(BrandFonts::spaceMono(20, QFont::Bold));
        setAlignment(Qt::AlignCenter);
        setContentsMargins(10, 10, 10, 10);
        // Plain text keeps the code literal: with QLabel's automatic format, a text that looks
        // like markup would be rendered as such.
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, BrandColor::brandRed());
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before QLabel::paintEvent() opens its own, because
            // a widget can have only one active painter at a time.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath outline;
            // The inset is half the 1.5 pen width, since a stroke is centred on its path. On a
            // label 100 wide the path runs from 0.75 to 99.25 and the stroke covers 0 to 100, so
            // its outer edge isn't clipped.
            outline.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
            p.strokePath(outline, QPen(BrandColor::brandRed(), 1.5));
        }
        QLabel::paintEvent(event);
    }
};

QVBoxLayout *claimCardColumn(QWidget *card, int margin, int spacing)
{
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(spacing);
    return column;
}

// Centred text for the sheet's cards. Archive names and error messages pass through here, so the
// format is fixed to plain text and a "<" in them shows as typed.
QLabel *claimText(const QString &text, const QFont &font, const QColor &color)
{
    QLabel *label = wrappedPageText(text, font, color, Qt::AlignHCenter | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The controller has to exist before the parts are built, because buildDone() reads the invite
// from it and the buttons connect to it. The first showState() has to come after all three build
// calls, because it writes to the widgets they store in the fields.
ClaimFlowView::ClaimFlowView(ClaimFlowController::Services services, const ArchiveInvite &invite, QWidget *parent)
    : QWidget(parent)
    , m_controller(new ClaimFlowController(services, invite, this))
{
    setObjectName(QStringLiteral("claimFlowView"));
    const HomeSheetPage page = buildHomeSheetPage(this, ClaimFlowText::title, QStringLiteral("claim"));
    m_toolbarButton = page.done;
    // The button reads "Cancel" until the claim is done: one width for both
    // keeps the title centred.
    int toolbarWidth = 0;
    // Each text is put on the button in turn to measure it: hints of 62 and 50 would give both a
    // width of 62. The loop leaves "Done" on the button, and the showState() call at the end sets
    // the text that fits the phase.
    for (const QString &text : {ClaimFlowText::cancel, ClaimFlowText::done}) {
        m_toolbarButton->setText(text);
        toolbarWidth = std::max(toolbarWidth, m_toolbarButton->sizeHint().width());
    }
    m_toolbarButton->setFixedWidth(toolbarWidth);
    page.balance->setFixedWidth(toolbarWidth);
    // The same slot serves both readings of the button, so it is the controller that decides what
    // a click means in the current phase.
    connect(m_toolbarButton, &QPushButton::clicked, m_controller, &ClaimFlowController::finish);
    page.column->addWidget(buildWorking());
    page.column->addWidget(buildError());
    page.column->addWidget(buildDone());
    page.column->addStretch();
    connect(m_controller, &ClaimFlowController::changed, this, [this] { showState(m_controller->state()); });
    connect(m_controller, &ClaimFlowController::closeRequested, this, &ClaimFlowView::closeRequested);
    showState(m_controller->state());
}

// The step label starts empty; showState() fills it, with a general text when the state names no
// step.
QWidget *ClaimFlowView::buildWorking()
{
    m_working = new QWidget;
    m_working->setObjectName(QStringLiteral("claimWorking"));
    auto *column = new QVBoxLayout(m_working);
    column->setContentsMargins(0, 40, 0, 0);
    column->setSpacing(14);
    column->addWidget(new ActivitySpinner(26, BrandColor::brandBlue()), 0, Qt::AlignHCenter);
    m_step = claimText(QString(), BrandFonts::subheadline(), BrandColor::ink());
    m_step->setObjectName(QStringLiteral("claimStep"));
    column->addWidget(m_step);
    return m_working;
}

// The message label is kept in a field because its text comes with each state, while the heading
// and the button stay the same for every failure.
QWidget *ClaimFlowView::buildError()
{
    auto *card = new ClaimCard(0.6);
    card->setObjectName(QStringLiteral("claimError"));
    QVBoxLayout *column = claimCardColumn(card, 14, 14);
    column->addWidget(claimText(ClaimFlowText::failedHeading, BrandFonts::headline(), BrandColor::ink()));
    m_errorText = claimText(QString(), BrandFonts::caption(), BrandColor::brandRed());
    m_errorText->setObjectName(QStringLiteral("claimErrorText"));
    column->addWidget(m_errorText);
    auto *retry = new FillButton(ClaimFlowText::tryAgain);
    retry->setObjectName(QStringLiteral("claimTryAgain"));
    retry->setColors(BrandColor::card(), BrandColor::brandBlue());
    retry->setCornerRadius(12);
    retry->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    connect(retry, &QPushButton::clicked, m_controller, &ClaimFlowController::retry);
    column->addWidget(retry);
    m_error = card;
    return card;
}

// The invite is read once, here, although the part stays hidden until the claim is done. A name or
// code that changed later would not reach these labels.
QWidget *ClaimFlowView::buildDone()
{
    const ArchiveInvite &invite = m_controller->invite();
    m_done = new QWidget;
    m_done->setObjectName(QStringLiteral("claimDone"));
    auto *column = new QVBoxLayout(m_done);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(claimText(QStringLiteral("🎉"), BrandFonts::archivo(34), BrandColor::ink()));
    QLabel *heading =
        claimText(ClaimFlowText::yoursHeading(invite.archiveName), BrandFonts::archivo(17, QFont::Bold), BrandColor::ink());
    heading->setObjectName(QStringLiteral("claimYours"));
    column->addWidget(heading);

    auto *codeCard = new ClaimCard;
    QVBoxLayout *codeColumn = claimCardColumn(codeCard, 13, 10);
    codeColumn->addWidget(
        claimText(ClaimFlowText::livesInDrive(invite.archiveName), BrandFonts::subheadline(), BrandColor::ink()));
    auto *code = new ClaimCodeLabel(invite.code);
    code->setObjectName(QStringLiteral("claimCode"));
    codeColumn->addWidget(code);
    auto *copy = new FillButton(ClaimFlowText::copyCode);
    copy->setObjectName(QStringLiteral("claimCopyCode"));
    copy->setLeadingSymbol(QStringLiteral("doc.on.doc"));
    copy->setColors(BrandColor::paper(), BrandColor::ink());
    copy->setCornerRadius(8);
    copy->setFont(BrandFonts::subheadline());
    // The code is captured by value, so the copy button doesn't depend on the invite reference,
    // which ends with this function.
    connect(copy, &QPushButton::clicked, this, [code = invite.code] { UIPasteboard::general().setString(code); });
    codeColumn->addWidget(copy);
    column->addWidget(codeCard);

    auto *galleryCard = new ClaimCard;
    QVBoxLayout *galleryColumn = claimCardColumn(galleryCard, 13, 8);
    auto *optInRow = new QHBoxLayout;
    optInRow->setSpacing(10);
    m_optIn = new QPushButton;
    m_optIn->setObjectName(QStringLiteral("claimGalleryOptIn"));
    m_optIn->setCheckable(true);
    m_optIn->setFlat(true);
    m_optIn->setCursor(Qt::PointingHandCursor);
    m_optIn->setAccessibleName(ClaimFlowText::galleryOptIn);
    m_optIn->setFixedSize(24, 24);
    m_optIn->setIconSize(QSize(20, 20));
    // Connected to clicked, not toggled: clicked comes from the user's press, while setChecked()
    // in showState() emits only toggled. Listening to toggled would send each state update back to
    // the controller as another toggle.
    connect(m_optIn, &QPushButton::clicked, m_controller, &ClaimFlowController::toggleGalleryOptIn);
    optInRow->addWidget(m_optIn, 0, Qt::AlignTop);
    QLabel *optInText = wrappedPageText(ClaimFlowText::galleryOptIn, BrandFonts::subheadline(), BrandColor::ink());
    optInRow->addWidget(optInText, 1);
    // The spinner and the failure line below are built along with the rest and follow the
    // galleryBusy and galleryFailed flags, apart from the phase of the claim itself.
    m_galleryBusy = new ActivitySpinner(14, BrandColor::muted());
    optInRow->addWidget(m_galleryBusy, 0, Qt::AlignTop);
    galleryColumn->addLayout(optInRow);
    galleryColumn->addWidget(
        wrappedPageText(ClaimFlowText::galleryDetail, BrandFonts::caption(), BrandColor::fromHex(u"6B5F57")));
    m_galleryFailed = wrappedPageText(ClaimFlowText::galleryFailed, BrandFonts::caption(), BrandColor::brandRed());
    m_galleryFailed->setObjectName(QStringLiteral("claimGalleryFailed"));
    galleryColumn->addWidget(m_galleryFailed);
    column->addWidget(galleryCard);

    auto *done = new FillButton(ClaimFlowText::done);
    done->setObjectName(QStringLiteral("claimFinish"));
    done->setColors(BrandColor::brandBlue(), BrandColor::card());
    done->setCornerRadius(12);
    done->setFont(BrandFonts::archivo(14, QFont::Bold));
    connect(done, &QPushButton::clicked, m_controller, &ClaimFlowController::finish);
    column->addWidget(done);
    return m_done;
}

// Sets every changing widget from the state, whatever was shown before, so it can be called
// repeatedly and from any phase. A new state field that affects the sheet needs its line here, for
// both its on and its off value.
void ClaimFlowView::showState(const ClaimFlowController::State &c)
{
    using Phase = ClaimFlowController::Phase;
    const Phase phase = c.phase;
    // The intro phase looks like the working one, as there is no start page to show. An empty step
    // text falls back to the general "setting up" line, so the spinner never stands without words.
    m_working->setVisible(phase == Phase::intro || phase == Phase::working);
    m_step->setText(c.stepText.isEmpty() ? ClaimFlowText::settingUp : c.stepText);
    m_error->setVisible(phase == Phase::error);
    m_errorText->setText(c.errorText);
    m_done->setVisible(phase == Phase::done);
    m_toolbarButton->setText(phase == Phase::done ? ClaimFlowText::done : ClaimFlowText::cancel);
    // A click already flips a checkable button by itself; setting it again from the state makes
    // the controller's answer the one that counts. The icon is picked from the same flag, so the
    // drawn box and the checked state agree.
    m_optIn->setChecked(c.galleryOptIn);
    // The box can't be clicked while the gallery is being set up, which keeps a second toggle from
    // arriving in the middle of the first.
    m_optIn->setEnabled(!c.galleryBusy);
    m_optIn->setIcon(symbolIcon(c.galleryOptIn ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"),
                                BrandColor::brandBlue()));
    m_galleryBusy->setVisible(c.galleryBusy);
    m_galleryFailed->setVisible(c.galleryFailed);
}

LVSheetFrame *ClaimFlowView::present(QWidget *parent, ClaimFlowController::Services services,
                                     const ArchiveInvite &invite, std::function<void()> onClaimed)
{
    auto *content = new ClaimFlowView(services, invite);
    LVSheetFrame *sheet =
        LVSheetFrame::present(parent, content, ClaimFlowText::title, LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("claimFrame"));
    ClaimFlowController *controller = &content->controller();
    connect(content, &ClaimFlowView::closeRequested, sheet, &QDialog::accept);
    // QDialog emits finished for accept and reject alike, so the controller learns of the closing
    // whether it came from the sheet's own button or another way.
    connect(sheet, &QDialog::finished, controller, &ClaimFlowController::sheetClosed);
    connect(controller, &ClaimFlowController::claimFinished, sheet, [onClaimed = std::move(onClaimed)] {
        // An empty std::function throws when called, so a caller that needs no notice may pass
        // none.
        if (onClaimed)
            onClaimed();
    });
    // Started last, once the connections stand, so that a signal emitted while start() is still
    // running finds its receiver.
    controller->start();
    return sheet;
}
