/*
 * Builds the notices page and keeps it in step with the ledger and the controller. Clicks, keys
 * and buttons start coroutines through startNoticeFlow, which return nothing to the view; it
 * learns of changes from the signals connected in the constructor. Those lead to showEntries,
 * which works the whole page out again from current state, and to showPrompts, which turns
 * whatever the controller has pending into a signal or a message box. The dialogs' answers go back
 * to the controller, which holds the pending tag, message and invitation.
 */
#include "screens/social/notifications_view.h"

#include "account/notification_ledger.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "screens/social/notification_list_model.h"
#include "screens/social/notification_row_delegate.h"
#include "screens/social/notifications_text.h"
#include "kit/sheet_parts.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Starts a flow without waiting for it. The callback is empty because a flow's outcome shows
// through signals; QCoro drops the callback if the context object is destroyed first.
void startNoticeFlow(QObject *context, QCoro::Task<> &&task)
{
    QCoro::connect(std::move(task), context, [] {});
}

// Plain text keeps markup characters literal. The opacity thins the muted colour only, through the
// label's own palette, so no other widget is touched.
QLabel *noticeLabel(const QString &text, const QFont &font, qreal opacity)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, BrandColor::withOpacity(BrandColor::muted(), opacity));
    label->setPalette(palette);
    return label;
}

// A centred headline and caption standing for the list: empty, loading or failed.
QWidget *noticePage(const QString &objectName, const QString &headline, const QString &caption)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    auto *column = new QVBoxLayout(page);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(noticeLabel(headline, BrandFonts::headline(), 0.5));
    QLabel *second = noticeLabel(caption, BrandFonts::caption(), 0.35);
    second->setVisible(!caption.isEmpty());
    column->addWidget(second);
    column->addStretch(1);
    return page;
}
} // namespace

NotificationsView::NotificationsView(NotificationsController::Services services, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_controller(new NotificationsController(services, this))
    , m_model(new NotificationListModel(this))
{
    setObjectName(QStringLiteral("notificationsView"));
    BrandColor::paintPaper(this);

    m_markRead = SheetParts::barButton(NotificationsText::markRead, QStringLiteral("markRead"));
    m_markRead->setColors(Qt::transparent, BrandColor::brandBlue());
    auto *done = SheetParts::barButton(NotificationsText::done, QStringLiteral("notificationsDone"));
    done->setColors(Qt::transparent, BrandColor::ink());
    connect(done, &FillButton::clicked, this, &NotificationsView::closeRequested);
    // This one goes straight to the ledger, not through the controller, which is why the view also
    // listens to the ledger's own signals below.
    connect(m_markRead, &FillButton::clicked, this,
            [this] { startNoticeFlow(this, m_controller->ledger().markNonActionableRead()); });
    // The shortcut takes effect only once the action is added to a widget, hence addAction below.
    auto *close = new QAction(this);
    close->setShortcut(Qt::Key_Escape);
    connect(close, &QAction::triggered, this, &NotificationsView::closeRequested);
    addAction(close);

    m_empty = noticePage(QStringLiteral("noticesEmpty"), NotificationsText::emptyHeadline,
                         NotificationsText::emptyCaption);
    m_loading = noticePage(QStringLiteral("noticesLoading"), NotificationsText::loading, QString());
    m_failed = noticePage(QStringLiteral("noticesFailed"), NotificationsText::readFailedHeadline,
                          NotificationsText::readFailedCaption);
    auto *again = SheetParts::barButton(NotificationsText::tryAgain, QStringLiteral("noticesTryAgain"));
    again->setColors(Qt::transparent, BrandColor::brandBlue());
    // noticePage fills its column as stretch 0, headline 1, caption 2, stretch 3, so inserting at
    // 3 puts the button under the caption and above the closing stretch. The cast relies on that
    // column being a QVBoxLayout, and both must follow any change there.
    static_cast<QVBoxLayout *>(m_failed->layout())->insertWidget(3, again, 0, Qt::AlignHCenter);
    connect(again, &FillButton::clicked, this, [this] { startNoticeFlow(this, m_controller->refresh()); });
    m_stale = noticeLabel(NotificationsText::staleLine, BrandFonts::caption(), 1.0);
    m_stale->setObjectName(QStringLiteral("noticesStale"));
    // noticeLabel has already set the muted colour; this replaces it with red for the warning.
    QPalette stalePalette = m_stale->palette();
    stalePalette.setColor(QPalette::WindowText, BrandColor::brandRed());
    m_stale->setPalette(stalePalette);

    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("noticeList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new NotificationRowDelegate(*m_model, clock, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are laid out 200 at a time with event handling in between, so a long list doesn't hold
    // up the window: 450 notices take batches of 200, 200 and 50.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(200);
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, BrandColor::paper());
    m_list->setPalette(palette);
    // Return arrives as activated. Whether a single click does too depends on the style, which is
    // asked anew at each click below.
    connect(m_list, &QListView::activated, this, &NotificationsView::activate);
    // Where a single click already activates, its click must not answer the notice twice.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (!m_list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, m_list))
            activate(index);
    });

    m_pages = new QStackedWidget;
    // The cast gives the braced list a single element type; without it the QListView pointer would
    // keep the type from being deduced.
    for (QWidget *shown : {m_empty, m_loading, m_failed, static_cast<QWidget *>(m_list)})
        m_pages->addWidget(shown);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(20, 0, 20, 20);
    page->setSpacing(12);
    page->addLayout(SheetParts::topBar(m_markRead, NotificationsText::title, done));
    page->addWidget(m_stale);
    page->addWidget(m_pages, 1);

    NotificationLedger &ledger = m_controller->ledger();
    connect(&ledger, &NotificationLedger::recentNotificationsChanged, this, &NotificationsView::showEntries);
    connect(&ledger, &NotificationLedger::unreadCountChanged, this, &NotificationsView::showEntries);
    // Slots run in the order they were connected, so on a state change the list is brought up to
    // date before a prompt opens over it.
    connect(m_controller, &NotificationsController::stateChanged, this, &NotificationsView::showEntries);
    connect(m_controller, &NotificationsController::stateChanged, this, &NotificationsView::showPrompts);
    // Shows what the ledger already holds. The controller starts out in the reading state, so an
    // empty ledger gives the loading page here, not "No notifications yet".
    showEntries();
}

// The view is built first, so its closeRequested can be tied to the sheet's reject. The list takes
// the focus so that keys reach the notices at once, and the fresh read starts last, with the sheet
// already in place.
LVSheetFrame *NotificationsView::present(QWidget *parent, NotificationsController::Services services,
                                         const Clock &clock)
{
    auto *content = new NotificationsView(services, clock);
    LVSheetFrame *sheet =
        LVSheetFrame::present(parent, content, NotificationsText::title, LVSheetFrame::CloseControl::content);
    connect(content, &NotificationsView::closeRequested, sheet, &QDialog::reject);
    content->m_list->setFocus(Qt::OtherFocusReason);
    startNoticeFlow(content, content->m_controller->refresh());
    return sheet;
}

// Safe to call repeatedly and from several signals, since it derives everything from the ledger
// and the read state and remembers nothing between calls.
void NotificationsView::showEntries()
{
    const NotificationLedger &ledger = m_controller->ledger();
    m_model->setEntries(ledger.recentNotifications());
    using ReadState = NotificationsController::ReadState;
    const ReadState read = m_controller->readState();
    QWidget *shown = m_list;
    // Depends on setEntries having run above. Notices win over the read state: three notices and a
    // failed read show the list with the stale line, while none and a failed read show the failure
    // page with its button.
    if (m_model->rowCount() == 0)
        shown = read == ReadState::reading ? m_loading : read == ReadState::failed ? m_failed : m_empty;
    m_pages->setCurrentWidget(shown);
    m_stale->setVisible(shown == m_list && read == ReadState::failed);
    m_markRead->setVisible(ledger.unreadCount() >= 1);
}

// handleTap takes the entry by value, so the running flow keeps its own copy even if the model's
// rows are replaced meanwhile.
void NotificationsView::activate(const QModelIndex &index)
{
    if (index.isValid())
        startNoticeFlow(this, m_controller->handleTap(m_model->item(index.row())));
}

// Deals with one pending thing per call, in the order tag, join message, invitation. The early
// returns leave the others with the controller until its next stateChanged.
void NotificationsView::showPrompts()
{
    if (const auto &tag = m_controller->selectedTag()) {
        // A copy is needed because `tag` refers to the controller's own optional, which the next
        // call empties. Clearing before the signal keeps a later pass from handing out the same
        // tag again.
        const NotificationEntry entry = *tag;
        m_controller->clearSelectedTag();
        Q_EMIT tagChosen(entry);
        return;
    }
    if (const auto &message = m_controller->joinMessage()) {
        auto *box = new QMessageBox(QMessageBox::NoIcon, NotificationsText::archiveTitle, *message, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("archiveAlert"));
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // finished comes for OK and Esc alike, so the message is cleared either way.
        connect(box, &QDialog::finished, m_controller, &NotificationsController::clearJoinMessage);
        box->open();
        return;
    }
    const auto &invite = m_controller->inviteToJoin();
    // stateChanged can come again while the question is still open and the invitation still
    // pending; finding the open box by its object name prevents a second one on top.
    if (!invite || findChild<QMessageBox *>(QStringLiteral("joinPrompt")))
        return;
    // Missing metadata and a missing or empty name all end in the same fallback sentence.
    const QString name = invite->metadata ? invite->metadata->value(QStringLiteral("archiveName")) : QString();
    auto *box = new QMessageBox(QMessageBox::NoIcon, NotificationsText::joinTitle,
                                name.isEmpty() ? NotificationsText::joinFallback : name, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("joinPrompt"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *join = box->addButton(NotificationsText::join, QMessageBox::AcceptRole);
    join->setObjectName(QStringLiteral("joinButton"));
    // As the box's only button with the reject role, it is also the one Esc presses.
    box->addButton(NotificationsText::skipForNow, QMessageBox::RejectRole)->setObjectName(QStringLiteral("skipButton"));
    box->setDefaultButton(join);
    // Any button other than Join counts as skipping, so a third button would need its own case
    // here.
    connect(box, &QMessageBox::buttonClicked, this, [this, join](QAbstractButton *button) {
        startNoticeFlow(this, button == join ? m_controller->joinInvite() : m_controller->skipInvite());
    });
    box->open();
}
