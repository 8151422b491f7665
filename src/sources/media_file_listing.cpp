/*
 * Walks a folder tree on several threads, lists its media files and then thins files that differ
 * only in extension. Threads take folders from a shared pending list and add the subfolders they
 * find, each filling only the folder it is reading. When all threads have been joined, collect
 * goes through the finished tree on one thread, so the order doesn't depend on which thread was
 * faster. Thinning works on that ordered list and keeps the order. A stop request ends the walk
 * early and gives a partial list.
 */
#include "sources/media_file_listing.h"

#include "media/media_paths.h"
#include "sources/mac_file_info.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The progress callback hears only multiples of this: 1200 files give 500 and 1000, with no final
// call for the rest.
constexpr int progressStep = 500;
// Folders read at once; a disk serves only so many directory reads together.
constexpr int mostWalkThreads = 8;

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// What a file's extension makes it, for the listing and the thinning.
struct MediaKind {
    bool photo = false;
    bool raw = false;
    int videoRank = -1; // lower is preferred; -1 for anything but a video
    bool isMedia() const { return photo || videoRank >= 0; }
};

int videoRank(const QString &extension)
{
    static const QHash<QString, int> ranks{
        {QStringLiteral("mov"), 0}, {QStringLiteral("mp4"), 1}, {QStringLiteral("m4v"), 2},
        {QStringLiteral("mts"), 3}, {QStringLiteral("m2ts"), 4}, {QStringLiteral("avi"), 5},
        {QStringLiteral("3gp"), 6}, {QStringLiteral("mpg"), 7}, {QStringLiteral("mpeg"), 8}};
    // A video extension without a rank still counts as a video but loses to every ranked one.
    return ranks.value(extension, 99);
}

// Looked up for every file listed, so without building a string: the
// extension, lower-cased in place, against a table made once.
MediaKind kindOf(QByteArrayView path)
{
    static const QHash<QByteArray, MediaKind> kinds = [] {
        QHash<QByteArray, MediaKind> table;
        // Photos go first because they assign the whole entry; the video loop then sets only the
        // rank and leaves any photo flags standing.
        for (const QString &extension : MacFileInfo::photoExtensions())
            table[extension.toLatin1()] = {true, MediaPaths::rawExtensions().contains(extension), -1};
        for (const QString &extension : MacFileInfo::videoExtensions())
            table[extension.toLatin1()].videoRank = videoRank(extension);
        return table;
    }();
    constexpr qsizetype longest = 4;
    const qsizetype dot = path.lastIndexOf('.');
    const qsizetype length = path.size() - dot - 1;
    // The dot must belong to the last path component: "a.b/c" has three characters after its dot,
    // but the slash among them means the name has no extension.
    if (dot < 0 || length > longest || path.indexOf('/', dot) >= 0)
        return {};
    char lower[longest];
    for (qsizetype i = 0; i < length; ++i)
        lower[i] = asciiLower(path[dot + 1 + i]);
    // The key only points at the local buffer, without a copy, which is enough for a lookup that
    // ends before the buffer does.
    return kinds.value(QByteArray::fromRawData(lower, length));
}

double modificationSeconds(const struct stat &status)
{
    return double(status.st_mtim.tv_sec) + double(status.st_mtim.tv_nsec) / 1e9;
}

using FolderId = std::pair<dev_t, ino_t>;

// One folder of the tree: its media files and subfolders in name order,
// filled in by whichever thread reads it.
struct Folder {
    QByteArray path;
    const Folder *parent = nullptr;
    // Stays false when the folder couldn't be read or is a loop; collect then passes over it.
    bool opened = false;
    FolderId id{};
    struct Item {
        MacFileEntry file;
        const Folder *folder = nullptr; // set for a subfolder
    };
    std::vector<Item> items{};
};

class Walker {
public:
    Walker(const std::function<void(int)> &onProgress, std::stop_token stop)
        : m_onProgress(onProgress)
        , m_stop(std::move(stop))
    {
    }

    QList<MacFileEntry> walk(const QByteArray &rootPath)
    {
        m_pending.push_back(&m_folders.emplace_back(Folder{.path = rootPath}));
        {
            const int threads = std::clamp(QThread::idealThreadCount(), 2, mostWalkThreads);
            // The calling thread works too, so four threads mean three helpers. The helpers are
            // joined at the end of this block, which lets collect read the folders without a lock.
            std::vector<std::jthread> helpers;
            for (int i = 1; i < threads; ++i)
                helpers.emplace_back([this] { work(); });
            work();
        }
        return collect(m_folders.front());
    }

private:
    // Takes folders to read until none are left, or a stop is requested.
    void work()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            // An empty pending list isn't the end while some thread is still reading, since it may
            // add subfolders. Only when nothing is pending and nobody is busy is the walk over. A
            // stop request doesn't wake a waiter by itself, but a waiter implies a busy thread,
            // which notifies when its folder is done.
            m_changed.wait(lock, [this] { return !m_pending.empty() || m_busy == 0 || m_stop.stop_requested(); });
            if (m_pending.empty() || m_stop.stop_requested())
                break;
            // The newest folder is taken first; the order of reading doesn't matter, as collect
            // restores name order.
            Folder *folder = m_pending.back();
            m_pending.pop_back();
            ++m_busy;
            lock.unlock();
            read(*folder);
            lock.lock();
            --m_busy;
            // All are woken because the last busy thread to finish may have ended the walk for
            // everyone.
            m_changed.notify_all();
        }
    }

    bool isOwnAncestor(const Folder &folder) const
    {
        // Each ancestor's id was set before its children were queued under the mutex, so it can be
        // read here without a lock.
        for (const Folder *above = folder.parent; above; above = above->parent) {
            if (above->id == folder.id)
                return true;
        }
        return false;
    }

    void read(Folder &folder)
    {
        // The root may itself be a symbolic link, as the user chose it; links below it are not
        // followed.
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.parent ? O_NOFOLLOW : 0);
        const int fd = ::open(folder.path.constData(), flags);
        if (fd < 0)
            return;
        struct stat status {};
        if (::fstat(fd, &status) != 0) {
            ::close(fd);
            return;
        }
        folder.id = {status.st_dev, status.st_ino};
        // A folder inside itself (a bind mount of its own parent) is a loop.
        if (isOwnAncestor(folder)) {
            ::close(fd);
            return;
        }
        // On success the stream owns the descriptor and closedir closes it; on failure it still
        // has to be closed here.
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        folder.opened = true;
        struct Child {
            QByteArray name;
            unsigned char type;
            struct stat status {};
        };
        std::vector<Child> children;
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue; // hidden, and "." and ".."
            Child child{QByteArray(entry->d_name), entry->d_type};
            // Only two cases need a stat: a file system that reports no type, and a media file,
            // whose size and time are wanted. Plain folders and other files are spared the call.
            if (child.type == DT_UNKNOWN || (child.type == DT_REG && kindOf(child.name).isMedia())) {
                if (::fstatat(fd, child.name.constData(), &child.status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                // DT_LNK here stands for anything neither folder nor regular file; the loop below
                // ignores it.
                child.type = S_ISDIR(child.status.st_mode) ? DT_DIR : S_ISREG(child.status.st_mode) ? DT_REG : DT_LNK;
            }
            children.push_back(std::move(child));
        }
        ::closedir(dir); // one open folder per thread, however deep the tree

        // Sorted by bytes, since readdir promises no order.
        std::sort(children.begin(), children.end(), [](const Child &a, const Child &b) { return a.name < b.name; });
        const QByteArray prefix = folder.path.endsWith('/') ? folder.path : folder.path + '/';
        for (const Child &child : children) {
            if (m_stop.stop_requested())
                return;
            if (child.type == DT_DIR) {
                // The subfolder is queued for any thread to read, while this item holds its place
                // among the names for collect.
                folder.items.push_back({{}, addFolder(prefix + child.name, folder)});
            } else if (child.type == DT_REG && kindOf(child.name).isMedia()) {
                folder.items.push_back({{prefix + child.name, qint64(child.status.st_size), modificationSeconds(child.status)}});
                countFile();
            }
        }
    }

    const Folder *addFolder(QByteArray path, const Folder &parent)
    {
        std::scoped_lock lock(m_mutex);
        Folder *folder = &m_folders.emplace_back(Folder{.path = std::move(path), .parent = &parent});
        m_pending.push_back(folder);
        m_changed.notify_one();
        return folder;
    }

    void countFile()
    {
        if (!m_onProgress)
            return;
        // A mutex of its own keeps a slow callback from holding up the folder queue. Calls come
        // from different threads, but one at a time.
        std::scoped_lock lock(m_progressMutex);
        if (++m_listed % progressStep == 0)
            m_onProgress(m_listed);
    }

    // Depth first in name order. A folder met twice (a bind mount elsewhere
    // in the tree) is listed where it is met first.
    static QList<MacFileEntry> collect(const Folder &root)
    {
        QList<MacFileEntry> entries;
        QSet<FolderId> listed;
        struct Frame {
            const Folder *folder;
            size_t next = 0;
        };
        std::vector<Frame> stack;
        const auto enter = [&](const Folder *folder) {
            if (folder->opened && !listed.contains(folder->id)) {
                listed.insert(folder->id);
                stack.push_back({folder});
            }
        };
        enter(&root);
        while (!stack.empty()) {
            Frame &top = stack.back();
            if (top.next == top.folder->items.size()) {
                stack.pop_back();
                continue;
            }
            // The index moves on before enter is called, because pushing a frame may reallocate
            // the stack and leave top dangling; item lies in the folder and stays valid.
            const Folder::Item &item = top.folder->items[top.next++];
            if (item.folder)
                enter(item.folder);
            else
                entries.append(item.file);
        }
        return entries;
    }

    // Held by reference, so the caller's function must outlive the walker.
    const std::function<void(int)> &m_onProgress;
    std::stop_token m_stop;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Folder> m_folders; // grows at the back only, so a folder never moves
    std::vector<Folder *> m_pending;
    int m_busy = 0;
    std::mutex m_progressMutex;
    int m_listed = 0;
};

// Appends the path without its extension, lower-cased: Unicode case for a
// UTF-8 name, ASCII case for any other, so two names never merge by decoding.
void appendSiblingKey(QByteArray &keys, QByteArrayView path)
{
    const qsizetype dot = path.lastIndexOf('.');
    // The folder stays part of the key, so equal names in different folders don't meet:
    // "/A/IMG_1.JPG" and "/A/img_1.mov" both give "/a/img_1", while "/B/IMG_1.JPG" gives
    // "/b/img_1".
    const QByteArrayView stem = dot > path.lastIndexOf('/') ? path.first(dot) : path;
    bool ascii = true;
    for (const char c : stem)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii || !stem.isValidUtf8()) {
        for (const char c : stem)
            keys.append(asciiLower(c));
    } else {
        keys.append(QString::fromUtf8(stem).toLower().toUtf8());
    }
}
} // namespace

QList<MacFileEntry> listMediaFiles(const QString &rootPath, const std::function<void(int)> &onProgress,
                                   std::stop_token stop)
{
    Walker walker(onProgress, std::move(stop));
    // Progress counts files before thinning, so the list returned can be shorter than the last
    // number reported.
    return thinSiblingFiles(walker.walk(QFile::encodeName(rootPath)));
}

QList<MacFileEntry> thinSiblingFiles(const QList<MacFileEntry> &entries)
{
    // Run over every listing, so nothing is built per entry but one key
    // text: the keys sit one after another in one array, and the members of
    // each group are chained by index, in listing order.
    const size_t count = size_t(entries.size());
    std::vector<MediaKind> kinds(count);
    std::vector<std::pair<qsizetype, qsizetype>> keySpans(count);
    QByteArray keys;
    // Every key is appended before the first view is taken below; a growing array could move and
    // leave the views in groups dangling.
    for (size_t i = 0; i < count; ++i) {
        kinds[i] = kindOf(entries[qsizetype(i)].path);
        const qsizetype start = keys.size();
        appendSiblingKey(keys, entries[qsizetype(i)].path);
        keySpans[i] = {start, keys.size() - start};
    }
    struct Group {
        qsizetype first;
        qsizetype last;
    };
    QHash<QByteArrayView, Group> groups;
    groups.reserve(qsizetype(count));
    std::vector<qsizetype> next(count, -1);
    for (size_t i = 0; i < count; ++i) {
        const auto [start, length] = keySpans[i];
        const QByteArrayView key = QByteArrayView(keys).sliced(start, length);
        const auto found = groups.find(key);
        if (found == groups.end()) {
            groups.insert(key, Group{qsizetype(i), qsizetype(i)});
        } else {
            // With entries 0, 2 and 5 in one group, next[0] is 2, next[2] is 5 and next[5] stays
            // -1, which ends the chain.
            next[size_t(found->last)] = qsizetype(i);
            found->last = qsizetype(i);
        }
    }

    std::vector<bool> dropped(count, false);
    bool anyDropped = false;
    for (const Group &group : std::as_const(groups)) {
        if (group.first == group.last)
            continue;
        bool hasNonRawPhoto = false;
        // Known for the whole group before anything is dropped, as a raw file may come before its
        // non-raw sibling. Raw files without such a sibling all stay.
        for (qsizetype i = group.first; i >= 0; i = next[size_t(i)])
            hasNonRawPhoto = hasNonRawPhoto || (kinds[size_t(i)].photo && !kinds[size_t(i)].raw);
        std::optional<qsizetype> best;
        for (qsizetype i = group.first; i >= 0; i = next[size_t(i)]) {
            const MediaKind &kind = kinds[size_t(i)];
            if (hasNonRawPhoto && kind.raw)
                dropped[size_t(i)] = anyDropped = true;
            if (kind.videoRank < 0)
                continue;
            // One video survives per group: an MP4 (rank 1) met first is dropped when a MOV (rank
            // 0) follows. On equal rank the earlier one stays. Photos and videos don't displace
            // each other.
            if (!best || kind.videoRank < kinds[size_t(*best)].videoRank) {
                if (best)
                    dropped[size_t(*best)] = anyDropped = true;
                best = i;
            } else {
                dropped[size_t(i)] = anyDropped = true;
            }
        }
    }
    if (!anyDropped)
        return entries;
    QList<MacFileEntry> kept;
    kept.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i) {
        if (!dropped[i])
            kept.append(entries[qsizetype(i)]);
    }
    return kept;
}
