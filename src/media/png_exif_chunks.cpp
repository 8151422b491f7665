#include "media/png_exif_chunks.h"

#include "media/byte_reads.h"

#include <zlib.h>

#include <algorithm>

namespace {
using ByteReads::be32;
using ByteReads::readAt;

// A PNG of a few hundred megabytes in 8 KB data chunks stays under this.
constexpr int mostChunks = 1 << 16;
// A keyword has at most 79 characters and its terminating zero.
constexpr qint64 keywordBytes = 80;
// The hex text of a raw profile is a little over twice the block it holds.
constexpr qint64 largestProfileText = 2 * ExifBlock::largestSize + 1024 * 1024;

bool isTextChunk(quint32 type)
{
    return type == ByteReads::fourCC("tEXt") || type == ByteReads::fourCC("zTXt") || type == ByteReads::fourCC("iTXt");
}

bool isExifProfileKeyword(QByteArrayView keyword)
{
    return keyword == "Raw profile type exif" || keyword == "Raw profile type APP1";
}

// zlib data, stopping at `limit` bytes out; empty when damaged.
QByteArray inflated(QByteArrayView compressed, qint64 limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return {};
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    int status = Z_OK;
    while (status == Z_OK && out.size() < limit) {
        const qsizetype done = out.size();
        out.resize(std::min<qint64>(limit, std::max<qint64>(4096, done * 2)));
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + done);
        stream.avail_out = uInt(out.size() - done);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(qsizetype(stream.total_out));
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

// The text of a tEXt, zTXt or iTXt chunk after its keyword, uncompressed.
std::optional<QByteArray> chunkText(quint32 type, QByteArrayView afterKeyword)
{
    if (type == ByteReads::fourCC("tEXt"))
        return afterKeyword.toByteArray();
    if (type == ByteReads::fourCC("zTXt")) {
        if (afterKeyword.isEmpty() || afterKeyword[0] != 0) // zlib is the only method
            return std::nullopt;
        return inflated(afterKeyword.sliced(1), largestProfileText);
    }
    // iTXt: compression flag and method, then language and translated keyword.
    if (afterKeyword.size() < 2)
        return std::nullopt;
    const bool compressed = afterKeyword[0] != 0;
    QByteArrayView rest = afterKeyword.sliced(2);
    for (int field = 0; field < 2; ++field) {
        const qsizetype end = rest.indexOf('\0');
        if (end < 0)
            return std::nullopt;
        rest = rest.sliced(end + 1);
    }
    return compressed ? inflated(rest, largestProfileText) : rest.toByteArray();
}

// ImageMagick's raw profile: "\n<name>\n<length>\n" and then the bytes as
// hex digits broken into lines.
QByteArray profileBytes(QByteArrayView text)
{
    qsizetype at = 0;
    for (int line = 0; line < 2; ++line) { // the empty first line and the name
        const qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            return {};
        at = end + 1;
    }
    while (at < text.size() && text[at] == ' ')
        ++at;
    qint64 length = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        length = length * 10 + (text[at] - '0');
        if (length > ExifBlock::largestSize)
            return {};
    }
    // fromHex passes over the line breaks.
    const QByteArray bytes = QByteArray::fromHex(text.sliced(at).toByteArray());
    return bytes.size() >= length ? bytes.first(length) : QByteArray();
}
} // namespace

namespace PngExifChunks {

std::optional<ExifBlock> find(QIODevice &device)
{
    qint64 at = 8; // after the signature
    for (int chunk = 0; chunk < mostChunks; ++chunk) {
        const QByteArray header = readAt(device, at, 8);
        if (header.size() < 8)
            return std::nullopt;
        const quint32 length = be32(header, 0);
        const quint32 type = be32(header, 4);
        if (type == ByteReads::fourCC("IEND"))
            return std::nullopt;
        if (type == ByteReads::fourCC("eXIf"))
            return ExifBlock::fromPayload(readAt(device, at + 8, std::min<qint64>(length, ExifBlock::largestSize)));
        if (isTextChunk(type) && length <= largestProfileText) {
            const QByteArray start = readAt(device, at + 8, std::min<qint64>(length, keywordBytes));
            const qsizetype end = start.indexOf('\0');
            if (end > 0 && isExifProfileKeyword(start.first(end))) {
                const QByteArray body = readAt(device, at + 8, length);
                const auto text = body.size() > end ? chunkText(type, QByteArrayView(body).sliced(end + 1)) : std::nullopt;
                if (text) {
                    const QByteArray payload = profileBytes(*text);
                    if (!payload.isEmpty())
                        return ExifBlock::fromPayload(payload);
                }
            }
        }
        at += 12 + qint64(length); // length, type, data and CRC
    }
    return std::nullopt;
}

} // namespace PngExifChunks
