#include "kit/paused_card_view.h"

#include "gates/paused_card.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// A circle with two upright bars, in the muted colour.
class PauseMark : public QWidget {
public:
    explicit PauseMark(int side)
    {
        setFixedSize(side, side);
        setAccessibleName(QStringLiteral("Paused"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = width();
        const qreal stroke = side / 14;
        painter.setPen(QPen(BrandColor::muted(), stroke));
        painter.drawEllipse(QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke));
        painter.setPen(Qt::NoPen);
        painter.setBrush(BrandColor::muted());
        const qreal barWidth = side * 0.1;
        const qreal barHeight = side * 0.36;
        const qreal top = (side - barHeight) / 2;
        painter.drawRoundedRect(QRectF(side * 0.5 - side * 0.08 - barWidth, top, barWidth, barHeight), 1, 1);
        painter.drawRoundedRect(QRectF(side * 0.5 + side * 0.08, top, barWidth, barHeight), 1, 1);
    }
};
} // namespace

PausedCardView::PausedCardView(QWidget *parent)
    : CardFrame(14, parent)
{
    setObjectName(QStringLiteral("pausedCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 28, 18, 28);
    column->setSpacing(12);
    column->addWidget(new PauseMark(40), 0, Qt::AlignHCenter);
    QLabel *line = pageText(PausedCard::message(), BrandFonts::headline(), BrandColor::ink());
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    column->addWidget(line);
}
