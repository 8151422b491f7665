/*
 * Shows an archive's invite code with its copy and share buttons, or a note when there is none.
 * The constructor builds both states once, and `showArchive` switches between them by visibility.
 * It also stores the archive, which the button handlers read when clicked, so they act on the
 * archive last shown.
 */
#include "screens/archive/archive_invite_card.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/page_text.h"
#include "platform/ui_toolkit.h"
#include "screens/archive/archive_card_parts.h"
#include "screens/archive/archive_cards_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Gives the copy and share buttons one common look; the caller connects the click and places the
// button.
FillButton *inviteControl(const QString &text, const QString &symbol, const QString &objectName)
{
    FillButton *control =
        ArchiveCardParts::button(text, symbol, objectName, BrandColor::card(), BrandColor::ink(), 6);
    control->setFont(BrandFonts::caption());
    // White on the white card: the hairline shows where it can be clicked.
    control->setOutline(BrandColor::hairline());
    ArchiveCardParts::fitToLabel(control);
    return control;
}

} // namespace

ArchiveInviteCard::ArchiveInviteCard(UIApplication &application, QWidget *parent)
    : QWidget(parent)
    , m_application(application)
{
    setObjectName(QStringLiteral("archiveInvite"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins({});
    QVBoxLayout *column = nullptr;
    outer->addWidget(ArchiveCardParts::card(QStringLiteral("archiveInviteCard"), 12, &column));
    column->addWidget(ArchiveCardParts::heading(ArchiveCardsText::inviteCode, QStringLiteral("ticket.fill")), 0,
                      Qt::AlignHCenter);
    m_code = pageText(QString(), BrandFonts::spaceMono(24, QFont::Bold), BrandColor::brandBlue());
    m_code->setObjectName(QStringLiteral("archiveInviteCode"));
    m_code->setAlignment(Qt::AlignCenter);
    // Lets the code be selected with the mouse, as well as copied with the button.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_code);

    // Both buttons sit in one container so that a single `setVisible` hides them together. The
    // stretches on either side keep them centred.
    m_controls = new QWidget;
    auto *controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins({});
    controls->setSpacing(12);
    controls->addStretch();
    FillButton *copy = inviteControl(ArchiveCardsText::copy, QStringLiteral("doc.on.doc"), QStringLiteral("archiveInviteCopy"));
    // The fallback only satisfies the optional: the button is hidden while the archive has no
    // code.
    connect(copy, &QPushButton::clicked, this,
            [this] { UIPasteboard::general().setString(m_archive.inviteCode.value_or(QString())); });
    controls->addWidget(copy);
    FillButton *shareButton =
        inviteControl(ArchiveCardsText::share, QStringLiteral("square.and.arrow.up"), QStringLiteral("archiveInviteShare"));
    connect(shareButton, &QPushButton::clicked, this,
            [this] { ArchiveCardParts::shareInvitation(window(), m_application, m_archive); });
    controls->addWidget(shareButton);
    controls->addStretch();
    column->addWidget(m_controls);

    m_noCode = pageText(ArchiveCardsText::noInviteCode, BrandFonts::caption(),
                        BrandColor::withOpacity(BrandColor::muted(), 0.5));
    m_noCode->setObjectName(QStringLiteral("archiveInviteNone"));
    m_noCode->setAlignment(Qt::AlignCenter);
    column->addWidget(m_noCode);
}

void ArchiveInviteCard::showArchive(const Archive &archive)
{
    // The click handlers use this copy, so it has to be replaced along with the visible text;
    // otherwise the buttons would act on the previous archive.
    m_archive = archive;
    // Whether a code is present decides the state, not what it contains. The code with its buttons
    // and the note are never both switched on.
    const bool hasCode = archive.inviteCode.has_value();
    m_code->setText(archive.inviteCode.value_or(QString()));
    m_code->setVisible(hasCode);
    m_controls->setVisible(hasCode);
    m_noCode->setVisible(!hasCode);
}

