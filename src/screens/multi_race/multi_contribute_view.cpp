/*
 * Builds the contribution widget as a stack of three pages, for picking events, watching a scan
 * and going through its results. The controller holds the phase, the chosen events and the plan,
 * and its scanner holds the matches and their selection; the widgets keep no copy of these that is
 * written back. Clicks go to the controller or scanner, whose change signals lead to the show
 * methods, which read the state again and refill the current page. Archives and events are keyed
 * throughout by their UUID text without braces. The static present() wraps the widget in a sheet
 * and then starts the controller.
 */
#include "screens/multi_race/multi_contribute_view.h"

#include "kit/activity_spinner.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/bulk_bar.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/lv_sheet_frame.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "kit/year_grouped_list.h"
#include "kit/year_pill.h"
#include "model/upload_history.h"
#include "screens/multi_race/match_tile_grid.h"
#include "screens/multi_race/match_tile_model.h"
#include "screens/multi_race/multi_race_text.h"
#include "screens/scanning/partial_matches_section.h"
#include "preview/photo_preview.h"
#include "kit/sheet_parts.h"
#include "screens/upload/upload_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Shared limit for the scrolling pages, the select-all bar and the scanning card, so that the
// three phases line up on a wide window.
constexpr int kContributeColumnWidth = 720;

// This one spelling serves as row key, object name suffix and lookup value. The lookups below
// compare it as plain text, so an id written with braces would match no archive. QUuid::fromString
// reads the form back.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

// The label starts without text; the show methods or the builder set it later. The object name is
// what lets a label be found from outside its builder.
QLabel *contributeText(const QFont &font, const QColor &color, const QString &objectName,
                       Qt::Alignment alignment = Qt::AlignCenter)
{
    QLabel *label = wrappedPageText(QString(), font, color, alignment);
    label->setObjectName(objectName);
    return label;
}

// An underlined text button of the phases.
FillButton *contributeLink(const QString &text, const QColor &color, const QString &objectName)
{
    auto *button = new FillButton(text);
    button->setObjectName(objectName);
    QFont font = BrandFonts::subheadline();
    font.setUnderline(true);
    button->setFont(font);
    button->setColors(Qt::transparent, color);
    // A fixed policy holds the link to its own size, so the clickable area does not stretch across
    // the column.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SheetParts::fitText(button);
    return button;
}

// A page that scrolls vertically, its content centred and at most the column's width.
QVBoxLayout *scrollingColumn(QScrollArea *scroll, const QString &objectName)
{
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width, so with the horizontal bar off long texts
    // wrap instead of running out of reach.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    BrandColor::paintPaper(inner);
    new QVBoxLayout(inner);
    QWidget *body = SheetParts::centredColumn(inner, kContributeColumnWidth);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 24);
    // The scroll area takes ownership of the inner widget here. Qt wants that widget's layout in
    // place before this call, while the caller may go on adding to the returned column afterwards.
    scroll->setWidget(inner);
    return column;
}

// Keeps order and length: a text that is no UUID turns into a null id and is not dropped.
QList<QUuid> uuidsOf(const QStringList &ids)
{
    QList<QUuid> out;
    for (const QString &id : ids)
        out.append(QUuid::fromString(id));
    return out;
}
} // namespace

// The controller has to exist before the pages are built, because the builders connect buttons to
// it and hand its scanner to child widgets. Nothing is started here; present() calls the
// controller's start() once the sheet is wired.
MultiContributeView::MultiContributeView(MultiContributeServices services, UploadScreenFactory upload,
                                         QList<QUuid> archiveIds, int skippedCount, bool autoStartScan,
                                         PhotoScanner::Dependencies scanner, ThumbnailLoader &loader,
                                         QWidget *parent)
    : QWidget(parent)
    , m_controller(new MultiContributeController(services, std::move(archiveIds), skippedCount, autoStartScan,
                                                 std::move(scanner), this))
    , m_makeUploadScreen(std::move(upload))
    , m_loader(loader)
{
    setObjectName(QStringLiteral("multiContribute"));
    BrandColor::paintPaper(this);
    FillButton *close = SheetParts::barButton(MultiRaceText::close, QStringLiteral("contributeClose"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(12);
    page->addLayout(SheetParts::topBar(close, MultiContributeText::screenTitle(m_controller->archives()), nullptr));
    // The pages go in by the order of the Phase enumerators: pickEvents is index 0, scanning 1,
    // results 2. showState casts the phase straight to an index, so a new or moved phase needs the
    // same change here.
    m_phases = new QStackedWidget;
    m_phases->addWidget(buildPicking());
    m_phases->addWidget(buildScanning());
    m_phases->addWidget(buildResults());
    page->addWidget(m_phases, 1);

    connect(close, &QPushButton::clicked, this, &MultiContributeView::closeRequested);
    connect(m_controller, &MultiContributeController::stateChanged, this, &MultiContributeView::showState);
    // The scanner's own signals bypass showState, so progress and new matches refresh just the
    // page they concern. They can arrive in any phase: showResults checks for that itself, while
    // showScanning merely writes to a page that may be hidden.
    PhotoScanner &scan = m_controller->scanner();
    connect(&scan, &PhotoScanner::scanStateChanged, this, &MultiContributeView::showScanning);
    connect(&scan, &PhotoScanner::showMatchesChanged, this, &MultiContributeView::showResults);
    connect(&scan, &PhotoScanner::partialPhotosChanged, this, &MultiContributeView::showResults);
    // The connections above report later changes only, so the first fill is done by hand.
    showState();
}

// Creates the widgets and their connections but leaves titles, counts, cards and the scan button's
// text blank for showPicking. The header and scan button stay outside the scroll area, so they
// remain in view however long the event cards get.
QWidget *MultiContributeView::buildPicking()
{
    auto *picking = new QWidget;
    picking->setObjectName(QStringLiteral("contributePicking"));
    auto *column = new QVBoxLayout(picking);
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(12);

    auto *header = new QWidget;
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(28, 8, 28, 0);
    headerColumn->setSpacing(10);
    headerColumn->addWidget(new SymbolView(QStringLiteral("camera.viewfinder"), 36, BrandColor::brandBlue()), 0,
                            Qt::AlignHCenter);
    m_title = contributeText(BrandFonts::archivo(20, QFont::Bold), BrandColor::ink(), QStringLiteral("contributeTitle"));
    headerColumn->addWidget(m_title);
    m_subtitle = contributeText(BrandFonts::subheadline(), BrandColor::withOpacity(BrandColor::muted(), 0.8),
                                QStringLiteral("contributeSubtitle"));
    headerColumn->addWidget(m_subtitle);
    m_skipped = contributeText(BrandFonts::caption(), BrandColor::muted(), QStringLiteral("contributeSkipped"));
    headerColumn->addWidget(m_skipped);
    m_checking = contributeText(BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7),
                                QStringLiteral("contributeChecking"));
    m_checking->setText(MultiContributeText::checkingSchedule);
    headerColumn->addWidget(m_checking);
    column->addWidget(header);

    auto *scroll = new QScrollArea;
    QVBoxLayout *cards = scrollingColumn(scroll, QStringLiteral("contributeEventScroll"));
    cards->setSpacing(14);
    // The create callback makes an empty card for an archive id and the update callback fills it.
    // Both get the id as text, in the form made by idText.
    m_archiveCards = new KeyedRowList({.create = [this](const QString &id) { return archiveCard(id); },
                                       .update = [this](QWidget *card, const QString &id) { showArchiveCard(card, id); }},
                                      14);
    m_archiveCards->setObjectName(QStringLiteral("contributeArchiveCards"));
    cards->addWidget(m_archiveCards);
    cards->addStretch(1);
    column->addWidget(scroll, 1);

    // "Select all N" for every offered event sits above the cards.
    m_selectAll = new BulkBar(QString());
    m_selectAll->setObjectName(QStringLiteral("contributeSelectAll"));
    m_selectAll->setMaximumWidth(kContributeColumnWidth);
    // The bar has the only stretch factor, so it grows first, up to its maximum width; what is
    // left over goes to the two zero stretches in equal parts and centres it. In a 1000 wide row
    // the bar gets 720 and each side 140, leaving spacing aside.
    auto *bulkRow = new QHBoxLayout;
    bulkRow->addStretch(0);
    bulkRow->addWidget(m_selectAll, 1);
    bulkRow->addStretch(0);
    headerColumn->addLayout(bulkRow);
    connect(m_selectAll, &BulkBar::selectAllClicked, m_controller, &MultiContributeController::selectAllOffered);
    connect(m_selectAll, &BulkBar::clearClicked, m_controller, &MultiContributeController::clearSelection);

    m_scan = wideButton(QString(), QStringLiteral("magnifyingglass"), QStringLiteral("contributeScan"));
    auto *scanRow = new QHBoxLayout;
    scanRow->setContentsMargins(28, 0, 28, 0);
    scanRow->addWidget(m_scan);
    column->addLayout(scanRow);
    // No check for an empty choice is made here; showPicking disables the button while nothing is
    // chosen.
    connect(m_scan, &QPushButton::clicked, m_controller, &MultiContributeController::startScan);
    return picking;
}

// Makes only the shell of a card. showArchiveCard later finds the label by the name "archiveName"
// and the list by its type, so renaming the label or adding a second YearGroupedList to the card
// would break the filling.
QWidget *MultiContributeView::archiveCard(const QString &archiveId)
{
    auto *card = new CardFrame(16);
    card->setObjectName(QStringLiteral("contributeArchive_") + archiveId);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(new SymbolView(QStringLiteral("folder.circle.fill"), 20, BrandColor::brandBlue()));
    QLabel *name = pageText(QString(), BrandFonts::headline(), BrandColor::ink());
    name->setObjectName(QStringLiteral("archiveName"));
    nameRow->addWidget(name, 1);
    column->addLayout(nameRow);

    auto *list = new YearGroupedList;
    list->setObjectName(QStringLiteral("contributeEvents_") + archiveId);
    // Without animation, rows open and close at once, in step with the fixed height that is set
    // for them below.
    list->setAnimated(false);
    // The list is always given the height of its whole content, so the page around it does the
    // scrolling and a second bar is not needed.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setShowsSelection(true);
    list->setCountNoun(QStringLiteral("event"));
    const QString archiveKey = archiveId;
    // The callback outlives this call and therefore holds the archive id by value. It asks the
    // history each time it runs, so the badge reflects scans and uploads recorded since the card
    // was made.
    list->setBadge([this, archiveKey](const QString &year) {
        const UploadHistory &history = m_controller->services().history;
        return yearBadge(history.wasScanned(year, archiveKey),
                         history.yearSet().contains(UploadHistory::uploadYearEntry(year, archiveKey)));
    });
    // Each year gets its own bar, and the ids passed in are that year's events. The click handlers
    // copy them, as the argument is gone by the time of a click, and change the whole year with
    // one controller call.
    list->setAccessory([this](const QString &, const QStringList &ids) -> QWidget * {
        auto *bar = new BulkBar(MultiContributeText::selectAllTitle(int(ids.size())));
        connect(bar, &BulkBar::selectAllClicked, m_controller,
                [this, ids] { m_controller->setEventsSelected(uuidsOf(ids), true); });
        connect(bar, &BulkBar::clearClicked, m_controller,
                [this, ids] { m_controller->setEventsSelected(uuidsOf(ids), false); });
        return bar;
    });
    // Opening or closing a year changes the content height without new rows being set, so the
    // fixed height has to be taken again. showArchiveCard uses the same sum, for instance 302 for
    // a content height of 300; the two must stay alike or the card would jump when a year is
    // folded.
    const auto fit = [list] { list->setFixedHeight(list->contentHeight() + 2); };
    connect(list, &QTreeView::expanded, list, fit);
    connect(list, &QTreeView::collapsed, list, fit);
    // The click only tells the controller. The row's mark is set from the controller's selection
    // when showArchiveCard next fills the list, so the list does not decide the selection itself.
    connect(list, &YearGroupedList::entryActivated, m_controller,
            [this](const QString &id) { m_controller->toggleEvent(QUuid::fromString(id)); });
    column->addWidget(list);
    return card;
}

// Refills an existing card from the controller's present archives and selection. If the id no
// longer belongs to an archive, the card is left as it was.
void MultiContributeView::showArchiveCard(QWidget *card, const QString &archiveId)
{
    // The iterator found below points into this list, so the local must live until the last use of
    // it.
    const QList<Archive> archives = m_controller->archives();
    const auto found = std::find_if(archives.cbegin(), archives.cend(),
                                    [&](const Archive &a) { return idText(a.id) == archiveId; });
    if (found == archives.cend())
        return;
    card->findChild<QLabel *>(QStringLiteral("archiveName"))->setText(isolatedText(found->name));
    auto *list = card->findChild<YearGroupedList *>();
    const QSet<QUuid> &selected = m_controller->selectedEventIds();
    QList<YearListRow> rows;
    for (const ArchiveEvent &event : MultiContributeText::offeredEvents(*found)) {
        YearListRow row;
        row.id = idText(event.id);
        row.title = isolatedText(event.eventName);
        row.venue = isolatedText(event.venue);
        row.detail = event.dateText();
        // An all-time event leaves the row's date unset, so its stored date cannot place it under
        // a year.
        if (!event.allTime)
            row.date = event.date;
        row.selected = selected.contains(event.id);
        rows.append(std::move(row));
    }
    list->setRows(std::move(rows));
    // New rows change the height without an expand or collapse signal being certain, so the height
    // is set here as well as in the card's fit handler.
    list->setFixedHeight(list->contentHeight() + 2);
}

// Lays out one card for all scan states. showScanning decides which parts are visible: the bar and
// percentage while scanning, the retry link after an error, the results link on completion.
QWidget *MultiContributeView::buildScanning()
{
    auto *scanning = new QWidget;
    scanning->setObjectName(QStringLiteral("contributeScanning"));
    auto *outer = new QVBoxLayout(scanning);
    outer->setContentsMargins(28, 0, 28, 0);
    outer->addStretch(1);
    auto *card = new CardFrame(20);
    card->setMaximumWidth(kContributeColumnWidth);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(new ActivitySpinner(30, BrandColor::brandBlue()), 0, Qt::AlignHCenter);
    m_scanLine = contributeText(BrandFonts::headline(), BrandColor::ink(), QStringLiteral("contributeScanLine"));
    column->addWidget(m_scanLine);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("contributeProgress"));
    // A thousand steps let the bar move by tenths of a percent, finer than the whole percentage
    // printed below it. showScanning multiplies by the same 1000, so change both together.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(8);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                                  .arg(BrandColor::withOpacity(BrandColor::ink(), 0.2).name(QColor::HexArgb),
                                       BrandColor::brandBlue().name()));
    column->addWidget(m_progress);
    m_percent = contributeText(BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7),
                               QStringLiteral("contributePercent"));
    column->addWidget(m_percent);
    m_tryAgain = contributeLink(MultiContributeText::tryAgain, BrandColor::ink(), QStringLiteral("contributeTryAgain"));
    column->addWidget(m_tryAgain, 0, Qt::AlignHCenter);
    m_viewResults =
        contributeLink(MultiContributeText::viewResults, BrandColor::ink(), QStringLiteral("contributeViewResults"));
    column->addWidget(m_viewResults, 0, Qt::AlignHCenter);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    // A horizontally aligned widget gets its preferred width rather than the full row. The minimum
    // keeps the card from shrinking around a short status line and from changing size with each
    // new text below that width.
    card->setMinimumWidth(420);
    connect(m_tryAgain, &QPushButton::clicked, m_controller, &MultiContributeController::startScan);
    connect(m_viewResults, &QPushButton::clicked, m_controller, &MultiContributeController::showResults);
    return scanning;
}

// Creates both outcomes side by side, the found header with its groups and the no-match card;
// showResults makes one of the two visible. The upload button sits below the scroll area so that
// it stays in view while the matches scroll.
QWidget *MultiContributeView::buildResults()
{
    auto *results = new QWidget;
    results->setObjectName(QStringLiteral("contributeResults"));
    auto *page = new QVBoxLayout(results);
    page->setContentsMargins(0, 0, 0, 16);
    page->setSpacing(0);
    auto *scroll = new QScrollArea;
    QVBoxLayout *column = scrollingColumn(scroll, QStringLiteral("contributeResultScroll"));
    column->setSpacing(16);

    m_found = new QWidget;
    auto *found = new QVBoxLayout(m_found);
    found->setContentsMargins(0, 8, 0, 0);
    found->setSpacing(8);
    found->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 44, BrandColor::systemGreen()), 0,
                     Qt::AlignHCenter);
    m_foundHeader =
        contributeText(BrandFonts::archivo(20, QFont::Bold), BrandColor::ink(), QStringLiteral("contributeFound"));
    found->addWidget(m_foundHeader);
    m_fromEvents = contributeText(BrandFonts::subheadline(), BrandColor::withOpacity(BrandColor::muted(), 0.7),
                                  QStringLiteral("contributeFromEvents"));
    found->addWidget(m_fromEvents);
    column->addWidget(m_found);
    // The lists are nested: this one has a row per archive, and each of those rows holds a further
    // list with a card per event.
    m_groups = new KeyedRowList({.create = [this](const QString &id) { return resultGroup(id); },
                                 .update = [this](QWidget *group, const QString &id) { showResultGroup(group, id); }},
                                16);
    m_groups->setObjectName(QStringLiteral("contributeGroups"));
    column->addWidget(m_groups);

    m_noMatch = new CardFrame(16);
    m_noMatch->setObjectName(QStringLiteral("contributeNoMatch"));
    auto *noMatch = new QVBoxLayout(m_noMatch);
    noMatch->setContentsMargins(20, 20, 20, 20);
    noMatch->setSpacing(12);
    noMatch->addWidget(new SymbolView(QStringLiteral("questionmark.circle"), 50, BrandColor::brandBlue()), 0,
                       Qt::AlignHCenter);
    noMatch->addWidget(
        pageText(MultiContributeText::noMatches, BrandFonts::archivo(20, QFont::Bold), BrandColor::ink()), 0,
        Qt::AlignHCenter);
    m_noMatchText = contributeText(BrandFonts::subheadline(), BrandColor::withOpacity(BrandColor::muted(), 0.7),
                                   QStringLiteral("contributeNoMatchText"));
    noMatch->addWidget(m_noMatchText);
    m_noMatchHint = contributeText(BrandFonts::subheadline(), BrandColor::ink(), QStringLiteral("contributeNoMatchHint"));
    m_noMatchHint->setText(MultiContributeText::partialsHint);
    noMatch->addWidget(m_noMatchHint);
    FillButton *scanNow = wideButton(QString(), QStringLiteral("arrow.clockwise"), QStringLiteral("contributeRescan"));
    scanNow->setText(MultiContributeText::scanAgain);
    scanNow->setColors(BrandColor::brandBlue(), Qt::white);
    noMatch->addWidget(scanNow);
    column->addWidget(m_noMatch);
    // This button starts a scan at once, whereas the link with the same words further down returns
    // to picking events.
    connect(scanNow, &QPushButton::clicked, m_controller, &MultiContributeController::startScan);

    // Partial matches sit below either outcome, as they can occur with or without full ones;
    // showResults hides the section when there are none.
    m_partials = new PartialMatchesSection(m_controller->scanner(), true, m_loader);
    m_partials->setObjectName(QStringLiteral("contributePartials"));
    column->addWidget(m_partials);
    connect(m_partials, &PartialMatchesSection::previewRequested, this, &MultiContributeView::openPreview);

    m_scanAgainLink = contributeLink(MultiContributeText::scanAgain, BrandColor::withOpacity(BrandColor::muted(), 0.7),
                                     QStringLiteral("contributeScanAgain"));
    column->addWidget(m_scanAgainLink, 0, Qt::AlignHCenter);
    FillButton *choose = contributeLink(MultiContributeText::chooseDifferent, BrandColor::ink(),
                                        QStringLiteral("contributeChooseDifferent"));
    column->addWidget(choose, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Going back through the pickEvents phase also matters for the cards, since showState empties
    // the groups there and the next results are built afresh.
    connect(m_scanAgainLink, &QPushButton::clicked, m_controller, &MultiContributeController::resetToPickEvents);
    connect(choose, &QPushButton::clicked, m_controller, &MultiContributeController::resetToPickEvents);
    page->addWidget(scroll, 1);

    m_uploadBar = wideButton(QString(), QStringLiteral("icloud.and.arrow.up.fill"), QStringLiteral("contributeUpload"));
    m_uploadBar->setCornerRadius(16);
    m_uploadBar->setColors(BrandColor::card(), BrandColor::brandBlue());
    auto *barRow = new QHBoxLayout;
    barRow->setContentsMargins(20, 8, 20, 0);
    barRow->addWidget(m_uploadBar);
    page->addLayout(barRow);
    connect(m_uploadBar, &QPushButton::clicked, this, &MultiContributeView::openUpload);
    return results;
}

// Makes a group with no name and no events. showResultGroup fills both, finding them by the object
// names "groupName" and "groupEvents".
QWidget *MultiContributeView::resultGroup(const QString &archiveId)
{
    auto *group = new QWidget;
    group->setObjectName(QStringLiteral("contributeGroup_") + archiveId);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins({});
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    header->setSpacing(8);
    header->addWidget(new SymbolView(QStringLiteral("folder.circle.fill"), 20, BrandColor::brandBlue()));
    QLabel *name = pageText(QString(), BrandFonts::headline(), BrandColor::ink());
    name->setObjectName(QStringLiteral("groupName"));
    header->addWidget(name, 1);
    column->addLayout(header);
    // The update callback is empty because an event card takes its titles and count once, when
    // eventCard creates it. A kept card therefore does not change those texts; clearing the outer
    // groups in showState is what makes new ones.
    auto *cards = new KeyedRowList({.create = [this](const QString &id) { return eventCard(id); },
                                    .update = [](QWidget *, const QString &) {}},
                                   10);
    cards->setObjectName(QStringLiteral("groupEvents"));
    column->addWidget(cards);
    return group;
}

// Sets the archive's name and passes its event ids to the inner list, which creates the event
// cards. An id without an archive leaves the group untouched.
void MultiContributeView::showResultGroup(QWidget *group, const QString &archiveId)
{
    const QList<Archive> archives = m_controller->archives();
    const auto found = std::find_if(archives.cbegin(), archives.cend(),
                                    [&](const Archive &a) { return idText(a.id) == archiveId; });
    if (found == archives.cend())
        return;
    group->findChild<QLabel *>(QStringLiteral("groupName"))->setText(isolatedText(found->name));
    const QHash<QUuid, QList<MatchedPhoto>> matches = m_controller->scanner().showMatches();
    QStringList eventIds;
    // The plan assigns each event to an archive, so it picks out the ones for this group. Events
    // whose match list is empty are passed over, so no card with a count of 0 is asked for.
    for (const QUuid &id : MultiContributeText::matchedEventIds(found->id, m_controller->plan(), matches))
        if (!matches.value(id).isEmpty())
            eventIds.append(idText(id));
    group->findChild<KeyedRowList *>(QStringLiteral("groupEvents"))->setIds(eventIds);
}

// Builds a complete card from the matches as they are at this moment. The titles and the count are
// fixed texts, while the grid is given the scanner and the event id and so can look up its tiles
// itself.
QWidget *MultiContributeView::eventCard(const QString &eventId)
{
    const QUuid id = QUuid::fromString(eventId);
    const QList<MatchedPhoto> photos = m_controller->scanner().showMatches().value(id);
    auto *card = new CardFrame(16);
    card->setObjectName(QStringLiteral("contributeEvent_") + eventId);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SymbolView(QStringLiteral("mappin.circle.fill"), 18, BrandColor::brandBlue()));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    // The event's details come from its first match. first() must not be called on an empty list,
    // so without photos a default show supplies the texts.
    const ConcertShow show = photos.isEmpty() ? ConcertShow{} : photos.first().show;
    titles->addWidget(pageText(isolatedText(show.displayName()), BrandFonts::headline(), BrandColor::ink()));
    titles->addWidget(
        pageText(show.dateText(), BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7)));
    header->addLayout(titles, 1);
    header->addWidget(pageText(QString::number(photos.size()), BrandFonts::archivo(18, QFont::Bold),
                               BrandColor::brandBlue()));
    column->addLayout(header);
    auto *bulk = new BulkBar(MultiContributeText::selectAllTitle(int(photos.size())));
    column->addWidget(bulk);
    auto *grid = new MatchTileGrid(m_controller->scanner(), id, m_loader);
    grid->setObjectName(QStringLiteral("contributeGrid_") + eventId);
    column->addWidget(grid);
    // The ids are read from the grid's model at the moment of the click, not copied when the card
    // is made, so the bulk buttons act on the tiles the grid then has.
    const auto setAll = [this, grid](bool selected) {
        const QStringList ids = grid->tileModel()->ids();
        m_controller->scanner().setSelected(QSet<QString>(ids.cbegin(), ids.cend()), selected);
    };
    // The grid is the context object because the handler uses its pointer: when the grid is
    // destroyed, Qt drops the connection with it.
    connect(bulk, &BulkBar::selectAllClicked, grid, [setAll] { setAll(true); });
    connect(bulk, &BulkBar::clearClicked, grid, [setAll] { setAll(false); });
    // The row number counts in the grid's own model, so the items must come from that same model
    // for the preview to open on the tile that was clicked.
    connect(grid, &MatchTileGrid::previewRequested, this,
            [this, grid](int row) { openPreview(grid->tileModel()->items(), row); });
    return card;
}

// Runs on each controller change and once from the constructor. It switches the page and refills
// only the one now shown, so a hidden page may hold old texts until its phase comes round again.
void MultiContributeView::showState()
{
    using Phase = MultiContributeText::Phase;
    m_phases->setCurrentIndex(int(m_controller->phase()));
    switch (m_controller->phase()) {
    case Phase::pickEvents:
        // The next scan's cards are made afresh, with their own counts.
        m_groups->setIds({});
        showPicking();
        break;
    case Phase::scanning:
        showScanning();
        break;
    case Phase::results:
        showResults();
        break;
    }
}

// Refills the whole page on every change, including a single toggled event, so titles, cards and
// button cannot disagree about the selection.
void MultiContributeView::showPicking()
{
    const QList<Archive> archives = m_controller->archives();
    // A separate copy takes the isolated names for the header texts, and the archives used for
    // counting and ids below keep their names as stored.
    QList<Archive> shown = archives;
    for (Archive &archive : shown)
        archive.name = isolatedText(archive.name);
    m_title->setText(MultiContributeText::headerTitle(shown));
    m_subtitle->setText(MultiContributeText::headerSubtitle(shown));
    const int skipped = m_controller->skippedCount();
    m_skipped->setVisible(skipped > 0);
    m_skipped->setText(skipped > 0 ? MultiRaceText::skippedRacesText(skipped) : QString());
    m_checking->setVisible(!m_controller->scheduleChecked());
    // Adds up the offered events archive by archive: one with 5 and one with 3 make 8 in the
    // button's text.
    int offered = 0;
    QStringList ids;
    for (const Archive &archive : archives) {
        offered += int(MultiContributeText::offeredEvents(archive).size());
        ids.append(idText(archive.id));
    }
    m_selectAll->setSelectTitle(MultiContributeText::selectAllTitle(offered));
    // The ids go in first, because the loop after this looks up the rows by them. The loop then
    // fills every card, so a card that was already there also shows the latest selection and
    // events.
    m_archiveCards->setIds(ids);
    for (const QString &id : ids)
        if (QWidget *card = m_archiveCards->row(id))
            showArchiveCard(card, id);
    const int chosen = int(m_controller->selectedEventIds().size());
    m_scan->setText(MultiContributeText::scanButtonTitle(chosen));
    // With nothing chosen the button is disabled and drawn in faded colours; the colours are set
    // by hand for both cases, so both have to be set on each pass.
    m_scan->setEnabled(chosen > 0);
    m_scan->setColors(chosen > 0 ? BrandColor::card() : BrandColor::withOpacity(BrandColor::card(), 0.3),
                      chosen > 0 ? BrandColor::brandBlue() : BrandColor::withOpacity(BrandColor::muted(), 0.5));
    // Makes Enter press this button when the view is in a dialog. showResults hands that role to
    // the upload button, so each phase claims it again.
    m_scan->setDefault(true);
}

// Shows the scanner's state at the time of the call. Error and complete each bring their own link,
// and in any state but scanning the bar and percentage are hidden.
void MultiContributeView::showScanning()
{
    const ScanState state = m_controller->scanner().scanState();
    m_scanLine->setText(MultiContributeText::scanningLine(state));
    const bool scanning = state.phase == ScanState::Phase::scanning;
    m_progress->setVisible(scanning);
    m_percent->setVisible(scanning);
    if (scanning) {
        // The clamp keeps the value within the bar's range even if the progress is below 0 or
        // above 1. The cast truncates: 0.4567 becomes 456 of 1000, and 1.2 becomes 1000.
        m_progress->setValue(int(std::clamp(state.progress, 0.0, 1.0) * 1000));
        m_percent->setText(QString::number(MultiContributeText::scanPercent(state.progress)) + u'%');
    }
    m_tryAgain->setVisible(state.phase == ScanState::Phase::error);
    m_viewResults->setVisible(state.phase == ScanState::Phase::complete);
}

// Derives the page from the scanner's matches. Full matches show the header and groups; without
// them the no-match card appears, and its text and hint depend on whether partial matches exist.
void MultiContributeView::showResults()
{
    // The scanner also reports matches while a scan is still running. Returning here keeps cards
    // from being built from half a result, as their counts would not be updated afterwards;
    // showState calls again when the results phase begins.
    if (m_controller->phase() != MultiContributeText::Phase::results)
        return;
    PhotoScanner &scanner = m_controller->scanner();
    const QList<MatchedPhoto> matched = scanner.matchedPhotos();
    const bool anyFull = !matched.isEmpty();
    const bool anyPartial = !scanner.partialPhotos().isEmpty();
    m_found->setVisible(anyFull);
    m_groups->setVisible(anyFull);
    m_noMatch->setVisible(!anyFull);
    m_partials->setVisible(anyPartial);
    m_scanAgainLink->setVisible(anyFull);
    m_foundHeader->setText(MultiContributeText::foundHeader(int(matched.size())));
    m_fromEvents->setText(MultiContributeText::fromEvents(int(scanner.showMatches().size())));
    m_noMatchText->setText(anyPartial ? MultiContributeText::noLocationText : MultiContributeText::noMatchesText);
    m_noMatchHint->setVisible(anyPartial);

    const MultiRacePlan plan = m_controller->plan();
    const QHash<QUuid, QList<MatchedPhoto>> groups = scanner.showMatches();
    QStringList shown;
    for (const Archive &archive : m_controller->archives())
        if (!MultiContributeText::matchedEventIds(archive.id, plan, groups).isEmpty())
            shown.append(idText(archive.id));
    // Only archives with matched events get a group, in the controller's archive order. Without
    // full matches the list is emptied, so cards of earlier matches do not linger.
    m_groups->setIds(anyFull ? shown : QStringList());
    // Groups that were already listed are filled again too, so an event that gained its first
    // match gets its card in an existing group.
    for (const QString &id : std::as_const(shown))
        if (QWidget *group = m_groups->row(id))
            showResultGroup(group, id);

    const QList<MatchedPhoto> selected = scanner.selectedPhotos();
    // With nothing selected there is nothing to send, so the button disappears instead of being
    // disabled. openUpload checks the count again for itself.
    m_uploadBar->setVisible(!selected.isEmpty());
    QList<Archive> named = m_controller->archives();
    for (Archive &archive : named)
        archive.name = isolatedText(archive.name);
    m_uploadBar->setText(MultiContributeText::uploadButtonTitle(selected, plan, named));
    m_uploadBar->setDefault(true);
}

PhotoPreview *MultiContributeView::preview() const
{
    return m_preview;
}

// Opens one preview over the whole view, for a grid tile or a partial match. A request made while
// m_preview is set is ignored.
void MultiContributeView::openPreview(const QList<MatchedPhoto> &photos, int index)
{
    // The empty check has to precede the clamp below: with no photos its upper limit would be -1,
    // under the lower limit 0, which std::clamp does not allow. With 5 photos, an index of 9 opens
    // the last one, 4.
    if (photos.isEmpty() || m_preview)
        return;
    PhotoScanner *scanner = &m_controller->scanner();
    m_preview = new PhotoPreview(
        photos, std::clamp(index, 0, int(photos.size()) - 1),
        [scanner](const QString &id) { scanner->toggleSelection(id); }, m_loader, this);
    m_preview->setObjectName(QStringLiteral("contributePreview"));
    // The preview is a plain child outside any layout, so its size is set by hand here and again
    // in resizeEvent. raise() puts it above the pages, and the focus lets it receive keys.
    m_preview->setGeometry(rect());
    m_preview->show();
    m_preview->raise();
    m_preview->setFocus(Qt::OtherFocusReason);
    // deleteLater waits for the event loop, so the preview is not destroyed while it is still
    // sending its own signal.
    connect(m_preview, &PhotoPreview::dismissed, m_preview, &QObject::deleteLater);
}

// Does nothing if an upload is already open, no factory was given or nothing is selected. The plan
// is read at the click, so the upload screen gets the assignment of events to archives that holds
// then.
void MultiContributeView::openUpload()
{
    if (m_upload || !m_makeUploadScreen || m_controller->scanner().selectedCount() == 0)
        return;
    UploadView *upload = m_makeUploadScreen(m_controller->scanner(), m_controller->plan());
    m_upload = upload;
    LVSheetFrame *sheet = LVSheetFrame::present(this, upload, UploadView::windowTitle, LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("contributeUploadFrame"));
    // The upload screen only announces that it wants to close; this connection turns that into the
    // closing of its frame.
    connect(upload, &UploadView::closed, sheet, &QDialog::reject);
}

// Keeps an open preview covering the view, as no layout resizes it.
void MultiContributeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_preview)
        m_preview->setGeometry(rect());
}

// Builds the view with automatic scanning on and the shared thumbnail loader, puts it in a sheet
// and returns that sheet to the caller.
LVSheetFrame *MultiContributeView::present(QWidget *parent, MultiContributeServices services,
                                           UploadScreenFactory upload, QList<QUuid> archiveIds, int skippedCount,
                                           PhotoScanner::Dependencies scanner)
{
    auto *content = new MultiContributeView(services, std::move(upload), std::move(archiveIds), skippedCount, true,
                                            std::move(scanner), ThumbnailLoader::shared());
    LVSheetFrame *sheet = LVSheetFrame::present(
        parent, content, MultiContributeText::screenTitle(content->controller().archives()),
        LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("multiContributeFrame"));
    // The view knows nothing of the dialog around it, so its close request is joined to the sheet
    // here.
    connect(content, &MultiContributeView::closeRequested, sheet, &QDialog::reject);
    // start() comes last, when the sheet exists and both the view's signals and its close request
    // are connected, so whatever it sets off already has its listeners.
    content->controller().start();
    return sheet;
}
