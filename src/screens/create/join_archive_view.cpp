/*
 * Builds the three contents of the join sheet once, up front, and then only shows, hides and
 * refills them. Input goes to the controller, whose stateChanged brings control back to showState,
 * the one place that maps state to widgets; it calls showPreview or showJoined when their phase is
 * on screen. The build methods must run before the tab order and the connections, since they
 * create the widgets those use. The static present wraps the view in a sheet, ties its signals to
 * closing, and hands over a prefilled code last.
 */
#include "screens/create/join_archive_view.h"

#include "kit/activity_spinner.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/lv_sheet_frame.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "kit/year_grouped_list.h"
#include "platform/account_session.h"
#include "screens/create/join_archive_text.h"
#include "kit/field_card.h"
#include "kit/sheet_parts.h"
#include "screens/upload/credit_profile_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kJoinColumnWidth = 460;
constexpr int kJoinCardInset = 16;
constexpr int kJoinCardRadius = 16;

QColor joinFaded(const QColor &color, qreal opacity)
{
    return BrandColor::withOpacity(color, opacity);
}

// Installs the layout on the card itself, so the card must not have a layout yet. The inset is the
// same on all four sides.
QVBoxLayout *joinCardColumn(QWidget *card, int spacing)
{
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(kJoinCardInset, kJoinCardInset, kJoinCardInset, kJoinCardInset);
    column->setSpacing(spacing);
    return column;
}

QLabel *joinTitle(const QString &text, const QString &objectName)
{
    QLabel *title = wrappedPageText(text, BrandFonts::archivo(20, QFont::Bold), BrandColor::ink(), Qt::AlignCenter);
    title->setObjectName(objectName);
    return title;
}

// A small, muted text button.
FillButton *joinQuietButton(const QString &text, const QString &objectName)
{
    auto *button = new FillButton(text);
    button->setObjectName(objectName);
    button->setFont(BrandFonts::subheadline());
    button->setColors(Qt::transparent, BrandColor::muted());
    button->setCornerRadius(8);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Called once the text and font are in place; showState calls it again for the bar's button
    // after changing that button's text.
    SheetParts::fitText(button);
    return button;
}

YearListRow joinEventRow(const ArchiveEvent &event)
{
    // An unnamed event moves its venue and date up into the title and leaves the detail empty, so
    // the same words don't appear twice. A named one has its name as title and venue and date
    // below.
    YearListRow row;
    row.id = event.id.toString(QUuid::WithoutBraces);
    // The name line shows only for a named event.
    row.title = event.eventName.isEmpty() ? JoinArchiveText::eventDetail(event) : event.eventName;
    row.detail = event.eventName.isEmpty() ? QString() : JoinArchiveText::eventDetail(event);
    // An event marked allTime leaves the row's date at its default instead of passing on the
    // event's own.
    if (!event.allTime)
        row.date = event.date;
    return row;
}

// One line of the record's details: its label, and its value at the right.
QWidget *joinDetailRow(const QString &label)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins({});
    line->addWidget(pageText(label, BrandFonts::body(), BrandColor::muted()));
    // The value starts empty and is filled later by the update function in buildPreview, which
    // finds it by object name: the label "Owner" gives "joinDetailOwner". Both places must build
    // the name the same way, or the search returns null and the update dereferences it.
    QLabel *value = pageText(QString(), BrandFonts::archivo(13, QFont::Bold), BrandColor::ink());
    value->setObjectName(QStringLiteral("joinDetail") + label);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch gives the value all the spare width, so its right alignment reaches the card's
    // edge.
    line->addWidget(value, 1);
    return row;
}
} // namespace

JoinArchiveView::JoinArchiveView(JoinArchiveServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(new JoinArchiveController(services, this))
{
    setObjectName(QStringLiteral("joinArchive"));
    BrandColor::paintPaper(this);

    m_close = SheetParts::barButton(JoinArchiveText::cancel, QStringLiteral("joinClose"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(12);
    page->addLayout(SheetParts::topBar(m_close, JoinArchiveText::title, nullptr));

    QVBoxLayout *column = SheetParts::scrollingColumn(page, QStringLiteral("joinScroll"), kJoinColumnWidth);
    // All three contents go into the same column; showState leaves one of them visible, and the
    // stretch after them takes up leftover height so that it stays at the top.
    column->addWidget(buildEntry());
    column->addWidget(buildPreview());
    column->addWidget(buildJoined());
    column->addStretch(1);

    // Giving focus to the view puts it in the code field, which present() relies on when the sheet
    // opens.
    setFocusProxy(m_field);
    // Each call places its second widget right after its first, so the calls form a chain and must
    // stay in this order. The bar's button is created first but comes last in the chain. Tab skips
    // hidden widgets, so one chain serves all three phases.
    setTabOrder(m_field, m_lookUp);
    setTabOrder(m_lookUp, m_join);
    setTabOrder(m_join, m_back);
    setTabOrder(m_back, m_scan);
    setTabOrder(m_scan, m_maybeLater);
    setTabOrder(m_maybeLater, m_close);

    connect(m_close, &QPushButton::clicked, this, &JoinArchiveView::closeRequested);
    // textEdited fires for the user's edits only, not for setText, so showState can write the
    // controller's code into the field without sending it back.
    connect(m_field, &QLineEdit::textEdited, m_controller, &JoinArchiveController::setInviteCode);
    connect(m_field, &QLineEdit::returnPressed, this, &JoinArchiveView::lookUp);
    connect(m_lookUp, &QPushButton::clicked, this, &JoinArchiveView::lookUp);
    connect(m_join, &QPushButton::clicked, m_controller, &JoinArchiveController::joinArchive);
    connect(m_back, &QPushButton::clicked, m_controller, &JoinArchiveController::back);
    connect(m_scan, &QPushButton::clicked, m_controller, &JoinArchiveController::scanNow);
    connect(m_maybeLater, &QPushButton::clicked, this, &JoinArchiveView::closeRequested);
    connect(m_controller, &JoinArchiveController::stateChanged, this, &JoinArchiveView::showState);
    connect(m_controller, &JoinArchiveController::scanRequested, this, &JoinArchiveView::scanRequested);
    // Nothing has emitted stateChanged yet, so this first call picks the visible content and sets
    // the button's initial state.
    showState();
}

QWidget *JoinArchiveView::buildEntry()
{
    m_entry = new CardFrame(kJoinCardRadius);
    m_entry->setObjectName(QStringLiteral("joinEntry"));
    QVBoxLayout *column = joinCardColumn(m_entry, 14);
    column->addWidget(new SymbolView(QStringLiteral("ticket.fill"), 50, BrandColor::brandBlue()), 0, Qt::AlignHCenter);
    column->addWidget(joinTitle(JoinArchiveText::entryTitle, QStringLiteral("joinEntryTitle")));
    column->addWidget(
        wrappedPageText(JoinArchiveText::entryHint, BrandFonts::body(), BrandColor::muted(), Qt::AlignCenter));

    auto *fieldCard = new FieldCard(12, 10);
    // A white field on the white card: its outline shows where to type.
    fieldCard->setOutline(joinFaded(BrandColor::muted(), 0.45));
    m_field = SheetParts::plainField(JoinArchiveText::placeholder, QStringLiteral("joinCodeField"));
    m_field->setFont(BrandFonts::spaceMono(20, QFont::Bold));
    m_field->setAlignment(Qt::AlignCenter);
    // Codes are typed as printed, not as a spelling checker would have them.
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhPreferUppercase);
    fieldCard->layout()->addWidget(m_field);
    column->addWidget(fieldCard);

    m_lookUp = wideButton(JoinArchiveText::lookUp, QStringLiteral("magnifyingglass"), QStringLiteral("joinLookUp"));
    // While looking, the label is the spinner beside "Looking up...".
    m_lookingUp = new QWidget(m_lookUp);
    // The overlay lies on top of the button, so mouse events must pass through it to reach the
    // button.
    m_lookingUp->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A layout on the button itself keeps the overlay as large as the button at any size. The
    // stretches at both ends of the inner row then center the spinner and its text.
    auto *inside = new QHBoxLayout(m_lookUp);
    inside->setContentsMargins({});
    inside->addWidget(m_lookingUp);
    auto *looking = new QHBoxLayout(m_lookingUp);
    looking->setContentsMargins({});
    looking->setSpacing(8);
    looking->addStretch(1);
    looking->addWidget(new ActivitySpinner(16, BrandColor::brandBlue()), 0, Qt::AlignVCenter);
    QLabel *lookingText = pageText(JoinArchiveText::lookingUp, m_lookUp->font(), BrandColor::brandBlue());
    // Brand blue inside the button that is disabled while it looks.
    QPalette blue = lookingText->palette();
    // A child of a disabled widget is disabled too, and Qt then paints it from the palette's
    // Disabled group, so a color set for the active state alone would not show.
    blue.setColor(QPalette::Disabled, QPalette::WindowText, BrandColor::brandBlue());
    lookingText->setPalette(blue);
    looking->addWidget(lookingText, 0, Qt::AlignVCenter);
    looking->addStretch(1);
    column->addWidget(m_lookUp);

    m_error = wrappedPageText(QString(), BrandFonts::caption(), BrandColor::systemRed(), Qt::AlignCenter);
    m_error->setObjectName(QStringLiteral("joinError"));
    column->addWidget(m_error);
    return m_entry;
}

QWidget *JoinArchiveView::buildPreview()
{
    m_preview = new QWidget;
    m_preview->setObjectName(QStringLiteral("joinPreview"));
    auto *column = new QVBoxLayout(m_preview);
    column->setContentsMargins({});
    column->setSpacing(20);
    column->addWidget(new SymbolView(QStringLiteral("folder.circle.fill"), 50, BrandColor::brandBlue()), 0,
                      Qt::AlignHCenter);
    m_archiveName = joinTitle(QString(), QStringLiteral("joinArchiveName"));
    column->addWidget(m_archiveName);

    auto *details = new CardFrame(kJoinCardRadius);
    details->setObjectName(QStringLiteral("joinDetails"));
    auto *detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(kJoinCardInset, kJoinCardInset, kJoinCardInset, kJoinCardInset);
    // The labels serve as the row ids. The list passes only the label to these functions, so the
    // update takes the value from m_detailValues, which has to be filled before the rows are.
    m_details = new KeyedRowList(
        {.create = joinDetailRow,
         .update =
             [this](QWidget *row, const QString &label) {
                 // The record's own words, from its owner: isolated among the sheet's.
                 row->findChild<QLabel *>(QStringLiteral("joinDetail") + label)
                     ->setText(isolatedText(m_detailValues.value(label)));
             }},
        8);
    detailColumn->addWidget(m_details);
    column->addWidget(details);

    m_eventsCard = new CardFrame(kJoinCardRadius);
    m_eventsCard->setObjectName(QStringLiteral("joinEventsCard"));
    QVBoxLayout *events = joinCardColumn(m_eventsCard, 8);
    events->addWidget(pageText(JoinArchiveText::eventsHeading, BrandFonts::headline(), BrandColor::ink()));
    m_events = new YearGroupedList;
    m_events->setObjectName(QStringLiteral("joinEventList"));
    m_events->setAnimated(false);
    // The list is as tall as its rows: the page is the one scroller.
    m_events->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Base and Window both take the card's color, so the list's own background doesn't stand out
    // against the card around it.
    QPalette white = m_events->palette();
    white.setColor(QPalette::Base, BrandColor::card());
    white.setColor(QPalette::Window, BrandColor::card());
    m_events->setPalette(white);
    // Opening or closing a group changes the height of the content. As the list has a fixed height
    // and no scroll bar, it must be measured again, or rows would be cut off or a gap left.
    connect(m_events, &QTreeView::expanded, this, &JoinArchiveView::fitEventList);
    connect(m_events, &QTreeView::collapsed, this, &JoinArchiveView::fitEventList);
    events->addWidget(m_events);
    column->addWidget(m_eventsCard);

    m_join = wideButton(JoinArchiveText::join, QStringLiteral("person.badge.plus"), QStringLiteral("joinButton"));
    m_join->setColors(BrandColor::card(), BrandColor::brandBlue());
    column->addWidget(m_join);
    m_back = joinQuietButton(JoinArchiveText::back, QStringLiteral("joinBack"));
    column->addWidget(m_back, 0, Qt::AlignHCenter);
    return m_preview;
}

QWidget *JoinArchiveView::buildJoined()
{
    m_joined = new CardFrame(kJoinCardRadius);
    m_joined->setObjectName(QStringLiteral("joinDone"));
    // Kept in a member because showJoined may insert the credit card into this column later.
    m_joinedColumn = joinCardColumn(m_joined, 14);
    m_joinedColumn->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 60, BrandColor::systemGreen()), 0,
                              Qt::AlignHCenter);
    m_joinedColumn->addWidget(joinTitle(JoinArchiveText::joinedTitle, QStringLiteral("joinDoneTitle")));
    m_joinedText = wrappedPageText(QString(), BrandFonts::body(), BrandColor::muted(), Qt::AlignCenter);
    m_joinedText->setObjectName(QStringLiteral("joinDoneText"));
    m_joinedColumn->addWidget(m_joinedText);
    m_scan =
        wideButton(JoinArchiveText::scanNow, QStringLiteral("camera.viewfinder"), QStringLiteral("joinScanNow"));
    m_scan->setColors(BrandColor::brandBlue(), BrandColor::card());
    m_joinedColumn->addWidget(m_scan);
    m_maybeLater = joinQuietButton(JoinArchiveText::maybeLater, QStringLiteral("joinMaybeLater"));
    m_joinedColumn->addWidget(m_maybeLater, 0, Qt::AlignHCenter);
    return m_joined;
}

void JoinArchiveView::lookUp()
{
    // Both Return in the field and a click on the button arrive here. The check turns away a code
    // of the wrong form and a second start while a look-up is running.
    if (m_controller->canLookUp())
        QCoro::connect(m_controller->lookUpCode(), this, [] {});
}

void JoinArchiveView::showState()
{
    using JoinArchiveText::Phase;
    const Phase phase = m_controller->phase();
    m_close->setText(phase == Phase::joined ? JoinArchiveText::done : JoinArchiveText::cancel);
    // "Done" and "Cancel" differ in width, so the button is fitted again after each change of
    // text.
    SheetParts::fitText(m_close);
    m_entry->setVisible(phase == Phase::entry);
    m_preview->setVisible(phase == Phase::preview);
    m_joined->setVisible(phase == Phase::joined);

    // Writes only when the texts differ, as after a prefilled code. While the user types they
    // already match, and a needless setText would move the cursor to the end and clear the undo
    // history.
    if (m_field->text() != m_controller->inviteCode())
        m_field->setText(m_controller->inviteCode());
    const bool looking = m_controller->isLooking();
    // Kept apart from canLookUp() of the controller, which is also false while a look-up runs. The
    // colors follow the form alone, so the button is disabled but not faded behind the spinner.
    const bool rightForm = JoinArchiveText::canLookUp(m_controller->inviteCode());
    m_lookUp->setEnabled(m_controller->canLookUp());
    // The overlay shows the words while looking, so the button's own text and symbol are emptied
    // to keep them from being drawn underneath. The accessible name still tells a screen reader
    // what the button is doing.
    m_lookUp->setText(looking ? QString() : JoinArchiveText::lookUp);
    m_lookUp->setAccessibleName(looking ? JoinArchiveText::lookingUp : JoinArchiveText::lookUp);
    m_lookUp->setLeadingSymbol(looking ? QString() : QStringLiteral("magnifyingglass"));
    m_lookUp->setColors(rightForm ? BrandColor::card() : joinFaded(BrandColor::card(), 0.3),
                        rightForm ? BrandColor::brandBlue() : joinFaded(BrandColor::muted(), 0.5));
    m_lookingUp->setVisible(looking);
    const std::optional<QString> error = m_controller->errorMessage();
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));

    // The phase is preview only while a record is found, so the optional can be dereferenced here.
    if (phase == Phase::preview)
        showPreview(*m_controller->foundInvite());
    if (phase == Phase::joined)
        showJoined();

    // Return runs the main action of the phase on screen.
    m_lookUp->setDefault(phase == Phase::entry);
    m_join->setDefault(phase == Phase::preview);
    m_scan->setDefault(phase == Phase::joined);
    // Runs after the visibility changes above, because a hidden widget can't take focus and the
    // one that had it may just have been hidden. In the entry phase the look-up button may keep
    // focus too, so that a state change doesn't pull a keyboard user back to the field.
    if (phase == Phase::preview && !m_join->hasFocus())
        m_join->setFocus(Qt::OtherFocusReason);
    else if (phase == Phase::joined && !m_scan->hasFocus())
        m_scan->setFocus(Qt::OtherFocusReason);
    else if (phase == Phase::entry && !m_field->hasFocus() && !m_lookUp->hasFocus())
        m_field->setFocus(Qt::OtherFocusReason);
}

void JoinArchiveView::showPreview(const ArchiveInvite &invite)
{
    // An empty m_previewCode equals no string, so the first record is always built.
    if (m_previewCode == invite.code)
        return;
    m_previewCode = invite.code;
    // The record's own words, from its owner: isolated among the sheet's.
    m_archiveName->setText(isolatedText(invite.archiveName));
    // Values go in before setIds, since the row update looks them up by label. A record with a
    // festival gives four labels and one without gives three, all different, as keys must be.
    m_detailValues.clear();
    QStringList labels;
    for (const JoinArchiveText::DetailRow &row : JoinArchiveText::detailRows(invite)) {
        labels.append(row.label);
        m_detailValues.insert(row.label, row.value);
    }
    m_details->setIds(labels);
    m_eventsCard->setVisible(!invite.archiveEvents.isEmpty());
    QList<YearListRow> events;
    events.reserve(invite.archiveEvents.size());
    for (const ArchiveEvent &event : invite.archiveEvents)
        events.append(joinEventRow(event));
    m_events->setRows(std::move(events));
    // Comes after setRows, because the height is measured from the rows now in the list.
    fitEventList();
}

void JoinArchiveView::showJoined()
{
    const std::optional<Archive> &archive = m_controller->joinedArchive();
    m_joinedText->setText(JoinArchiveText::joinedText(archive));
    const std::optional<QString> uid = m_services.session.userId();
    // This runs at every state change in the joined phase, so the m_credit test keeps a second
    // card from being added. Without a signed-in user there is no id to build the card for, and it
    // is left out.
    if (!m_credit && uid && archive) {
        m_credit = new CreditProfileCard(m_services.database, m_services.clock, *uid, archive->category);
        m_credit->setObjectName(QStringLiteral("joinCreditCard"));
        // Looking up the scan button's index puts the card directly above it. The symbol, title
        // and text hold places 0 to 2 and the button 3, so the card takes 3 and the button moves
        // to 4.
        m_joinedColumn->insertWidget(m_joinedColumn->indexOf(m_scan), m_credit);
    }
}

void JoinArchiveView::fitEventList()
{
    // Two pixels are added to the measured height: content of 300 gives a list of 302.
    m_events->setFixedHeight(m_events->contentHeight() + 2);
}

LVSheetFrame *JoinArchiveView::present(QWidget *parent, JoinArchiveServices services,
                                       std::optional<QString> prefillCode,
                                       std::function<void(const Archive &)> onJoined)
{
    auto *content = new JoinArchiveView(services);
    // The bar's Cancel or Done closes it.
    LVSheetFrame *sheet =
        LVSheetFrame::present(parent, content, JoinArchiveText::title, LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("joinArchiveFrame"));
    // Cancel, Done and "Maybe later" all end in reject, even after a join; only the scan ends in
    // accept.
    connect(content, &JoinArchiveView::closeRequested, sheet, &QDialog::reject);
    // The sheet is the connection's context, so the connection goes away with it. The callback is
    // moved into the lambda, which owns it from then on.
    connect(content, &JoinArchiveView::scanRequested, sheet,
            [sheet, onJoined = std::move(onJoined)](const Archive &archive) {
                // Closing comes first, so the host's callback doesn't start its work behind an
                // open sheet.
                sheet->accept();
                if (onJoined)
                    onJoined(archive);
            });
    content->setFocus(Qt::OtherFocusReason);
    // Left until the sheet is up and the signals are connected, so the spinner and any failure
    // text show as usual. Without a prefilled code this does nothing.
    content->controller().applyPrefillCode(prefillCode);
    return sheet;
}
