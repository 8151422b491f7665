#pragma once

#include "sources/byte_key_table.h"
#include "sources/mac_file_entry.h"
#include "sources/mac_file_info.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class QFile;

// The capture facts already read from the files under one folder or drive (its
// root), kept in one JSON file per root so a later scan need not open them
// again. One object lives for one scan; its parallel workers share it. The
// readers know only facts (MacFileInfo); turning them into records and back is
// the memory's own business.
class MacDriveMemory {
public:
    // What was read from one file, as stored (each field's key in the file is
    // the short one noted). The capture date and the location are absent for
    // a file that was read and gave no facts.
    struct Record {
        qint64 sizeBytes = 0;                          // "s", as listed
        double modifiedSeconds = 0;                    // "m", since 1970-01-01 UTC
        std::optional<double> captureReferenceSeconds; // "d", since 2001-01-01 UTC
        std::optional<double> latitude;                // "la"
        std::optional<double> longitude;               // "lo"
        bool hasCapture = false;                       // "c"
        double durationSeconds = 0;                    // "du"
        std::optional<double> altitudeMetres;          // "al"
        int pixelWidth = 0;                            // "pw", absent when 0
        int pixelHeight = 0;                           // "ph", absent when 0

        friend bool operator==(const Record &, const Record &) = default;

        // The record of a listed file that was read; `facts` is none when it gave none.
        static Record of(const MacFileEntry &entry, const std::optional<MacFileInfo> &facts);
        // None for a file remembered as giving no facts.
        std::optional<MacFileInfo> facts() const;
    };

    // Records are keyed by the file's path bytes (see MacFileEntry). In the
    // file a key is its text when it is UTF-8; otherwise each byte above 0x7F
    // is written as a NUL character and two hexadecimal digits. No file name
    // holds a NUL, so such a key can never be another name's, and it reads
    // back to the same bytes.
    struct Saved {
        // Made on the text the records were read from: keys written plainly
        // in it are kept where they lie there, not copied.
        ByteKeyTable<Record> records;
        std::optional<int> lanes;

        // None when the text is not a memory file; one bad record is enough.
        static std::optional<Saved> fromJson(const QByteArray &json);
        // The same for a text after which `readableAfter` bytes may be read
        // (see FastJsonDocument); it may lie where the caller keeps it alive
        // for as long as the records (QByteArray::fromRawData).
        static std::optional<Saved> fromJson(const QByteArray &json, qsizetype readableAfter);
        void writeJson(QIODevice &device) const;
    };

    // Loads the file of `rootPath` from `baseDir`/Loomvale/DriveMemory; a
    // missing or damaged file gives an empty memory.
    MacDriveMemory(const QString &rootPath, const QString &baseDir);
    ~MacDriveMemory();

    const QString &root() const { return m_root; }

    // The per-user application data folder that memory files live under.
    static QString defaultBaseDir();
    // Both create the folder (mode 0700), ignoring failure.
    static QString directoryPath(const QString &baseDir);
    static QString filePath(const QString &rootPath, const QString &baseDir);

    // The file's path relative to the root (keeping its leading "/"), or the
    // whole path when it does not begin with the root's path; both as the
    // file system spells them (QFile::encodeName of the root).
    static QByteArray recordKey(QByteArrayView filePath, QByteArrayView rootPath);
    QByteArray recordKey(const MacFileEntry &entry) const;

    // A hit needs exactly the entry's size and modification time.
    std::optional<Record> lookup(const MacFileEntry &entry) const;
    void store(const QList<std::pair<QByteArray, Record>> &batch);
    // Writes a snapshot atomically; encodes and writes outside the lock.
    void save() const;

    std::optional<int> lanes() const;
    void setLanes(int lanes);

private:
    QString m_root;
    QByteArray m_rootPath; // the root as the file system spells it
    QString m_baseDir;
    mutable std::mutex m_lock;
    // The memory file, mapped, when the records were read where it lies;
    // it outlives them.
    std::unique_ptr<QFile> m_mappedFile;
    Saved m_saved;
};
