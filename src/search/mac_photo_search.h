#pragma once

#include "model/mac_event.h"
#include "platform/clock.h"
#include "platform/picture_library.h"
#include "search/mac_match.h"
#include "search/search_phase.h"
#include "sources/mac_file_entry.h"
#include "sources/metadata_scan.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The search behind the desktop archive screen: finds every item of the
// picture library and of the chosen folders and drives whose capture time and
// place fit one of the chosen events, fully or partly. Lives on the main
// thread, where all its fields change; the search itself runs as one
// background job. Every step the job sends back carries the generation it was
// started under and is dropped unless that is still the current one, so a
// stopped or restarted search never publishes anything of the old job.
// Results appear all at once when the search is done; meanwhile only the
// phase, the full-match count and the time left move, at most about 30 times
// a second.
class MacPhotoSearch : public QObject {
    Q_OBJECT
    Q_PROPERTY(PictureLibrary::Authorization access READ access NOTIFY accessChanged)
    Q_PROPERTY(std::optional<int> libraryCount READ libraryCount NOTIFY libraryCountChanged)
    Q_PROPERTY(SearchPhase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QList<MacMatch> matches READ matches NOTIFY matchesChanged)
    Q_PROPERTY(QList<MacMatch> partials READ partials NOTIFY partialsChanged)
    Q_PROPERTY(QSet<QString> selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(double seconds READ seconds NOTIFY secondsChanged)
    Q_PROPERTY(int foundSoFar READ foundSoFar NOTIFY foundSoFarChanged)
    Q_PROPERTY(std::optional<double> secondsLeft READ secondsLeft NOTIFY secondsLeftChanged)
    Q_PROPERTY(std::optional<QDateTime> startedAt READ startedAt NOTIFY startedAtChanged)
public:
    // Photos-library progress goes out at most once per this many assets.
    static constexpr int assetsPerProgress = 1000;
    static constexpr int progressPerSecond = 30;

    struct Dependencies {
        PictureLibrary library;
        QString memoryBaseDir;
        Clock &clock = SystemClock::instance();
        ScanSetup scan = {};
        // Where the library's folder is chosen, looked up again at every
        // access refresh, so a folder chosen after the search was made is
        // the one it reads and counts. None keeps `library`.
        std::function<PictureLibrary()> currentLibrary = {};
    };

    // A folder or drive to search, with the listing the caller already
    // holds, if any.
    struct Folder {
        QString path;
        std::optional<QList<MacFileEntry>> listing;
    };
    using OnListed = std::function<void(const QUrl &folder, const QList<MacFileEntry> &entries)>;

    explicit MacPhotoSearch(Dependencies dependencies, QObject *parent = nullptr);
    // Stops the running job and waits for it.
    ~MacPhotoSearch() override;

    PictureLibrary::Authorization access() const { return m_access; }
    std::optional<int> libraryCount() const { return m_libraryCount; }
    SearchPhase phase() const { return m_phase; }
    QList<MacMatch> matches() const { return m_matches; }
    QList<MacMatch> partials() const { return m_partials; }
    QSet<QString> selected() const { return m_selected; }
    double seconds() const { return m_seconds; }
    int foundSoFar() const { return m_foundSoFar; }
    std::optional<double> secondsLeft() const { return m_secondsLeft; }
    std::optional<QDateTime> startedAt() const { return m_startedAt; }

    bool canReadLibrary() const { return m_access == PictureLibrary::Authorization::authorized; }
    // Looks up the library's folder and reads its access again; counts it
    // when readable and not yet counted (again after the folder changed).
    void refreshAccess();
    // Counts the library's pictures and videos in the background.
    void countLibrary();

    // Does nothing without events, or with neither a readable library to
    // search nor folders. Otherwise a running search is stopped first.
    void start(const QList<MacEvent> &events, bool photosOn, const QList<Folder> &folders, OnListed onListed = {});
    void stop();
    // Back to idle with no results; `seconds`, `access` and `libraryCount` stay.
    void reset();
    void toggleSelection(const QString &matchId);
    // Chooses, or unchooses, every match of the list; others stay as they are.
    void select(const QStringList &matchIds);
    void deselect(const QStringList &matchIds);

    // Blocks until no job runs; what they sent back still arrives afterwards.
    void waitForJobs();

signals:
    void accessChanged();
    void libraryCountChanged();
    void phaseChanged();
    void matchesChanged();
    void partialsChanged();
    void selectedChanged();
    void secondsChanged();
    void foundSoFarChanged();
    void secondsLeftChanged();
    void startedAtChanged();

private:
    class Job;
    friend class Job;

    // Runs `step` on the main thread later, unless the search it belongs to
    // has since been stopped or replaced.
    void post(quint64 generation, std::function<void()> step);
    bool isCurrent(quint64 generation) const { return m_running && generation == m_generation; }
    void cancelJob();

    void setAccess(PictureLibrary::Authorization access);
    void setLibraryCount(std::optional<int> count);
    void setPhase(const SearchPhase &phase);
    void setMatches(const QList<MacMatch> &matches);
    void setPartials(const QList<MacMatch> &partials);
    void setSelected(const QSet<QString> &selected);
    void setSeconds(double seconds);
    void setFoundSoFar(int found);
    void setSecondsLeft(std::optional<double> secondsLeft);
    void setStartedAt(std::optional<QDateTime> startedAt);

    Dependencies m_deps;
    PictureLibrary m_library;
    PictureLibrary::Authorization m_access;
    std::optional<int> m_libraryCount;
    SearchPhase m_phase;
    QList<MacMatch> m_matches;
    QList<MacMatch> m_partials;
    QSet<QString> m_selected;
    double m_seconds = 0;
    int m_foundSoFar = 0;
    std::optional<double> m_secondsLeft;
    std::optional<QDateTime> m_startedAt;

    quint64 m_generation = 0;
    bool m_running = false;
    std::shared_ptr<std::stop_source> m_stop;
    QThreadPool m_jobs;
};
