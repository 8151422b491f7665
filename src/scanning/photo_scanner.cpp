/*
 * Scans the picture library on a worker thread and keeps the results and their selection for the
 * screens. A scan goes from startScan() through a queued permission check to performScan(), whose
 * thread changes nothing here itself but posts progress and results back to this object's thread.
 * Each posted step carries the number of its run, so what an older run left in the queue is
 * dropped. An item stands both in a flat list and in its event's group, as separate copies, so a
 * selection change has to reach both.
 */
#include "scanning/photo_scanner.h"

#include "sources/picture_library_index.h"

#include <QDir>
#include <QMetaObject>

namespace {

// Flips or sets `isSelected` of the items named; true when any changed.
template <typename Change>
bool changeSelection(QList<MatchedPhoto> &photos, Change change)
{
    // Stays false when the items already have the wanted value, which keeps the callers from
    // signalling a change that is none. An empty answer from `change` leaves the item alone.
    bool changed = false;
    for (MatchedPhoto &photo : photos) {
        const std::optional<bool> next = change(photo);
        if (next && *next != photo.isSelected) {
            photo.isSelected = *next;
            changed = true;
        }
    }
    return changed;
}

bool setIn(QList<MatchedPhoto> &photos, const QSet<QString> &ids, bool selected)
{
    return changeSelection(photos, [&](const MatchedPhoto &photo) -> std::optional<bool> {
        return ids.contains(photo.id) ? std::optional<bool>(selected) : std::nullopt;
    });
}

bool setInGroups(MatchGroups &groups, const QSet<QString> &ids, bool selected)
{
    bool changed = false;
    // Uses |= with the call on the right, so every group is visited even after one has changed; ||
    // would stop at the first.
    for (QList<MatchedPhoto> &group : groups)
        changed |= setIn(group, ids, selected);
    return changed;
}

// The first item with this identifier, flipped; its event, when found.
std::optional<QUuid> flipFirst(QList<MatchedPhoto> &photos, const QString &id)
{
    for (MatchedPhoto &photo : photos) {
        if (photo.id == id) {
            photo.isSelected = !photo.isSelected;
            return photo.show.id;
        }
    }
    return std::nullopt;
}

} // namespace

PhotoScanner::Dependencies PhotoScanner::libraryDependencies(const PictureLibrary &library,
                                                             const QString &memoryBaseDir)
{
    // The functions hold their own copies of the library and the folder, since readLibrary is
    // called on the scan's thread and may outlast the caller's objects.
    return Dependencies{
        .access = [library] { return library.authorization(); },
        .readLibrary = [library, memoryBaseDir](std::stop_token stop) {
            return PictureLibraryIndex::build(library, memoryBaseDir, std::move(stop));
        },
        .libraryFolder = library.folder(),
    };
}

QString PhotoScanner::deniedText(const QString &folder)
{
    if (folder.isEmpty())
        return QStringLiteral("Loomvale has no pictures folder to read. Choose one with \"Choose Folder…\" in Settings.");
    return QStringLiteral("Loomvale can't read your pictures folder, %1. Check that it exists and that you may open "
                          "it, or choose another one with \"Choose Folder…\" in Settings.")
        .arg(QDir::toNativeSeparators(folder));
}

PhotoScanner::PhotoScanner(Dependencies dependencies, QList<ConcertShow> shows, QObject *parent)
    : QObject(parent)
    , shows(std::move(shows))
    , m_deps(std::move(dependencies))
{
}

PhotoScanner::~PhotoScanner()
{
    // Joined first: the thread uses this object's members and must be gone before they are.
    stopRun();
    endBackgroundActivity();
}

void PhotoScanner::stopRun()
{
    // Raised before the join, so steps already queued, and those the thread still posts while it
    // winds down, carry an old number and are dropped. The join blocks the caller until the thread
    // has noticed the stop request.
    ++m_generation;
    if (m_run.joinable()) {
        m_run.request_stop();
        m_run.join();
    }
}

void PhotoScanner::startScan()
{
    stopRun();
    const quint64 generation = m_generation;
    // A scan restarted while another runs takes over the background task it holds; beginning a
    // second would lose the first one's identifier, and it would never be ended.
    if (!holdsKeepAwake())
        m_keepAwake = m_deps.application.beginBackgroundTask();
    setScanState(ScanState::requestingPermission());
    // A snapshot: changes to the shows or areas after this point count for the next scan, and the
    // thread never reads the live lists.
    ScanInputs inputs{shows, eventAreas};
    // The answer is handled on a later turn, as the phone's permission
    // prompt answers, so the screen shows the waiting state first.
    post(generation, [this, generation, inputs = std::move(inputs)]() mutable {
        // On refusal the results of an earlier scan are left as they are; only the state changes.
        if (m_deps.access() != PictureLibrary::Authorization::authorized) {
            endBackgroundActivity();
            setScanState(ScanState::error(deniedText(m_deps.libraryFolder)));
            return;
        }
        performScan(generation, std::move(inputs));
    });
}

void PhotoScanner::endBackgroundActivity()
{
    // Refusal, publishing and the destructor all come here, so a second call must do nothing; the
    // invalid identifier marks the task as ended.
    if (!holdsKeepAwake())
        return;
    m_deps.application.endBackgroundTask(m_keepAwake);
    m_keepAwake = UIBackgroundTaskIdentifier::invalid();
}

// Used from the scan's thread as well. The number is compared when the step runs, on this object's
// thread, so a run stopped after posting is still caught and the counter needs no lock.
void PhotoScanner::post(quint64 generation, std::function<void()> step)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, step = std::move(step)] {
            if (generation == m_generation)
                step();
        },
        Qt::QueuedConnection);
}

void PhotoScanner::performScan(quint64 generation, ScanInputs inputs)
{
    m_run = std::jthread([this, generation, inputs = std::move(inputs)](std::stop_token stop) {
        const Clock::SteadyTime start = m_deps.clock.steadyNow();
        const QList<LibraryAsset> assets = m_deps.readLibrary(stop);
        // A stopped read may have returned early, so its list is not used.
        if (stop.stop_requested())
            return;
        // The reading is timed by itself here and handed on, since runScan() starts with the
        // assets already in memory.
        const double fetchSeconds = std::chrono::duration<double>(m_deps.clock.steadyNow() - start).count();
        post(generation, [this, total = int(assets.size())] { setScanState(ScanState::scanning(0, total)); });
        // Progress is posted too, so the states arrive in the order they were sent, ahead of the
        // results.
        const auto progress = [this, generation](double fraction, int total) {
            post(generation, [this, fraction, total] { setScanState(ScanState::scanning(fraction, total)); });
        };
        ScanResults results = runScan(assets, inputs, m_deps.clock, fetchSeconds, progress, stop);
        if (stop.stop_requested())
            return;
        post(generation, [this, results = std::move(results)]() mutable { publish(std::move(results)); });
    });
}

// Runs on this object's thread. The complete state is set last, so whoever waits for it finds all
// four collections already replaced. Its count covers the full matches only, not the partial ones.
void PhotoScanner::publish(ScanResults results)
{
    endBackgroundActivity();
    m_lastScanTimings = std::move(results.timings);
    const int matchCount = int(results.matched.size());
    setMatchedPhotos(results.matched);
    setShowMatches(results.showMatches);
    setPartialPhotos(results.partials);
    setShowPartials(results.showPartials);
    setScanState(ScanState::complete(matchCount));
}

void PhotoScanner::toggleSelection(const QString &id)
{
    // The flat list tells the item's event, so only that one group has to be searched. Partial
    // items are tried only when no match has the identifier.
    if (const std::optional<QUuid> event = flipFirst(m_matchedPhotos, id)) {
        Q_EMIT matchedPhotosChanged();
        // contains() is asked first because operator[] would add an empty group for an unknown
        // event.
        if (m_showMatches.contains(*event) && flipFirst(m_showMatches[*event], id))
            Q_EMIT showMatchesChanged();
    } else if (const std::optional<QUuid> event = flipFirst(m_partialPhotos, id)) {
        Q_EMIT partialPhotosChanged();
        if (m_showPartials.contains(*event) && flipFirst(m_showPartials[*event], id))
            Q_EMIT showPartialsChanged();
    }
}

void PhotoScanner::setSelected(const QSet<QString> &ids, bool selected)
{
    if (ids.isEmpty())
        return;
    // Each collection signals for itself and only if an item in it changed: selecting what is
    // already selected is silent.
    if (setIn(m_matchedPhotos, ids, selected))
        Q_EMIT matchedPhotosChanged();
    if (setIn(m_partialPhotos, ids, selected))
        Q_EMIT partialPhotosChanged();
    if (setInGroups(m_showMatches, ids, selected))
        Q_EMIT showMatchesChanged();
    if (setInGroups(m_showPartials, ids, selected))
        Q_EMIT showPartialsChanged();
}

QList<MatchedPhoto> PhotoScanner::selectedPhotos() const
{
    QList<MatchedPhoto> selected;
    // Read from the flat lists alone; adding the groups would return the same items twice. Matches
    // come before partial items.
    for (const QList<MatchedPhoto> *list : {&m_matchedPhotos, &m_partialPhotos}) {
        for (const MatchedPhoto &photo : *list) {
            if (photo.isSelected)
                selected.append(photo);
        }
    }
    return selected;
}

int PhotoScanner::selectedCount() const
{
    const auto count = [](const QList<MatchedPhoto> &photos) {
        return int(std::count_if(photos.begin(), photos.end(), [](const MatchedPhoto &p) { return p.isSelected; }));
    };
    return count(m_matchedPhotos) + count(m_partialPhotos);
}

void PhotoScanner::clearResults()
{
    // Neither the scan state nor a running scan is touched, so a scan under way will still publish
    // its results.
    setMatchedPhotos({});
    setShowMatches({});
    setPartialPhotos({});
    setShowPartials({});
}

void PhotoScanner::setScanState(const ScanState &state)
{
    if (state == m_scanState)
        return;
    m_scanState = state;
    Q_EMIT scanStateChanged();
}

// Items compare by identifier alone, so a list is compared field by field
// where it can change: a new selection or a new scan of the same items is a
// change.
static bool sameItems(const QList<MatchedPhoto> &a, const QList<MatchedPhoto> &b)
{
    // With both ends given, lists of different length are unequal rather than read past the end.
    // Order counts: the same items in another order are a change.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MatchedPhoto &x, const MatchedPhoto &y) {
        return x.id == y.id && x.isSelected == y.isSelected && x.dateTaken == y.dateTaken
            && x.distanceKm == y.distanceKm && x.partialReason == y.partialReason && x.show == y.show;
    });
}

static bool sameGroups(const MatchGroups &a, const MatchGroups &b)
{
    // With equal sizes, finding every key of one in the other is enough; no search the other way
    // is needed.
    if (a.size() != b.size())
        return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
        const auto other = b.find(it.key());
        if (other == b.end() || !sameItems(*it, *other))
            return false;
    }
    return true;
}

void PhotoScanner::setMatchedPhotos(const QList<MatchedPhoto> &photos)
{
    if (sameItems(photos, m_matchedPhotos))
        return;
    // Stored before the signal, so a slot that reads the list back gets the new one.
    m_matchedPhotos = photos;
    Q_EMIT matchedPhotosChanged();
}

void PhotoScanner::setPartialPhotos(const QList<MatchedPhoto> &photos)
{
    if (sameItems(photos, m_partialPhotos))
        return;
    m_partialPhotos = photos;
    Q_EMIT partialPhotosChanged();
}

void PhotoScanner::setShowMatches(const MatchGroups &groups)
{
    if (sameGroups(groups, m_showMatches))
        return;
    m_showMatches = groups;
    Q_EMIT showMatchesChanged();
}

void PhotoScanner::setShowPartials(const MatchGroups &groups)
{
    if (sameGroups(groups, m_showPartials))
        return;
    m_showPartials = groups;
    Q_EMIT showPartialsChanged();
}
