/*
 * Shows one Drive folder's photo and video count on a single line and asks for the count only when
 * the line is painted. The counts live in the DriveFileCounts object passed in: painting calls its
 * request(), its countChanged signal comes back, and showCount() reads the result. The badge
 * itself holds only the folder's id and whether it has asked.
 */
#include "screens/home/drive_file_count_badge.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "screens/home/drive_file_counts.h"
#include "screens/home/home_text.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// The labels and the fixed height take their font from here, so the height always fits the text.
QFont countFont()
{
    return BrandFonts::archivo(9);
}
} // namespace

DriveFileCountBadge::DriveFileCountBadge(DriveFileCounts &counts, QWidget *parent)
    : QWidget(parent)
    , m_counts(counts)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_state = pageText(QString(), countFont(), BrandColor::withOpacity(BrandColor::muted(), 0.4));
    m_state->setObjectName(QStringLiteral("driveCountState"));
    row->addWidget(m_state);
    const QColor labels = BrandColor::withOpacity(BrandColor::muted(), 0.7);
    m_photos = symbolText(QStringLiteral("photo"), QString(), countFont(), labels);
    m_photos->setObjectName(QStringLiteral("driveCountPhotos"));
    row->addWidget(m_photos);
    m_videos = symbolText(QStringLiteral("video"), QString(), countFont(), labels);
    m_videos->setObjectName(QStringLiteral("driveCountVideos"));
    row->addWidget(m_videos);
    row->addStretch();
    // Always a line high, so it is painted (and asks) before it has a count.
    setFixedHeight(QFontMetrics(countFont()).height() + 2);
    // The counts object reports changes for any folder, so each badge drops those of others.
    connect(&m_counts, &DriveFileCounts::countChanged, this, [this](const QString &folderId) {
        if (folderId != m_folderId)
            return;
        showCount();
        // A count forgotten after a send: asked again once painted, that is in view.
        if (m_counts.count(m_folderId).state == DriveCount::State::notAsked) {
            // Asking right here would also count for rows out of sight; clearing the flag leaves
            // the request to paintEvent().
            m_askedSinceShown = false;
            update();
        }
    });
    showCount();
}

void DriveFileCountBadge::setFolderId(const QString &folderId)
{
    // Setting the same id again keeps the flag, so a row refreshed with unchanged data doesn't ask
    // anew.
    if (folderId == m_folderId)
        return;
    m_folderId = folderId;
    m_askedSinceShown = false;
    showCount();
    update();
}

// Asking again after each showing is cheap, as request() returns at once for a folder already
// asked for; it matters when the account session changed meanwhile and its counts were dropped.
void DriveFileCountBadge::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_askedSinceShown = false;
}

void DriveFileCountBadge::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Painted means in view: a row outside the scroll area's viewport or
    // under a folded section is never painted.
    if (m_askedSinceShown)
        return;
    // Set before the call because request() can emit countChanged before it returns, and a reset
    // made by that slot must not be overwritten.
    m_askedSinceShown = true;
    m_counts.request(m_folderId);
}

void DriveFileCountBadge::showCount()
{
    using Kind = HomeText::MediaCountText::Kind;
    const HomeText::MediaCountText text = HomeText::mediaCountText(m_counts.count(m_folderId));
    const bool stateShown = text.kind == Kind::loading || text.kind == Kind::empty || text.kind == Kind::unknown;
    // For any other kind this picks the "unknown" text too, but the label is then hidden.
    m_state->setText(text.kind == Kind::loading ? HomeText::countLoading
                     : text.kind == Kind::empty ? HomeText::countEmpty
                                                : HomeText::countUnknown);
    m_state->setVisible(stateShown);
    m_photos->setText(text.photos.value_or(QString()));
    m_photos->setVisible(text.photos.has_value());
    m_videos->setText(text.videos.value_or(QString()));
    m_videos->setVisible(text.videos.has_value());
}
