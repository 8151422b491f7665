/*
 * Paints one destination of the upload form and sizes it for two lines of text beside a symbol.
 * The kind, fixed at construction, decides whether the row can be ticked; the ticked state itself
 * lives in the base button, and paintEvent reads it from there. Painting moves x in from the left
 * past each symbol and right in past the lock, and the texts get the width left between them.
 */
#include "screens/upload/destination_row.h"

#include "kit/brand_color.h"
#include "kit/others_text.h"
#include "kit/symbols.h"
#include "screens/upload/upload_type.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadding = 10;
constexpr int kMarkSide = 24;
constexpr int kSymbolSide = 26;

} // namespace

DestinationRow::DestinationRow(Kind kind, Place place, QString title, QString subtitle, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_place(place)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
{
    setCheckable(kind == Kind::choice);
    // A disabled button takes no clicks, so a locked row can't be pressed; paintEvent goes by
    // m_kind, not by the enabled state.
    setEnabled(kind == Kind::choice);
    setCursor(kind == Kind::choice ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleName(m_title);
    setToolTip(plainToolTip(isolatedText(m_title)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DestinationRow::setTexts(const QString &title, const QString &subtitle)
{
    if (title == m_title && subtitle == m_subtitle)
        return;
    m_title = title;
    m_subtitle = subtitle;
    setAccessibleName(m_title);
    setToolTip(plainToolTip(isolatedText(m_title)));
    update();
}

QSize DestinationRow::sizeHint() const
{
    // The 2 is the gap between the two lines, the same as in paintEvent. With line heights of 14
    // and 11 the text needs 27, more than the symbol's 26, so the row is 27 + 20 = 47 high.
    const int text = QFontMetrics(UploadType::subheadline(QFont::Bold)).height() + QFontMetrics(UploadType::caption2()).height() + 2;
    return QSize(240, std::max(text, kSymbolSide) + 2 * kPadding);
}

void DestinationRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 8, 8);
    if (m_kind == Kind::locked)
        painter.fillPath(background, BrandColor::card());
    else if (isChecked())
        painter.fillPath(background, BrandColor::withOpacity(BrandColor::muted(), 0.1));

    const QRect inner = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    int x = inner.left();
    // QRect::center() falls on a whole pixel. In a row 47 high, inner covers pixels 10 to 36 with
    // its center at 23, and the added 0.5 gives 23.5, half of 47.
    const qreal middle = inner.center().y() + 0.5;
    if (m_kind == Kind::choice) {
        paintSymbol(painter, isChecked() ? u"checkmark.square.fill" : u"square",
                    QRectF(x, middle - kMarkSide / 2.0, kMarkSide, kMarkSide),
                    isChecked() ? BrandColor::systemGreen() : BrandColor::withOpacity(BrandColor::muted(), 0.4));
        x += kMarkSide + 10;
    }
    paintSymbol(painter, m_place == Place::personal ? u"person.circle.fill" : u"folder.circle.fill",
                QRectF(x, middle - kSymbolSide / 2.0, kSymbolSide, kSymbolSide), BrandColor::brandBlue());
    x += kSymbolSide + 10;
    int right = inner.right();
    if (m_kind == Kind::locked) {
        paintSymbol(painter, u"lock.fill", QRectF(right - 18, middle - 9, 18, 18),
                    BrandColor::withOpacity(BrandColor::muted(), 0.4));
        // The lock's 18 pixels and a gap of 8, so a long title is elided before it reaches the
        // lock.
        right -= 26;
    }

    const QFont titleFont = UploadType::subheadline(QFont::Bold);
    const QFont subtitleFont = UploadType::caption2();
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // In a row narrower than its symbols right falls below x; the texts then get a width of 0, not
    // a negative one.
    const int width = std::max(0, right - x);
    const int top = int(middle - (titleMetrics.height() + subtitleMetrics.height() + 2) / 2.0);
    painter.setFont(titleFont);
    painter.setPen(BrandColor::ink());
    painter.drawText(QRect(x, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     elidedIsolatedText(m_title, titleMetrics, width));
    painter.setFont(subtitleFont);
    painter.setPen(BrandColor::withOpacity(BrandColor::muted(), 0.6));
    painter.drawText(QRect(x, top + titleMetrics.height() + 2, width, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, elidedIsolatedText(m_subtitle, subtitleMetrics, width));
}
