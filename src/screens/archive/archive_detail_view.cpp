/*
 * Builds the page for one archive and keeps it in step with an ArchiveDetailController. The
 * constructor lays the cards out once, with their changing labels still empty, and showArchive()
 * fills them from the controller's current archive, first at the end of the constructor and again
 * at each archiveChanged. Clicks go the other way: to the controller, to ArchiveEventChanges, to
 * callbacks in the services, or out as signals of the page. Linked events pass through
 * m_rowsByEvent, which showEvents() rebuilds and which the row delegate and the click handler read
 * to turn an id back into an event. The controller is started by the first showEvent(), not by
 * construction.
 */
#include "screens/archive/archive_detail_view.h"

#include "account/friends_service.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/elided_label.h"
#include "kit/fill_button.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "kit/year_grouped_list.h"
#include "kit/year_grouped_model.h"
#include "kit/year_list_row.h"
#include "screens/archive/archive_cards_text.h"
#include "screens/archive/archive_detail_text.h"
#include "screens/archive/archive_event_changes.h"
#include "screens/archive/archive_friends_card.h"
#include "screens/archive/archive_invite_card.h"
#include "screens/archive/archive_seats_card.h"
#include "screens/archive/archive_seats_controller.h"
#include "screens/archive/event_edit_sheet.h"
#include "screens/archive/event_row_controls.h"
#include "screens/archive/manage_events_sheet.h"
#include "screens/archive/manage_events_text.h"
#include "screens/archive/remove_event_alert.h"
#include "screens/safety/lv_report_sheet.h"
#include "screens/social/friend_picker_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// An upper limit, not a fixed width: the column follows a narrower window and stops growing at
// 640.
constexpr int kDetailPageWidth = 640;
constexpr int kDetailCardInset = 16;
constexpr int kDetailCardRadius = 16;
const QColor kGalleryPurple(0x7B, 0x3B, 0x9E);

QColor detailFaded(const QColor &color, qreal opacity)
{
    return BrandColor::withOpacity(color, opacity);
}

QFont detailCaption2()
{
    return BrandFonts::archivo(9);
}

// Constructing the layout with the card installs it there, so a card takes one such column and
// whatever it holds must go into that.
QVBoxLayout *detailCardColumn(QWidget *card, int spacing)
{
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(kDetailCardInset, kDetailCardInset, kDetailCardInset, kDetailCardInset);
    column->setSpacing(spacing);
    return column;
}

QLabel *centredCaption(const QString &text, const QColor &color)
{
    return wrappedPageText(text, detailCaption2(), color, Qt::AlignCenter);
}

// The button comes back without a parent and with its font untouched. The caller adds it to a
// layout, which gives it an owner, and sets a font where the default won't do.
FillButton *detailButton(const QString &text, const QString &symbol, const QString &objectName, const QColor &fill,
                         const QColor &label, qreal radius)
{
    auto *button = new FillButton(text);
    button->setObjectName(objectName);
    button->setLeadingSymbol(symbol);
    button->setColors(fill, label);
    button->setCornerRadius(radius);
    return button;
}

// A card heading: the symbol and the title in the headline type.
SymbolLabel *detailHeading(const QString &text, const QString &symbol)
{
    auto *heading = new SymbolLabel;
    heading->setText(text);
    heading->setSymbol(symbol);
    heading->setFont(BrandFonts::headline());
    // palette() gives a read-only reference, so the change is made on a copy and set back.
    // Starting from the widget's own palette keeps its other colours.
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, BrandColor::ink());
    heading->setPalette(palette);
    return heading;
}

// A capsule holding a symbol and a word, or a count alone, in one colour.
class DetailCapsule : public QWidget {
public:
    // The capsule starts with no symbol and no word. It has nothing to show until setContent() is
    // called, which is why both users construct it with a transparent fill.
    DetailCapsule(const QColor &fill, QMargins inset, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_fill(fill)
    {
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(inset);
        line->setSpacing(6);
        m_symbol = new SymbolView(QString(), 11, BrandColor::ink());
        line->addWidget(m_symbol);
        m_word = new QLabel;
        m_word->setObjectName(QStringLiteral("capsuleWord"));
        m_word->setTextFormat(Qt::PlainText);
        m_word->setFont(BrandFonts::archivo(10, QFont::Bold));
        line->addWidget(m_word);
        // Fixed both ways, the capsule keeps the size its word asks for. A layout with room to
        // spare can't stretch it into a bar.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // An empty symbol hides the symbol view instead of leaving it blank, so the layout drops its
    // width and the spacing of 6 beside it. The event count relies on this: with the word "3" and
    // no symbol, the number sits in the middle of the capsule.
    void setContent(const QString &symbol, const QString &word, const QColor &fill, const QColor &ink)
    {
        m_fill = fill;
        m_symbol->setVisible(!symbol.isEmpty());
        m_symbol->setSymbol(symbol);
        m_symbol->setColor(ink);
        m_word->setText(word);
        QPalette palette = m_word->palette();
        palette.setColor(QPalette::WindowText, ink);
        m_word->setPalette(palette);
        // The child widgets repaint themselves when their text or colour changes, but m_fill is
        // read in paintEvent() alone, so a new fill would not show without this.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half the height as the radius turns both ends into half circles, whatever height the
        // font gives: a capsule 24 high gets a radius of 12.
        const qreal radius = height() / 2.0;
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), radius, radius);
        p.fillPath(capsule, m_fill);
    }

private:
    QColor m_fill;
    SymbolView *m_symbol;
    QLabel *m_word;
};

// One line of the Details card: the label, and the value at the right, cut
// in the middle when it doesn't fit.
// One linked event as a small card: a check, the event's name (when it has
// one), venue and date, and at its end the owner's pencil and remove
// buttons, or the lock of a view-only race day. A contributor's rows end in
// nothing.
class LinkedEventsDelegate : public EventRowControlsDelegate {
public:
    // What a row ends in. The same answer settles what is drawn, how much width the text gets and
    // whether a click can hit a button.
    enum class Trailing { nothing, buttons, lock };
    // Asked afresh at each paint and each hit test, so a change of owner or lock needs no new
    // rows, just a repaint. Left unset, it counts as Trailing::nothing.
    std::function<Trailing(const QString &id)> trailing;

    using EventRowControlsDelegate::EventRowControlsDelegate;

protected:
    // Room for three lines of text, the two gaps between them and the inset above and below. The
    // extra 1 makes up for int() cutting off the fraction: text heights adding up to 33.9 give 16
    // + 33.9 + 4 + 1 = 54.9, so 54, which still covers the 53.9 needed.
    int entryHeight() const override
    {
        return int(2 * kInset + QFontMetricsF(nameFont()).height() + QFontMetricsF(BrandFonts::caption()).height()
                   + QFontMetricsF(detailCaption2()).height() + 2 * kLineGap + 1);
    }

    void paintEntry(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option,
                    const QModelIndex &index) const override
    {
        // A stroke is centred on its path, half of it on either side. Moving the path in by 0.5
        // keeps the hairline of width 1 inside the row's area, where it isn't clipped.
        const QRectF card = area.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(card, 8, 8);
        painter.fillPath(shape, BrandColor::card());
        painter.strokePath(shape, QPen(BrandColor::hairline(), 1));
        // The focus ring is drawn 2 inside the card's edge, and its corners are 2 tighter than the
        // card's 8, so the two outlines run parallel.
        if (option.state & QStyle::State_HasFocus) {
            QPainterPath ring;
            ring.addRoundedRect(card.adjusted(2, 2, -2, -2), 6, 6);
            painter.strokePath(ring, QPen(BrandColor::withOpacity(BrandColor::brandBlue(), 0.6), 2));
        }
        const QRectF content = card.adjusted(kInset, kInset, -kInset, -kInset);
        const qreal middle = content.center().y();
        paintSymbol(painter, u"checkmark.circle.fill", QRectF(content.left(), middle - 6, 12, 12),
                    BrandColor::systemGreen());

        // The right limit of the text, moved in by whatever stands at the row's end. With content
        // ending at 308, the buttons start at 264 and leave 254, a lock leaves 308 - 12 - 10 =
        // 286, and an empty end leaves the full 308.
        qreal right = content.right();
        switch (trailing ? trailing(index.data(YearGroupedModel::IdRole).toString()) : Trailing::nothing) {
        case Trailing::buttons: {
            const auto [edit, remove] = buttons(card);
            paintSymbol(painter, u"pencil.circle", edit, detailFaded(BrandColor::muted(), 0.5));
            paintSymbol(painter, u"xmark.circle", remove, detailFaded(BrandColor::systemRed(), 0.6));
            right = edit.left() - kGap;
            break;
        }
        case Trailing::lock:
            paintSymbol(painter, u"lock.fill", QRectF(content.right() - 12, middle - 6, 12, 12),
                        detailFaded(BrandColor::brandBlue(), 0.45));
            right = content.right() - 12 - kGap;
            break;
        case Trailing::nothing:
            break;
        }

        // The text starts after the check mark, which is 12 wide, and one gap. Both limits must be
        // settled before the lines are drawn, as the width decides where they are cut.
        const qreal left = content.left() + 12 + kGap;
        const qreal width = right - left;
        qreal top = content.top();
        // Draws one line and moves top down by that line's height and the gap, so the order of the
        // calls is the order on the card. The text is cut with the metrics of the font it is drawn
        // in; other metrics would cut too early or overrun the buttons.
        const auto line = [&](const QString &text, const QFont &font, const QColor &color) {
            const QFontMetricsF metrics(font);
            painter.setFont(font);
            painter.setPen(color);
            painter.drawText(QRectF(left, top, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             isolatedText(metrics.elidedText(text, Qt::ElideRight, width)));
            top += metrics.height() + kLineGap;
        };
        // An unnamed event's row carries its venue as the title and no venue.
        const QString venue = index.data(YearGroupedModel::VenueRole).toString();
        // A named event draws three lines: name, venue and date. An unnamed one skips this line
        // and draws two, from the top of a row that keeps the height for three.
        if (!venue.isEmpty())
            line(index.data(Qt::DisplayRole).toString(), nameFont(), BrandColor::ink());
        // With no venue the display text takes this line's place and its smaller, fainter type, so
        // a venue looks the same whether or not a name stands above it.
        line(venue.isEmpty() ? index.data(Qt::DisplayRole).toString() : venue, BrandFonts::caption(),
             detailFaded(BrandColor::muted(), 0.8));
        line(index.data(YearGroupedModel::DetailRole).toString(), detailCaption2(), detailFaded(BrandColor::muted(), 0.5));
    }

    // Asks trailing and buttons() just as the painting does, so a click can count as a button only
    // on a row that has buttons. Change the drawn positions in buttons() and the hit areas follow.
    EventRowControl controlAt(const QRectF &card, const QModelIndex &index, const QPointF &at) const override
    {
        if (!trailing || trailing(index.data(YearGroupedModel::IdRole).toString()) != Trailing::buttons)
            return EventRowControl::none;
        const auto [edit, remove] = buttons(card);
        // A little beyond the drawn circles, so a near miss still counts.
        if (edit.adjusted(-3, -3, 3, 3).contains(at))
            return EventRowControl::edit;
        // The grown areas don't overlap, so the order of the two tests doesn't matter. The circles
        // are 8 apart and each grows by 3, which leaves 2 between them: an edit circle from 264 to
        // 282 counts up to 285, and remove from 290 counts from 287.
        return remove.adjusted(-3, -3, 3, 3).contains(at) ? EventRowControl::remove : EventRowControl::none;
    }

private:
    static constexpr qreal kInset = 8;
    static constexpr qreal kGap = 10;
    static constexpr qreal kLineGap = 2;
    static constexpr qreal kButton = 18;

    static QFont nameFont() { return BrandFonts::archivo(10, QFont::Bold); }

    // Returns the edit area first and the remove area second; callers unpack them in that order.
    // For a card from 0 to 316 the content ends at 308, so remove spans 290 to 308 and edit, moved
    // left by 18 + 8, spans 264 to 282. Both are centred on the card's height.
    static std::pair<QRectF, QRectF> buttons(const QRectF &card)
    {
        const QRectF content = card.adjusted(kInset, kInset, -kInset, -kInset);
        const qreal top = content.center().y() - kButton / 2;
        const QRectF remove(content.right() - kButton, top, kButton, kButton);
        return {remove.translated(-kButton - 8, 0), remove};
    }
};

// Adds the row to the column and hands back its value label, still empty, for showArchive() to
// fill through setFullText(). The label owns no state beyond that, so the caller has to keep the
// pointer.
ElidedLabel *detailRow(QVBoxLayout *column, const QString &label, const QString &objectName)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    line->addWidget(pageText(label, BrandFonts::caption(), detailFaded(BrandColor::muted(), 0.6)));
    auto *value = new ElidedLabel(Qt::ElideMiddle);
    value->setObjectName(objectName);
    value->setFont(BrandFonts::caption());
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText, BrandColor::ink());
    value->setPalette(palette);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch gives the value all the width the caption leaves. That space is what a long
    // e-mail or folder id is cut to fit, while the caption keeps its own width.
    line->addWidget(value, 1);
    column->addLayout(line);
    return value;
}
} // namespace

// The seats controller is built from *m_controller, and members are initialised in the order the
// class declares them, not the order written here. m_controller must therefore stay declared
// before m_seatsController. Both are children of the page and go with it.
ArchiveDetailView::ArchiveDetailView(ArchiveDetailServices services, EventStore &events, const Archive &archive,
                                     QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(new ArchiveDetailController(services, events, archive, this))
    , m_seatsController(new ArchiveSeatsController(
          {services.seats, services.seatRequests, services.telemetry, services.clock}, *m_controller, this))
{
    setObjectName(QStringLiteral("archiveDetail"));
    BrandColor::paintPaper(this);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 16, 8);
    auto *back = detailButton(ArchiveDetailText::back, QStringLiteral("chevron.left"), QStringLiteral("archiveDetailBack"),
                              Qt::transparent, BrandColor::brandBlue(), 8);
    back->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    back->setToolTip(ArchiveDetailText::backHint);
    back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(back, &QPushButton::clicked, this, &ArchiveDetailView::backRequested);
    bar->addWidget(back);
    // Focus given to the page lands on the back button. showEvent() relies on this when it calls
    // setFocus() on the page itself.
    setFocusProxy(back);
    m_title = pageText(QString(), BrandFonts::archivo(15, QFont::Bold), BrandColor::ink());
    m_title->setObjectName(QStringLiteral("archiveDetailTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_title, 1);
    // Balances the back button, so the title sits over the middle.
    bar->addSpacing(back->sizeHint().width());
    page->addLayout(bar);

    // With the vertical bar there at all times, the width left for the cards doesn't change when
    // the content grows past the window. Wrapped text would otherwise be laid out anew whenever
    // the bar came or went.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("archiveDetailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    BrandColor::paintPaper(content);
    auto *centred = new QHBoxLayout(content);
    centred->setContentsMargins(24, 8, 24, 24);
    auto *holder = new QWidget;
    // A layout centres a widget that can't fill its cell. In content 1000 wide the margins leave
    // 952, the holder takes 640 of it, and 156 stays free on either side.
    holder->setMaximumWidth(kDetailPageWidth);
    centred->addWidget(holder);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    // The build functions create the widgets that showArchive() writes to without checking for
    // null, so all of them have to run before the first showArchive() below. Their order here is
    // the order of the cards on the page.
    column->addWidget(buildHeaderCard());
    column->addWidget(buildScanCard());
    column->addWidget(buildGalleryCard());
    m_friendsCard = new ArchiveFriendsCard(services.application);
    connect(m_friendsCard, &ArchiveFriendsCard::tagRequested, this, &ArchiveDetailView::pickFriends);
    connect(m_friendsCard, &ArchiveFriendsCard::untagRequested, m_controller, &ArchiveDetailController::untagFriend);
    column->addWidget(m_friendsCard);
    column->addWidget(buildEventsCard());
    m_inviteCard = new ArchiveInviteCard(services.application);
    column->addWidget(m_inviteCard);
    m_seatsCard = new ArchiveSeatsCard(*m_seatsController);
    column->addWidget(m_seatsCard);
    column->addWidget(buildDetailsCard());
    column->addWidget(buildActions());
    column->addStretch();
    scroll->setWidget(content);
    page->addWidget(scroll, 1);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // This context lets Esc work while the focus is on the page or one of its children, and not
    // while it is elsewhere in the window. That is why showEvent() brings the focus in.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ArchiveDetailView::backRequested);

    connect(m_controller, &ArchiveDetailController::archiveChanged, this, &ArchiveDetailView::showArchive);
    connect(m_controller, &ArchiveDetailController::galleryEnabledChanged, this,
            [this] { m_galleryCard->setVisible(m_controller->galleryEnabled()); });
    // Ownership is read when the signal arrives, not when the connection is made, since the
    // archive may have changed in between.
    connect(m_controller, &ArchiveDetailController::deleteErrorChanged, this, [this] {
        showDeleteError(m_controller->currentArchive().isOwner);
    });
    connect(m_controller, &ArchiveDetailController::closed, this, &ArchiveDetailView::backRequested);
    // The lambda captures this reference by reference, which binds it to the object and not to the
    // local name, so it stays valid after the constructor returns. The same object sends the
    // signal, so it exists whenever the lambda runs.
    ArchiveEventChanges &changes = m_controller->eventChanges();
    connect(&changes, &ArchiveEventChanges::notKeptChanged, this, [this, &changes] {
        m_eventNotKept->setText(changes.notKept().value_or(QString()));
        m_eventNotKept->setVisible(changes.notKept().has_value());
    });
    // Fills the page from the archive the controller already has. Without this call the labels
    // would stay blank until the first archiveChanged.
    showArchive();
}

// Runs each time the page is shown, so it has to tell a first showing from a later one, and a
// showing by the program from one by the window system.
void ArchiveDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page takes the keyboard as it comes on screen, however it was
    // opened, so Esc goes back without a click into it first.
    const QWidget *focused = window()->focusWidget();
    // A spontaneous event comes from the window system, as when a minimised window returns, and
    // leaves the focus alone. So does a showing where a widget inside the page already has it.
    if (!event->spontaneous() && (!focused || !isAncestorOf(focused)))
        setFocus(Qt::OtherFocusReason);
    // exchange() sets the flag and returns its old value: false at the first showing, which starts
    // the controller, and true later, so hiding and showing the page doesn't start it twice.
    if (!std::exchange(m_started, true))
        m_controller->start();
}

QWidget *ArchiveDetailView::buildHeaderCard()
{
    auto *card = new CardFrame(kDetailCardRadius);
    card->setObjectName(QStringLiteral("archiveDetailHeader"));
    QVBoxLayout *column = detailCardColumn(card, 10);
    m_headerSymbol = new SymbolView(QString(), 50, BrandColor::brandBlue());
    m_headerSymbol->setObjectName(QStringLiteral("archiveDetailSymbol"));
    column->addWidget(m_headerSymbol, 0, Qt::AlignHCenter);
    m_name = wrappedPageText(QString(), BrandFonts::archivo(20, QFont::Bold), BrandColor::ink(), Qt::AlignCenter);
    m_name->setObjectName(QStringLiteral("archiveDetailName"));
    column->addWidget(m_name);
    m_ownerLine = wrappedPageText(QString(), BrandFonts::caption(), detailFaded(BrandColor::muted(), 0.7), Qt::AlignCenter);
    m_ownerLine->setObjectName(QStringLiteral("archiveDetailOwnerLine"));
    column->addWidget(m_ownerLine);
    // The building symbol and the festival's name share one holder, so showArchive() can hide the
    // line as a whole and the column closes up with no gap.
    m_festival = new QWidget;
    auto *festival = new QHBoxLayout(m_festival);
    festival->setContentsMargins({});
    festival->setSpacing(6);
    festival->addStretch();
    festival->addWidget(new SymbolView(QStringLiteral("building.2.fill"), 12, BrandColor::brandBlue()));
    m_festivalName = pageText(QString(), BrandFonts::caption(), detailFaded(BrandColor::muted(), 0.8));
    m_festivalName->setObjectName(QStringLiteral("archiveDetailFestival"));
    festival->addWidget(m_festivalName);
    festival->addStretch();
    column->addWidget(m_festival);
    m_badge = new DetailCapsule(Qt::transparent, QMargins(12, 6, 12, 6));
    m_badge->setObjectName(QStringLiteral("archiveDetailBadge"));
    column->addWidget(m_badge, 0, Qt::AlignHCenter);
    return card;
}

QWidget *ArchiveDetailView::buildScanCard()
{
    auto *card = new CardFrame(kDetailCardRadius);
    QVBoxLayout *column = detailCardColumn(card, 8);
    FillButton *scan = detailButton(ArchiveDetailText::scanLabel, QStringLiteral("camera.viewfinder"),
                                    QStringLiteral("archiveDetailScan"), BrandColor::card(), BrandColor::brandBlue(), 12);
    scan->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    // The archive is fetched at the click. Capturing it here would send out the archive as it was
    // when the page was built.
    connect(scan, &QPushButton::clicked, this,
            [this] { Q_EMIT scanRequested(m_controller->currentArchive()); });
    column->addWidget(scan);
    m_scanCaption = centredCaption(QString(), detailFaded(BrandColor::muted(), 0.6));
    m_scanCaption->setObjectName(QStringLiteral("archiveDetailScanCaption"));
    column->addWidget(m_scanCaption);
    return card;
}

QWidget *ArchiveDetailView::buildGalleryCard()
{
    m_galleryCard = new CardFrame(kDetailCardRadius);
    m_galleryCard->setObjectName(QStringLiteral("archiveDetailGallery"));
    QVBoxLayout *column = detailCardColumn(m_galleryCard, 8);
    FillButton *gallery = detailButton(ArchiveDetailText::galleryLabel, QStringLiteral("photo.on.rectangle.angled"),
                                       QStringLiteral("archiveDetailGalleryButton"), BrandColor::card(), kGalleryPurple, 12);
    gallery->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    connect(gallery, &QPushButton::clicked, m_controller, &ArchiveDetailController::openGallery);
    column->addWidget(gallery);
    column->addWidget(centredCaption(ArchiveDetailText::galleryCaption, detailFaded(BrandColor::muted(), 0.6)));
    // Hidden until galleryEnabledChanged arrives with galleryEnabled() true. showArchive() doesn't
    // touch this card, so that signal is its one way onto the page.
    m_galleryCard->hide();
    return m_galleryCard;
}

// The list and the empty notice both sit in the card, and showEvents() shows one or the other. The
// buttons below depend on ownership, which showArchive() applies.
QWidget *ArchiveDetailView::buildEventsCard()
{
    auto *card = new CardFrame(kDetailCardRadius);
    card->setObjectName(QStringLiteral("archiveDetailEvents"));
    QVBoxLayout *column = detailCardColumn(card, 12);
    auto *header = new QHBoxLayout;
    header->addWidget(detailHeading(ArchiveDetailText::linkedEvents, QStringLiteral("calendar.badge.clock")));
    header->addStretch();
    m_eventCount = new DetailCapsule(Qt::transparent, QMargins(8, 3, 8, 3));
    m_eventCount->setObjectName(QStringLiteral("archiveDetailEventCount"));
    header->addWidget(m_eventCount);
    m_addEvent = detailButton(ArchiveDetailText::addEvent, QStringLiteral("plus.circle.fill"),
                              QStringLiteral("archiveDetailAddEvent"), Qt::transparent, BrandColor::brandBlue(), 8);
    m_addEvent->setFont(BrandFonts::archivo(11, QFont::Bold));
    m_addEvent->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The callback is called without a check because showArchive() shows this button only when
    // addEvent is set. The import button below follows the same rule with importTourHistory, so
    // anything else that makes them visible must test the callback first.
    connect(m_addEvent, &QPushButton::clicked, this, [this] {
        m_services.addEvent(window(), m_controller->currentArchive().id);
    });
    header->addWidget(m_addEvent);
    column->addLayout(header);

    m_events = new YearGroupedList;
    m_events->setObjectName(QStringLiteral("archiveDetailEventList"));
    m_events->setAnimated(false);
    m_events->setCountNoun(QStringLiteral("event"));
    // The list is as tall as its rows: the page is the one scroller.
    m_events->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_events->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QPalette white = m_events->palette();
    white.setColor(QPalette::Base, BrandColor::card());
    white.setColor(QPalette::Window, BrandColor::card());
    m_events->setPalette(white);
    // Opening or closing a year changes the height of the rows. The list's own scroll bar is off,
    // so without a new fixed height the added rows would be cut off, or closed ones would leave a
    // blank space.
    const auto fit = [this] { m_events->setFixedHeight(m_events->contentHeight() + 2); };
    connect(m_events, &QTreeView::expanded, this, fit);
    connect(m_events, &QTreeView::collapsed, this, fit);
    column->addWidget(m_events);

    m_noEvents = new QWidget;
    m_noEvents->setObjectName(QStringLiteral("archiveDetailNoEvents"));
    auto *empty = new QVBoxLayout(m_noEvents);
    empty->setContentsMargins(0, 8, 0, 8);
    empty->setSpacing(8);
    empty->addWidget(wrappedPageText(ArchiveDetailText::noEvents, BrandFonts::caption(),
                                     detailFaded(BrandColor::muted(), 0.6), Qt::AlignCenter));
    empty->addWidget(centredCaption(ArchiveDetailText::noEventsHint, detailFaded(BrandColor::muted(), 0.45)));
    column->addWidget(m_noEvents);

    // Stays hidden until ArchiveEventChanges reports something through notKeptChanged; the
    // constructor's connection sets the text and shows or hides the label.
    m_eventNotKept = wrappedPageText(QString(), BrandFonts::archivo(10, QFont::Bold), BrandColor::brandRed(), Qt::AlignCenter);
    m_eventNotKept->setObjectName(QStringLiteral("archiveDetailEventNotKept"));
    m_eventNotKept->hide();
    column->addWidget(m_eventNotKept);
    auto *delegate = new LinkedEventsDelegate(m_events);
    delegate->trailing = [this](const QString &id) {
        using Trailing = LinkedEventsDelegate::Trailing;
        // The delegate knows rows by id text, and the map leads back to the event whose lock is to
        // be checked. An id without an entry gets nothing at its end, and neither does a row seen
        // by someone who isn't the owner.
        const auto shown = m_rowsByEvent.constFind(QUuid::fromString(id));
        if (shown == m_rowsByEvent.cend() || !m_controller->currentArchive().isOwner)
            return Trailing::nothing;
        return m_controller->eventChanges().isLocked(shown->first) ? Trailing::lock : Trailing::buttons;
    };
    m_events->setYearDelegate(delegate);
    // An owner's remove button asks first; the pencil, the rest of the row
    // and Return edit it. A locked race day takes neither.
    connect(m_events, &YearGroupedList::entryActivated, this, [this, delegate](const QString &id) {
        const EventRowControl control = delegate->takeClickedControl();
        const auto shown = m_rowsByEvent.constFind(QUuid::fromString(id));
        // The conditions under which trailing shows no buttons, tested again because a row can
        // also be activated without them, by a click elsewhere on it or by Return. The two tests
        // have to change together.
        if (shown == m_rowsByEvent.cend() || !m_controller->currentArchive().isOwner
            || m_controller->eventChanges().isLocked(shown->first))
            return;
        if (control == EventRowControl::remove)
            askToRemoveEvent(shown->first);
        else
            editEvent(shown->first);
    });
    // Created without a label: showArchive() picks the wording by whether the archive has events
    // yet.
    m_manageEvents = detailButton(QString(), QStringLiteral("plus.circle.fill"), QStringLiteral("archiveDetailManageEvents"),
                                  detailFaded(BrandColor::brandBlue(), 0.12), BrandColor::brandBlue(), 10);
    m_manageEvents->setFont(BrandFonts::archivo(11, QFont::Medium));
    connect(m_manageEvents, &QPushButton::clicked, this, [this] { openManageEvents(); });
    column->addWidget(m_manageEvents);

    m_importTour = detailButton(ArchiveDetailText::importTourHistory, QStringLiteral("calendar.badge.plus"),
                                QStringLiteral("archiveDetailImportTour"), detailFaded(BrandColor::brandBlue(), 0.12),
                                BrandColor::brandBlue(), 10);
    m_importTour->setFont(BrandFonts::archivo(11, QFont::Medium));
    // The import goes into the archive as the page shows it now.
    connect(m_importTour, &QPushButton::clicked, this,
            [this] { m_services.importTourHistory(window(), m_controller->currentArchive()); });
    column->addWidget(m_importTour);

    m_drive = detailButton(ArchiveDetailText::viewInDrive, QStringLiteral("arrow.up.right.square"),
                           QStringLiteral("archiveDetailDrive"), detailFaded(BrandColor::ink(), 0.15), BrandColor::ink(), 10);
    m_drive->setFont(BrandFonts::archivo(11, QFont::Medium));
    connect(m_drive, &QPushButton::clicked, m_controller, &ArchiveDetailController::openDriveFolder);
    column->addWidget(m_drive);
    return card;
}

QWidget *ArchiveDetailView::buildDetailsCard()
{
    auto *card = new CardFrame(kDetailCardRadius);
    card->setObjectName(QStringLiteral("archiveDetailDetails"));
    QVBoxLayout *column = detailCardColumn(card, 8);
    column->addWidget(detailHeading(ArchiveDetailText::details, QStringLiteral("info.circle")));
    m_ownerValue = detailRow(column, ArchiveDetailText::ownerLabel, QStringLiteral("archiveDetailOwner"));
    m_folderValue = detailRow(column, ArchiveDetailText::driveFolderLabel, QStringLiteral("archiveDetailFolder"));
    m_permissionValue =
        detailRow(column, ArchiveDetailText::contributorsCanLabel, QStringLiteral("archiveDetailPermission"));
    return card;
}

// Holds the actions of both roles. showArchive() shows the owner Delete, and anyone else Leave and
// Report, so the two sets are never visible together.
QWidget *ArchiveDetailView::buildActions()
{
    auto *actions = new QWidget;
    auto *column = new QVBoxLayout(actions);
    column->setContentsMargins({});
    column->setSpacing(12);
    const QColor red = BrandColor::systemRed();
    m_delete = detailButton(ArchiveDetailText::deleteArchive, QStringLiteral("trash"), QStringLiteral("archiveDetailDelete"),
                            detailFaded(red, 0.2), red, 12);
    // Deleting goes through the confirmation first, while Leave below is connected straight to the
    // controller.
    connect(m_delete, &QPushButton::clicked, this, &ArchiveDetailView::askToDelete);
    column->addWidget(m_delete);
    m_deleteError = wrappedPageText(QString(), BrandFonts::archivo(10, QFont::Bold), BrandColor::brandRed(), Qt::AlignCenter);
    m_deleteError->setObjectName(QStringLiteral("archiveDetailDeleteError"));
    m_deleteError->hide();
    column->addWidget(m_deleteError);
    m_leave = detailButton(ArchiveDetailText::leaveArchive, QStringLiteral("rectangle.portrait.and.arrow.right"),
                           QStringLiteral("archiveDetailLeave"), detailFaded(red, 0.2), red, 12);
    connect(m_leave, &QPushButton::clicked, m_controller, &ArchiveDetailController::leaveArchive);
    column->addWidget(m_leave);
    FillButton *report = detailButton(ArchiveDetailText::reportArchive, QStringLiteral("flag"),
                                      QStringLiteral("archiveDetailReport"), Qt::transparent, BrandColor::muted(), 8);
    report->setFont(BrandFonts::subheadline());
    connect(report, &QPushButton::clicked, this, &ArchiveDetailView::report);
    m_report = report;
    column->addWidget(report);
    return actions;
}

// Writes the whole page anew and keeps nothing from the last call, so it can run at any time after
// construction. A widget that depends on the archive or its owner has to be set for both cases
// here, or it would keep its old state when the role changes.
void ArchiveDetailView::showArchive()
{
    // A copy, so all the cards are filled from one state of the archive.
    const Archive archive = m_controller->currentArchive();
    const bool owner = archive.isOwner;
    m_title->setText(archive.name);
    m_headerSymbol->setSymbol(ArchiveDetailText::headerSymbol(owner));
    m_name->setText(archive.name);
    m_ownerLine->setText(ArchiveDetailText::ownerLine(archive));
    const std::optional<QString> festival = ArchiveDetailText::festivalLine(archive);
    m_festivalName->setText(festival.value_or(QString()));
    m_festival->setVisible(festival.has_value());
    const QColor roleColor = owner ? BrandColor::systemYellow() : BrandColor::systemGreen();
    // DetailCapsule is private to this source file, so the member has a more general type and
    // needs the cast. It holds because buildHeaderCard() puts nothing but a DetailCapsule there;
    // the same goes for m_eventCount in showEvents().
    static_cast<DetailCapsule *>(m_badge)->setContent(ArchiveDetailText::roleSymbol(owner), ArchiveDetailText::roleBadge(owner),
                                                detailFaded(roleColor, 0.25),
                                                owner ? BrandColor::brandBlue() : BrandColor::systemGreen());
    m_scanCaption->setText(ArchiveDetailText::scanCaption(archive.archiveEvents.size()));
    m_friendsCard->showArchive(archive);
    showEvents(archive);
    m_drive->setVisible(owner);
    m_manageEvents->setVisible(owner);
    m_manageEvents->setText(ManageEventsText::manageEventsLabel(!archive.archiveEvents.isEmpty()));
    // Tests two things: the archive is the user's own, and the host supplied the callback. A
    // missing callback removes the button instead of leaving one that can't work.
    m_importTour->setVisible(owner && m_services.importTourHistory);
    m_inviteCard->showArchive(archive);
    m_inviteCard->setVisible(owner);
    m_seatsCard->setCanRequest(ArchiveCardsText::canRequestSeats(archive));
    m_seatsCard->setVisible(owner);
    m_addEvent->setVisible(owner && m_services.addEvent);
    m_ownerValue->setFullText(archive.ownerEmail);
    m_folderValue->setFullText(archive.driveFolderId);
    m_permissionValue->setFullText(ArchiveDetailText::contributorsCan(archive.contributorPermission));
    m_delete->setVisible(owner);
    // An error can already be standing when ownership changes, so its visibility is worked out
    // again together with the Delete button's.
    showDeleteError(owner);
    m_leave->setVisible(!owner);
    m_report->setVisible(!owner);
}

// The count, the list and the empty notice are set at each call, but the rows are rebuilt only
// when the events differ from those last shown.
void ArchiveDetailView::showEvents(const Archive &archive)
{
    const bool any = !archive.archiveEvents.isEmpty();
    m_eventCount->setVisible(any);
    static_cast<DetailCapsule *>(m_eventCount)
        ->setContent(QString(), QString::number(archive.archiveEvents.size()),
                     detailFaded(BrandColor::systemGreen(), 0.3), BrandColor::systemGreen());
    m_events->setVisible(any);
    m_noEvents->setVisible(!any);
    // Most of an archive can change without its events doing so, and setting the rows again would
    // then be wasted work. m_shownEvents starts empty, so a first archive without events returns
    // here too, with its list hidden above.
    if (archive.archiveEvents == m_shownEvents)
        return;
    m_shownEvents = archive.archiveEvents;
    QHash<QUuid, std::pair<ArchiveEvent, YearListRow>> rowsByEvent;
    rowsByEvent.reserve(archive.archiveEvents.size());
    QList<YearListRow> rows;
    rows.reserve(archive.archiveEvents.size());
    for (const ArchiveEvent &event : archive.archiveEvents) {
        // A row is used again when the id is known and the whole event is equal; otherwise
        // eventRow() makes a new one. If one of three events is renamed, two rows are copied from
        // the old map and one is made.
        const auto kept = m_rowsByEvent.constFind(event.id);
        const YearListRow row = kept != m_rowsByEvent.cend() && kept->first == event ? kept->second
                                                                                      : ArchiveDetailText::eventRow(event);
        // insert() replaces an entry with the same id. Should two events share one, both get a row
        // in the list, but the map keeps the later event and a click on either row acts on that.
        rowsByEvent.insert(event.id, {event, row});
        rows.append(row);
    }
    // The old map was needed up to here for the rows kept from it. The new one must be in place
    // before setRows(), because the delegate looks the ids up in it: with the old map, a newly
    // linked event would be drawn without buttons.
    m_rowsByEvent = std::move(rowsByEvent);
    m_events->setRows(std::move(rows));
    // The expanded and collapsed signals cover years being opened and closed; a new set of rows
    // needs its height set here.
    m_events->setFixedHeight(m_events->contentHeight() + 2);
}

// The error stands under the Delete button and is shown to an owner alone. Without an error the
// text is emptied as well as hidden, so an old message can't come back.
void ArchiveDetailView::showDeleteError(bool owner)
{
    const std::optional<QString> error = m_controller->deleteError();
    m_deleteError->setText(error.value_or(QString()));
    m_deleteError->setVisible(owner && error.has_value());
}

// open() returns at once and the alert removes itself when closed, so nothing here waits for an
// answer. Deletion begins from the confirm button's own click, and dismissing the alert in any
// other way leaves the archive alone.
void ArchiveDetailView::askToDelete()
{
    auto *alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("archiveDeleteAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::NoIcon);
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowTitle(ArchiveDetailText::deleteQuestion);
    // One plain-text label: the archive's name is the owner's own text.
    alert->setText(ArchiveDetailText::deleteQuestion + QStringLiteral("\n\n")
                   + ArchiveDetailText::deleteMessage(m_controller->currentArchive().name));
    QPushButton *confirm = alert->addButton(ArchiveDetailText::deleteConfirm, QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("archiveDeleteConfirm"));
    QPushButton *cancel = alert->addButton(ArchiveDetailText::cancel, QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("archiveDeleteCancel"));
    // Return presses the default button, so when the alert opens that key cancels and doesn't
    // delete.
    alert->setDefaultButton(cancel);
    connect(confirm, &QPushButton::clicked, m_controller, &ArchiveDetailController::confirmDelete);
    alert->open();
}

void ArchiveDetailView::report()
{
    LVReportSheet::present(this, m_services.safety, m_controller->reportTarget());
}

// The editor stays open after this function returns, and the page may be gone by the time it
// saves. The QPointer turns null when the ArchiveEventChanges object is destroyed, and the edit is
// then dropped instead of reaching a dead object.
void ArchiveDetailView::editEvent(const ArchiveEvent &event)
{
    const QPointer<ArchiveEventChanges> changes(&m_controller->eventChanges());
    ArchiveEventEditView::present(this, event, [changes](const ArchiveEvent &edited) {
        if (changes)
            changes->saveEditedEvent(edited);
    });
}

void ArchiveDetailView::askToRemoveEvent(const ArchiveEvent &event)
{
    const QPointer<ArchiveEventChanges> changes(&m_controller->eventChanges());
    // The event is captured by value. The reference passed in points into m_rowsByEvent, which
    // showEvents() replaces when the events change, and that can happen while the alert is still
    // open.
    openRemoveEventAlert(this, ManageEventsText::detailRemoveMessage(event), [changes, event] {
        if (changes)
            changes->removeEvent(event);
    });
}

// The sheet gets a copy of the archive as it is now. Its request to add an event carries the
// archive's id by value and opens the editor on the sheet's window, not the page's, so the editor
// comes up in front. The returned pointer isn't owned by the page.
ArchiveEventsView *ArchiveDetailView::openManageEvents()
{
    ArchiveEventChanges &changes = m_controller->eventChanges();
    const Archive archive = m_controller->currentArchive();
    ArchiveEventsView *sheet =
        ArchiveEventsView::present(this, m_services.archives, changes.events(), m_services.account, archive);
    // The sheet's "Add an Event" opens the editor over it when the host has one.
    if (m_services.addEvent)
        connect(sheet, &ArchiveEventsView::addEventRequested, this,
                [this, sheet, id = archive.id] { m_services.addEvent(sheet->window(), id); });
    return sheet;
}

// Opens the picker with the user's friends and those already tagged in the archive. Nothing
// changes until the picker hands back a choice, which goes to the controller; untagging takes a
// separate path from the friends card.
void ArchiveDetailView::pickFriends()
{
    const FriendPickerServices picker{m_services.usernames, m_services.config, m_services.application};
    FriendPickerSheet::present(this, picker, m_services.friends.friends(),
                               ArchiveCardsText::taggedFriends(m_controller->currentArchive()),
                               [controller = QPointer(m_controller)](const QList<FriendRecord> &chosen) {
                                   // The choice can arrive after the page and its controller are
                                   // gone; the guarded pointer is null then, and the choice is
                                   // dropped.
                                   if (controller)
                                       controller->addTaggedFriends(chosen);
                               });
}
