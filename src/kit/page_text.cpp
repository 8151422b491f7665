/*
 * Makes the labels for page text. The two plain variants build on pageText, while the elided one
 * makes its own label type; all of them get their font and colour through style.
 */
#include "kit/page_text.h"

#include "kit/elided_label.h"

namespace {
void style(QLabel &label, const QFont &font, const QColor &color)
{
    label.setFont(font);
    // Changes one role in a copy of the label's palette, so its other colours stay as they were.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}
} // namespace

QLabel *pageText(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Without this, QLabel guesses the format and would render text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    style(*label, font, color);
    return label;
}

QLabel *wrappedPageText(const QString &text, const QFont &font, const QColor &color, Qt::Alignment alignment,
                        QWidget *parent)
{
    auto *label = pageText(text, font, color, parent);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    return label;
}

ElidedLabel *elidedPageText(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new ElidedLabel(Qt::ElideRight, parent);
    style(*label, font, color);
    label->setFullText(text);
    return label;
}
