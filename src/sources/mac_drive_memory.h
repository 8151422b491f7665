#pragma once

#include "sources/mac_file_entry.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>
#include <utility>

// The capture facts already read from the files under one folder or drive (its
// root), kept in one JSON file per root so a later scan need not open them
// again. One object lives for one scan; its parallel workers share it.
class MacDriveMemory {
public:
    // The facts of one file; `d`, `la` and `lo` are absent for a file that
    // was read and gave no facts.
    struct Rec {
        qint64 s = 0;               // size in bytes, as listed
        double m = 0;               // modification time, seconds since 1970
        std::optional<double> d;    // capture date, seconds since 2001
        std::optional<double> la;
        std::optional<double> lo;
        bool c = false;             // hasCapture
        double du = 0;              // duration in seconds

        friend bool operator==(const Rec &, const Rec &) = default;
    };

    // Records are keyed by the file's path bytes (see MacFileEntry). In the
    // file a key is its text when it is UTF-8; otherwise each byte above 0x7F
    // is written as a NUL character and two hexadecimal digits. No file name
    // holds a NUL, so such a key can never be another name's, and it reads
    // back to the same bytes.
    struct Saved {
        QHash<QByteArray, Rec> recs;
        std::optional<int> lanes;

        // None when the text is not a memory file; one bad record is enough.
        static std::optional<Saved> fromJson(const QByteArray &json);
        void writeJson(QIODevice &device) const;
    };

    // Loads the file of `rootPath` from `baseDir`/Loomvale/DriveMemory; a
    // missing or damaged file gives an empty memory.
    MacDriveMemory(const QString &rootPath, const QString &baseDir);

    const QString &root() const { return m_root; }

    // The per-user application data folder that memory files live under.
    static QString defaultBaseDir();
    // Both create the folder, ignoring failure.
    static QString directoryPath(const QString &baseDir);
    static QString filePath(const QString &rootPath, const QString &baseDir);

    // The file's path relative to the root (keeping its leading "/"), or the
    // whole path when it does not begin with the root's path; both as the
    // file system spells them (QFile::encodeName of the root).
    static QByteArray recordKey(QByteArrayView filePath, QByteArrayView rootPath);

    // A hit needs exactly the entry's size and modification time.
    std::optional<Rec> lookup(const MacFileEntry &entry) const;
    void store(const QList<std::pair<QByteArray, Rec>> &batch);
    // Writes a snapshot atomically; encodes and writes outside the lock.
    void save() const;

    std::optional<int> lanes() const;
    void setLanes(int lanes);

private:
    QString m_root;
    QByteArray m_rootPath; // the root as the file system spells it
    QString m_baseDir;
    mutable std::mutex m_lock;
    Saved m_saved;
};
