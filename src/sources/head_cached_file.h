#pragma once

#include <QFileDevice>
#include <QIODevice>

// A file whose first bytes are read once, in one system call: the metadata
// readers look at a file's start many times in small pieces (a JPEG's
// segment headers, a HEIF's boxes), and each read of the file itself is a
// system call. Reads past the head go to the file, whose error() tells of
// any failure, the head's included.
class HeadCachedFile : public QIODevice {
public:
    static constexpr qint64 headSize = 64 * 1024;

    explicit HeadCachedFile(QFileDevice &file);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QFileDevice &m_file;
    QByteArray m_head;
    qint64 m_size;
};
