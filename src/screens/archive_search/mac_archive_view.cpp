/*
 * Builds one archive's page and keeps its panels in step with the controller and the search
 * engine. Clicks go to the controller; its signals and the engine's come back to the refresh
 * methods, which read the current state afresh instead of taking it from the signal.
 * refreshPhase() decides which panel shows: the paused card, the setup, the progress or the
 * results. The panels share one scrolling column, while the send bar sits below it and the
 * full-size viewer lies over everything as a child outside the layouts.
 */
#include "screens/archive_search/mac_archive_view.h"

#include "invites/mac_archive_store.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/elided_label.h"
#include "kit/page_text.h"
#include "kit/paused_card_view.h"
#include "kit/year_grouped_list.h"
#include "screens/archive_search/event_picker_card.h"
#include "screens/archive_search/event_picks.h"
#include "screens/archive_search/mac_archive_controller.h"
#include "screens/archive_search/mac_results_view.h"
#include "screens/archive_search/mac_send_bar.h"
#include "screens/archive_search/mac_viewer.h"
#include "screens/archive_search/search_progress_panel.h"
#include "screens/archive_search/source_chooser_card.h"
#include "search/mac_photo_search.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int pageInset = 28;
constexpr int maxContentWidth = 1400;
} // namespace

MacArchiveView::MacArchiveView(MacArchive archive, std::unique_ptr<MacPhotoSearch> search,
                               MacArchiveServices services, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::make_unique<MacArchiveController>(std::move(archive), std::move(search), services))
{
    setObjectName(QStringLiteral("macArchiveView"));
    BrandColor::paintPaper(this);
    // The archive and the search were moved into the controller, so from here on they are reached
    // through it. It has to exist before buildHeader() and buildIdle(), which read it.
    MacArchiveController &controller = *m_controller;
    MacPhotoSearch &engine = controller.search();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("archivePageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll, 1);

    auto *content = new QWidget;
    BrandColor::paintPaper(content);
    auto *contentRow = new QHBoxLayout(content);
    contentRow->setContentsMargins(0, 0, 0, 0);
    auto *page = new QWidget;
    // The page takes the width up to 1400 and the empty stretch takes what is left: in a viewport
    // 1600 wide, 200 stay blank on the right. Inside the insets the content gets at most 1400 - 2
    // * 28 = 1344.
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
    m_progress = new SearchProgressPanel(services.upload.clock);
    connect(m_progress, &SearchProgressPanel::stopRequested, &controller, &MacArchiveController::stopSearch);
    column->addWidget(m_progress);
    m_results = new MacResultsView(engine, controller.archive(), services.upload.defaults);
    m_results->setObjectName(QStringLiteral("resultsView"));
    connect(m_results, &MacResultsView::viewerRequested, &controller,
            [&controller](const MacViewerState &state) { controller.setViewer(state); });
    column->addWidget(m_results);
    column->addStretch(1);
    // Along the bottom, outside the scrolling page; it shows itself once a
    // search has found anything.
    m_sendBar = new MacSendBar(engine, controller.prep(), controller.archive(),
                               MacSendServices{services.upload, services.sources});
    outer->addWidget(m_sendBar);

    // Qt calls slots in the order they were connected. The controller connected to this signal in
    // its constructor, so it has already dropped an open viewer when the panels switch.
    connect(&engine, &MacPhotoSearch::phaseChanged, this, &MacArchiveView::refreshPhase);
    // These values change during a phase, so they refresh only the progress panel and leave
    // visibility and focus alone.
    for (auto changed : {&MacPhotoSearch::foundSoFarChanged, &MacPhotoSearch::secondsLeftChanged,
                         &MacPhotoSearch::startedAtChanged})
        connect(&engine, changed, this, &MacArchiveView::refreshProgress);
    for (auto changed : {&MacArchiveController::eventsChanged, &MacArchiveController::pickedChanged,
                         &MacArchiveController::recordStateChanged})
        connect(&controller, changed, this, &MacArchiveView::refreshPicker);
    connect(&controller, &MacArchiveController::canSearchChanged, this, &MacArchiveView::refreshSearchButton);
    connect(&controller, &MacArchiveController::blockedChanged, this, &MacArchiveView::refreshPhase);
    connect(&controller, &MacArchiveController::viewerChanged, this, &MacArchiveView::refreshViewer);
    // The next results open on every year with the partial matches folded.
    connect(&controller, &MacArchiveController::searchStarting, m_results, &MacResultsView::resetForNewSearch);
    connect(&controller, &MacArchiveController::leavingRequested, this, &MacArchiveView::leavingRequested);

    // The signals report only later changes, so the first state is fetched by hand. This comes
    // last because the refresh methods use the widgets built above.
    refreshPicker();
    refreshSearchButton();
    refreshPhase();
}

// Defined here, where MacArchiveController is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
MacArchiveView::~MacArchiveView() = default;

QWidget *MacArchiveView::buildHeader()
{
    const MacArchive &archive = m_controller->archive();
    auto *header = new QWidget;
    m_header = header;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    ElidedLabel *name = elidedPageText(archive.name, BrandFonts::archivo(30, QFont::Black), BrandColor::ink());
    name->setObjectName(QStringLiteral("archiveName"));
    titles->addWidget(name);
    m_summary = pageText(QString(), BrandFonts::spaceMono(13), BrandColor::muted());
    m_summary->setObjectName(QStringLiteral("archiveSummary"));
    titles->addWidget(m_summary);
    row->addLayout(titles, 1);

    auto *link = new BrandButton(BrandButton::Style::Link, QStringLiteral("See the page ↗"));
    link->setObjectName(QStringLiteral("archivePageLink"));
    link->setFont(BrandFonts::archivo(14, QFont::DemiBold));
    connect(link, &QPushButton::clicked, m_controller.get(), &MacArchiveController::openPage);
    row->addWidget(link, 0, Qt::AlignTop);
    // The featured pages arrive after the window opens; the link follows them.
    const auto refreshLink = [this, link] { link->setVisible(m_controller->pageUrl().has_value()); };
    connect(&m_controller->services().store, &MacArchiveStore::featuredPathsChanged, link, refreshLink);
    // Called once the link is in the header's layout and so has a parent; showing a widget without
    // one would open it as a window of its own.
    refreshLink();
    return header;
}

void MacArchiveView::keepCornerFree(int width)
{
    // The page's own inset already keeps 28 free, so only the rest is added: a width of 60 gives a
    // right margin of 32, and a width of 20 gives 0.
    m_header->layout()->setContentsMargins(0, 0, std::max(0, width - pageInset), 0);
}

QWidget *MacArchiveView::buildIdle()
{
    MacArchiveController *controller = m_controller.get();
    m_idle = new QWidget;
    m_idle->setObjectName(QStringLiteral("idleContent"));
    auto *column = new QVBoxLayout(m_idle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    m_picker = new EventPickerCard;
    // The card's signals go straight to the controller. The card gets the outcome back through
    // refreshPicker(), so the picks have one home, in the controller.
    connect(m_picker, &EventPickerCard::pickToggled, controller, &MacArchiveController::togglePick);
    connect(m_picker, &EventPickerCard::pickAll, controller, &MacArchiveController::pickAll);
    connect(m_picker, &EventPickerCard::clearPicks, controller, &MacArchiveController::clearPicks);
    connect(m_picker, &EventPickerCard::retryRequested, controller, &MacArchiveController::retryLiveRecord);
    column->addWidget(m_picker);
    m_sourcesCard = new SourceChooserCard(controller->services().sources, controller->search());
    connect(m_sourcesCard, &SourceChooserCard::settingsRequested, this, &MacArchiveView::settingsRequested);
    column->addWidget(m_sourcesCard);
    auto *buttonRow = new QHBoxLayout;
    // The label for 0 events only stands until the constructor calls refreshSearchButton().
    m_searchButton = new BrandButton(BrandButton::Style::Primary, EventPicks::searchButtonLabel(0));
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setToolTip(QStringLiteral("Search (Return)"));
    m_searchButton->setDisabledOpacity(0.45);
    connect(m_searchButton, &QPushButton::clicked, controller, &MacArchiveController::startSearch);
    buttonRow->addWidget(m_searchButton);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
    return m_idle;
}

void MacArchiveView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come each time the page returns to view; appeared() itself limits the start-up
    // to the first.
    m_controller->appeared();
}

void MacArchiveView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The viewer is in no layout, so nothing else keeps it the size of the screen.
    if (m_viewerLayer)
        m_viewerLayer->setGeometry(rect());
}

void MacArchiveView::refreshViewer()
{
    if (m_viewerLayer) {
        m_viewerLayer->hide();
        // This can run inside the viewer's own closeRequested signal, by way of setViewer() and
        // viewerChanged. Deleting it at once would destroy the sender in mid-call, so it is hidden
        // now and deleted from the event loop.
        m_viewerLayer->deleteLater();
        m_viewerLayer = nullptr;
    }
    const std::optional<MacViewerState> &state = m_controller->viewer();
    if (!state)
        return;
    MacArchiveController *controller = m_controller.get();
    m_viewerLayer = new MacViewer(*state, controller->search(), this);
    m_viewerLayer->setObjectName(QStringLiteral("viewerLayer"));
    connect(m_viewerLayer, &MacViewer::closeRequested, controller, [controller] { controller->setViewer(std::nullopt); });
    // viewerMoved() emits nothing; a signal here would bring control back to this method and
    // replace the viewer at each step.
    connect(m_viewerLayer, &MacViewer::moved, controller, &MacArchiveController::viewerMoved);
    // The current size is set by hand, since no resize event need follow. A child added to a
    // window already on screen stays hidden until show(), and the focus lets the viewer receive
    // keys.
    m_viewerLayer->setGeometry(rect());
    m_viewerLayer->raise();
    m_viewerLayer->show();
    m_viewerLayer->setFocus();
}

void MacArchiveView::keyPressEvent(QKeyEvent *event)
{
    // Keys arrive here when the focused child leaves them unhandled. Return starts a search only
    // while the setup is visible, so it can't start a second one during a run or over the results;
    // otherwise the key goes on to the base class.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_idle->isVisible() && m_controller->canSearch()) {
        m_controller->startSearch();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MacArchiveView::refreshPicker()
{
    const MacArchiveController &controller = *m_controller;
    const QList<MacEvent> &events = controller.events();
    // Until the controller has events, and also when contributing is blocked, the summary falls
    // back on the archive's own list.
    m_summary->setText(eventYearsSummary(events.isEmpty() ? controller.archive().events : events));
    // The two flags at the end are both bool, so swapping them would still compile.
    m_picker->setState({events, controller.picked(), controller.recordChecked(), controller.recordFailed()});
}

void MacArchiveView::refreshSearchButton()
{
    // The count can change while canSearch() stays true, say from 2 picks to 3. The controller
    // sends canSearchChanged for each change of picks, so the label follows.
    m_searchButton->setText(EventPicks::searchButtonLabel(int(m_controller->chosenEvents().size())));
    m_searchButton->setEnabled(m_controller->canSearch());
    m_searchButton->updateGeometry();
}

void MacArchiveView::refreshPhase()
{
    // A panel that hides takes the keyboard focus with it ("Search again",
    // "Stop"); the setup that comes back gives it to its first control.
    QWidget *focused = QApplication::focusWidget();
    // Read before any panel is hidden, because Qt moves the focus away from a widget that hides.
    const bool focusInHiddenPanel = focused && (m_results->isAncestorOf(focused) || m_progress->isAncestorOf(focused));
    const bool blocked = m_controller->blocked();
    const SearchPhase::Kind kind = m_controller->search().phase().kind;
    // Blocked wins over the phase: only the paused card is shown then, whatever the engine
    // reports. Otherwise idle shows the setup, listing or searching the progress, and done the
    // results.
    m_paused->setVisible(blocked);
    m_idle->setVisible(!blocked && kind == SearchPhase::Kind::idle);
    const bool running = kind == SearchPhase::Kind::listing || kind == SearchPhase::Kind::searching;
    m_progress->setVisible(!blocked && running);
    // Fills the panel as it appears, without waiting for the next change in count or time.
    if (running)
        refreshProgress();
    m_results->setVisible(!blocked && kind == SearchPhase::Kind::done);
    // isVisibleTo(this) leaves out whether the page itself is on screen, so the test also works
    // while the page is hidden. Going from done to idle with the focus in the results moves it to
    // the setup; focus elsewhere stays put.
    if (focusInHiddenPanel && !focused->isVisibleTo(this) && m_idle->isVisibleTo(this))
        focusSetup();
}

void MacArchiveView::focusSetup()
{
    YearGroupedList *events = m_picker->list();
    // The cast gives both branches one type, as the two widget classes don't convert to each
    // other. When the event list is hidden, the search button is the target.
    QWidget *first = events->isVisibleTo(this) ? static_cast<QWidget *>(events) : m_searchButton;
    first->setFocus(Qt::OtherFocusReason);
}

void MacArchiveView::refreshProgress()
{
    const MacPhotoSearch &search = m_controller->search();
    // The four values are read together, so the panel gets one matching set whichever signal led
    // here.
    m_progress->setProgress({search.phase(), search.foundSoFar(), search.secondsLeft(), search.startedAt()});
}
