/*
 * Lists the scanner's partial matches by capture day under a header that folds them away. The
 * scanner holds the selection: a tile's click goes to toggleSelection(), and partialPhotosChanged
 * leads to refresh(), which passes the new photos down through the day blocks to the tiles. Days
 * and tiles are keyed by id, with create and update callbacks that look their data up in a map, so
 * each map has to be filled before the ids are set.
 */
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

// One place for the small font, so the header measures its subtitle with the same font it draws it
// in.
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
        // Leaves a gap of 10 and the 16-wide chevron on the right: a header 320 wide has its text
        // from 28 on, 266 wide.
        const qreal textWidth = width() - textLeft - 10 - 16;
        painter.setFont(BrandFonts::headline());
        painter.setPen(BrandColor::ink());
        const qreal titleHeight = painter.fontMetrics().height();
        const qreal subtitleHeight = QFontMetricsF(caption2()).height();
        // Centres title, gap of 2 and subtitle as one block: heights of 20 and 11 in a header of
        // 34 leave 1, so the block starts at 0.5.
        const qreal top = (height() - titleHeight - 2 - subtitleHeight) / 2;
        painter.drawText(QRectF(textLeft, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, text());
        painter.setFont(caption2());
        painter.setPen(BrandColor::withOpacity(BrandColor::muted(), 0.75));
        painter.drawText(QRectF(textLeft, top + titleHeight + 2, textWidth, subtitleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(PartialSectionText::subtitle, Qt::ElideRight,
                                                          int(textWidth)));
        paintSymbol(painter, m_expanded ? u"chevron.up" : u"chevron.down",
                    QRectF(width() - 16, (height() - 16) / 2.0, 16, 16), BrandColor::brandBlue());
        // A click gives the header focus too, so the outline is left out while the pointer is over
        // it.
        if (hasFocus() && focusPolicy() != Qt::NoFocus && !underMouse()) {
            painter.setPen(QPen(BrandColor::brandGold(), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
    }

private:
    bool m_expanded = false;
};

// One capture day: its heading over its tiles, three to a line. Tiles are
// keyed by photo and kept across updates.
class DayBlock : public QWidget {
public:
    DayBlock(PhotoScanner &scanner, ThumbnailLoader &loader, PartialMatchesSection &section)
        : m_tiles({.create = [this, &scanner, &loader, &section](const QString &id) -> QWidget * {
                       // The tile takes its picture and badges from the photo as it is now; the
                       // update callback later passes on the selection alone.
                       auto *tile = new PartialMatchTile(m_photos.value(id), loader, this);
                       QObject::connect(tile, &PartialMatchTile::clicked, &section,
                                        [&scanner, id] { scanner.toggleSelection(id); });
                       QObject::connect(tile, &PartialMatchTile::longPressed, &section, [this, &section, id] {
                           // The position is looked up when the press happens, since photos may
                           // have come or gone since the tile was made. The third tile of the day
                           // opens the preview at index 2, which fits because showDay() takes the
                           // ids from the same list in the same order.
                           Q_EMIT section.previewRequested(m_day.photos, int(m_tiles.ids().indexOf(id)));
                       });
                       return tile;
                   },
                   .update = [this](QWidget *tile, const QString &id) {
                       static_cast<PartialMatchTile *>(tile)->setSelected(m_photos.value(id).isSelected);
                   }})
    {
        auto *blockLayout = new QVBoxLayout(this);
        blockLayout->setContentsMargins(0, 6, 0, 0);
        blockLayout->setSpacing(4);
        m_heading = pageText(QString(), caption2(true), BrandColor::withOpacity(BrandColor::muted(), 0.9), this);
        m_heading->setObjectName(QStringLiteral("partialDay"));
        blockLayout->addWidget(m_heading);
        m_grid = new QGridLayout;
        m_grid->setSpacing(4);
        // Equal stretch on all three columns keeps a tile at a third of the width even when the
        // day has only one or two.
        for (int column = 0; column < 3; ++column)
            m_grid->setColumnStretch(column, 1);
        blockLayout->addLayout(m_grid);
    }

    // Stores the day first and then sets the ids, because the tile callbacks read m_photos and the
    // long press reads m_day.
    void showDay(const PartialDay &day)
    {
        m_day = day;
        m_heading->setText(PartialSectionText::dayHeading(day.label, int(day.photos.size())));
        m_photos.clear();
        QStringList ids;
        for (const MatchedPhoto &photo : day.photos) {
            m_photos.insert(photo.id, photo);
            ids << photo.id;
        }
        // A false result leaves the grid as it stands, which spares a new layout when only a
        // selection changed.
        if (!m_tiles.setIds(ids))
            return;
        const QList<QWidget *> tiles = m_tiles.rows();
        // Takes the tiles out of the grid without deleting them, so that each can be given a new
        // cell; after a photo drops out, the tiles behind it move up.
        for (QWidget *tile : tiles)
            m_grid->removeWidget(tile);
        // Fills line by line: the tile at index 4 goes to row 1, column 1.
        for (int i = 0; i < tiles.size(); ++i)
            m_grid->addWidget(tiles[i], i / 3, i % 3);
    }

private:
    PartialDay m_day;
    QHash<QString, MatchedPhoto> m_photos;
    QLabel *m_heading = nullptr;
    QGridLayout *m_grid = nullptr;
    KeyedRows m_tiles;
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
    , m_days(new KeyedRowList({.create = [this](const QString &) -> QWidget * {
                                     // A block starts out empty and gets its heading and tiles
                                     // from showDay() in the update callback.
                                     return new DayBlock(m_scanner, m_loader, *this);
                                 },
                                 .update = [this](QWidget *block, const QString &id) {
                                     static_cast<DayBlock *>(block)->showDay(m_dayById.value(id));
                                 }},
                                10, this))
{
    setObjectName(QStringLiteral("partialMatches"));
    m_explanation->setObjectName(QStringLiteral("partialExplanation"));
    m_explanation->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(m_header);
    layout->addWidget(m_explanation);
    layout->addWidget(m_days);

    connect(m_header, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    connect(&m_scanner, &PhotoScanner::partialPhotosChanged, this, &PartialMatchesSection::refresh);
    // Shows what the scanner already holds, since the signal only tells of later changes. It comes
    // last because it uses the header, the explanation and the day list.
    refresh();
}

void PartialMatchesSection::setExpanded(bool expanded)
{
    m_expanded = expanded;
    refresh();
}

// Runs on each change of the scanner's photos and on each fold or unfold, and takes everything it
// shows from the scanner's current list.
void PartialMatchesSection::refresh()
{
    const QList<MatchedPhoto> photos = m_scanner.partialPhotos();
    const int count = int(photos.size());
    const int noLocation = PartialSectionText::noLocationCount(photos);
    static_cast<SectionHeader *>(m_header)->setState(PartialSectionText::headerTitle(count, m_expanded), m_expanded);
    // The two counts add up to the total: of 5 photos, 2 without a location leave 3 for the other
    // group.
    m_explanation->setText(PartialSectionText::explanation(noLocation, count - noLocation, m_mentionsApproval));
    m_explanation->setVisible(m_expanded);
    m_days->setVisible(m_expanded);
    // While folded, the days aren't grouped and no tiles are made. Blocks from an earlier
    // unfolding may be out of date behind the header, but setExpanded() runs this method again
    // before they are seen.
    if (!m_expanded)
        return;

    // Rebuilt in full, so days that are gone leave nothing behind. dayIds carries the order of the
    // days, and m_dayById is only for lookup by the update callback.
    m_dayById.clear();
    QStringList dayIds;
    for (const PartialDay &day : partialDays(photos)) {
        m_dayById.insert(day.id, day);
        dayIds << day.id;
    }
    // Comes after the loop because the update callback reads each day from m_dayById; a missing
    // entry would show as an empty day.
    m_days->setIds(dayIds);
}

void PartialMatchesSection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(card, Qt::white);
}
