#pragma once

#include "platform/clock.h"
#include "platform/user_defaults.h"
#include "sources/mac_file_entry.h"
#include "sources/folder_nesting.h"
#include "sources/mac_folder_source.h"
#include "sources/metadata_scan.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>
#include <stop_token>

// Where to search besides the Photos library: whether the library takes part,
// the folders and drives the user added (stored under "LVMac_Sources"), the
// latest listing of each, and each folder's Get-ready job, which reads its
// media files ahead of any search into the folder's drive memory. One per
// window; lives on the main thread, where every change to it happens.
// Background jobs hand their results back as queued steps.
class MacSources : public QObject {
    Q_OBJECT
public:
    // Get-ready state of a folder whose job is registered.
    struct Prep {
        enum class Kind { Running, Failed };
        Kind kind = Kind::Running;
        int done = 0;
        int total = 0;

        static Prep running(int done, int total) { return {Kind::Running, done, total}; }
        static Prep failed() { return {Kind::Failed, 0, 0}; }
        friend bool operator==(const Prep &a, const Prep &b)
        {
            return a.kind == b.kind && (a.kind == Kind::Failed || (a.done == b.done && a.total == b.total));
        }
    };

    struct Dependencies {
        UserDefaults &defaults;
        QString memoryBaseDir = MacDriveMemory::defaultBaseDir();
        Clock &clock = SystemClock::instance();
        // Asks the user for folders or drives to add: the window's dialog, given
        // by the program's root; without one nothing is chosen.
        std::function<QStringList()> pickFolders = [] { return QStringList(); };
        ScanSetup scan = {};
    };

    Q_PROPERTY(bool photosOn READ photosOn WRITE setPhotosOn NOTIFY photosOnChanged)
    Q_PROPERTY(QList<MacFolderSource> folders READ folders NOTIFY foldersChanged)
    Q_PROPERTY(QHash<QString, MacSources::Prep> prep READ prep NOTIFY prepChanged)

    static inline const QString key = QStringLiteral("LVMac_Sources");

    // Loads the stored list and starts a file count for every connected folder.
    explicit MacSources(Dependencies dependencies, QObject *parent = nullptr);
    // Stops every background job and waits for them.
    ~MacSources() override;

    bool photosOn() const { return m_photosOn; }
    void setPhotosOn(bool on);
    QList<MacFolderSource> folders() const { return m_folders; }
    QHash<QString, Prep> prep() const { return m_prep; }
    QList<MacFileEntry> listed(const QString &id) const { return m_listed.value(id); }
    QList<MacFolderSource> activeFolders() const;

    void save();
    void toggleFolder(const QString &id);
    // Shows the folder picker, then adds what was chosen.
    void addFolder();
    // Adds chosen folders in order, skipping known and unreadable ones; saves
    // once. Each added folder that lies inside or around one added before is
    // told through nestedFoldersAdded.
    void addFolders(const QStringList &paths);
    void cancelPrep(const QStringList &ids);
    void storeListing(const QUrl &folderUrl, const QList<MacFileEntry> &entries);
    void removeFolder(const QString &id);
    void startPrep(const QString &id);
    void countFiles(const QString &id);
    // Looks again whether each folder is there: one moved away or unmounted
    // since shows as not connected (without a file count), one that is back
    // shows as connected again and is counted. Screens call it when they show
    // and when the program becomes active.
    void checkConnections();
    // Blocks until every background job has ended, stopped ones included.
    // What they hand back still arrives afterwards, as queued steps.
    void waitForJobs();

signals:
    void photosOnChanged();
    void foldersChanged();
    void prepChanged();
    void nestedFoldersAdded(const QList<FolderNesting> &nestings);

private:
    struct PrepJob {
        std::stop_source stop;
        QString memoryFile;
        // Its folder was removed while it ran: the memory file its stopped
        // scan still writes at the end has to go again.
        bool folderRemoved = false;
    };

    void load();
    MacFolderSource *folder(const QString &id);
    void setPrepEntry(const QString &id, const Prep &state);
    void removePrepEntry(const QString &id);
    bool isRegistered(const QString &id, const std::shared_ptr<PrepJob> &job) const;
    void runPrepJob(const QString &id, const QString &path, const std::shared_ptr<PrepJob> &job);
    void finishPrep(const QString &id, const std::shared_ptr<PrepJob> &job, bool cancelled, int fileCount);
    // Runs `step` on the main thread later; dropped if this object is gone.
    void post(std::function<void()> step);

    Dependencies m_deps;
    bool m_photosOn = true;
    QList<MacFolderSource> m_folders;
    QHash<QString, Prep> m_prep;
    QHash<QString, QList<MacFileEntry>> m_listed;
    QHash<QString, std::shared_ptr<PrepJob>> m_prepJobs;
    std::stop_source m_closing;
    QThreadPool m_jobs;
};
