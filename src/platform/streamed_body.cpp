#include "platform/streamed_body.h"

#include <algorithm>
#include <cstring>

StreamedBody::~StreamedBody() = default;

void StreamedBody::appendBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    Piece piece;
    piece.start = m_length;
    piece.length = bytes.size();
    piece.bytes = bytes;
    m_length += piece.length;
    m_pieces.push_back(std::move(piece));
}

bool StreamedBody::appendFileRange(const QString &path, qint64 offset, qint64 length)
{
    auto file = std::make_unique<QFile>(path);
    if (offset < 0 || length < 0 || !file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || file->size() < offset + length)
        return false;
    if (length == 0)
        return true;
    Piece piece;
    piece.start = m_length;
    piece.length = length;
    piece.file = std::move(file);
    piece.fileOffset = offset;
    m_length += length;
    m_pieces.push_back(std::move(piece));
    return true;
}

bool StreamedBody::open(OpenMode mode)
{
    m_position = 0;
    // Unbuffered: the HTTP layer reads in its own blocks, a second buffer here would only copy.
    return QIODevice::open((mode & ReadOnly) | Unbuffered);
}

bool StreamedBody::seek(qint64 position)
{
    if (position < 0 || position > m_length || !QIODevice::seek(position))
        return false;
    m_position = position;
    return true;
}

qint64 StreamedBody::readData(char *data, qint64 maxSize)
{
    qint64 done = 0;
    auto piece = std::upper_bound(m_pieces.begin(), m_pieces.end(), m_position,
                                  [](qint64 position, const Piece &p) { return position < p.start + p.length; });
    while (done < maxSize && piece != m_pieces.end()) {
        const qint64 within = m_position - piece->start;
        const qint64 wanted = std::min(maxSize - done, piece->length - within);
        if (piece->file) {
            QFile &file = *piece->file;
            if (file.pos() != piece->fileOffset + within && !file.seek(piece->fileOffset + within))
                return -1;
            const qint64 got = file.read(data + done, wanted);
            // The file shrank or failed under us: the body can't be what it announced.
            if (got != wanted)
                return -1;
        } else {
            std::memcpy(data + done, piece->bytes.constData() + within, size_t(wanted));
        }
        done += wanted;
        m_position += wanted;
        if (m_position == piece->start + piece->length)
            ++piece;
    }
    return done;
}
