/*
 * Draws one archive as a bordered card with a large summary button above two smaller buttons. The
 * constructor builds the widgets with empty texts and ends in setArchive(), which fills them;
 * later updates go through the same method, so a row can be given new data without being rebuilt.
 * Presses change nothing here: they emit a signal carrying the stored archive or its folder id,
 * and the owner of the row acts on it. The summary's parts let the mouse through, which makes the
 * whole area act as one button.
 */
#include "screens/home/home_archive_row.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/elided_label.h"
#include "kit/fill_button.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "screens/home/drive_file_count_badge.h"
#include "screens/home/home_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The role as a capsule: the system's yellow for the owner, its green for a
// contributor.
class RoleChip : public QLabel {
public:
    RoleChip()
    {
        setFont(BrandFonts::archivo(9, QFont::Bold));
        setContentsMargins(6, 2, 6, 2);
        QPalette palette = this->palette();
        // QLabel draws its text in the WindowText colour. Fixing it to black keeps the lettering
        // the same on either fill, whatever the application's palette.
        palette.setColor(QPalette::WindowText, Qt::black);
        setPalette(palette);
    }
    // The fill has no valid colour until this is called; the row's constructor gets here through
    // setArchive(), before the chip can be painted.
    void setOwner(bool owner)
    {
        m_fill = owner ? BrandColor::systemYellow() : BrandColor::systemGreen();
        setText(HomeText::roleChip(owner));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before QLabel::paintEvent() opens its own, as a
            // widget can't have two active painters. The order also puts the text on top of the
            // capsule. Half the height as the radius makes the ends round: a chip 16 high gets a
            // radius of 8.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF area = rect();
            QPainterPath capsule;
            capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
            p.fillPath(capsule, m_fill);
        }
        QLabel::paintEvent(event);
    }

private:
    QColor m_fill;
};

// The summary: pressed anywhere, it opens the archive; its parts only show.
class ArchiveSummaryButton : public QPushButton {
public:
    ArchiveSummaryButton()
    {
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setAutoDefault(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The button has no text of its own, so its size must come from the layout inside it. The
    // fallback serves until HomeArchiveRow has installed that layout.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The base class isn't called, so no button frame is drawn and the row's card shows
        // through. The focus ring appears only once the window has seen focus moved by keyboard,
        // not after a mere click.
        if (!(hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)))
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath ring;
        // A stroke 2 wide reaches 1 to either side of its path, so the inset of 1 keeps the ring
        // from being clipped at the widget's edge.
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        p.strokePath(ring, QPen(BrandColor::withOpacity(BrandColor::brandGold(), 0.9), 2));
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Keys that pressOnReturn() doesn't take go on to QPushButton, which keeps its usual key
        // handling.
        if (!pressOnReturn(*this, event))
            QPushButton::keyPressEvent(event);
    }
};

// Children of the summary pass every click on to it.
template<typename W>
W *shownOnly(W *widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    return widget;
}

} // namespace

HomeArchiveRow::HomeArchiveRow(const Archive &archive, DriveFileCounts &counts, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    m_summary = new ArchiveSummaryButton;
    m_summary->setObjectName(QStringLiteral("homeArchiveSummary"));
    // The handlers here and below read m_archive at the time of the press, not the constructor's
    // argument, so a row updated through setArchive() emits its current archive.
    connect(m_summary, &QPushButton::clicked, this, [this] { Q_EMIT detailChosen(m_archive); });
    auto *summary = new QHBoxLayout(m_summary);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(10);
    summary->addWidget(shownOnly(new SymbolView(QStringLiteral("folder.circle.fill"), 22, BrandColor::brandBlue())), 0,
                       Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_name = shownOnly(elidedPageText(QString(), BrandFonts::archivo(11, QFont::Bold), BrandColor::ink()));
    m_name->setObjectName(QStringLiteral("homeArchiveName"));
    texts->addWidget(m_name);
    auto *roleLine = new QHBoxLayout;
    roleLine->setSpacing(6);
    auto *chip = new RoleChip;
    // The member is a plain QLabel pointer because RoleChip exists only in this file; setArchive()
    // casts it back, which holds as long as nothing else is assigned here.
    m_chip = shownOnly(chip);
    m_chip->setObjectName(QStringLiteral("homeArchiveRole"));
    roleLine->addWidget(m_chip);
    m_events = shownOnly(pageText(QString(), BrandFonts::archivo(9), BrandColor::withOpacity(BrandColor::muted(), 0.6)));
    m_events->setObjectName(QStringLiteral("homeArchiveEvents"));
    roleLine->addWidget(m_events);
    roleLine->addStretch();
    texts->addLayout(roleLine);
    m_count = shownOnly(new DriveFileCountBadge(counts));
    texts->addWidget(m_count);
    summary->addLayout(texts, 1);
    summary->addWidget(
        shownOnly(new SymbolView(QStringLiteral("chevron.right"), 10, BrandColor::withOpacity(BrandColor::muted(), 0.4))),
        0, Qt::AlignVCenter);
    column->addWidget(m_summary);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_drive = new FillButton(QStringLiteral("Drive"));
    m_drive->setObjectName(QStringLiteral("homeArchiveDrive"));
    m_drive->setColors(BrandColor::withOpacity(BrandColor::ink(), 0.15), BrandColor::ink());
    m_drive->setCornerRadius(8);
    m_drive->setLeadingSymbol(QStringLiteral("arrow.up.right.square"));
    m_drive->setFont(BrandFonts::archivo(10, QFont::Bold));
    m_drive->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A few points to spare: the label's fractional width would otherwise elide it.
    m_drive->setFixedWidth(m_drive->sizeHint().width() + 4);
    connect(m_drive, &QPushButton::clicked, this, [this] { Q_EMIT driveChosen(m_archive.driveFolderId); });
    buttons->addWidget(m_drive);
    m_contribute = new FillButton(QString());
    m_contribute->setObjectName(QStringLiteral("homeArchiveContribute"));
    m_contribute->setLeadingSymbol(QStringLiteral("camera.viewfinder"));
    m_contribute->setColors(BrandColor::card(), BrandColor::brandBlue());
    m_contribute->setCornerRadius(8);
    m_contribute->setFont(BrandFonts::archivo(10, QFont::Bold));
    connect(m_contribute, &QPushButton::clicked, this, [this] { Q_EMIT contributeChosen(m_archive); });
    buttons->addWidget(m_contribute, 1);
    column->addLayout(buttons);
    // Called last, since it writes to every widget made above.
    setArchive(archive);
}

// Stores the archive for later presses and brings each part in line with it, so texts, chip, badge
// and buttons all describe the same archive.
void HomeArchiveRow::setArchive(const Archive &archive)
{
    m_archive = archive;
    m_name->setFullText(archive.name);
    m_summary->setAccessibleName(archive.name);
    static_cast<RoleChip *>(m_chip)->setOwner(archive.isOwner);
    m_events->setText(HomeText::eventCount(archive.archiveEvents.size()));
    m_count->setFolderId(archive.driveFolderId);
    // An archive without a folder id has nothing to open, so its button is disabled and a click
    // can't send an empty id through driveChosen().
    m_drive->setEnabled(!archive.driveFolderId.isEmpty());
    m_contribute->setText(HomeText::contributeLabel(archive.isOwner));
    // Rows share the same button label, so the archive's name is added to tell them apart for a
    // screen reader.
    m_contribute->setAccessibleName(HomeText::contributeLabel(archive.isOwner) + u' ' + archive.name);
}

void HomeArchiveRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The 1 wide border is centred on this path, so half of it falls outside. In a row 300 wide
    // the path runs from 0.5 to 299.5 and the border from 0 to 300, just inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(shape, BrandColor::card());
    p.setPen(QPen(BrandColor::hairline(), 1));
    p.drawPath(shape);
}
