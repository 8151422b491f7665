/*
 * Builds a clickable row from a layout of child widgets and paints only the rounded background and
 * focus ring itself. The selected flag lives in the row and is set through setSelected; a click
 * emits the button's signal but does not change the flag. The check mark reads that same flag by
 * reference. Title and subtitle live in labels, with the title also copied to the button's text
 * and accessible name.
 */
#include "kit/folder_row.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "kit/source_text.h"
#include "kit/symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal usableOpacity = 1.0;
constexpr qreal unusableOpacity = 0.85;
constexpr int symbolSide = 24;

// A filled green check when selected, else a quiet empty circle.
class CheckMark : public QWidget {
public:
    // Keeps a reference, not a copy, so the flag must outlive the widget's painting and be a real
    // variable, never a temporary. FolderRow passes its own member and becomes the parent through
    // its layout.
    explicit CheckMark(const bool &selected)
        : m_selected(selected)
    {
        setFixedSize(22, 22);
        // Lets a click on the mark reach the row underneath, which is the actual button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_selected) {
            paintSymbol(painter, u"checkmark.circle.fill", box, BrandColor::brandGreen());
            return;
        }
        // The 22-wide widget gives a box of 20 and a circle of 18, so the 1.6 line reaches 19.6
        // across and stays inside.
        painter.setPen(QPen(BrandColor::withOpacity(BrandColor::muted(), 0.5), 1.6));
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    }

private:
    const bool &m_selected;
};
} // namespace

FolderRow::FolderRow(Kind kind, const QString &symbol, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
{
    setText(title);
    setAccessibleName(title);
    // A button's roles would make every label inside it take the button text
    // colour instead of its own.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    if (m_kind == Kind::Toggle) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    } else {
        // A listed row is a plain panel: its buttons take the clicks and the focus.
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 12, 12, 12);
    m_row->setSpacing(12);
    if (m_kind == Kind::Toggle) {
        m_check = new CheckMark(m_selected);
        m_row->addWidget(m_check);
    }
    m_symbol = new SymbolView(symbol, symbolSide, BrandColor::brandBlue());
    m_row->addWidget(m_symbol);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = pageText(title, BrandFonts::archivo(14, QFont::DemiBold), BrandColor::ink());
    m_title->setObjectName(QStringLiteral("sourceTitle"));
    texts->addWidget(m_title);
    m_subtitle = pageText(QString(), BrandFonts::spaceMono(11), BrandColor::muted());
    m_subtitle->setObjectName(QStringLiteral("sourceSubtitle"));
    // A hidden label takes no room in the layout, so a row without a subtitle centres its title
    // alone.
    m_subtitle->hide();
    texts->addWidget(m_subtitle);
    m_row->addLayout(texts);
    // This stretch pushes trailing controls to the far end, and addBesideTitle relies on it being
    // the last item.
    m_row->addStretch();
}

void FolderRow::showFolder(const MacFolderSource &folder)
{
    m_symbol->setSymbol(folder.isDrive ? QStringLiteral("externaldrive.fill") : QStringLiteral("folder.fill"));
    setTitle(folder.name);
    setSubtitle(SourceText::folderSubtitle(folder));
}

void FolderRow::setTitle(const QString &title)
{
    // The title is held in three places that must agree: the button text, the name for screen
    // readers and the visible label.
    setText(title);
    setAccessibleName(title);
    m_title->setText(title);
}

void FolderRow::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString FolderRow::subtitle() const
{
    return m_subtitle->text();
}

void FolderRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    // There is no check mark in a listed row, so the pointer is null there.
    if (m_check)
        m_check->update();
}

void FolderRow::addBesideTitle(QWidget *widget)
{
    // Inserts before the last item, so call it before addTrailing, while the stretch is still
    // last. A toggle row holds check, symbol, texts and stretch: the count is 4, the widget goes
    // in at 3 and the stretch moves to 4.
    m_row->insertWidget(m_row->count() - 1, widget);
}

void FolderRow::addTrailing(QWidget *widget)
{
    m_row->addWidget(widget);
}

QSize FolderRow::sizeHint() const
{
    return m_row->sizeHint();
}

void FolderRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void FolderRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Affects only what this painter draws, the fill and the ring; the child widgets paint
    // themselves at their own opacity.
    painter.setOpacity(isEnabled() ? usableOpacity : unusableOpacity);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, m_selected ? BrandColor::withOpacity(BrandColor::brandGold(), 0.16) : BrandColor::paper());
    if (hasFocus()) {
        painter.setPen(QPen(BrandColor::brandGold(), 2));
        painter.drawPath(shape);
    }
}
