#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>

// A file as the metadata readers read it: in many small pieces (a JPEG's
// segment headers, a movie's box headers), a few kilobytes in all, at the
// start and, for a movie whose movie box follows its media data, near the
// end. A piece is served from the window of whole pages read last; a piece
// outside it reads a new window of a few pages in one system call, or
// extends the window when it continues it. Opened with the random-access
// hint, the file gives the kernel no cause to read ahead, so a cold disk
// reads just those pages and not hundreds of kilobytes per file.
class PieceCachedFile : public QIODevice {
public:
    static constexpr qint64 pageBytes = 4096;
    // What a window read takes at the least: a JPEG's EXIF segment or a
    // movie's header boxes, as cameras write them, mostly fit in one.
    static constexpr qint64 windowBytes = 16 * 1024;
    // A read larger than this (a raw profile's text, a big metadata box) is
    // served from the file and not kept.
    static constexpr qint64 largestWindowBytes = 256 * 1024;

    // Opens a regular file by the bytes of its path, with the random-access
    // hint. Anything else (a folder, a pipe that took the file's place since
    // the listing) is not opened, and a pipe is never waited on.
    static bool openRegular(const QByteArray &path, QFile &file);
    // Asks the kernel to fetch the first window now, without waiting for it,
    // so reads of several files can be under way at once.
    static void askForHead(const QFile &file);

    explicit PieceCachedFile(QFileDevice &file);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    // True once a read of the file failed (an I/O error, not the end).
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 windowEnd() const { return m_windowAt + m_window.size(); }
    // Makes the window hold [from, to), page-aligned; false on a read error.
    bool load(qint64 from, qint64 to);
    // Reads up to `count` bytes at `at` straight from the file; -1 on an error.
    qint64 readFile(qint64 at, char *data, qint64 count);

    QFileDevice &m_file;
    qint64 m_size;
    QByteArray m_window;
    qint64 m_windowAt = 0;
    bool m_failed = false;
};
