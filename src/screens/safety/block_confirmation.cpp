/*
 * Builds the dialog that asks before a person is blocked and keeps it in step with its controller.
 * A click on the block button starts the controller's task, and each phase change runs
 * showState(), which updates the failure line and the button or closes the dialog. The widgets
 * keep no record of the block themselves, so the controller's phase alone decides what they show.
 */
#include "screens/safety/block_confirmation.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/page_text.h"
#include "screens/safety/block_confirmation_controller.h"
#include "screens/safety/safety_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 420;
} // namespace

// The controller keeps references to the two services it is given, so both must outlive the
// dialog. It is a child of the dialog and is destroyed with it.
BlockConfirmation::BlockConfirmation(SafetyServices services, QString uid, QString username, QWidget *parent)
    : QDialog(parent)
    , m_controller(new BlockConfirmationController(services.safety, services.blocks, std::move(uid),
                                                   std::move(username), this))
{
    setObjectName(QStringLiteral("blockConfirmation"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(SafetyText::blockTitle(m_controller->username()));
    BrandColor::paintPaper(this);
    setFixedWidth(kWidth);

    auto *title =
        wrappedPageText(SafetyText::blockTitle(m_controller->username()), BrandFonts::headline(), BrandColor::ink());
    title->setObjectName(QStringLiteral("blockTitle"));
    title->setToolTip(SafetyText::blockTitleToolTip(m_controller->username()));
    m_failed = wrappedPageText(SafetyText::blockFailed, BrandFonts::caption(), BrandColor::brandRed());
    m_failed->setObjectName(QStringLiteral("blockFailed"));

    m_cancel = new BrandButton(BrandButton::Style::Secondary, SafetyText::cancel, this);
    m_cancel->setObjectName(QStringLiteral("blockCancel"));
    m_block = new FillButton(SafetyText::block, this);
    m_block->setObjectName(QStringLiteral("blockButton"));
    m_block->setColors(BrandColor::brandRed(), BrandColor::card());
    m_block->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The fixed policy holds the button at its size hint, so this minimum is what widens a shorter
    // label to match Cancel: a hint of 70 beside one of 90 is laid out at 90.
    m_block->setMinimumWidth(m_cancel->sizeHint().width());
    // The harmful choice is never the one Return takes.
    m_cancel->setDefault(true);
    // Qt makes push buttons in a dialog auto-default, which would let this one take over as the
    // default when it gets focus.
    m_block->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_block);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(10);
    column->addWidget(title);
    column->addWidget(wrappedPageText(SafetyText::blockMessage, BrandFonts::body(), BrandColor::ink()));
    column->addWidget(m_failed);
    column->addSpacing(6);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The callback is empty because the result arrives through phaseChanged.
    connect(m_block, &QPushButton::clicked, this, [this] { QCoro::connect(m_controller->block(), this, [] {}); });
    connect(m_controller, &BlockConfirmationController::phaseChanged, this, &BlockConfirmation::showState);
    // Nothing is emitted for the starting phase, so this first call is what hides the failure
    // line.
    showState();
}

// Sets every widget from the phase, so it can run at any time. A failed try goes from asking to
// blocking, with the button off and its text changed, then to failed, with the button back on and
// the failure line shown.
void BlockConfirmation::showState()
{
    using Phase = BlockConfirmationController::Phase;
    const Phase phase = m_controller->phase();
    m_failed->setVisible(phase == Phase::failed);
    m_block->setEnabled(phase != Phase::blocking);
    m_block->setText(phase == Phase::blocking ? SafetyText::blocking : SafetyText::block);
    if (phase == Phase::blocked)
        accept();
}

BlockConfirmation *BlockConfirmation::present(QWidget *parent, SafetyServices services, QString uid, QString username)
{
    auto *confirmation = new BlockConfirmation(services, std::move(uid), std::move(username), parent);
    // The returned pointer is good only until the dialog closes. open() doesn't wait for an
    // answer, so the caller gets the dialog while it is still up.
    confirmation->setAttribute(Qt::WA_DeleteOnClose);
    confirmation->open();
    return confirmation;
}
