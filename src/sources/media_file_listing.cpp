#include "sources/media_file_listing.h"

#include "sources/mac_file_info.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int progressStep = 500;

bool isMediaName(const QByteArray &name)
{
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0 || name.size() - dot - 1 > 4)
        return false;
    const QString extension = QString::fromLatin1(name.constData() + dot + 1, name.size() - dot - 1).toLower();
    return MacFileInfo::photoExtensions().contains(extension) || MacFileInfo::videoExtensions().contains(extension);
}

double modificationSeconds(const struct stat &status)
{
    return double(status.st_mtim.tv_sec) + double(status.st_mtim.tv_nsec) / 1e9;
}

class Walker {
public:
    Walker(const std::function<void(int)> &onProgress, std::stop_token stop)
        : m_onProgress(onProgress)
        , m_stop(std::move(stop))
    {
    }

    // Depth first, in name order, entering each folder where it is met.
    void walk(const QByteArray &directory, bool followLink)
    {
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
        const int fd = ::open(directory.constData(), flags);
        if (fd < 0)
            return;
        struct stat status {};
        // A folder met twice (a bind mount of its own parent) is walked once.
        if (::fstat(fd, &status) != 0 || m_visited.contains({status.st_dev, status.st_ino})) {
            ::close(fd);
            return;
        }
        m_visited.insert({status.st_dev, status.st_ino});
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        struct Child {
            QByteArray name;
            unsigned char type;
        };
        std::vector<Child> children;
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue; // hidden, and "." and ".."
            children.push_back({QByteArray(entry->d_name), entry->d_type});
        }
        // One open folder at a time, however deep the tree.
        std::vector<std::pair<QByteArray, struct stat>> statuses;
        for (Child &child : children) {
            if (child.type == DT_UNKNOWN || (child.type == DT_REG && isMediaName(child.name))) {
                struct stat childStatus {};
                if (::fstatat(fd, child.name.constData(), &childStatus, AT_SYMLINK_NOFOLLOW) != 0) {
                    child.type = DT_UNKNOWN;
                    continue;
                }
                child.type = S_ISDIR(childStatus.st_mode) ? DT_DIR : S_ISREG(childStatus.st_mode) ? DT_REG : DT_LNK;
                statuses.emplace_back(child.name, childStatus);
            }
        }
        ::closedir(dir);

        std::sort(children.begin(), children.end(), [](const Child &a, const Child &b) { return a.name < b.name; });
        std::sort(statuses.begin(), statuses.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        const QByteArray prefix = directory.endsWith('/') ? directory : directory + '/';
        for (const Child &child : children) {
            if (m_stop.stop_requested()) {
                m_stopped = true;
                return;
            }
            if (child.type == DT_DIR) {
                walk(prefix + child.name, false);
                if (m_stopped)
                    return;
            } else if (child.type == DT_REG && isMediaName(child.name)) {
                const auto found = std::lower_bound(statuses.begin(), statuses.end(), child.name,
                                                    [](const auto &item, const QByteArray &name) { return item.first < name; });
                if (found == statuses.end() || found->first != child.name || !S_ISREG(found->second.st_mode))
                    continue;
                m_entries.append({QFile::decodeName(prefix + child.name), qint64(found->second.st_size),
                                  modificationSeconds(found->second)});
                if (m_onProgress && m_entries.size() % progressStep == 0)
                    m_onProgress(int(m_entries.size()));
            }
        }
    }

    QList<MacFileEntry> takeEntries() { return std::move(m_entries); }

private:
    const std::function<void(int)> &m_onProgress;
    std::stop_token m_stop;
    QList<MacFileEntry> m_entries;
    QSet<std::pair<dev_t, ino_t>> m_visited;
    bool m_stopped = false;
};

int videoRank(const QString &extension)
{
    static const QHash<QString, int> ranks{
        {QStringLiteral("mov"), 0}, {QStringLiteral("mp4"), 1}, {QStringLiteral("m4v"), 2},
        {QStringLiteral("mts"), 3}, {QStringLiteral("m2ts"), 4}, {QStringLiteral("avi"), 5},
        {QStringLiteral("3gp"), 6}, {QStringLiteral("mpg"), 7}, {QStringLiteral("mpeg"), 8}};
    return ranks.value(extension, 99);
}

QString siblingKey(const QString &path, const QString &extension)
{
    const QString stem = extension.isEmpty() ? path : path.left(path.size() - extension.size() - 1);
    return stem.toLower();
}
} // namespace

QList<MacFileEntry> listMediaFiles(const QString &rootPath, const std::function<void(int)> &onProgress,
                                   std::stop_token stop)
{
    Walker walker(onProgress, std::move(stop));
    walker.walk(QFile::encodeName(rootPath), true);
    return thinSiblingFiles(walker.takeEntries());
}

QList<MacFileEntry> thinSiblingFiles(const QList<MacFileEntry> &entries)
{
    QList<QString> extensions;
    extensions.reserve(entries.size());
    QHash<QString, QList<qsizetype>> groups;
    groups.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        extensions.append(MediaPaths::lowerExtension(entries[i].path));
        groups[siblingKey(entries[i].path, extensions[i])].append(i);
    }

    QSet<qsizetype> dropped;
    const auto &photos = MacFileInfo::photoExtensions();
    const auto &raws = MacFileInfo::rawExtensions();
    const auto &videos = MacFileInfo::videoExtensions();
    for (const QList<qsizetype> &group : std::as_const(groups)) {
        if (group.size() < 2)
            continue;
        const bool hasNonRawPhoto = std::any_of(group.begin(), group.end(), [&](qsizetype i) {
            return photos.contains(extensions[i]) && !raws.contains(extensions[i]);
        });
        if (hasNonRawPhoto) {
            for (qsizetype i : group) {
                if (raws.contains(extensions[i]))
                    dropped.insert(i);
            }
        }
        std::optional<qsizetype> best;
        for (qsizetype i : group) {
            if (!videos.contains(extensions[i]))
                continue;
            if (!best || videoRank(extensions[i]) < videoRank(extensions[*best])) {
                if (best)
                    dropped.insert(*best);
                best = i;
            } else {
                dropped.insert(i);
            }
        }
    }
    if (dropped.isEmpty())
        return entries;
    QList<MacFileEntry> kept;
    kept.reserve(entries.size() - dropped.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!dropped.contains(i))
            kept.append(entries[i]);
    }
    return kept;
}
