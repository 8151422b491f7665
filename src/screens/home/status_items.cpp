/*
 * Paints the small status symbols of the home screen and keeps them in step with uploads and
 * unread notifications. One button type covers the different looks, and its setters store a value
 * and ask for a repaint. HomeStatusItems routes phase, progress and unread changes into one
 * refresh, which reads the current values anew, so the order in which the signals arrive does not
 * matter. Clicks on the upload item and the bell leave as signals.
 */
#include "screens/home/status_items.h"

#include "account/notification_ledger.h"
#include "kit/brand_color.h"
#include "kit/symbols.h"
#include "screens/home/home_text.h"
#include "send/upload_manager.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int kItemSize = 20;
constexpr int kBadgeRoom = 8; // the bell's badge sits up and to the right of it
} // namespace

StatusItemButton::StatusItemButton(Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Comes after the cursor is set above, because the cloud look replaces that cursor with an
    // arrow.
    setLook(look);
}

// The cloud look is for a button's whole life: no other look switches the button back on or
// restores its focus and cursor. The ring and done looks can replace each other freely.
void StatusItemButton::setLook(Look look)
{
    m_look = look;
    switch (look) {
    case Look::uploadRing:
    case Look::uploadDone:
        setAccessibleName(QStringLiteral("Uploads"));
        break;
    case Look::bell:
        setAccessibleName(QStringLiteral("Notifications"));
        break;
    case Look::cloud:
        setAccessibleName(QStringLiteral("Signed in"));
        // A symbol, not a control: nothing happens when it is clicked.
        setEnabled(false);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        break;
    }
    update();
}

void StatusItemButton::setFraction(double fraction)
{
    m_fraction = fraction;
    update();
}

void StatusItemButton::setBadge(const QString &badge)
{
    m_badge = badge;
    setAccessibleDescription(badge.isEmpty() ? QString() : badge + QStringLiteral(" unread"));
    updateGeometry();
    update();
}

QSize StatusItemButton::sizeHint() const
{
    // Room on both sides but only above: 20 + 16 = 36 wide, 20 + 8 = 28 high. The room on the left
    // keeps the symbol centred across the width.
    return {kItemSize + kBadgeRoom * 2, kItemSize + kBadgeRoom};
}

void StatusItemButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF item(kBadgeRoom, kBadgeRoom, kItemSize, kItemSize);
    if (isDown())
        p.setOpacity(0.6);
    switch (m_look) {
    case Look::uploadRing: {
        const QRectF ring = item.adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QPen(BrandColor::withOpacity(BrandColor::muted(), 0.35), 3, Qt::SolidLine, Qt::FlatCap));
        p.drawEllipse(ring);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, so
        // 90 * 16 is the top and the minus sign turns clockwise; a fraction of 0.25 sweeps -1440,
        // a quarter of the ring.
        p.setPen(QPen(BrandColor::brandBlue(), 3, Qt::SolidLine, Qt::RoundCap));
        // From the top, clockwise.
        p.drawArc(ring, 90 * 16, -int(m_fraction * 360 * 16));
        break;
    }
    case Look::uploadDone:
        paintSymbol(p, u"checkmark.icloud.fill", item, BrandColor::brandGreen());
        break;
    case Look::bell:
        paintSymbol(p, u"bell.fill", item, BrandColor::ink());
        if (!m_badge.isEmpty()) {
            QFont font = p.font();
            font.setPixelSize(9);
            font.setBold(true);
            p.setFont(font);
            const int textWidth = p.fontMetrics().horizontalAdvance(m_badge);
            // The larger of height and width sets both sides, so the badge is a circle: a height
            // of 11 and a width of 5 give 17, placed from x 17 to 34 over a bell that ends at 28.
            const qreal side = std::max<qreal>(p.fontMetrics().height(), textWidth) + 6;
            // Its top-right corner 6 points right of and above the bell's.
            const QRectF badge(item.right() + 6 - side, item.top() - 6, side, side);
            p.setBrush(BrandColor::systemRed());
            p.drawRoundedRect(badge, side / 2, side / 2);
            p.setPen(Qt::white);
            p.drawText(badge, Qt::AlignCenter, m_badge);
        }
        break;
    case Look::cloud:
        paintSymbol(p, u"cloud.fill", item, BrandColor::systemGreen());
        break;
    }
    if (hasFocus()) {
        // Undoes the 0.6 of a pressed button so that the focus ring stays at full strength.
        p.setOpacity(1);
        p.setPen(QPen(BrandColor::brandGold(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(item.adjusted(-3, -3, 3, 3), 5, 5);
    }
}

HomeStatusItems::HomeStatusItems(UploadManager &uploads, NotificationLedger &ledger, bool bellHasScreen,
                                 QWidget *parent)
    : QWidget(parent)
    , m_uploads(uploads)
    , m_ledger(ledger)
{
    setObjectName(QStringLiteral("homeStatusItems"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    // Each item keeps room for a badge at its sides, which spaces them.
    row->setSpacing(0);
    m_upload = new StatusItemButton(StatusItemButton::Look::uploadRing);
    m_upload->setObjectName(QStringLiteral("statusUpload"));
    connect(m_upload, &QAbstractButton::clicked, this, &HomeStatusItems::uploadsChosen);
    row->addWidget(m_upload);
    m_bell = new StatusItemButton(StatusItemButton::Look::bell);
    m_bell->setObjectName(QStringLiteral("statusBell"));
    // Decided once here; refresh changes the bell's badge but not its visibility.
    m_bell->setVisible(bellHasScreen);
    connect(m_bell, &QAbstractButton::clicked, this, &HomeStatusItems::notificationsChosen);
    row->addWidget(m_bell);
    auto *cloud = new StatusItemButton(StatusItemButton::Look::cloud);
    cloud->setObjectName(QStringLiteral("statusCloud"));
    row->addWidget(cloud);

    connect(&m_uploads, &UploadManager::phaseChanged, this, &HomeStatusItems::refresh);
    connect(&m_uploads, &UploadManager::progressChanged, this, &HomeStatusItems::refresh);
    connect(&m_ledger, &NotificationLedger::unreadCountChanged, this, &HomeStatusItems::refresh);
    refresh();
}

void HomeStatusItems::refresh()
{
    using Kind = UploadManager::Phase::Kind;
    const Kind kind = m_uploads.phase().kind;
    const HomeText::UploadItem item = HomeText::uploadItem(kind == Kind::uploading, kind == Kind::complete);
    // With none, the look below falls to the ring, which does not show because the item is hidden.
    m_upload->setVisible(item != HomeText::UploadItem::none);
    m_upload->setLook(item == HomeText::UploadItem::done ? StatusItemButton::Look::uploadDone
                                                         : StatusItemButton::Look::uploadRing);
    m_upload->setFraction(HomeText::ringFraction(m_uploads.progress()));
    m_bell->setBadge(HomeText::badge(m_ledger.unreadCount()));
}
