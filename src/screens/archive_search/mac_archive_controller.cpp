/*
 * Runs one archive's search flow without touching widgets. appeared() starts a coroutine that may
 * check the invite code, then offers the archive's own events and finally replaces them with the
 * live ones. Picks and events feed canSearch(), and startSearch() hands the chosen events and
 * active folders to the search engine. Each coroutine run carries a generation number, which it
 * compares with m_generation after a wait before it changes anything. State changes go out as
 * signals, and listeners read the new values back through the getters.
 */
#include "screens/archive_search/mac_archive_controller.h"

#include "gates/safety_calls.h"
#include "invites/mac_archive_store.h"
#include "screens/archive_search/event_picks.h"
#include "platform/pick_set.h"
#include "search/mac_photo_search.h"
#include "send/mac_send_prep.h"
#include "sources/mac_sources.h"

#include <QPointer>

MacArchiveController::MacArchiveController(MacArchive archive, std::unique_ptr<MacPhotoSearch> search,
                                           MacArchiveServices services, QObject *parent)
    : QObject(parent)
    , m_archive(std::move(archive))
    , m_services(services)
    , m_search(std::move(search))
    , m_prep(std::make_unique<MacSendPrep>())
{
    // canSearch() is worked out on request, so a change in one of its inputs is passed on as
    // canSearchChanged, whether or not the answer differs.
    for (auto changed : {&MacArchiveController::eventsChanged, &MacArchiveController::pickedChanged})
        connect(this, changed, this, &MacArchiveController::canSearchChanged);
    connect(m_search.get(), &MacPhotoSearch::accessChanged, this, &MacArchiveController::canSearchChanged);
    connect(&m_services.sources, &MacSources::photosOnChanged, this, &MacArchiveController::canSearchChanged);
    connect(&m_services.sources, &MacSources::foldersChanged, this, &MacArchiveController::canSearchChanged);
    // The viewer steps through the results shown; they go with the phase.
    connect(m_search.get(), &MacPhotoSearch::phaseChanged, this, [this] {
        if (m_search->phase().kind != SearchPhase::Kind::done && m_viewer)
            setViewer(std::nullopt);
    });
}

MacArchiveController::~MacArchiveController() = default;

std::optional<QUrl> MacArchiveController::pageUrl() const
{
    return m_services.store.pageUrl(m_archive);
}

void MacArchiveController::appeared()
{
    // Access may have been granted, or a folder moved, while the screen was away.
    m_search->refreshAccess();
    m_services.sources.checkConnections();
    // Once per screen: coming back into view must not reload the events and
    // throw away the user's picks.
    if (m_startedUp)
        return;
    // Set before the coroutine starts, because startUp() runs at once up to its first wait and can
    // emit signals on the way.
    m_startedUp = true;
    QCoro::connect(startUp(++m_generation), this, [] {});
}

QCoro::Task<> MacArchiveController::startUp(quint64 generation)
{
    QPointer<MacArchiveController> self(this);
    const QString code = m_archive.inviteCode.value_or(QString());
    // An owner, or an archive whose code is absent or empty, skips the check and goes straight to
    // the events.
    if (!m_archive.isOwner && !code.isEmpty()) {
        SafetyCalls &safety = m_services.safety;
        const bool allowed = co_await safety.isContributionAllowed(code);
        // The controller may be gone after the wait, so self is tested before the member
        // m_generation is read. If a retry raised the count to 2 while run 1 waited, run 1 stops
        // here without a signal.
        if (!self || generation != m_generation)
            co_return;
        if (!allowed) {
            m_blocked = true;
            emit blockedChanged();
            emit startUpEnded();
            co_return;
        }
    }
    // The archive's own events fill the picker while the live read runs. setEvents() goes first
    // because the default picks are taken from m_events.
    setEvents(EventPicks::offered(m_archive.events));
    applyDefaultPicks();
    co_await readLiveRecord(generation);
}

QCoro::Task<> MacArchiveController::readLiveRecord(quint64 generation)
{
    QPointer<MacArchiveController> self(this);
    bool failed = false;
    if (m_archive.inviteCode) {
        MacArchiveStore &store = m_services.store;
        const QString code = *m_archive.inviteCode;
        const std::optional<QList<MacEvent>> live = co_await store.events(code);
        if (!self || generation != m_generation)
            co_return;
        // No value means the read failed, and the events already offered stay. An empty list
        // counts as a successful read and replaces them.
        failed = !live;
        if (live) {
            setEvents(EventPicks::offered(*live));
            applyDefaultPicks();
        }
    }
    setRecordState(true, failed);
    emit startUpEnded();
}

void MacArchiveController::retryLiveRecord()
{
    if (m_blocked)
        return;
    setRecordState(false, false);
    // The raised count makes an earlier run that is still waiting give up when it resumes.
    QCoro::connect(readLiveRecord(++m_generation), this, [] {});
}

void MacArchiveController::setEvents(const QList<MacEvent> &events)
{
    m_events = events;
    emit eventsChanged();
}

void MacArchiveController::setPicked(const QSet<QString> &picked)
{
    if (picked == m_picked)
        return;
    m_picked = picked;
    emit pickedChanged();
}

void MacArchiveController::setRecordState(bool checked, bool failed)
{
    m_recordChecked = checked;
    m_recordFailed = failed;
    emit recordStateChanged();
}

void MacArchiveController::applyDefaultPicks()
{
    setPicked(EventPicks::defaultPicks(m_events));
}

void MacArchiveController::pickAll(const QStringList &eventIds)
{
    setPicked(PickSet::withAll(m_picked, eventIds));
}

void MacArchiveController::clearPicks(const QStringList &eventIds)
{
    setPicked(PickSet::withoutAll(m_picked, eventIds));
}

void MacArchiveController::togglePick(const QString &eventId)
{
    // Toggled on a copy: changing m_picked directly would make setPicked() see no difference and
    // skip pickedChanged.
    QSet<QString> picked = m_picked;
    PickSet::toggle(picked, eventId);
    setPicked(picked);
}

QList<MacEvent> MacArchiveController::chosenEvents() const
{
    return EventPicks::chosenEvents(m_events, m_picked);
}

bool MacArchiveController::canSearch() const
{
    return EventPicks::canSearch(int(chosenEvents().size()), m_services.sources.photosOn(),
                                 m_search->canReadLibrary(), int(m_services.sources.activeFolders().size()));
}

void MacArchiveController::startSearch()
{
    // canSearch() doesn't look at m_blocked, so it is tested separately.
    if (m_blocked || !canSearch())
        return;
    const QList<MacFolderSource> active = m_services.sources.activeFolders();
    QStringList ids;
    QList<MacPhotoSearch::Folder> folders;
    for (const MacFolderSource &folder : active) {
        ids << folder.id;
        folders.append({folder.url.toLocalFile(), std::nullopt});
    }
    // Goes out before start(), so listeners can reset themselves before the new search changes
    // anything.
    emit searchStarting();
    // A get-ready job on a folder being searched would read it twice at once.
    m_services.sources.cancelPrep(ids);
    // If the sources are destroyed before the callback runs, this pointer turns null and the
    // listing is dropped.
    QPointer<MacSources> sources(&m_services.sources);
    m_search->start(chosenEvents(), m_services.sources.photosOn(), folders,
                    [sources](const QUrl &folder, const QList<MacFileEntry> &entries) {
                        if (sources)
                            sources->storeListing(folder, entries);
                    });
}

void MacArchiveController::stopSearch()
{
    m_search->stop();
}

void MacArchiveController::openPage()
{
    if (const std::optional<QUrl> url = pageUrl())
        emit leavingRequested(m_archive.name, *url);
}

void MacArchiveController::setViewer(std::optional<MacViewerState> state)
{
    // The screen builds a new viewer on viewerChanged, so steps inside an open viewer go through
    // viewerMoved(), which stores the state without a signal.
    m_viewer = std::move(state);
    emit viewerChanged();
}
