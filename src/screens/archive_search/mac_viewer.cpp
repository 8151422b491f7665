/*
 * Shows one match at a time over its parent, with a title, caption, stepping and tick buttons on a
 * dark backdrop. m_state holds the list and the position in it; step replaces it, showCurrent
 * brings the widgets in line, and moved tells the outside. Loading the picture is a separate step
 * that waits until the viewer is visible and has a size. Ticks go to the search, and its
 * selectedChanged updates the button, so a choice changed elsewhere shows here too.
 */
#include "screens/archive_search/mac_viewer.h"

#include "kit/brand_button.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "kit/round_close_button.h"
#include "screens/archive_search/faded_control.h"
#include "screens/archive_search/viewer_media.h"
#include "screens/archive_search/viewer_rules.h"
#include "media/thumbnail_loader.h"
#include "search/mac_photo_search.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace {
// About four viewer-sized stills on a large screen: enough to step back and
// forth without decoding again.
constexpr qint64 viewerCacheBytes = 96ll << 20;

BrandButton *button(BrandButton::Style style, const QString &text, const char *name, QWidget *parent)
{
    auto *made = new BrandButton(style, text, parent);
    made->setObjectName(QString::fromLatin1(name));
    // A click leaves the keyboard with the viewer, so Space keeps ticking.
    made->setFocusPolicy(Qt::TabFocus);
    return made;
}
} // namespace

MacViewer::MacViewer(MacViewerState state, MacPhotoSearch &search, QWidget *parent)
    : MacViewer(std::move(state), search, sharedLoader(), parent)
{
}

// The state must hold at least one match and a valid index, since showCurrent reads the item at
// once. The search and the loader are used by reference and must outlive the viewer.
MacViewer::MacViewer(MacViewerState state, MacPhotoSearch &search, ThumbnailLoader &loader, QWidget *parent)
    : QWidget(parent)
    , m_state(std::move(state))
    , m_search(search)
    , m_media(new ViewerMedia(loader, this))
    , m_title(pageText(QString(), BrandFonts::archivo(15, QFont::DemiBold), Qt::white, this))
    , m_caption(pageText(QString(), BrandFonts::spaceMono(11), QColor(255, 255, 255, int(255 * 0.7)), this))
    , m_previous(button(BrandButton::Style::Secondary, QStringLiteral("← Previous"), "viewerPrevious", this))
    , m_tick(button(BrandButton::Style::Primary, QString(), "viewerTick", this))
    , m_next(button(BrandButton::Style::Secondary, QStringLiteral("Next →"), "viewerNext", this))
    , m_close(new RoundCloseButton(RoundCloseButton::backdropLook, this))
{
    setObjectName(QStringLiteral("macViewer"));
    setFocusPolicy(Qt::StrongFocus);
    m_close->setObjectName(QStringLiteral("viewerClose"));
    m_title->setObjectName(QStringLiteral("viewerTitle"));
    m_caption->setObjectName(QStringLiteral("viewerCaption"));
    for (QLabel *label : {m_title, m_caption})
        label->setAlignment(Qt::AlignCenter);

    auto *captionRows = new QVBoxLayout;
    captionRows->setSpacing(4);
    captionRows->addWidget(m_title);
    captionRows->addWidget(m_caption);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(rowSpacing);
    buttons->addStretch();
    buttons->addWidget(m_previous);
    buttons->addWidget(m_tick);
    buttons->addWidget(m_next);
    buttons->addStretch();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(mediaMargin, mediaMargin, mediaMargin, bottomMargin);
    column->setSpacing(rowSpacing);
    // The stretch of 1 gives the media all the height that captions and buttons leave.
    column->addWidget(m_media, 1);
    column->addLayout(captionRows);
    column->addLayout(buttons);
    setTabOrder(m_previous, m_tick);
    setTabOrder(m_tick, m_next);
    setTabOrder(m_next, m_close);

    connect(m_previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { step(1); });
    connect(m_tick, &QPushButton::clicked, this, &MacViewer::toggleCurrent);
    connect(m_close, &QAbstractButton::clicked, this, &MacViewer::closeRequested);
    connect(&m_search, &MacPhotoSearch::selectedChanged, this, &MacViewer::refreshTick);

    // The viewer covers its parent and is in no layout of it, so it watches the parent's resizes
    // to keep covering it.
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // Comes last because it fills the widgets made above. The viewer is not visible yet, so the
    // picture stays pending until showEvent.
    showCurrent();
}

// Made on first use and kept until the program ends, so viewers opened later find the stills that
// earlier ones decoded.
ThumbnailLoader &MacViewer::sharedLoader()
{
    static ThumbnailLoader loader(viewerCacheBytes);
    return loader;
}

// Brings everything in line with m_state. A step button is faded when there is no match in its
// direction.
void MacViewer::showCurrent()
{
    const MacMatch &shown = m_state.items.at(m_state.index);
    m_title->setText(ViewerRules::title(*shown.event));
    m_caption->setText(ViewerRules::caption(m_state));
    setEnabledFaded(*m_previous, ViewerRules::stepped(m_state, -1).has_value(), fadedButtonOpacity);
    setEnabledFaded(*m_next, ViewerRules::stepped(m_state, 1).has_value(), fadedButtonOpacity);
    refreshTick();
    m_loadPending = true;
    loadWhenShown();
}

// Called after a change of match, a resize and a show; whichever first finds the viewer visible
// with a real size starts the load, and the flag holds it to one per match.
void MacViewer::loadWhenShown()
{
    // Stills are decoded for the viewer's whole area as it is when the match
    // first shows; later resizes scale what is there.
    if (!m_loadPending || !isVisible() || size().isEmpty())
        return;
    m_loadPending = false;
    // The longer edge in device pixels serves both ways: 1200 × 800 at ratio 2 asks for 2400 ×
    // 2400.
    const int side = qCeil(std::max(width(), height()) * devicePixelRatioF());
    m_media->showMatch(m_state.items.at(m_state.index), QSize(side, side));
}

void MacViewer::refreshTick()
{
    const bool chosen = m_search.selected().contains(m_state.items.at(m_state.index).id);
    m_tick->setText(ViewerRules::tickTitle(chosen));
}

// Without a match in that direction nothing changes and moved is not sent. Otherwise the widgets
// are updated before moved goes out.
void MacViewer::step(int by)
{
    std::optional<MacViewerState> next = ViewerRules::stepped(m_state, by);
    if (!next)
        return;
    m_state = std::move(*next);
    showCurrent();
    emit moved(m_state);
}

// Leaves the button's text alone; refreshTick sets it when the search reports the change.
void MacViewer::toggleCurrent()
{
    m_search.toggleSelection(m_state.items.at(m_state.index).id);
}

// Only looks on: the event is passed along, so the parent still handles its own resize.
bool MacViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void MacViewer::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, qRound(255 * backdropOpacity)));
}

void MacViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int margin = RoundCloseButton::backdropLook.shadowMargin;
    // The button's widget includes a margin for its shadow, which is taken off so that the inset
    // counts from the visible edge. Width 1000, inset 20, button 50, margin 8: x = 938, the widget
    // ends at 988 and the visible edge at 980.
    m_close->move(width() - closeInset - m_close->width() + margin, closeInset - margin);
    m_close->raise();
    loadWhenShown();
}

void MacViewer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Puts the viewer above its siblings and takes the keyboard, without which the arrows, Space
    // and Escape would go elsewhere.
    raise();
    setFocus(Qt::OtherFocusReason);
    loadWhenShown();
}

void MacViewer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        step(-1);
        break;
    case Qt::Key_Right:
        step(1);
        break;
    case Qt::Key_Space:
        toggleCurrent();
        break;
    case Qt::Key_Escape:
        emit closeRequested();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted so that the keys handled here do not go on to the parent as well.
    event->accept();
}

void MacViewer::mousePressEvent(QMouseEvent *event)
{
    // Only clicks that nothing in front took arrive here: the backdrop's.
    m_pressedOnBackdrop = event->button() == Qt::LeftButton;
    event->accept();
}

void MacViewer::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Closing needs a left press and release on the backdrop. The widget that got the press also
    // gets the release, even outside its bounds, hence the rectangle test; exchange clears the
    // flag whatever the outcome.
    if (std::exchange(m_pressedOnBackdrop, false) && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint()))
        emit closeRequested();
}
