/*
 * Builds the paused notice as one centred column of mark, wordmark and message, and paints a
 * diagonal gradient behind it. The constructor sets everything up once; after that only the
 * painting runs, with no state to update.
 */
#include "screens/beta/beta_paused_view.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/loomvale_mark.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QLabel *centred(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps QLabel from guessing at the format and taking a text with tags in it for
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

BetaPausedView::BetaPausedView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("betaPausedView"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(18);
    column->setContentsMargins(20, 20, 20, 20);
    // This stretch and the one at the end share the spare height, which holds the column in the
    // middle.
    column->addStretch();
    column->addWidget(new LoomvaleMark(80, true, this), 0, Qt::AlignHCenter);
    QFont wordFont = BrandFonts::archivo(22, QFont::Black);
    wordFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    auto *word = centred(wordmark, wordFont, BrandColor::paper(), this);
    word->setObjectName(QStringLiteral("pausedWordmark"));
    column->addWidget(word);
    auto *text = centred(message, BrandFonts::archivo(BrandFonts::subheadline().pixelSize() + 2), BrandColor::muted(), this);
    text->setObjectName(QStringLiteral("pausedMessage"));
    column->addWidget(text);
    column->addStretch();
}

void BetaPausedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Taken from the current rectangle at each paint, so the gradient runs corner to corner at
    // whatever size the widget has.
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, BrandColor::ink());
    gradient.setColorAt(1, BrandColor::night());
    painter.fillRect(rect(), gradient);
}
