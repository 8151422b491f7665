#include "screens/upload/thank_you_note_cards.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "screens/upload/upload_sheet_text.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// One note's surface: gold at 18 % on a rounded card.
class NoteCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(card, BrandColor::withOpacity(BrandColor::brandGold(), 0.18));
    }
};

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
        auto *card = new NoteCard(this);
        card->setObjectName(QStringLiteral("noteCard"));
        auto *lines = new QVBoxLayout(card);
        lines->setContentsMargins(14, 14, 14, 14);
        lines->setSpacing(6);

        QFont headingFont = caption2(QFont::Bold);
        headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        lines->addWidget(pageText(UploadSheetText::noteHeading(thankYouHeading(note.category)), headingFont, BrandColor::muted()));
        QLabel *message = pageText(isolatedText(note.message), BrandFonts::subheadline(), BrandColor::ink());
        message->setObjectName(QStringLiteral("noteMessage"));
        message->setWordWrap(true);
        lines->addWidget(message);
        if (const std::optional<QString> signature = UploadSheetText::noteSignature(note, notes.size())) {
            QLabel *label = pageText(*signature, caption2(), BrandColor::muted());
            label->setObjectName(QStringLiteral("noteSignature"));
            label->setToolTip(shownNameToolTip(note.archiveLabel));
            lines->addWidget(label);
        }
        column->addWidget(card);
    }
}
