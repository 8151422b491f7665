/*
 * Runs a search as one background job and publishes its progress and results as properties on the
 * main thread. start() cancels any earlier search, clears the old results and hands a Job to the
 * thread pool. The job reads the library index, lists the folders, then matches assets before
 * files, gathering matches in its own state. Its reports go through post(), which queues a step
 * and runs it only if isCurrent() still holds at that moment. The setters store a value and emit
 * its change signal.
 */
#include "search/mac_photo_search.h"

#include "platform/pick_set.h"
#include "search/finished_search.h"
#include "search/mac_matcher.h"
#include "search/match_slices.h"
#include "search/progress_gate.h"
#include "search/search_log.h"
#include "sources/mac_drive_memory.h"
#include "sources/media_file_listing.h"
#include "sources/picture_library_index.h"

// One search, run on a background thread. It owns its working state; it
// reaches the engine only through post(), whose steps run on the main thread.
class MacPhotoSearch::Job {
public:
    // Constructed in start() on the main thread, so copying the engine's library here cannot race
    // with refreshAccess(). m_gate reads m_deps, which must therefore stay declared before it.
    Job(MacPhotoSearch &owner, quint64 generation, std::stop_token stop, QList<MacMatcher::Window> windows,
        bool usePhotos, QList<Folder> folders, OnListed onListed, Clock::SteadyTime started)
        : m_owner(owner)
        , m_deps(owner.m_deps)
        , m_library(owner.m_library)
        , m_generation(generation)
        , m_stop(std::move(stop))
        , m_windows(std::move(windows))
        , m_usePhotos(usePhotos)
        , m_folders(std::move(folders))
        , m_onListed(std::move(onListed))
        , m_started(started)
        , m_gate(m_deps.clock, progressPerSecond)
    {
    }

    // Everything is listed before anything is matched, so the total is fixed from the first
    // searching phase on: 2,500 assets and folders of 300 and 200 files give 3,000. A stop at any
    // stage returns without reaching finish(), so no results are published.
    void run()
    {
        QList<LibraryAsset> assets;
        if (m_usePhotos)
            assets = PictureLibraryIndex::build(m_library, m_deps.memoryBaseDir, m_stop, m_deps.scan);
        if (!listFolders() || m_stop.stop_requested())
            return;
        m_total = m_listed + int(assets.size());
        post([total = m_total](MacPhotoSearch &search) { search.setPhase(SearchPhase::searching(0, total)); });
        if (!matchAssets(assets) || !scanFolders() || m_stop.stop_requested())
            return;
        finish();
    }

private:
    void post(std::function<void(MacPhotoSearch &)> step)
    {
        // The step receives the engine as an argument and must capture values, not the job, which
        // may be gone by the time the step runs.
        MacPhotoSearch *search = &m_owner;
        m_owner.post(m_generation, [search, step = std::move(step)] { step(*search); });
    }

    void add(QList<MacMatch> matches)
    {
        // Counts full matches only. A file reached through two overlapping folders counts twice
        // here, while FinishedSearch keeps it once, so the running count can exceed the final one.
        for (const MacMatch &match : matches)
            m_found += !match.partial;
        m_foundSlices.append(std::move(matches));
    }

    // Fills in the missing listings and adds up m_listed. scanFolders() dereferences every
    // listing, so it may run only after this has returned true.
    bool listFolders()
    {
        for (Folder &folder : m_folders) {
            if (!folder.listing) {
                // Files of the folders before this one. With 300 already listed, a report of 50
                // from this folder shows as 350.
                const int base = m_listed;
                post([base](MacPhotoSearch &search) { search.setPhase(SearchPhase::listing(base)); });
                // The listing calls this under its own lock, one call at a
                // time, so the gate is never used by two threads at once.
                const auto publishListing = [this, base](int listed) {
                    if (!m_gate.pass())
                        return;
                    post([found = base + listed](MacPhotoSearch &search) {
                        // Checked when the step runs: a late listing count must not turn a search
                        // that has moved on back to the listing phase.
                        if (search.m_phase.kind == SearchPhase::Kind::listing)
                            search.setPhase(SearchPhase::listing(found));
                    });
                };
                QList<MacFileEntry> entries = listMediaFiles(folder.path, publishListing, m_stop);
                // A stopped listing may be incomplete, so it is neither kept nor handed to the
                // caller.
                if (m_stop.stop_requested())
                    return false;
                // Copied before the move below; the job still needs the entries for scanFolders().
                folder.listing = entries;
                if (m_onListed) {
                    // Called on the main thread, and only for folders listed here; a folder that
                    // came with its listing is not announced. Like any posted step, it is dropped
                    // if the search has been stopped.
                    post([onListed = m_onListed, url = QUrl::fromLocalFile(folder.path),
                          entries = std::move(entries)](MacPhotoSearch &) { onListed(url, entries); });
                }
            }
            m_listed += int(folder.listing->size());
        }
        return true;
    }

    // Matched in slices of as many assets as go between progress updates, so
    // the updates and their found counts are those of one asset at a time.
    bool matchAssets(const QList<LibraryAsset> &assets)
    {
        const auto itemAt = [&assets](qsizetype at) -> std::optional<MacItem> {
            const LibraryAsset &asset = assets[at];
            // An asset without a creation date yields no item, as fromAsset() needs one.
            if (!asset.creationDate)
                return std::nullopt;
            return MacItem::fromAsset(asset, *asset.creationDate);
        };
        matchInSlices(assets.size(), assetsPerProgress, itemAt, m_windows,
                      [this](qsizetype size, QList<MacMatch> matches) {
                          add(std::move(matches));
                          m_checked += int(size);
                          // Slices of 1000, 1000 and 500 bring m_checked to 1000, 2000 and 2500;
                          // the last is no multiple of 1000 and sends no update. The gate is asked
                          // only after the count has passed.
                          if (m_checked % assetsPerProgress == 0 && m_gate.pass()) {
                              post([checked = m_checked, total = m_total, found = m_found](MacPhotoSearch &search) {
                                  search.setPhase(SearchPhase::searching(checked, total));
                                  search.setFoundSoFar(found);
                              });
                          }
                          return true;
                      },
                      m_stop);
        // Tells a finished run from one cut short, so that run() does not go on to the folders.
        return !m_stop.stop_requested();
    }

    // Scans the folders one after another, matching files in the chunks the scan hands over.
    // Counts continue from the assets, so progress runs over one common total.
    bool scanFolders()
    {
        for (const Folder &folder : m_folders) {
            MacDriveMemory memory(folder.path, m_deps.memoryBaseDir);
            const auto matchChunk = [this](const FoundFiles &files) {
                const auto itemAt = [&files](qsizetype at) -> std::optional<MacItem> {
                    return MacItem::fromFile(files[at].first, files[at].second);
                };
                matchInSlices(files.size(), filesPerSlice, itemAt, m_windows,
                              [this](qsizetype, QList<MacMatch> matches) {
                                  add(std::move(matches));
                                  return true;
                              },
                              m_stop);
            };
            // A folder's first report (what its memory already knew) always
            // goes out, so a folder known in full shows no time left at once.
            bool firstReport = true;
            const auto publish = [this, &firstReport](int checked, int total, std::optional<double> secondsLeft) {
                // The gate is asked first even for the first report, which goes out whatever the
                // answer.
                if (!m_gate.pass() && !firstReport)
                    return;
                firstReport = false;
                post([checked, total, secondsLeft, found = m_found](MacPhotoSearch &search) {
                    search.setPhase(SearchPhase::searching(checked, total));
                    search.setFoundSoFar(found);
                    search.setSecondsLeft(secondsLeft);
                });
            };
            // The scan gets the count as it stood before this folder. After 2,500 assets and a
            // folder of 300 files, the next folder starts at 2,800.
            const int checkedBefore = m_checked;
            scanEntriesForSearch(*folder.listing, memory, m_stop, matchChunk, checkedBefore, m_total, publish,
                                 m_deps.scan);
            if (m_stop.stop_requested())
                return false;
            // Set from the listing's size, so the next folder's start does not depend on which
            // progress reports went out.
            m_checked = checkedBefore + int(folder.listing->size());
        }
        return true;
    }

    // Empties m_foundSlices, so it can be called only once per search. The sizes are added up
    // first so that the joined list is allocated a single time.
    QList<MacMatch> joinedFoundSlices()
    {
        qsizetype count = 0;
        for (const QList<MacMatch> &slice : std::as_const(m_foundSlices))
            count += slice.size();
        QList<MacMatch> found;
        found.reserve(count);
        for (QList<MacMatch> &slice : m_foundSlices)
            found.append(std::move(slice));
        m_foundSlices.clear();
        return found;
    }

    void finish()
    {
        // Sorting and removing repeats happen here on the job's thread, and before the time is
        // taken, so the seconds include them.
        FinishedSearch results = FinishedSearch::of(joinedFoundSlices());
        const double seconds =
            std::chrono::duration<double>(m_deps.clock.steadyNow() - m_started).count();
        // Logged before the post below, which moves the results away.
        qCInfo(lcSearch) << "search done:" << m_total << "items for" << m_windows.size() << "events," << results.matches.size()
                         << "matches," << results.partials.size() << "partial, in" << seconds << "s";
        // The found count is brought up to date here: the gate may have held
        // back the last progress update.
        post([results = std::move(results), seconds](MacPhotoSearch &search) {
            // From here isCurrent() refuses further steps of this job. The phase is set last, so
            // whoever reacts to done finds the lists, the choice and the time already in place.
            search.m_running = false;
            search.setMatches(results.matches);
            search.setPartials(results.partials);
            search.setSelected(results.selected);
            search.setFoundSoFar(int(results.matches.size()));
            search.setSeconds(seconds);
            search.setSecondsLeft(std::nullopt);
            search.setPhase(SearchPhase::done());
        });
    }

    // Files the scan found, matched together on one thread of the pool.
    static constexpr qsizetype filesPerSlice = 1024;

    // Stays valid because the engine's destructor waits for the job.
    MacPhotoSearch &m_owner;
    const Dependencies &m_deps; // fixed for the engine's life
    const PictureLibrary m_library; // the engine's may change while the job runs
    const quint64 m_generation;
    const std::stop_token m_stop;
    const QList<MacMatcher::Window> m_windows;
    const bool m_usePhotos;
    QList<Folder> m_folders;
    const OnListed m_onListed;
    const Clock::SteadyTime m_started;
    ProgressGate m_gate;

    // Every slice's matches in found order, joined only when the search is
    // done: one list grown a slice at a time would move each match again at
    // every growth, on the one thread that collects them.
    QList<QList<MacMatch>> m_foundSlices;
    // Files in the folders listed so far; library assets are added only in m_total.
    int m_listed = 0;
    int m_total = 0;
    int m_checked = 0;
    // Full matches, repeats included.
    int m_found = 0;
};

// m_deps is read instead of the parameter, which has been moved from. This relies on m_deps,
// m_library and m_access being declared in that order.
MacPhotoSearch::MacPhotoSearch(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_library(m_deps.currentLibrary ? m_deps.currentLibrary() : m_deps.library)
    , m_access(m_library.authorization())
{
    // With several threads, a new search or a count can begin while a cancelled job is still
    // winding down.
    m_jobs.setMaxThreadCount(4);
}

MacPhotoSearch::~MacPhotoSearch()
{
    // The stop is requested first to shorten the wait. The wait itself is needed because jobs
    // refer to this object and its dependencies; a library count takes no stop token and runs to
    // its end.
    cancelJob();
    m_jobs.waitForDone();
}

void MacPhotoSearch::waitForJobs()
{
    m_jobs.waitForDone();
}

void MacPhotoSearch::post(quint64 generation, std::function<void()> step)
{
    // Queued even when called from the main thread. The generation is compared inside the step,
    // not when it is posted, so steps already waiting when a search is cancelled are dropped too,
    // and m_running and m_generation are touched on the main thread only.
    QMetaObject::invokeMethod(
        this,
        [this, generation, step = std::move(step)] {
            if (isCurrent(generation))
                step();
        },
        Qt::QueuedConnection);
}

void MacPhotoSearch::refreshAccess()
{
    if (m_deps.currentLibrary) {
        PictureLibrary current = m_deps.currentLibrary();
        // The same folder keeps its library and count. Another folder clears the count, which
        // makes the check below start a new one.
        if (current.folder() != m_library.folder()) {
            m_library = std::move(current);
            setLibraryCount(std::nullopt);
        }
    }
    // Must come before canReadLibrary(), which reads the stored access.
    setAccess(m_library.authorization());
    if (canReadLibrary() && !m_libraryCount)
        countLibrary();
}

void MacPhotoSearch::countLibrary()
{
    // The task works on its own copy of the library, as m_library may be replaced meanwhile. The
    // result bypasses post(), which would drop it whenever no search is running.
    m_jobs.start([this, library = m_library] {
        const int count = int(PictureLibraryIndex::listFiles(library).size());
        // A count of a folder no longer chosen is dropped.
        QMetaObject::invokeMethod(
            this,
            [this, count, folder = library.folder()] {
                if (folder == m_library.folder())
                    setLibraryCount(count);
            },
            Qt::QueuedConnection);
    });
}

void MacPhotoSearch::start(const QList<MacEvent> &events, bool photosOn, const QList<Folder> &folders,
                           OnListed onListed)
{
    if (events.isEmpty())
        return;
    // An unreadable library is left out without failing the search, as long as there are folders.
    const bool usePhotos = photosOn && canReadLibrary();
    if (!usePhotos && folders.isEmpty())
        return;
    // Raises the generation before the new job copies it below, so steps of the old job can no
    // longer match.
    cancelJob();
    setMatches({});
    setPartials({});
    setSelected({});
    setFoundSoFar(0);
    setSecondsLeft(std::nullopt);
    // Until the job knows the real total, the library's count stands in, or 0 when it has not been
    // counted or is not searched.
    setPhase(SearchPhase::searching(0, usePhotos ? m_libraryCount.value_or(0) : 0));
    QList<MacMatcher::Window> windows = MacMatcher::windows(events);
    setStartedAt(m_deps.clock.now());

    // A stop request cannot be taken back, so each search needs a fresh source.
    m_stop = std::make_shared<std::stop_source>();
    m_running = true;
    // The task shares ownership of the job and keeps it alive after start() returns.
    auto job = std::make_shared<Job>(*this, m_generation, m_stop->get_token(), std::move(windows), usePhotos, folders,
                                     std::move(onListed), m_deps.clock.steadyNow());
    m_jobs.start([job] { job->run(); });
}

// Only asks the job to stop and does not wait for it. The job's token keeps the stop state alive
// after m_stop is released, and the new generation shuts out whatever the job still sends.
void MacPhotoSearch::cancelJob()
{
    if (m_stop)
        m_stop->request_stop();
    m_stop.reset();
    m_running = false;
    ++m_generation;
}

void MacPhotoSearch::stop()
{
    // Cancelled before the reset, or a step still queued could fill the cleared fields again.
    cancelJob();
    reset();
}

// Clears the published state only; a running job is not cancelled here.
void MacPhotoSearch::reset()
{
    setPhase(SearchPhase::idle());
    setMatches({});
    setPartials({});
    setSelected({});
    setFoundSoFar(0);
    setSecondsLeft(std::nullopt);
    setStartedAt(std::nullopt);
}

void MacPhotoSearch::toggleSelection(const QString &matchId)
{
    // Changed in place: copying and comparing a set of hundreds of thousands
    // of ids would cost a frame.
    PickSet::toggle(m_selected, matchId);
    emit selectedChanged();
}

void MacPhotoSearch::select(const QStringList &matchIds)
{
    // Goes through setSelected(), so choosing what is already chosen emits nothing.
    setSelected(PickSet::withAll(m_selected, matchIds));
}

void MacPhotoSearch::deselect(const QStringList &matchIds)
{
    setSelected(PickSet::withoutAll(m_selected, matchIds));
}

void MacPhotoSearch::setAccess(PictureLibrary::Authorization access)
{
    if (m_access == access)
        return;
    m_access = access;
    emit accessChanged();
}

void MacPhotoSearch::setLibraryCount(std::optional<int> count)
{
    if (m_libraryCount == count)
        return;
    m_libraryCount = count;
    emit libraryCountChanged();
}

void MacPhotoSearch::setPhase(const SearchPhase &phase)
{
    // An unchanged value emits no signal; the setters for access, counts, times and selection
    // follow the same rule.
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

// Lists of matches compare by their ids only, so a list is announced when
// another set of matches replaces it, in order.
void MacPhotoSearch::setMatches(const QList<MacMatch> &matches)
{
    // Clearing an empty list is silent. Any other call is announced, even with the same ids,
    // because comparing would miss a changed event or partial reason behind an id.
    if (m_matches.isEmpty() && matches.isEmpty())
        return;
    m_matches = matches;
    emit matchesChanged();
}

void MacPhotoSearch::setPartials(const QList<MacMatch> &partials)
{
    if (m_partials.isEmpty() && partials.isEmpty())
        return;
    m_partials = partials;
    emit partialsChanged();
}

void MacPhotoSearch::setSelected(const QSet<QString> &selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    emit selectedChanged();
}

void MacPhotoSearch::setSeconds(double seconds)
{
    if (m_seconds == seconds)
        return;
    m_seconds = seconds;
    emit secondsChanged();
}

void MacPhotoSearch::setFoundSoFar(int found)
{
    if (m_foundSoFar == found)
        return;
    m_foundSoFar = found;
    emit foundSoFarChanged();
}

void MacPhotoSearch::setSecondsLeft(std::optional<double> secondsLeft)
{
    // Two absent values are equal, so clearing an estimate that is not there emits nothing.
    if (m_secondsLeft == secondsLeft)
        return;
    m_secondsLeft = secondsLeft;
    emit secondsLeftChanged();
}

void MacPhotoSearch::setStartedAt(std::optional<QDateTime> startedAt)
{
    if (m_startedAt == startedAt)
        return;
    m_startedAt = startedAt;
    emit startedAtChanged();
}
