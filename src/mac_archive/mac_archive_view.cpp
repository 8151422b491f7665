/*
 * Runs one archive's screen, from picking events and sources through the search to its results.
 * The search engine's phase decides whether the idle, progress or results part shows, and a
 * blocked archive hides all three. Events and picks change through setEvents and setPicked, which
 * refresh the picker and the search button. Start-up fills them from the archive handed in, then
 * again from the store's live record. Each of these asynchronous runs carries a generation number,
 * so one overtaken by a newer run stops without touching the screen.
 */
#include "mac_archive/mac_archive_view.h"

#include "gates/safety_calls.h"
#include "invites/mac_archive_store.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/elided_label.h"
#include "kit/page_text.h"
#include "kit/paused_card_view.h"
#include "mac_archive/event_picker_card.h"
#include "mac_archive/event_picks.h"
#include "mac_archive/mac_results_view.h"
#include "mac_archive/mac_send_bar.h"
#include "mac_archive/mac_viewer.h"
#include "mac_archive/search_progress_panel.h"
#include "mac_archive/source_chooser_card.h"
#include "search/mac_photo_search.h"
#include "search/mac_send_prep.h"
#include "sources/mac_sources.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int pageInset = 28;
constexpr int maxContentWidth = 1400;
} // namespace

// `search` must not be null: the body dereferences it to build the child widgets and connect the
// engine's signals. The widgets are built first, then the signals connected, then the first
// refresh made.
MacArchiveView::MacArchiveView(MacArchive archive, std::unique_ptr<MacPhotoSearch> search,
                               MacArchiveServices services, QWidget *parent)
    : QWidget(parent)
    , m_archive(std::move(archive))
    , m_services(services)
    , m_search(std::move(search))
    , m_prep(std::make_unique<MacSendPrep>())
{
    setObjectName(QStringLiteral("macArchiveView"));
    BrandColor::paintPaper(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("archivePageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // A bar that is always there keeps the page's width steady as parts of different heights show
    // and hide.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(scroll, 1);

    auto *content = new QWidget;
    BrandColor::paintPaper(content);
    auto *contentRow = new QHBoxLayout(content);
    contentRow->setContentsMargins(0, 0, 0, 0);
    auto *page = new QWidget;
    // In a window wider than the limit the page stops growing and stays at the left; the stretch
    // after it takes the rest.
    page->setMaximumWidth(maxContentWidth);
    contentRow->addWidget(page, 1);
    contentRow->addStretch(0);
    scroll->setWidget(content);

    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
    column->setSpacing(18);
    column->addWidget(buildHeader());
    m_paused = new PausedCardView;
    column->addWidget(m_paused);
    column->addWidget(buildIdle());
    m_progress = new SearchProgressPanel(m_services.upload.clock);
    connect(m_progress, &SearchProgressPanel::stopRequested, this, &MacArchiveView::stopSearch);
    column->addWidget(m_progress);
    m_results = new MacResultsView(*m_search, m_archive, m_services.upload.defaults);
    m_results->setObjectName(QStringLiteral("resultsView"));
    connect(m_results, &MacResultsView::viewerRequested, this,
            [this](const MacViewerState &state) { setViewer(state); });
    column->addWidget(m_results);
    column->addStretch(1);
    // Along the bottom, outside the scrolling page; it shows itself once a
    // search has found anything.
    m_sendBar = new MacSendBar(*m_search, *m_prep, m_archive, MacSendServices{m_services.upload, m_services.sources});
    outer->addWidget(m_sendBar);

    MacPhotoSearch &engine = *m_search;
    connect(&engine, &MacPhotoSearch::phaseChanged, this, &MacArchiveView::refreshPhase);
    // These three signals feed the same panel, and refreshProgress reads the engine's values
    // afresh whichever one fired.
    for (auto changed : {&MacPhotoSearch::foundSoFarChanged, &MacPhotoSearch::secondsLeftChanged,
                         &MacPhotoSearch::startedAtChanged})
        connect(&engine, changed, this, &MacArchiveView::refreshProgress);
    // canSearch depends on library access, on photos being switched on and on the active folders,
    // so a change in any of them has to refresh the button.
    connect(&engine, &MacPhotoSearch::accessChanged, this, &MacArchiveView::refreshSearchButton);
    connect(&m_services.sources, &MacSources::photosOnChanged, this, &MacArchiveView::refreshSearchButton);
    connect(&m_services.sources, &MacSources::foldersChanged, this, &MacArchiveView::refreshSearchButton);

    // No signal has fired yet, so the first state is set by hand. This comes last because the two
    // calls use the summary, picker, button, progress panel and results, which must all exist.
    refreshPicker();
    refreshPhase();
}

MacArchiveView::~MacArchiveView() = default;

QWidget *MacArchiveView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    ElidedLabel *name = elidedPageText(m_archive.name, BrandFonts::archivo(30, QFont::Black), BrandColor::ink());
    name->setObjectName(QStringLiteral("archiveName"));
    titles->addWidget(name);
    m_summary = pageText(QString(), BrandFonts::spaceMono(13), BrandColor::muted());
    m_summary->setObjectName(QStringLiteral("archiveSummary"));
    titles->addWidget(m_summary);
    row->addLayout(titles, 1);

    auto *link = new BrandButton(BrandButton::Style::Link, QStringLiteral("See the page ↗"));
    link->setObjectName(QStringLiteral("archivePageLink"));
    link->setFont(BrandFonts::archivo(14, QFont::DemiBold));
    connect(link, &QPushButton::clicked, this, &MacArchiveView::openPage);
    row->addWidget(link, 0, Qt::AlignTop);
    // The featured pages arrive after the window opens; the link follows them.
    const auto refreshLink = [this, link] { link->setVisible(m_services.store.pageUrl(m_archive).has_value()); };
    // The link is the context object, so the connection ends with it and the captured pointer
    // isn't used after its deletion.
    connect(&m_services.store, &MacArchiveStore::featuredPathsChanged, link, refreshLink);
    refreshLink();
    return header;
}

// Builds the part shown before a search: picker, sources and search button. They share m_idle as
// parent, so refreshPhase shows or hides them with one call.
QWidget *MacArchiveView::buildIdle()
{
    m_idle = new QWidget;
    m_idle->setObjectName(QStringLiteral("idleContent"));
    auto *column = new QVBoxLayout(m_idle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    m_picker = new EventPickerCard;
    connect(m_picker, &EventPickerCard::pickToggled, this, &MacArchiveView::togglePick);
    connect(m_picker, &EventPickerCard::pickAll, this, &MacArchiveView::pickAll);
    connect(m_picker, &EventPickerCard::clearPicks, this, &MacArchiveView::clearPicks);
    connect(m_picker, &EventPickerCard::retryRequested, this, &MacArchiveView::retryLiveRecord);
    column->addWidget(m_picker);
    m_sourcesCard = new SourceChooserCard(m_services.sources, *m_search);
    connect(m_sourcesCard, &SourceChooserCard::settingsRequested, this, &MacArchiveView::settingsRequested);
    column->addWidget(m_sourcesCard);
    auto *buttonRow = new QHBoxLayout;
    m_searchButton = new BrandButton(BrandButton::Style::Primary, EventPicks::searchButtonLabel(0));
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setToolTip(QStringLiteral("Search (Return)"));
    m_searchButton->setDisabledOpacity(0.45);
    connect(m_searchButton, &QPushButton::clicked, this, &MacArchiveView::startSearch);
    buttonRow->addWidget(m_searchButton);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
    return m_idle;
}

void MacArchiveView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Access may have been granted elsewhere while the screen was away.
    m_search->refreshAccess();
    // Once per screen: coming back into view must not reload the events and
    // throw away the user's picks.
    if (m_startedUp)
        return;
    // Set before the coroutine starts, because it runs at once up to its first wait; another show
    // event in the meantime then finds the flag set.
    m_startedUp = true;
    QCoro::connect(startUp(++m_generation), this, [] {});
}

// The viewer lies over the page outside any layout, so it has to be resized by hand.
void MacArchiveView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_viewerLayer)
        m_viewerLayer->setGeometry(rect());
}

// Replaces whatever viewer is open: the old layer goes first, then a new one is built if there is
// a state. Passing nullopt just closes it.
void MacArchiveView::setViewer(std::optional<MacViewerState> state)
{
    m_viewer = std::move(state);
    if (m_viewerLayer) {
        // The call may come from the layer's own closeRequested, so it is hidden now and deleted
        // once control is back in the event loop. Clearing the pointer keeps resizeEvent off it
        // meanwhile.
        m_viewerLayer->hide();
        m_viewerLayer->deleteLater();
        m_viewerLayer = nullptr;
    }
    if (!m_viewer)
        return;
    m_viewerLayer = new MacViewer(*m_viewer, *m_search, this);
    m_viewerLayer->setObjectName(QStringLiteral("viewerLayer"));
    connect(m_viewerLayer, &MacViewer::closeRequested, this, [this] { setViewer(std::nullopt); });
    // Stepping inside the viewer just records the new state; going through setViewer would tear
    // down the layer that is sending the signal.
    connect(m_viewerLayer, &MacViewer::moved, this, [this](const MacViewerState &moved) { m_viewer = moved; });
    m_viewerLayer->setGeometry(rect());
    // Raised above the page and the send bar, and given the focus so that key presses go to it.
    m_viewerLayer->raise();
    m_viewerLayer->show();
    m_viewerLayer->setFocus();
}

// Return or Enter starts the search when no focused child has used the key. The idle part must be
// visible, so the key does nothing of its own while a search runs or results show.
void MacArchiveView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_idle->isVisible() && canSearch()) {
        startSearch();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Checks first whether contributions are allowed, then shows the archive's own events and goes on
// to the live record. Owners, and archives with a missing or empty invite code, skip the check.
QCoro::Task<> MacArchiveView::startUp(quint64 generation)
{
    QPointer<MacArchiveView> self(this);
    const QString code = m_archive.inviteCode.value_or(QString());
    if (!m_archive.isOwner && !code.isEmpty()) {
        SafetyCalls &safety = m_services.safety;
        const bool allowed = co_await safety.isContributionAllowed(code);
        // The view may have been destroyed during the wait, so `self` is tested before the member
        // m_generation is read. The same test follows the wait in readLiveRecord.
        if (!self || generation != m_generation)
            co_return;
        if (!allowed) {
            // A blocked archive ends here with no events set and the paused card showing;
            // startUpEnded is still sent so that listeners aren't left waiting.
            m_blocked = true;
            refreshPhase();
            emit startUpEnded();
            co_return;
        }
    }
    // The archive's own events fill the picker while the store is still being asked. The picks
    // come second because they are worked out from m_events.
    setEvents(EventPicks::offered(m_archive.events));
    applyDefaultPicks();
    co_await readLiveRecord(generation);
}

// Asks the store for the current events and, on success, replaces the list and returns the picks
// to that list's defaults. Without an invite code there is nothing to ask, and the record counts
// as checked.
QCoro::Task<> MacArchiveView::readLiveRecord(quint64 generation)
{
    QPointer<MacArchiveView> self(this);
    if (m_archive.inviteCode) {
        MacArchiveStore &store = m_services.store;
        const QString code = *m_archive.inviteCode;
        const std::optional<QList<MacEvent>> live = co_await store.events(code);
        if (!self || generation != m_generation)
            co_return;
        // No value means the read failed, and the events and picks already shown stay. An empty
        // list is a successful answer and does replace them.
        m_recordFailed = !live;
        if (live) {
            setEvents(EventPicks::offered(*live));
            applyDefaultPicks();
        }
    }
    m_recordChecked = true;
    refreshPicker();
    emit startUpEnded();
}

void MacArchiveView::retryLiveRecord()
{
    if (m_blocked)
        return;
    m_recordChecked = false;
    m_recordFailed = false;
    refreshPicker();
    // Raising the generation makes a read still under way return early, so its late answer can't
    // overwrite this one's. That earlier read sends no startUpEnded; this one does when it
    // finishes.
    QCoro::connect(readLiveRecord(++m_generation), this, [] {});
}

// Leaves m_picked as it is, so callers that load a new list follow up with applyDefaultPicks.
void MacArchiveView::setEvents(const QList<MacEvent> &events)
{
    m_events = events;
    refreshPicker();
}

void MacArchiveView::setPicked(const QSet<QString> &picked)
{
    // An unchanged set stops here and saves redrawing the picker.
    if (picked == m_picked)
        return;
    m_picked = picked;
    refreshPicker();
}

void MacArchiveView::applyDefaultPicks()
{
    setPicked(EventPicks::defaultPicks(m_events));
}

// Adds to the picks rather than replacing them: with A picked, the ids B and C give A, B and C.
// The set is built in a copy, so the picker refreshes once and not per id.
void MacArchiveView::pickAll(const QStringList &eventIds)
{
    QSet<QString> picked = m_picked;
    for (const QString &id : eventIds)
        picked.insert(id);
    setPicked(picked);
}

// Takes out just the ids given; other picks stay, and an id that isn't picked is ignored.
void MacArchiveView::clearPicks(const QStringList &eventIds)
{
    QSet<QString> picked = m_picked;
    for (const QString &id : eventIds)
        picked.remove(id);
    setPicked(picked);
}

void MacArchiveView::togglePick(const QString &eventId)
{
    QSet<QString> picked = m_picked;
    // remove returns false when the id wasn't in the set, which is the case for adding it. With A
    // and B picked, toggling A leaves B, and toggling it again brings A back.
    if (!picked.remove(eventId))
        picked.insert(eventId);
    setPicked(picked);
}

QList<MacEvent> MacArchiveView::chosenEvents() const
{
    return EventPicks::chosenEvents(m_events, m_picked);
}

// The one test behind the button's state, the Return key and startSearch, so the three can't
// disagree about when a search may begin.
bool MacArchiveView::canSearch() const
{
    return EventPicks::canSearch(int(chosenEvents().size()), m_services.sources.photosOn(),
                                 m_search->canReadLibrary(), int(m_services.sources.activeFolders().size()));
}

// Tests again for itself, since it can be reached by button or key and the sources may have
// changed. Old results are reset and get-ready jobs cancelled before the engine starts.
void MacArchiveView::startSearch()
{
    if (m_blocked || !canSearch())
        return;
    // Read once, so the folders whose jobs are cancelled are the same ones that get searched.
    const QList<MacFolderSource> active = m_services.sources.activeFolders();
    QStringList ids;
    QList<MacPhotoSearch::Folder> folders;
    for (const MacFolderSource &folder : active) {
        ids << folder.id;
        folders.append({folder.url.toLocalFile(), std::nullopt});
    }
    // The next results open on every year with the partial matches folded.
    m_results->resetForNewSearch();
    // A get-ready job on a folder being searched would read it twice at once.
    m_services.sources.cancelPrep(ids);
    // The engine calls back later with each folder's listing, and the guarded pointer drops the
    // listing if the sources are gone by then.
    QPointer<MacSources> sources(&m_services.sources);
    m_search->start(chosenEvents(), m_services.sources.photosOn(), folders,
                    [sources](const QUrl &folder, const QList<MacFileEntry> &entries) {
                        if (sources)
                            sources->storeListing(folder, entries);
                    });
}

void MacArchiveView::stopSearch()
{
    m_search->stop();
}

// Asks the store again at the click and sends nothing if the archive has no page address.
void MacArchiveView::openPage()
{
    if (const std::optional<QUrl> url = m_services.store.pageUrl(m_archive))
        emit leavingRequested(m_archive.name, *url);
}

void MacArchiveView::refreshPicker()
{
    // Until setEvents has run, and for a blocked archive, m_events is empty and the summary falls
    // back on the events the archive came with.
    m_summary->setText(eventYearsSummary(m_events.isEmpty() ? m_archive.events : m_events));
    m_picker->setState({m_events, m_picked, m_recordChecked, m_recordFailed});
    refreshSearchButton();
}

void MacArchiveView::refreshSearchButton()
{
    m_searchButton->setText(EventPicks::searchButtonLabel(int(chosenEvents().size())));
    const bool enabled = canSearch();
    m_searchButton->setEnabled(enabled);
    m_searchButton->updateGeometry();
}

// Shows one part at a time: the paused card when blocked, otherwise idle, progress or results.
// Listing and searching share the progress panel.
void MacArchiveView::refreshPhase()
{
    const SearchPhase::Kind kind = m_search->phase().kind;
    m_paused->setVisible(m_blocked);
    m_idle->setVisible(!m_blocked && kind == SearchPhase::Kind::idle);
    const bool running = kind == SearchPhase::Kind::listing || kind == SearchPhase::Kind::searching;
    m_progress->setVisible(!m_blocked && running);
    // Filled on entering a running phase as well, so the panel doesn't wait for the next progress
    // signal to show current values.
    if (running)
        refreshProgress();
    m_results->setVisible(!m_blocked && kind == SearchPhase::Kind::done);
    // The viewer steps through the results shown; they go with the phase.
    if (kind != SearchPhase::Kind::done && m_viewer)
        setViewer(std::nullopt);
}

// Hands over all four values together, so the panel gets a complete state from each call.
void MacArchiveView::refreshProgress()
{
    m_progress->setProgress({m_search->phase(), m_search->foundSoFar(), m_search->secondsLeft(), m_search->startedAt()});
}
