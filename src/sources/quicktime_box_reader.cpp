#include "sources/quicktime_box_reader.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {
// A movie header bigger than this is not one a camera wrote; refusing it keeps
// a hostile size field from making us read gigabytes.
constexpr qint64 largestMovieBox = 64 * 1024 * 1024;

constexpr quint32 fourCC(const char (&code)[5])
{
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16
        | quint32(quint8(code[2])) << 8 | quint32(quint8(code[3]));
}

// Seconds from 1904-01-01 (the QuickTime epoch) to 1970-01-01.
constexpr qint64 quickTimeEpochOffset = 2082844800;

quint32 be32(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.data() + at);
}

quint64 be64(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint64>(bytes.data() + at);
}

struct Box {
    quint32 type = 0;
    QByteArrayView body;
};

// Iterates the child boxes of one box's body; stops at the first child whose
// header is damaged or whose size runs past its parent.
class BoxWalker {
public:
    explicit BoxWalker(QByteArrayView body)
        : m_body(body)
    {
    }

    std::optional<Box> next()
    {
        const qsizetype left = m_body.size() - m_at;
        if (left < 8)
            return std::nullopt;
        quint64 size = be32(m_body, m_at);
        const quint32 type = be32(m_body, m_at + 4);
        qsizetype header = 8;
        if (size == 1) {
            if (left < 16)
                return std::nullopt;
            size = be64(m_body, m_at + 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(left);
        }
        if (size < quint64(header) || size > quint64(left))
            return std::nullopt;
        Box box{type, m_body.sliced(m_at + header, qsizetype(size) - header)};
        m_at += qsizetype(size);
        return box;
    }

private:
    QByteArrayView m_body;
    qsizetype m_at = 0;
};

std::optional<Box> firstChild(QByteArrayView body, quint32 type)
{
    BoxWalker walker(body);
    while (auto box = walker.next()) {
        if (box->type == type)
            return box;
    }
    return std::nullopt;
}

void readMovieHeader(QByteArrayView body, VideoMetadata &out)
{
    if (body.size() < 4)
        return;
    const int version = quint8(body[0]);
    quint64 created = 0;
    quint32 timescale = 0;
    quint64 duration = 0;
    bool indefinite = false;
    if (version == 1) {
        if (body.size() < 4 + 28)
            return;
        created = be64(body, 4);
        timescale = be32(body, 20);
        duration = be64(body, 24);
        indefinite = duration == std::numeric_limits<quint64>::max();
    } else {
        if (body.size() < 4 + 16)
            return;
        created = be32(body, 4);
        timescale = be32(body, 12);
        duration = be32(body, 16);
        indefinite = duration == std::numeric_limits<quint32>::max();
    }
    if (created <= quint64(std::numeric_limits<qint64>::max() / 2)) {
        out.containerCreationDate = QDateTime::fromSecsSinceEpoch(qint64(created) - quickTimeEpochOffset, Qt::UTC);
    }
    if (indefinite || timescale == 0)
        out.durationSeconds = std::numeric_limits<double>::quiet_NaN();
    else
        out.durationSeconds = double(duration) / double(timescale);
}

// "keys": the identifiers of the metadata items, numbered from 1.
QList<QString> readKeys(QByteArrayView body)
{
    QList<QString> keys;
    if (body.size() < 8)
        return keys;
    const quint32 count = be32(body, 4);
    qsizetype at = 8;
    for (quint32 i = 0; i < count; ++i) {
        if (body.size() - at < 8)
            break;
        const quint32 size = be32(body, at);
        if (size < 8 || size > quint64(body.size() - at))
            break;
        const QByteArrayView keyspace = body.sliced(at + 4, 4);
        const QByteArrayView name = body.sliced(at + 8, qsizetype(size) - 8);
        keys.append(QString::fromLatin1(keyspace) + u'/' + QString::fromUtf8(name));
        at += size;
    }
    return keys;
}

// The text of an item's first "data" box: well-known types 1 (UTF-8) and 2
// (UTF-16 big-endian); other types have no text.
std::optional<QString> readItemText(QByteArrayView item)
{
    const auto data = firstChild(item, fourCC("data"));
    if (!data || data->body.size() < 8)
        return std::nullopt;
    const quint32 typeIndicator = be32(data->body, 0) & 0x00FFFFFF;
    const QByteArrayView value = data->body.sliced(8);
    if (typeIndicator == 1)
        return QString::fromUtf8(value);
    if (typeIndicator == 2) {
        QString text;
        for (qsizetype i = 0; i + 1 < value.size(); i += 2)
            text.append(QChar(qFromBigEndian<quint16>(value.data() + i)));
        return text;
    }
    return std::nullopt;
}

// A metadata box in the QuickTime form (hdlr/keys/ilst children directly) or
// the ISO form (the same behind four bytes of version and flags).
void readMetaBox(QByteArrayView body, QList<VideoMetadata::Item> &items)
{
    if (body.size() >= 8 && be32(body, 4) != fourCC("hdlr") && be32(body, 0) == 0)
        body = body.sliced(4);
    QList<QString> keys;
    BoxWalker walker(body);
    while (auto box = walker.next()) {
        if (box->type == fourCC("keys")) {
            keys = readKeys(box->body);
        } else if (box->type == fourCC("ilst")) {
            BoxWalker itemWalker(box->body);
            while (auto item = itemWalker.next()) {
                const quint32 index = item->type;
                if (index == 0 || index > quint32(keys.size()))
                    continue;
                items.append({keys[qsizetype(index) - 1], readItemText(item->body)});
            }
        }
    }
}

// User data: "©xyz" (ISO 6709 text behind a 16-bit length and a language
// code) is the container-neutral location; "meta" may sit here too.
void readUserData(QByteArrayView body, QList<VideoMetadata::Item> &items)
{
    BoxWalker walker(body);
    while (auto box = walker.next()) {
        if (box->type == fourCC("\xA9xyz")) {
            if (box->body.size() < 4)
                continue;
            const quint16 length = qFromBigEndian<quint16>(box->body.data());
            const QByteArrayView text = box->body.sliced(4, qMin<qsizetype>(length, box->body.size() - 4));
            items.append({VideoMetadata::commonLocationId, QString::fromUtf8(text)});
        } else if (box->type == fourCC("meta")) {
            readMetaBox(box->body, items);
        }
    }
}

// Box types that open an ISO media file; anything else is another kind of file.
bool isTopLevelType(quint32 type)
{
    for (quint32 known : {fourCC("ftyp"), fourCC("moov"), fourCC("mdat"), fourCC("free"), fourCC("skip"),
                          fourCC("wide"), fourCC("pnot"), fourCC("uuid")}) {
        if (type == known)
            return true;
    }
    return false;
}

QByteArray readExactly(QIODevice &device, qint64 at, qint64 size)
{
    if (!device.seek(at))
        return {};
    QByteArray bytes = device.read(size);
    return bytes.size() == size ? bytes : QByteArray();
}
} // namespace

VideoMetadata QuickTimeBoxReader::parseMovie(QByteArrayView movie)
{
    VideoMetadata out;
    BoxWalker walker(movie);
    while (auto box = walker.next()) {
        if (box->type == fourCC("mvhd"))
            readMovieHeader(box->body, out);
        else if (box->type == fourCC("meta"))
            readMetaBox(box->body, out.items);
        else if (box->type == fourCC("udta"))
            readUserData(box->body, out.items);
    }
    return out;
}

QuickTimeBoxReader::Result QuickTimeBoxReader::read(QIODevice &device)
{
    const Result damaged{Outcome::Damaged, {}};
    const qint64 end = device.size();
    qint64 at = 0;
    while (end - at >= 8) {
        const QByteArray header = readExactly(device, at, 16 <= end - at ? 16 : 8);
        if (header.isEmpty())
            return damaged;
        quint64 size = be32(header, 0);
        const quint32 type = be32(header, 4);
        if (at == 0 && !isTopLevelType(type))
            return {};
        qint64 headerSize = 8;
        if (size == 1) {
            if (header.size() < 16)
                return damaged;
            size = be64(header, 8);
            headerSize = 16;
        } else if (size == 0) {
            size = quint64(end - at);
        }
        if (size < quint64(headerSize) || size > quint64(end - at))
            return damaged;
        if (type == fourCC("moov")) {
            if (qint64(size) > largestMovieBox)
                return damaged;
            const QByteArray movie = readExactly(device, at + headerSize, qint64(size) - headerSize);
            if (movie.size() != qint64(size) - headerSize)
                return damaged;
            return {Outcome::Read, parseMovie(movie)};
        }
        at += qint64(size);
    }
    return at == 0 ? Result{} : damaged;
}

QuickTimeBoxReader::Result QuickTimeBoxReader::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {Outcome::Damaged, {}};
    return read(file);
}
