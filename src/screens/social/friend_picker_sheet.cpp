/*
 * Lays out the friend picker and connects it to the controller. Clicks, the Space key and typed
 * text go into the controller, whose signals come back through showState, where the visible parts
 * and the done button are decided. An event filter on the search field and the list carries the
 * keyboard between them. Finishing emits the chosen friends and then a close request, which
 * present connects to the caller's callback and the frame. The invitation opens its own share
 * sheet and leaves the choices alone.
 */
#include "screens/social/friend_picker_sheet.h"

#include "account/friends_service.h"
#include "account/username_service.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "kit/text_share_sheet.h"
#include "kit/field_card.h"
#include "screens/social/friend_filter_model.h"
#include "screens/social/friend_list_model.h"
#include "screens/social/friend_picker_controller.h"
#include "screens/social/friend_picker_text.h"
#include "screens/social/friend_row_delegate.h"
#include "kit/sheet_parts.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kPickerWidth = 620;
constexpr int kPickerItemGap = 8;

QColor mutedAt(qreal opacity)
{
    return BrandColor::withOpacity(BrandColor::muted(), opacity);
}

// The magnifying glass inside the search field, crisp at 1x and 2x.
QIcon searchIcon()
{
    // 32 device pixels at ratio 2 make a 16-point image, so the 12-point symbol drawn from 2 to 14
    // has a 2-point border.
    QPixmap glass(32, 32);
    glass.setDevicePixelRatio(2);
    glass.fill(Qt::transparent);
    QPainter painter(&glass);
    paintSymbol(painter, u"magnifyingglass", QRectF(2, 2, 12, 12), mutedAt(0.7));
    return QIcon(glass);
}

// A 1-point line in ink at 20 %.
QWidget *divider()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // A plain child widget doesn't fill its own background by default, so without this the palette
    // colour wouldn't show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, BrandColor::withOpacity(BrandColor::ink(), 0.2));
    line->setPalette(palette);
    return line;
}
} // namespace

// The services struct holds references, so the objects behind them must outlive the sheet, which
// uses them whenever the invitation is opened.
FriendPickerSheet::FriendPickerSheet(FriendPickerServices services, const QList<FriendRecord> &friends,
                                     const QList<TaggedFriend> &alreadyTagged, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(new FriendPickerController(friends, alreadyTagged, this))
{
    setObjectName(QStringLiteral("friendPicker"));
    BrandColor::paintPaper(this);

    auto *cancel = SheetParts::barButton(FriendPickerText::cancel, QStringLiteral("pickerCancel"));
    m_done = SheetParts::barButton(FriendPickerText::done, QStringLiteral("pickerDone"));
    m_done->setFont(BrandFonts::archivo(14, QFont::DemiBold));
    SheetParts::fitText(m_done);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 20);
    page->setSpacing(0);
    page->addLayout(SheetParts::topBar(cancel, FriendPickerText::title, m_done));
    page->addSpacing(16);
    QWidget *body = SheetParts::centredColumn(this, kPickerWidth);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(kPickerItemGap);

    m_searchCard = new FieldCard(10, 10);
    m_search = SheetParts::plainField(FriendPickerText::searchPlaceholder, QStringLiteral("pickerSearch"));
    m_search->setFont(BrandFonts::body());
    m_search->addAction(searchIcon(), QLineEdit::LeadingPosition);
    m_searchCard->layout()->addWidget(m_search);
    column->addWidget(m_searchCard);

    m_caption = pageText(FriendPickerText::caption, BrandFonts::caption(), mutedAt(0.5));
    column->addWidget(m_caption);
    m_noMatches = pageText(FriendPickerText::noMatches, BrandFonts::body(), mutedAt(0.6));
    m_noMatches->setObjectName(QStringLiteral("pickerNoMatches"));
    column->addWidget(m_noMatches);

    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("pickerList"));
    m_list->setAccessibleName(FriendPickerText::title);
    // The view sits on the filtered model, so its row numbers differ from the full list's once a
    // query hides rows. The handlers therefore pass on the friend's id and not the row.
    m_list->setModel(&m_controller->shown());
    m_list->setItemDelegate(new FriendRowDelegate(m_list));
    // Every row is one height, so the list lays out 2,000 rows without measuring each.
    m_list->setUniformItemSizes(true);
    // Being chosen is a role of the model, not a selection of the view. The current index still
    // works and marks the row that Space toggles.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the view fills itself, so the page's paper shows behind the rows.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->setAutoFillBackground(false);
    column->addWidget(m_list, 1);

    m_empty = buildEmptyState();
    column->addWidget(m_empty);
    // While the list shows, its stretch factor takes the free height. When it is hidden this
    // spacer takes it instead and keeps the invitation at the bottom.
    column->addStretch();

    // The layout's own gap of 8 counts once between the neighbouring widgets, so the 4 added here
    // make 12.
    column->addSpacing(12 - kPickerItemGap);
    column->addWidget(divider());
    column->addSpacing(12 - kPickerItemGap);
    column->addWidget(buildInvitation());

    setTabOrder(m_search, m_list);
    // The invitation button is a local of buildInvitation and is found again by its object name.
    // It must already sit under this sheet, and renaming it there would break the tab order and
    // the focus proxy.
    setTabOrder(m_list, findChild<QWidget *>(QStringLiteral("pickerInvite")));
    setTabOrder(findChild<QWidget *>(QStringLiteral("pickerInvite")), cancel);
    setTabOrder(cancel, m_done);
    // Without friends the search field is hidden and can't take focus, so the invitation button
    // stands in.
    setFocusProxy(m_controller->hasFriends() ? static_cast<QWidget *>(m_search)
                                             : findChild<QWidget *>(QStringLiteral("pickerInvite")));

    m_search->installEventFilter(this);
    m_list->installEventFilter(this);
    // Cancel goes straight to the close request, so friendsChosen isn't emitted and the choices
    // are dropped.
    connect(cancel, &QPushButton::clicked, this, &FriendPickerSheet::closeRequested);
    connect(m_done, &QPushButton::clicked, this, &FriendPickerSheet::finish);
    connect(m_search, &QLineEdit::textChanged, m_controller, &FriendPickerController::setQuery);
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { m_controller->toggle(index.data(FriendListModel::UidRole).toString()); });
    connect(m_controller, &FriendPickerController::chosenChanged, this, &FriendPickerSheet::showState);
    connect(m_controller, &FriendPickerController::queryChanged, this, &FriendPickerSheet::showState);
    // No signal has fired yet, so the first state is set by hand. It has to come after the
    // building, as it touches the widgets made above.
    showState();
}

QWidget *FriendPickerSheet::buildEmptyState()
{
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("pickerEmpty"));
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(0, 40 - kPickerItemGap, 0, 0);
    column->setSpacing(12);
    column->addWidget(new SymbolView(QStringLiteral("person.2.slash"), 44, mutedAt(0.3)), 0, Qt::AlignHCenter);
    column->addWidget(
        wrappedPageText(FriendPickerText::emptyHeadline, BrandFonts::headline(), mutedAt(0.5), Qt::AlignCenter));
    column->addWidget(
        wrappedPageText(FriendPickerText::emptyCaption, BrandFonts::caption(), mutedAt(0.35), Qt::AlignCenter));
    return empty;
}

// Stays visible in each state, since showState doesn't touch it; with no friends it is what the
// user can still act on.
QWidget *FriendPickerSheet::buildInvitation()
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins({});
    column->setSpacing(kPickerItemGap);
    column->addWidget(pageText(FriendPickerText::inviteCaption, BrandFonts::caption(), mutedAt(0.5)));
    auto *invite = new FillButton(FriendPickerText::inviteButton);
    invite->setObjectName(QStringLiteral("pickerInvite"));
    invite->setFont(BrandFonts::archivo(BrandFonts::subheadline().pixelSize(), QFont::DemiBold));
    invite->setColors(BrandColor::withOpacity(BrandColor::systemYellow(), 0.15), BrandColor::brandBlue());
    invite->setCornerRadius(10);
    invite->setLeadingSymbol(QStringLiteral("message.fill"));
    column->addWidget(invite);
    connect(invite, &QPushButton::clicked, this, &FriendPickerSheet::openInvitation);
    return block;
}

// Shows exactly one of the list, the no-matches line and the empty state. No friends gives the
// empty state, friends without a match the line, and at least one match the list with its caption.
void FriendPickerSheet::showState()
{
    const bool hasFriends = m_controller->hasFriends();
    const bool hasMatches = m_controller->hasMatches();
    m_searchCard->setVisible(hasFriends);
    m_caption->setVisible(hasMatches);
    // An empty friend list has no matches either, so without the first test this line would appear
    // together with the empty state.
    m_noMatches->setVisible(hasFriends && !hasMatches);
    m_list->setVisible(hasMatches);
    m_empty->setVisible(!hasFriends);
    const bool canFinish = m_controller->canFinish();
    m_done->setEnabled(canFinish);
    // Yellow words don't read on the cream page: the yellow fills the button
    // under ink words instead.
    m_done->setColors(canFinish ? BrandColor::systemYellow() : Qt::transparent,
                      canFinish ? BrandColor::ink() : mutedAt(0.4));
}

// Sees the keys of the search field and the list before they do. Returning true keeps a key from
// the widget; the order of the tests matters, as the last one takes whatever printable text is
// left.
bool FriendPickerSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Keys on the number pad carry KeypadModifier, so it is masked out and Enter there counts as
    // plain. Shift+Return doesn't.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // The key is consumed even with nothing chosen, when finish returns without effect.
        finish();
        return true;
    }
    if (watched == m_search && plain && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        moveIntoList(key->key());
        return true;
    }
    // Comes before the typing rule below, because a space is printable and would otherwise end up
    // in the search field.
    if (watched == m_list && plain && key->key() == Qt::Key_Space) {
        toggleCurrent();
        return true;
    }
    // Typing in the list goes on in the search field.
    if (watched == m_list && !key->text().isEmpty() && key->text().at(0).isPrint() && m_search->isVisible()) {
        m_search->setFocus(Qt::OtherFocusReason);
        // The same event is handed over directly, so the letter that moved the focus isn't lost.
        // Calling event() this way doesn't run the event filter again.
        m_search->event(event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FriendPickerSheet::moveIntoList(int key)
{
    // The list is hidden when nothing matches, and focus then stays in the search field.
    if (!m_list->isVisible())
        return;
    m_list->setFocus(Qt::TabFocusReason);
    // A current row from an earlier visit is kept, so the user goes on from there.
    if (m_list->currentIndex().isValid())
        return;
    const QAbstractItemModel *shown = m_list->model();
    // The first row that can be chosen (from the end for the up arrow).
    const int count = shown->rowCount();
    for (int step = 0; step < count; ++step) {
        // With 5 rows the up arrow tries 4, 3, 2 and so on, the down arrow 0, 1, 2. If all the
        // rows shown are tagged, the list has focus but no current row.
        const QModelIndex index = shown->index(key == Qt::Key_Up ? count - 1 - step : step, 0);
        if (index.flags().testFlag(Qt::ItemIsEnabled)) {
            m_list->setCurrentIndex(index);
            return;
        }
    }
}

void FriendPickerSheet::toggleCurrent()
{
    const QModelIndex current = m_list->currentIndex();
    // A tagged row may be current after all; the controller ignores its id.
    if (current.isValid())
        m_controller->toggle(current.data(FriendListModel::UidRole).toString());
}

void FriendPickerSheet::finish()
{
    // Return reaches this through the event filter, past the disabled button, so the check is
    // needed here too.
    if (!m_controller->canFinish())
        return;
    // The choices go out before the close request, so the receiver has them before the frame is
    // rejected.
    Q_EMIT friendsChosen(m_controller->chosenFriends());
    Q_EMIT closeRequested();
}

void FriendPickerSheet::openInvitation()
{
    const QString text = friendInviteText(m_services.usernames.currentUsername(), m_services.config);
    auto *share = new TextShareSheet(text, m_services.application, window());
    share->setObjectName(QStringLiteral("pickerInviteSheet"));
    // open() returns at once, so the share sheet must live on the heap, and this attribute deletes
    // it when it closes.
    share->setAttribute(Qt::WA_DeleteOnClose);
    share->open();
}

// The caller learns the choice through onSelect alone. Done and cancel both end in reject, so the
// dialog's result code doesn't tell them apart, and onSelect isn't called on cancel.
LVSheetFrame *FriendPickerSheet::present(QWidget *parent, FriendPickerServices services, const QList<FriendRecord> &friends,
                                         const QList<TaggedFriend> &alreadyTagged,
                                         std::function<void(const QList<FriendRecord> &)> onSelect)
{
    auto *content = new FriendPickerSheet(services, friends, alreadyTagged);
    LVSheetFrame *sheet =
        LVSheetFrame::present(parent, content, FriendPickerText::title, LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("friendPickerFrame"));
    // The content's focus proxy passes this on to the search field, or to the invitation button
    // when there are no friends.
    content->setFocus(Qt::OtherFocusReason);
    connect(content, &FriendPickerSheet::friendsChosen, sheet,
            [onSelect = std::move(onSelect)](const QList<FriendRecord> &chosen) {
                // An empty std::function throws when called, so a caller may leave the callback
                // out.
                if (onSelect)
                    onSelect(chosen);
            });
    connect(content, &FriendPickerSheet::closeRequested, sheet, &QDialog::reject);
    return sheet;
}
