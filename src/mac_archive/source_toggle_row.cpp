/*
 * Draws a clickable row and the check mark inside it from one selected flag. The row owns the flag
 * and the mark reads it through a reference, so setSelected changes it once and repaints both. A
 * click doesn't change the flag here: the owner listens to the button's signals and calls
 * setSelected. The labels paint themselves over the background that paintEvent fills.
 */
#include "mac_archive/source_toggle_row.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "kit/symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal usableOpacity = 1.0;
constexpr qreal unusableOpacity = 0.85;

// A filled green check when selected, else a quiet empty circle.
class CheckMark : public QWidget {
public:
    // Binds to the caller's flag instead of copying it, so the flag must outlive the mark; a
    // temporary would leave it dangling.
    explicit CheckMark(const bool &selected)
        : m_selected(selected)
    {
        setFixedSize(22, 22);
        // Lets clicks on the mark fall through to the row beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_selected) {
            paintSymbol(painter, Symbol::CheckmarkCircleFill, box, BrandColor::brandGreen());
            return;
        }
        painter.setPen(QPen(BrandColor::withOpacity(BrandColor::muted(), 0.5), 1.6));
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    }

private:
    const bool &m_selected;
};
} // namespace

SourceToggleRow::SourceToggleRow(const QString &glyph, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    // The button's own text is never painted, as paintEvent leaves it out; the title label below
    // shows it.
    setText(title);
    setAccessibleName(title);
    // A button's roles would make every label inside it take the button text
    // colour instead of its own.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 12, 12, 12);
    m_row->setSpacing(12);
    m_check = new CheckMark(m_selected);
    m_row->addWidget(m_check);
    QLabel *icon = pageText(glyph, BrandFonts::archivo(18, QFont::Bold), BrandColor::brandBlue());
    icon->setFixedWidth(24);
    icon->setAlignment(Qt::AlignCenter);
    m_row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = pageText(title, BrandFonts::archivo(14, QFont::DemiBold), BrandColor::ink());
    texts->addWidget(titleLabel);
    m_subtitle = pageText(QString(), BrandFonts::spaceMono(11), BrandColor::muted());
    m_subtitle->setObjectName(QStringLiteral("sourceSubtitle"));
    m_subtitle->hide();
    texts->addWidget(m_subtitle);
    m_row->addLayout(texts);
    // The stretch must stay the last item: it keeps the contents to the left, and addTrailing
    // counts on its place.
    m_row->addStretch();
}

void SourceToggleRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    // The mark gets no notice when the flag it refers to changes, so it is told to repaint.
    m_check->update();
}

void SourceToggleRow::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString SourceToggleRow::subtitle() const
{
    return m_subtitle->text();
}

void SourceToggleRow::addTrailing(QWidget *widget)
{
    // Inserts just before the closing stretch: with the mark, icon, texts and stretch the count is
    // 4, so the first widget goes in at 3 and later ones follow it in order.
    m_row->insertWidget(m_row->count() - 1, widget);
}

QSize SourceToggleRow::sizeHint() const
{
    return m_row->sizeHint();
}

void SourceToggleRow::changeEvent(QEvent *event)
{
    // The opacity in paintEvent depends on the enabled state, so a change needs a repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void SourceToggleRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // This dims only what this painter draws, the tint and the focus ring, not the child labels.
    painter.setOpacity(isEnabled() ? usableOpacity : unusableOpacity);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, m_selected ? BrandColor::withOpacity(BrandColor::brandGold(), 0.16) : BrandColor::paper());
    if (hasFocus()) {
        painter.setPen(QPen(BrandColor::brandGold(), 2));
        painter.drawPath(shape);
    }
}
