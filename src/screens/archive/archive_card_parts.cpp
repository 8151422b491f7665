/*
 * Builds the widgets the archive cards share and opens the invitation's share sheet. The builders
 * return widgets without a parent, so the caller has to place them in a layout or parent that
 * takes ownership.
 */
#include "screens/archive/archive_card_parts.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "kit/text_share_sheet.h"
#include "model/archive.h"
#include "model/archive_sharing.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ArchiveCardParts {

CardFrame *card(const QString &objectName, int spacing, QVBoxLayout **column)
{
    constexpr int inset = 16;
    auto *frame = new CardFrame(16);
    // Constructing the layout with the frame installs it there, so the frame owns the column
    // handed back through `column`.
    frame->setObjectName(objectName);
    *column = new QVBoxLayout(frame);
    (*column)->setContentsMargins(inset, inset, inset, inset);
    (*column)->setSpacing(spacing);
    return frame;
}

SymbolLabel *heading(const QString &text, const QString &symbol)
{
    auto *title = new SymbolLabel;
    title->setText(text);
    title->setSymbol(symbol);
    title->setFont(BrandFonts::headline());
    // A changed copy of the title's own palette, so its other colour roles stay as they were.
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, BrandColor::ink());
    title->setPalette(palette);
    return title;
}

FillButton *button(const QString &text, const QString &symbol, const QString &objectName, const QColor &fill,
                   const QColor &label, qreal radius)
{
    auto *control = new FillButton(text);
    control->setObjectName(objectName);
    if (!symbol.isEmpty())
        control->setLeadingSymbol(symbol);
    control->setColors(fill, label);
    control->setCornerRadius(radius);
    return control;
}

void fitToLabel(FillButton *button)
{
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The hint is measured once, here, so call this after the text and symbol are set. A hint of
    // 60 gives a minimum of 64, which wins over the fixed policy's 60.
    button->setMinimumWidth(button->sizeHint().width() + 4);
}

QLabel *note(const QString &text, qreal size, const QColor &color, Qt::Alignment alignment)
{
    return wrappedPageText(text, BrandFonts::archivo(size), color, alignment);
}

void shareInvitation(QWidget *window, UIApplication &application, const Archive &archive)
{
    if (!archive.inviteCode)
        return;
    auto *sheet = new TextShareSheet(inviteShareText(archive.name, *archive.inviteCode), application, window);
    sheet->setObjectName(QStringLiteral("archiveInvitationSheet"));
    // Nobody keeps the pointer after this call, so the sheet frees itself when it closes.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

} // namespace ArchiveCardParts
