#include "media/quicktime_box_reader.h"

#include "media/byte_reads.h"
#include "media/iso_boxes.h"

#include <QtEndian>

#include <cmath>
#include <limits>

namespace {
using ByteReads::be32;
using ByteReads::be64;
using ByteReads::fourCC;

// A metadata box bigger than this is not one a camera wrote; refusing it keeps
// a hostile size field from making us read gigabytes.
constexpr qint64 largestMetadataBox = 64 * 1024 * 1024;

// Seconds from 1904-01-01 (the QuickTime epoch) to 1970-01-01.
constexpr qint64 quickTimeEpochOffset = 2082844800;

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
    const auto data = IsoBoxes::firstChild(item, fourCC("data"));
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
// the ISO form (the same behind four bytes of version and flags). With a
// "keys" box the list's items are numbered keys; without one (the iTunes
// form that FFmpeg writes) they are named by their own box type.
void readMetaBox(QByteArrayView body, QList<VideoMetadata::Item> &items)
{
    if (body.size() >= 8 && be32(body, 4) != fourCC("hdlr") && be32(body, 0) == 0)
        body = body.sliced(4);
    QList<QString> keys;
    bool numbered = false;
    IsoBoxes::Walker walker(body);
    while (auto box = walker.next()) {
        if (box->type == fourCC("keys")) {
            keys = readKeys(box->body);
            numbered = true;
        } else if (box->type == fourCC("ilst")) {
            IsoBoxes::Walker itemWalker(box->body);
            while (auto item = itemWalker.next()) {
                if (!numbered) {
                    if (item->type == fourCC("\xA9" "day"))
                        items.append({VideoMetadata::commonCreationDateId, readItemText(item->body)});
                    continue;
                }
                const quint32 index = item->type;
                if (index == 0 || index > quint32(keys.size()))
                    continue;
                items.append({keys[qsizetype(index) - 1], readItemText(item->body)});
            }
        }
    }
}

// A QuickTime user-data text: a 16-bit length and a language code, then the text.
QString userDataText(QByteArrayView body)
{
    const quint16 length = qFromBigEndian<quint16>(body.data());
    return QString::fromUtf8(body.sliced(4, qMin<qsizetype>(length, body.size() - 4)));
}

// The place of a 3GPP location box, as ISO 6709 text: after its version and
// flags and a language code come the place's name (ending in a zero byte, or
// in a zero pair when UTF-16 behind its byte-order mark) and a role byte,
// then longitude, latitude and altitude as signed 16.16 fixed-point numbers.
// None when the box ends early.
std::optional<QString> locationBoxText(QByteArrayView body)
{
    qsizetype at = 6;
    if (body.size() < at + 2)
        return std::nullopt;
    const bool utf16 = (quint8(body[at]) == 0xFE && quint8(body[at + 1]) == 0xFF)
                       || (quint8(body[at]) == 0xFF && quint8(body[at + 1]) == 0xFE);
    if (utf16) {
        for (at += 2; at + 1 < body.size() && (body[at] != 0 || body[at + 1] != 0); at += 2) {
        }
        at += 2;
    } else {
        const qsizetype end = body.indexOf('\0', at);
        if (end < 0)
            return std::nullopt;
        at = end + 1;
    }
    at += 1; // the role
    if (body.size() - at < 12)
        return std::nullopt;
    const auto fixed = [&body](qsizetype offset) { return double(qint32(be32(body, offset))) / 65536.0; };
    return QString::asprintf("%+.7f%+.7f%+.4f/", fixed(at + 4), fixed(at), fixed(at + 8));
}

// User data: "©xyz" is the container-neutral location, and so is a 3GPP
// "loci" box; "©day" is the container-neutral creation date; "meta" may sit
// here too.
void readUserData(QByteArrayView body, QList<VideoMetadata::Item> &items)
{
    IsoBoxes::Walker walker(body);
    while (auto box = walker.next()) {
        if (box->type == fourCC("\xA9xyz") && box->body.size() >= 4)
            items.append({VideoMetadata::commonLocationId, userDataText(box->body)});
        else if (box->type == fourCC("loci"))
            items.append({VideoMetadata::commonLocationId, locationBoxText(box->body)});
        else if (box->type == fourCC("\xA9" "day") && box->body.size() >= 4)
            items.append({VideoMetadata::commonCreationDateId, userDataText(box->body)});
        else if (box->type == fourCC("meta"))
            readMetaBox(box->body, items);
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

// Reads the movie header, metadata and user data of a movie box; the track
// boxes, most of a long movie's box, are skipped unread.
VideoMetadata readMovie(QIODevice &device, const IsoBoxes::Header &movie)
{
    VideoMetadata out;
    IsoBoxes::DeviceWalker walker(device, movie.bodyAt, movie.bodyAt + movie.bodySize);
    while (auto child = walker.next()) {
        if (child->type != fourCC("mvhd") && child->type != fourCC("meta") && child->type != fourCC("udta"))
            continue;
        const QByteArray body = IsoBoxes::readBody(device, *child, largestMetadataBox);
        if (child->type == fourCC("mvhd"))
            readMovieHeader(body, out);
        else if (child->type == fourCC("meta"))
            readMetaBox(body, out.items);
        else
            readUserData(body, out.items);
    }
    return out;
}
} // namespace

QuickTimeBoxReader::Result QuickTimeBoxReader::read(QIODevice &device)
{
    const QByteArray start = ByteReads::readAt(device, 0, 8);
    if (start.size() < 8 || !isTopLevelType(be32(start, 4)))
        return {};
    IsoBoxes::DeviceWalker walker(device, 0, device.size());
    while (auto box = walker.next()) {
        if (box->type == fourCC("moov"))
            return {Outcome::Read, readMovie(device, *box)};
    }
    return {Outcome::Damaged, {}};
}
