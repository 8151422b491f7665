/*
 * Builds the event editor's form as a column of cards and keeps its widgets in step with an
 * EventEditorController, which holds the form's state. Edits travel from widget signals to the
 * controller's setters; the controller answers with stateChanged, and showState() then writes its
 * values back into the widgets. Because that write-back can fire the same widget signals, it
 * compares texts first, blocks the date pickers' signals, or relies on signals that only user
 * input sends. The cards must exist before showState() runs, so the constructor builds them first
 * and connects last. Closing goes out as closeRequested, which present() ties to the sheet around
 * the view.
 */
#include "screens/event_editor/event_editor_view.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/filled_panel.h"
#include "kit/keyed_row_list.h"
#include "kit/lv_sheet_frame.h"
#include "kit/symbols.h"
#include "map/map_tile_source.h"
#include "screens/event_editor/event_archive_link_row.h"
#include "screens/event_editor/event_area_card.h"
#include "screens/event_editor/event_info_note.h"
#include "screens/event_editor/event_tag_friends_card.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <QCoroTask>


namespace {

using namespace EventEditorText;

// A white card with rounded corners and the editor's inner margin.
CardFrame *editorCard(QVBoxLayout *&column, QWidget *parent)
{
    // The card is the return value and its layout comes back through `column`, so a builder can
    // add rows without asking the card for its layout.
    auto *card = new CardFrame(16, parent);
    column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    return card;
}

QLabel *cardTitle(const QString &symbol, const QString &text, QWidget *parent)
{
    return symbolText(symbol, text, BrandFonts::headline(), BrandColor::ink(), parent);
}

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The date part of a picker on the instant it replaces, keeping its time of day.
QDateTime onDay(const QDateTime &instant, QDate day)
{
    // With an instant of 3 May 19:30 and a picked 7 June, the result is 7 June 19:30 in the
    // computer's zone.
    return QDateTime(day, instant.toLocalTime().time());
}

QDateTime atTime(const QDateTime &instant, QTime time)
{
    // The counterpart of onDay(): the date stays and the clock changes. Seconds are dropped, so a
    // picker value of 19:30:45 is kept as 19:30:00.
    return QDateTime(instant.toLocalTime().date(), QTime(time.hour(), time.minute()));
}

// The note under "Add Event" while signed out: blue words on a pale yellow
// tag, a warning that doesn't stop the save. The yellow tints white rather
// than the blue page, where blue words would not read.
QWidget *buildSignInNote(QWidget *parent)
{
    auto *note = new FilledPanel(BrandColor::withOpacity(BrandColor::systemYellow(), 0.1), 8, parent);
    note->setBase(BrandColor::card());
    note->setObjectName(QStringLiteral("signInNote"));
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(12, 8, 12, 8);
    SymbolLabel *text = symbolText(QStringLiteral("exclamationmark.triangle.fill"), signInNote, BrandFonts::caption(),
                                   BrandColor::withOpacity(BrandColor::brandBlue(), 0.8), note);
    text->setSymbolColor(BrandColor::brandBlue());
    row->addWidget(text);
    return note;
}

} // namespace

// The controller is a QObject child of the view, so it is destroyed with it and the view's
// connections to it need no cleanup of their own.
EventEditorView::EventEditorView(EventEditorServices services, std::optional<QUuid> owningArchiveId, QWidget *parent)
    : QWidget(parent)
    , m_controller(new EventEditorController(services, owningArchiveId, QDateTime::currentDateTime(), this))
{
    setObjectName(QStringLiteral("eventEditor"));
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, BrandColor::brandBlue());
    setPalette(page);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 56, 8);
    auto *cancel = new FillButton(cancelButton, this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setColors(BrandColor::card(), BrandColor::ink());
    connect(cancel, &QPushButton::clicked, this, &EventEditorView::closeRequested);
    auto *heading = plainLabel(title, BrandFonts::archivo(17, QFont::Bold), BrandColor::card(), this);
    bar->addWidget(cancel);
    bar->addStretch();
    bar->addWidget(heading);
    bar->addStretch();
    outer->addLayout(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 8, 20, 40);
    column->setSpacing(20);
    column->addWidget(buildNameCard());
    column->addWidget(buildVenueCard());
    column->addWidget(buildDateCard());
    column->addWidget(buildTimesCard());
    column->addWidget(buildAreaCard());
    // Decided once, while the form is built. Without archives m_archives is not filled by
    // buildLinkCard(), which is why showState() tests it before use.
    if (!m_controller->linkableArchives().isEmpty())
        column->addWidget(buildLinkCard());
    // The card exists only when the host supplies tag services. Whether it is visible is a
    // separate question, answered in showState(), since it also depends on being signed in.
    if (m_controller->services().tags) {
        m_tagCard = new EventTagFriendsCard(*m_controller, body);
        column->addWidget(m_tagCard);
    }

    m_save = new FillButton(saveButton, body);
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setLeadingSymbol(QStringLiteral("plus.circle.fill"));
    m_save->setCornerRadius(12);
    m_save->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    // The event that save() returns is dropped here. The view learns the outcome from the
    // controller's signals instead: finished closes the editor, groupArchiveWanted opens another
    // form first.
    connect(m_save, &QPushButton::clicked, m_controller, [this] { m_controller->save(); });
    column->addWidget(m_save);

    m_signInNote = buildSignInNote(body);
    column->addWidget(m_signInNote, 0, Qt::AlignHCenter);
    column->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // Connected after the cards are built, so a state change can't reach showState() while the
    // widgets it writes to are still missing.
    connect(m_controller, &EventEditorController::stateChanged, this, &EventEditorView::showState);
    connect(m_controller, &EventEditorController::finished, this, &EventEditorView::closeRequested);
    connect(m_controller, &EventEditorController::groupArchiveWanted, this, &EventEditorView::openGroupArchive);
    // No state change has been shown yet, so this first call sets the texts, colours and hidden
    // rows the builders left open.
    showState();
}

LVSheetFrame *EventEditorView::present(QWidget *parent, EventEditorServices services,
                                       std::optional<QUuid> owningArchiveId,
                                       std::function<void(const ConcertShow &)> onCreated)
{
    // Created without a parent; it is then handed to the sheet, whose close is what the view's
    // closeRequested triggers.
    auto *view = new EventEditorView(services, owningArchiveId);
    view->resize(560, 760);
    LVSheetFrame *sheet = LVSheetFrame::present(parent, view, title);
    sheet->setUnsavedInputCheck([view] { return view->controller().hasUnsavedInput(); });
    connect(view, &EventEditorView::closeRequested, sheet, &QWidget::close);
    // An empty callback is not connected, because calling an empty std::function throws. The sheet
    // is the connection's context, so the callback can't run once the sheet is destroyed. It runs
    // once for each created signal, which one save can send several times when it stores race
    // days.
    if (onCreated)
        connect(&view->controller(), &EventEditorController::created, sheet, onCreated);
    return sheet;
}

QWidget *EventEditorView::buildNameCard()
{
    QVBoxLayout *column = nullptr;
    auto *card = editorCard(column, this);
    column->addWidget(cardTitle(QStringLiteral("ticket.fill"), nameTitle, card));
    m_name = new QLineEdit(card);
    m_name->setObjectName(QStringLiteral("eventName"));
    m_name->setPlaceholderText(namePlaceholder);
    m_name->setAccessibleName(nameTitle);
    // textEdited reports only the user's typing. When showState() fills in a name that came from a
    // course file, setText() doesn't send it, so that name isn't passed back as one the user
    // entered.
    connect(m_name, &QLineEdit::textEdited, m_controller, &EventEditorController::setEventName);
    column->addWidget(m_name);
    return card;
}

QWidget *EventEditorView::buildVenueCard()
{
    QVBoxLayout *column = nullptr;
    auto *card = editorCard(column, this);
    m_venueTitle = cardTitle(QStringLiteral("building.2.fill"), venueTitle, card);
    m_venueTitle->setObjectName(QStringLiteral("venueTitle"));
    column->addWidget(m_venueTitle);
    m_areaSetsPlace = new EventInfoNote(QString(), card);
    m_areaSetsPlace->setObjectName(QStringLiteral("areaSetsPlace"));
    column->addWidget(m_areaSetsPlace);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    m_search = new QLineEdit(card);
    m_search->setObjectName(QStringLiteral("venueSearch"));
    m_search->setPlaceholderText(searchPlaceholder);
    m_search->setAccessibleName(venueTitle);
    // textChanged, unlike textEdited, also reports setText() and clear(), so the venue name a
    // result row puts into the field reaches the controller as well. A text copied in by
    // showState() comes back too, but it is the one the controller already holds.
    connect(m_search, &QLineEdit::textChanged, m_controller, &EventEditorController::setSearchText);
    // The field's own clear button: it drops the chosen place too, which
    // emptying the text by hand doesn't.
    m_clearSearch = m_search->addAction(symbolIcon(QStringLiteral("xmark.circle.fill"), BrandColor::muted()),
                                        QLineEdit::TrailingPosition);
    m_clearSearch->setObjectName(QStringLiteral("clearVenueSearch"));
    m_clearSearch->setToolTip(clearSearchLabel);
    // The field itself is not emptied here: the controller drops its search text, and showState()
    // copies that into the field.
    connect(m_clearSearch, &QAction::triggered, m_controller, [this] {
        m_controller->clearVenueSearch();
        m_search->setFocus();
    });
    // Return in the field is its search, never the save: the key stops here.
    m_search->installEventFilter(this);
    m_searchButton = new FillButton(searchButton, card);
    m_searchButton->setObjectName(QStringLiteral("searchVenues"));
    m_searchButton->setLeadingSymbol(QStringLiteral("magnifyingglass"));
    m_searchButton->setColors(BrandColor::brandBlue(), BrandColor::card());
    m_searchButton->setMinimumWidth(m_searchButton->sizeHint().width() + 24); // room for the symbol
    connect(m_searchButton, &QPushButton::clicked, this, &EventEditorView::search);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_searchButton);
    column->addLayout(searchRow);

    m_searchStatus = plainLabel(QString(), BrandFonts::caption(), BrandColor::muted(), card);
    m_searchStatus->setObjectName(QStringLiteral("searchStatus"));
    m_searchStatus->setWordWrap(true);
    column->addWidget(m_searchStatus);

    m_resultsCard = new CardFrame(10, card);
    auto *resultsColumn = new QVBoxLayout(m_resultsCard);
    resultsColumn->setContentsMargins(0, 0, 0, 0);
    // A row's key names its reply and place, so a kept row never needs updating.
    m_results = new KeyedRowList({[this](const QString &id) { return buildResultRow(id); }, [](QWidget *, const QString &) {}},
                                 0, m_resultsCard);
    m_results->setObjectName(QStringLiteral("venueResults"));
    resultsColumn->addWidget(m_results);
    column->addWidget(m_resultsCard);

    m_placeCard = new CardFrame(10, card);
    m_placeCard->setObjectName(QStringLiteral("placeCard"));
    auto *placeRow = new QHBoxLayout(m_placeCard);
    placeRow->setContentsMargins(12, 12, 12, 12);
    placeRow->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 18, BrandColor::systemGreen(), card));
    auto *placeText = new QVBoxLayout;
    placeText->setSpacing(2);
    m_placeName = plainLabel(QString(), BrandFonts::archivo(12, QFont::Bold), BrandColor::ink(), card);
    m_placeCoordinates =
        plainLabel(QString(), BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7), card);
    m_placeName->setObjectName(QStringLiteral("placeName"));
    m_placeCoordinates->setObjectName(QStringLiteral("placeCoordinates"));
    placeText->addWidget(m_placeName);
    placeText->addWidget(m_placeCoordinates);
    placeRow->addLayout(placeText, 1);
    auto *change = new FillButton(changeButton, card);
    change->setObjectName(QStringLiteral("changeVenue"));
    change->setColors(BrandColor::card(), BrandColor::brandBlue());
    // The controller drops the place before the field is cleared, so the text change that clear()
    // may send meets a form without a chosen venue. The focus then goes to the field for the next
    // search.
    connect(change, &QPushButton::clicked, m_controller, [this] {
        m_controller->changeVenue();
        m_search->clear();
        m_search->setFocus();
    });
    placeRow->addWidget(change);
    column->addWidget(m_placeCard);
    return card;
}

QWidget *EventEditorView::buildResultRow(const QString &id)
{
    // The id is "generation:index" as showState() composes it: "7:2" yields "2", the third hit of
    // search 7. The index must lie within the current results, because at() doesn't accept one
    // outside them.
    const int index = id.section(u':', 1).toInt();
    const VenueHit &venue = m_controller->searchResults().at(index);
    auto *row = new QPushButton(m_results);
    row->setObjectName(QStringLiteral("venueResult"));
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setAccessibleName(resultName(venue.name));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(plainLabel(resultName(venue.name), BrandFonts::archivo(12, QFont::Bold), BrandColor::ink(), row));
    // A hit without an address gets a single line rather than an empty second one.
    if (!venue.address.isEmpty()) {
        auto *address = plainLabel(venue.address, BrandFonts::caption(), BrandColor::muted(), row);
        address->setMaximumWidth(420);
        // QLabel doesn't shorten text by itself, so a long address is cut to the label's 420 pixel
        // limit with an ellipsis at the end.
        address->setText(address->fontMetrics().elidedText(venue.address, Qt::ElideRight, 420));
        text->addWidget(address);
    }
    line->addLayout(text, 1);
    line->addWidget(new SymbolView(QStringLiteral("chevron.right"), 12, BrandColor::muted(), row));
    row->setMinimumHeight(std::max(44, row->sizeHint().height()));
    connect(row, &QPushButton::clicked, m_controller, [this, index] {
        // The name is copied out before selectVenue() runs, so it doesn't depend on what the
        // results hold afterwards. It is the raw name: a place without one leaves the field empty,
        // although its row reads "Unknown".
        const QString name = m_controller->searchResults().at(index).name;
        m_controller->selectVenue(index);
        m_search->setText(name);
    });
    return row;
}

QWidget *EventEditorView::buildDateCard()
{
    QVBoxLayout *column = nullptr;
    auto *card = editorCard(column, this);
    column->addWidget(cardTitle(QStringLiteral("calendar.badge.clock"), dateTitle, card));

    auto *modes = new QHBoxLayout;
    modes->setSpacing(0);
    m_modes = new QButtonGroup(card);
    for (DateMode mode : allDateModes) {
        auto *segment = new FillButton(dateModeTitle(mode), card);
        segment->setObjectName(QStringLiteral("dateMode"));
        segment->setCheckable(true);
        segment->setCornerRadius(8);
        segment->setAccessibleDescription(dateModeLabel);
        // The enum value doubles as the button id, which lets the click handler cast the id back
        // to a mode and showState() find the button for the current mode.
        m_modes->addButton(segment, static_cast<int>(mode));
        modes->addWidget(segment, 1);
    }
    // idClicked comes from clicks only, so the setChecked() in showState() doesn't set the mode a
    // second time.
    connect(m_modes, &QButtonGroup::idClicked, m_controller,
            [this](int id) { m_controller->setDateMode(static_cast<DateMode>(id)); });
    column->addLayout(modes);

    const EventEditorText::DateFields &dates = m_controller->dateFields();
    m_singleRow = new QWidget(card);
    auto *single = new QHBoxLayout(m_singleRow);
    single->setContentsMargins(0, 0, 0, 0);
    m_date = new QDateEdit(dates.selectedDate.toLocalTime().date(), m_singleRow);
    m_date->setObjectName(QStringLiteral("eventDate"));
    m_date->setCalendarPopup(true);
    m_date->setAccessibleName(QStringLiteral("Event Date"));
    single->addWidget(m_date);
    single->addStretch();
    column->addWidget(m_singleRow);

    m_rangeRows = new QWidget(card);
    auto *range = new QHBoxLayout(m_rangeRows);
    range->setContentsMargins(0, 0, 0, 0);
    range->setSpacing(8);
    m_from = new QDateEdit(dates.selectedDate.toLocalTime().date(), m_rangeRows);
    m_from->setObjectName(QStringLiteral("fromDate"));
    m_from->setCalendarPopup(true);
    m_from->setAccessibleName(fromLabel);
    m_to = new QDateEdit(dates.endDate.toLocalTime().date(), m_rangeRows);
    m_to->setObjectName(QStringLiteral("toDate"));
    m_to->setCalendarPopup(true);
    m_to->setAccessibleName(toLabel);
    range->addWidget(plainLabel(fromLabel, BrandFonts::subheadline(), BrandColor::ink(), m_rangeRows));
    range->addWidget(m_from);
    range->addSpacing(14);
    range->addWidget(plainLabel(toLabel, BrandFonts::subheadline(), BrandColor::ink(), m_rangeRows));
    range->addWidget(m_to);
    range->addStretch();
    column->addWidget(m_rangeRows);

    m_rangeProblem = plainLabel(backwardRangeText, BrandFonts::caption(), BrandColor::brandRed(), card);
    m_rangeProblem->setObjectName(QStringLiteral("rangeProblem"));
    column->addWidget(m_rangeProblem);

    m_allTimeRow = symbolText(QStringLiteral("sparkles"), allTimeNote, BrandFonts::caption(),
                              BrandColor::withOpacity(BrandColor::muted(), 0.8), card);
    column->addWidget(m_allTimeRow);

    // A picked day keeps the time of day the field started with.
    const auto pickStart = [this, was = dates.selectedDate](QDate day) {
        m_controller->setSelectedDate(onDay(was, day));
    };
    // The single-date picker and "From:" edit the same field, selectedDate, through the same
    // handler. A day picked in one is therefore kept when the mode changes, and showState() copies
    // it into the other.
    connect(m_date, &QDateEdit::dateChanged, this, pickStart);
    connect(m_from, &QDateEdit::dateChanged, this, pickStart);
    connect(m_to, &QDateEdit::dateChanged, this,
            [this, was = dates.endDate](QDate day) { m_controller->setEndDate(onDay(was, day)); });
    return card;
}

QWidget *EventEditorView::buildTimesCard()
{
    QVBoxLayout *column = nullptr;
    auto *card = editorCard(column, this);
    // Kept so that showState() can hide the whole card in all-time mode.
    m_timesCard = card;
    column->addWidget(cardTitle(QStringLiteral("calendar.badge.clock"), timesTitle, card));
    const EventEditorText::DateFields &dates = m_controller->dateFields();
    // Builds one row and hands its checkbox and picker back through the reference parameters, so
    // the members are set by this call. The name becomes the object names' stem: "start" gives
    // "startToggle" and "startTime".
    const auto timeRow = [&](QCheckBox *&toggle, QTimeEdit *&picker, const QString &label, const QDateTime &value,
                             const char *name) {
        auto *row = new QHBoxLayout;
        toggle = new QCheckBox(label, card);
        toggle->setObjectName(QString::fromLatin1(name) + QStringLiteral("Toggle"));
        picker = new QTimeEdit(value.toLocalTime().time(), card);
        picker->setObjectName(QString::fromLatin1(name) + QStringLiteral("Time"));
        // A 12-hour clock with an upper-case marker: 19:30 is shown as 7:30 PM.
        picker->setDisplayFormat(QStringLiteral("h:mm AP"));
        picker->setAccessibleName(label);
        row->addWidget(toggle);
        row->addStretch();
        row->addWidget(picker);
        column->addLayout(row);
    };
    timeRow(m_hasStart, m_start, startTimeLabel, dates.startTime, "start");
    timeRow(m_hasEnd, m_end, endTimeLabel, dates.endTime, "end");
    // toggled also fires when showState() changes the tick, but it then carries the value the
    // controller already has.
    connect(m_hasStart, &QCheckBox::toggled, m_controller, &EventEditorController::setHasStartTime);
    connect(m_hasEnd, &QCheckBox::toggled, m_controller, &EventEditorController::setHasEndTime);
    // The new clock time goes onto the date the field holds now. That date doesn't affect the
    // stored event, because eventTimes() takes only the hour and minute from here and the day from
    // selectedDate.
    connect(m_start, &QTimeEdit::timeChanged, m_controller, [this](QTime time) {
        m_controller->setStartTime(atTime(m_controller->dateFields().startTime, time));
    });
    connect(m_end, &QTimeEdit::timeChanged, m_controller,
            [this](QTime time) { m_controller->setEndTime(atTime(m_controller->dateFields().endTime, time)); });
    return card;
}

QWidget *EventEditorView::buildAreaCard()
{
    QVBoxLayout *column = nullptr;
    auto *card = editorCard(column, this);
    m_areaCard = new EventAreaCard(m_controller->area(), m_controller->course(),
                                   MapTileSource::forProgram(m_controller->services().config), card);
    column->addWidget(m_areaCard);
    return card;
}

QWidget *EventEditorView::buildLinkCard()
{
    QVBoxLayout *column = nullptr;
    auto *card = editorCard(column, this);
    column->addWidget(cardTitle(QStringLiteral("archivebox.fill"), linkTitle, card));
    column->addWidget(
        plainLabel(linkNote, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.6), card));
    // The first callback builds a row for an id not yet listed and the second refreshes a row that
    // stays. Ticks can change while the list of archives doesn't, so the second one matters here.
    m_archives = new KeyedRowList({[this](const QString &id) { return buildArchiveRow(id); },
                                   [this](QWidget *row, const QString &id) { updateArchiveRow(row, id); }},
                                  6, card);
    m_archives->setObjectName(QStringLiteral("archiveLinks"));
    column->addWidget(m_archives);
    // The ids are the archives' UUIDs as text without braces; QUuid::fromString() reads that form
    // back in the row callbacks.
    QStringList ids;
    for (const Archive &archive : m_controller->linkableArchives())
        ids.append(archive.id.toString(QUuid::WithoutBraces));
    m_archives->setIds(ids);
    return card;
}

QWidget *EventEditorView::buildArchiveRow(const QString &id)
{
    const QUuid archiveId = QUuid::fromString(id);
    // Held in a local because linkableArchives() returns the list by value: begin() and end() have
    // to come from the same list, and `found` points into it.
    const QList<Archive> archives = m_controller->linkableArchives();
    // The result is used without a test for end(), so the id must name an archive that
    // linkableArchives() still returns.
    const auto found = std::find_if(archives.begin(), archives.end(), [&](const Archive &a) { return a.id == archiveId; });
    auto *row = new EventArchiveLinkRow(found->name, found->isOwner ? ownerRole : contributorRole, m_archives);
    row->setObjectName(QStringLiteral("archiveLink"));
    // The archive the editor was opened for is linked by every save: its row
    // stays ticked and takes no clicks.
    if (archiveId == m_controller->owningArchiveId()) {
        row->setEnabled(false);
        row->setToolTip(openedForArchiveTip);
    }
    // Listens to clicked rather than toggled, so the setChecked() in updateArchiveRow() can't flip
    // the link again.
    connect(row, &QAbstractButton::clicked, m_controller, [this, archiveId] { m_controller->toggleArchiveLink(archiveId); });
    updateArchiveRow(row, id);
    return row;
}

void EventEditorView::updateArchiveRow(QWidget *row, const QString &id)
{
    // The cast holds because buildArchiveRow() makes the rows of this list. The tick is read from
    // the controller, which also counts the owning archive as linked, so a row never decides its
    // own state.
    static_cast<EventArchiveLinkRow *>(row)->setChecked(m_controller->isArchiveLinked(QUuid::fromString(id)));
}

// The save asked for a group archive for the tagged friends: its form opens
// over the editor, and the editor closes with it.
void EventEditorView::openGroupArchive()
{
    // Reads the tag services without a test, so groupArchiveWanted may only be sent when they are
    // present and their groupArchive callback is set.
    const GroupArchiveSheet &sheet = m_controller->services().tags->groupArchive;
    LVSheetFrame *frame = sheet(window(), m_controller->groupArchiveInputs());
    // Without a form there is nothing to wait for. The save is already done by now, so the editor
    // closes at once.
    if (!frame) {
        emit closeRequested();
        return;
    }
    // QDialog::finished comes whether the form was accepted or cancelled, so the editor closes in
    // both cases.
    connect(frame, &QDialog::finished, this, &EventEditorView::closeRequested);
}

MapView *EventEditorView::map() const
{
    return m_areaCard->map();
}

// Both the button and Return end up here. Return can arrive while the button is disabled, but
// searchVenues() does nothing while canSearch() is false. The completion callback is empty because
// results and failures are shown through stateChanged; passing the view as context ties that
// callback to its lifetime.
void EventEditorView::search()
{
    QCoro::connect(m_controller->searchVenues(), this, [] {});
}

bool EventEditorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Enter is the one on the numeric keypad. Returning true consumes the key even when no
        // search can start, so it reaches neither the field nor the widgets around it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            search();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EventEditorView::keyPressEvent(QKeyEvent *event)
{
    // Returning without calling the base class leaves the event accepted, so Escape isn't passed
    // on to the sheet, a dialog that would close on it by default. Other keys go to the base class
    // as usual.
    if (event->key() == Qt::Key_Escape) {
        // Escape while drawing drops the stroke; the sheet stays.
        if (m_controller->area().drawTool() != EventAreaRules::DrawTool::off)
            m_controller->area().cancelDrawing();
        else
            emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Rewrites the widgets from the controller's state, whatever changed. It can run again from inside
// a handler it set off, so each write here has to settle: a second pass with the same state must
// not change the controller.
void EventEditorView::showState()
{
    const EventEditorController &c = *m_controller;
    // The comparison protects the cursor: setText() moves it to the end, so typing a letter into
    // the middle of a name would otherwise throw the cursor out of place after each key.
    if (m_name->text() != c.eventName())
        m_name->setText(c.eventName());
    if (m_search->text() != c.searchText())
        m_search->setText(c.searchText());
    m_searchButton->setEnabled(c.canSearch());
    m_searchButton->setColors(c.canSearch() ? BrandColor::brandBlue() : BrandColor::withOpacity(BrandColor::brandBlue(), 0.4),
                              BrandColor::card());
    m_searchButton->setBusy(c.isSearching());

    // The list gives way as soon as a place is settled, by a chosen venue or by a placed pin, even
    // if the controller still holds the results.
    const bool listing = !c.selectedVenue() && !c.area().manualPin() && !c.searchResults().isEmpty();
    QString status;
    if (!c.selectedVenue() && !c.isSearching()) {
        // Failure is tested first, because a failed search can leave the results empty as well and
        // would then read as "No places found". While a search runs or a venue is chosen the line
        // stays empty and hidden.
        if (c.searchFailed())
            status = searchFailedText;
        else if (c.hasSearched() && c.searchResults().isEmpty())
            status = noResultsText;
    }
    m_searchStatus->setText(status);
    m_searchStatus->setVisible(!status.isEmpty());
    QStringList ids;
    if (listing) {
        // Three hits of search 4 get the keys "4:0", "4:1" and "4:2". The next search numbers its
        // rows "5:0" onwards, so no row of the old reply is taken for one of the new. When nothing
        // is listed the id list is empty and the rows go.
        for (qsizetype i = 0; i < c.searchResults().size(); ++i)
            ids.append(QStringLiteral("%1:%2").arg(c.searchGeneration()).arg(i));
    }
    m_results->setIds(ids);
    m_resultsCard->setVisible(listing);

    const bool areaPlaces = c.hasDrawnArea();
    m_venueTitle->setText(areaPlaces ? optionalVenueTitle : venueTitle);
    m_areaSetsPlace->setVisible(areaPlaces);
    if (areaPlaces)
        m_areaSetsPlace->setText(areaSetsPlaceNote(c.areaLabel()));
    m_clearSearch->setVisible(!c.searchText().isEmpty());
    // Asked once and kept, so that the card's visibility, name and coordinates describe the same
    // place.
    const std::optional<EventEditorController::ShownPlace> place = c.shownPlace();
    m_placeCard->setVisible(place.has_value());
    if (place) {
        m_placeName->setText(place->name);
        m_placeCoordinates->setText(coordinateText(place->point.latitude, place->point.longitude));
    }

    const EventEditorText::DateFields &dates = c.dateFields();
    // The button group is exclusive, so checking this one unchecks the previous mode. The colours
    // below are read from isChecked() and must therefore be set afterwards.
    m_modes->button(static_cast<int>(dates.mode))->setChecked(true);
    for (QAbstractButton *segment : m_modes->buttons()) {
        auto *fill = static_cast<FillButton *>(segment);
        fill->setColors(segment->isChecked() ? BrandColor::brandBlue() : BrandColor::paper(),
                        segment->isChecked() ? BrandColor::card() : BrandColor::ink());
    }
    const auto showDay = [](QDateEdit *picker, const QDateTime &instant) {
        // Without the blocker setDate() would send dateChanged, and the handler would write the
        // date back to the controller in the middle of this update.
        const QSignalBlocker quiet(picker);
        picker->setDate(instant.toLocalTime().date());
    };
    showDay(m_date, dates.selectedDate);
    showDay(m_from, dates.selectedDate);
    // "To:" offers no day before "From:"; a start moved later leaves the end
    // where it was, and the form says so.
    {
        const QSignalBlocker quiet(m_to);
        // Raising the minimum can move the picker's own date, so signals are blocked here too.
        // With a start of 10 June and an end of 8 June the minimum is 8 June, which keeps the 8th
        // on display beside the warning instead of pulling it to the 10th. The minimum is set
        // before the date, because an older, later minimum would not let an earlier end through.
        m_to->setMinimumDate(std::min(dates.selectedDate.toLocalTime().date(), dates.endDate.toLocalTime().date()));
    }
    showDay(m_to, dates.endDate);
    m_singleRow->setVisible(dates.mode == DateMode::single);
    m_rangeRows->setVisible(dates.mode == DateMode::range);
    m_allTimeRow->setVisible(dates.mode == DateMode::allTime);
    m_rangeProblem->setVisible(isBackwardRange(dates));
    // Hiding the card leaves the ticks and times in the controller, so they reappear when the user
    // goes back to another mode. eventTimes() leaves them out of an all-time event.
    m_timesCard->setVisible(dates.mode != DateMode::allTime);
    m_start->setVisible(dates.hasStartTime);
    m_end->setVisible(dates.hasEndTime);
    m_hasStart->setChecked(dates.hasStartTime);
    m_hasEnd->setChecked(dates.hasEndTime);

    m_areaCard->setOfferedModes(c.availableAreaModes());

    // The ids are the same as before; handing them in again makes the list refresh its rows, which
    // updates the ticks after a link was toggled.
    if (m_archives)
        m_archives->setIds(m_archives->ids());
    if (m_tagCard) {
        // The card was built if tag services exist, but it shows only while signed in, so it can
        // appear or disappear as the account state changes.
        m_tagCard->setVisible(c.canTagFriends());
        m_tagCard->showState();
    }

    const bool canSave = c.canSave();
    m_save->setEnabled(canSave);
    // The colours are set by hand along with the enabled state, so a button that can't save also
    // looks faded.
    m_save->setColors(canSave ? BrandColor::card() : BrandColor::withOpacity(BrandColor::card(), 0.3),
                      canSave ? BrandColor::brandBlue() : BrandColor::withOpacity(BrandColor::muted(), 0.5));
    // The note depends on the sign-in alone and has no part in canSave above.
    m_signInNote->setVisible(!c.isSignedIn());
}
