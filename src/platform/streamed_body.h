#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

// A request body made of pieces held in memory and ranges of files, read
// piece by piece as the HTTP layer sends it, so a large upload is never held
// whole. Random access, so its length is known and the body can be rewound.
class StreamedBody : public QIODevice {
public:
    StreamedBody() = default;
    ~StreamedBody() override;

    void appendBytes(const QByteArray &bytes);
    // False, and nothing appended, when the file can't be opened or holds
    // fewer than offset + length bytes.
    bool appendFileRange(const QString &path, qint64 offset, qint64 length);

    bool open(OpenMode mode) override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_length; }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Piece {
        qint64 start = 0; // where the piece begins in the body
        qint64 length = 0;
        QByteArray bytes;             // a piece held in memory
        std::unique_ptr<QFile> file;  // or a range of a file
        qint64 fileOffset = 0;
    };

    std::vector<Piece> m_pieces;
    qint64 m_length = 0;
    qint64 m_position = 0;
};
