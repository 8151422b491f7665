#include "screens/scanning/partial_matches_section.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "scanning/photo_scanner.h"
#include "screens/scanning/partial_days.h"
#include "screens/scanning/partial_match_tile.h"
#include "screens/scanning/partial_section_text.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QFont caption2(bool bold = false)
{
    QFont font = BrandFonts::caption();
    font.setPixelSize(9);
    font.setBold(bold);
    return font;
}

// The whole header row is one button: the question mark, the title over the
// fixed subtitle, and the chevron.
class SectionHeader : public QAbstractButton {
public:
    explicit SectionHeader(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("partialHeader"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    void setState(const QString &title, bool expanded)
    {
        setText(title);
        m_expanded = expanded;
        update();
    }
    QSize sizeHint() const override { return {320, 34}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF mark(0, (height() - 18) / 2.0, 18, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BrandColor::brandBlue());
        painter.drawEllipse(mark);
        QFont markFont = BrandFonts::headline();
        markFont.setPixelSize(12);
        painter.setFont(markFont);
        painter.setPen(Qt::white);
        painter.drawText(mark, Qt::AlignCenter, QStringLiteral("?"));

        const qreal textLeft = mark.right() + 10;
        const qreal textWidth = width() - textLeft - 10 - 12;
        painter.setFont(BrandFonts::headline());
        painter.setPen(BrandColor::ink());
        const qreal titleHeight = painter.fontMetrics().height();
        const qreal subtitleHeight = QFontMetricsF(caption2()).height();
        const qreal top = (height() - titleHeight - 2 - subtitleHeight) / 2;
        painter.drawText(QRectF(textLeft, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, text());
        painter.setFont(caption2());
        painter.setPen(BrandColor::withOpacity(BrandColor::muted(), 0.75));
        painter.drawText(QRectF(textLeft, top + titleHeight + 2, textWidth, subtitleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(PartialSectionText::subtitle, Qt::ElideRight,
                                                          int(textWidth)));
        paintSymbol(painter, m_expanded ? Symbol::ChevronUp : Symbol::ChevronDown,
                    QRectF(width() - 12, (height() - 12) / 2.0, 12, 12), BrandColor::brandBlue());
        if (hasFocus() && focusPolicy() != Qt::NoFocus && !underMouse()) {
            painter.setPen(QPen(BrandColor::brandGold(), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
    }

private:
    bool m_expanded = false;
};

} // namespace

PartialMatchesSection::PartialMatchesSection(PhotoScanner &scanner, bool mentionsApproval, ThumbnailLoader &loader,
                                             QWidget *parent)
    : QWidget(parent)
    , m_scanner(scanner)
    , m_loader(loader)
    , m_mentionsApproval(mentionsApproval)
    , m_header(new SectionHeader(this))
    , m_explanation(pageText({}, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.9), this))
    , m_days(new QWidget(this))
    , m_daysLayout(new QVBoxLayout(m_days))
{
    setObjectName(QStringLiteral("partialMatches"));
    m_explanation->setObjectName(QStringLiteral("partialExplanation"));
    m_explanation->setWordWrap(true);
    m_daysLayout->setContentsMargins(0, 0, 0, 0);
    m_daysLayout->setSpacing(10);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(m_header);
    layout->addWidget(m_explanation);
    layout->addWidget(m_days);

    connect(m_header, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    connect(&m_scanner, &PhotoScanner::partialPhotosChanged, this, &PartialMatchesSection::refresh);
    refresh();
}

void PartialMatchesSection::setExpanded(bool expanded)
{
    m_expanded = expanded;
    refresh();
}

void PartialMatchesSection::refresh()
{
    const QList<MatchedPhoto> photos = m_scanner.partialPhotos();
    const int count = int(photos.size());
    const int noLocation = PartialSectionText::noLocationCount(photos);
    static_cast<SectionHeader *>(m_header)->setState(PartialSectionText::headerTitle(count, m_expanded), m_expanded);
    m_explanation->setText(PartialSectionText::explanation(noLocation, count - noLocation, m_mentionsApproval));
    m_explanation->setVisible(m_expanded);
    m_days->setVisible(m_expanded);
    if (!m_expanded)
        return;

    QStringList ids;
    for (const MatchedPhoto &photo : photos)
        ids << photo.id;
    if (ids != m_shownIds) {
        m_shownIds = ids;
        rebuildDays(photos);
        return;
    }
    for (const MatchedPhoto &photo : photos) {
        if (PartialMatchTile *tile = m_tiles.value(photo.id))
            tile->setSelected(photo.isSelected);
    }
}

void PartialMatchesSection::rebuildDays(const QList<MatchedPhoto> &photos)
{
    m_tiles.clear();
    while (QLayoutItem *item = m_daysLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const PartialDay &day : partialDays(photos)) {
        auto *block = new QWidget(m_days);
        auto *blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(0, 6, 0, 0);
        blockLayout->setSpacing(4);
        QLabel *heading =
            pageText(PartialSectionText::dayHeading(day.label, int(day.photos.size())), caption2(true),
                      BrandColor::withOpacity(BrandColor::muted(), 0.9), block);
        heading->setObjectName(QStringLiteral("partialDay"));
        blockLayout->addWidget(heading);
        auto *grid = new QGridLayout;
        grid->setSpacing(4);
        for (int column = 0; column < 3; ++column)
            grid->setColumnStretch(column, 1);
        for (int i = 0; i < day.photos.size(); ++i) {
            auto *tile = new PartialMatchTile(day.photos[i], m_loader, block);
            grid->addWidget(tile, i / 3, i % 3);
            m_tiles.insert(day.photos[i].id, tile);
            const QString id = day.photos[i].id;
            connect(tile, &PartialMatchTile::clicked, this, [this, id] { m_scanner.toggleSelection(id); });
            connect(tile, &PartialMatchTile::longPressed, this,
                    [this, photos = day.photos, i] { Q_EMIT previewRequested(photos, i); });
        }
        blockLayout->addLayout(grid);
        m_daysLayout->addWidget(block);
    }
}

void PartialMatchesSection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(card, Qt::white);
}
