/*
 * Builds one card per note, stacked in list order: a heading made from the note's category, the
 * message, and a signature where there is one. Everything happens in the constructor and nothing
 * can be changed afterwards, so other notes need a new widget.
 */
#include "screens/upload/thank_you_note_cards.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/filled_panel.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "screens/upload/upload_sheet_text.h"

#include <QVBoxLayout>

namespace {
QFont caption2(QFont::Weight weight = QFont::Normal)
{
    return BrandFonts::archivo(9, weight);
}
} // namespace

ThankYouNoteCards::ThankYouNoteCards(const QList<UploadManager::ThankYouNote> &notes, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const UploadManager::ThankYouNote &note : notes) {
        // Gold at 18 % on a rounded card.
        auto *card = new FilledPanel(BrandColor::withOpacity(BrandColor::brandGold(), 0.18), 12, this);
        card->setObjectName(QStringLiteral("noteCard"));
        auto *lines = new QVBoxLayout(card);
        lines->setContentsMargins(14, 14, 14, 14);
        lines->setSpacing(6);

        QFont headingFont = caption2(QFont::Bold);
        headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        lines->addWidget(pageText(UploadSheetText::noteHeading(thankYouHeading(note.category)), headingFont, BrandColor::muted()));
        QLabel *message = pageText(isolatedText(note.message), BrandFonts::subheadline(), BrandColor::ink());
        message->setObjectName(QStringLiteral("noteMessage"));
        // A long message runs on to more lines instead of asking for a wider card.
        message->setWordWrap(true);
        lines->addWidget(message);
        // The number of notes goes along because a single note is shown without its archive's
        // name. When no signature comes back, the card ends with the message.
        if (const std::optional<QString> signature = UploadSheetText::noteSignature(note, notes.size())) {
            QLabel *label = pageText(*signature, caption2(), BrandColor::muted());
            label->setObjectName(QStringLiteral("noteSignature"));
            // Made from the archive's label itself, not from the signature shown.
            label->setToolTip(shownNameToolTip(note.archiveLabel));
            lines->addWidget(label);
        }
        column->addWidget(card);
    }
}
