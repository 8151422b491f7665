/*
 * Lays out a symbol and one wrapping label in a row; the label itself holds the text, so text()
 * and setText() work on what is shown, with no second copy to keep in step.
 */
#include "screens/event_editor/event_info_note.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/symbols.h"

#include <QHBoxLayout>
#include <QLabel>

EventInfoNote::EventInfoNote(const QString &text, QWidget *parent)
    : FilledPanel(BrandColor::paper(), 10, parent)
    , m_text(new QLabel(text, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    row->addWidget(new SymbolView(QStringLiteral("info.circle"), 14, BrandColor::brandBlue(), this), 0, Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText); // may carry a place's or a file's name
    m_text->setWordWrap(true);
    m_text->setFont(BrandFonts::caption());
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, BrandColor::withOpacity(BrandColor::muted(), 0.85));
    m_text->setPalette(palette);
    // Stretch 1 gives the label the spare width, so long text wraps beside the symbol instead of
    // squeezing it.
    row->addWidget(m_text, 1);
}

QString EventInfoNote::text() const
{
    return m_text->text();
}

void EventInfoNote::setText(const QString &text)
{
    m_text->setText(text);
}
