#include "media/movie_tables.h"

#include "media/byte_reads.h"
#include "media/iso_boxes.h"

#include <QSet>

#include <algorithm>
#include <bit>
#include <optional>

namespace {
using ByteReads::be32;
using ByteReads::fourCC;
using IsoBoxes::Header;

// Every box costs a small read; a movie of more boxes than this is not a
// camera's, and the walk must stay quick on one that says it is.
constexpr int mostBoxes = 100'000;
// stsc entries are read in pieces of this many.
constexpr qint64 stscPiece = 4096;

// The boxes that hold the tables, from the movie or a fragment down. The
// demuxer reads a table in any of them, wherever it lies.
const QSet<quint32> &containers()
{
    static const QSet<quint32> types{fourCC("moov"), fourCC("trak"), fourCC("mdia"), fourCC("minf"),
                                     fourCC("stbl"), fourCC("edts"), fourCC("dinf"), fourCC("mvex"),
                                     fourCC("moof"), fourCC("traf")};
    return types;
}

// The tables whose entries the demuxer reads one by one: where the entry
// count lies in the body and the bytes of one entry.
struct Table {
    quint32 type;
    qint64 countAt;
    quint64 entryBytes;
};
constexpr Table plainTables[] = {
    {fourCC("stts"), 4, 8}, {fourCC("ctts"), 4, 8}, {fourCC("stsc"), 4, 12}, {fourCC("stco"), 4, 4},
    {fourCC("co64"), 4, 8}, {fourCC("stss"), 4, 4}, {fourCC("stps"), 4, 4},
};

// What one track claims of its chunks.
struct ChunkTables {
    quint64 chunks = 0;          // entries of stco or co64
    std::optional<Header> stsc;  // samples per chunk, in runs of chunks
};

// Whether `count` entries of `entryBytes` each fit in `room` bytes.
bool entriesFit(quint64 count, quint64 entryBytes, qint64 room)
{
    return room >= 0 && count * entryBytes <= quint64(room); // count < 2^32, entries < 2^6 bytes
}

class Check {
public:
    explicit Check(QIODevice &device)
        : m_device(device)
        , m_fileBytes(quint64(std::max<qint64>(0, device.size())))
    {
    }

    bool fits()
    {
        IsoBoxes::DeviceWalker top(m_device, 0, qint64(m_fileBytes));
        while (const std::optional<Header> box = top.next()) {
            if (!boxFits(*box))
                return false;
        }
        // A damaged header at the top is where the demuxer stops too: a
        // recording cut short ends in a media data box that runs past the end.
        return true;
    }

private:
    bool boxFits(const Header &box)
    {
        if (++m_boxes > mostBoxes)
            return false;
        if (box.type == fourCC("cmov"))
            return false; // a compressed movie header would be read unseen
        if (box.type == fourCC("trak")) {
            m_track = {};
            return childrenFit(box) && chunkSamplesFit(m_track);
        }
        if (containers().contains(box.type))
            return childrenFit(box);
        if (!tableFits(box))
            return false;
        if (box.type == fourCC("stco") || box.type == fourCC("co64"))
            m_track.chunks = be32(head(box), 4);
        else if (box.type == fourCC("stsc"))
            m_track.stsc = box;
        return true;
    }

    // The demuxer stops quietly at fewer than 8 bytes left in a box (a
    // terminator some writers add), but reads a child that overruns its
    // parent as if cut to fit: inside the movie that is judged damaged.
    bool childrenFit(const Header &parent)
    {
        const qint64 end = parent.bodyAt + parent.bodySize;
        IsoBoxes::DeviceWalker walker(m_device, parent.bodyAt, end);
        while (const std::optional<Header> box = walker.next()) {
            if (!boxFits(*box))
                return false;
        }
        return !walker.damaged() || end - walker.position() < 8;
    }

    QByteArray head(const Header &box) const
    {
        return ByteReads::readAt(m_device, box.bodyAt, std::min<qint64>(box.bodySize, 16));
    }

    // A table's entries must lie in its box, and the samples it claims need
    // at least a byte each of the file.
    bool tableFits(const Header &box)
    {
        static const QSet<quint32> otherTables{fourCC("stsz"), fourCC("stz2"), fourCC("elst"), fourCC("trun")};
        const Table *plain = std::find_if(std::begin(plainTables), std::end(plainTables),
                                          [&](const Table &table) { return table.type == box.type; });
        if (plain == std::end(plainTables) && !otherTables.contains(box.type))
            return true;
        const QByteArray bytes = head(box);
        const auto readable = [&](qint64 size) { return bytes.size() >= size; };
        if (plain != std::end(plainTables))
            return readable(plain->countAt + 4)
                && entriesFit(be32(bytes, plain->countAt), plain->entryBytes, box.bodySize - plain->countAt - 4);
        if (box.type == fourCC("stsz")) {
            if (!readable(12))
                return false;
            const quint64 size = be32(bytes, 4);
            const quint64 count = be32(bytes, 8);
            return size == 0 ? entriesFit(count, 4, box.bodySize - 12) : count <= m_fileBytes / size;
        }
        if (box.type == fourCC("stz2")) {
            if (!readable(12))
                return false;
            const quint64 bits = quint8(bytes[7]);
            const quint64 count = be32(bytes, 8);
            return (bits == 4 || bits == 8 || bits == 16)
                && (count * bits + 7) / 8 <= quint64(std::max<qint64>(0, box.bodySize - 12));
        }
        if (box.type == fourCC("elst")) {
            if (!readable(8))
                return false;
            return entriesFit(be32(bytes, 4), bytes[0] == 1 ? 20 : 12, box.bodySize - 8);
        }
        if (box.type == fourCC("trun")) {
            if (!readable(8))
                return false;
            const quint32 flags = be32(bytes, 0) & 0xffffff;
            const quint64 count = be32(bytes, 4);
            const qint64 before = 8 + ((flags & 0x1) ? 4 : 0) + ((flags & 0x4) ? 4 : 0);
            const quint64 perSample = 4 * quint64(std::popcount(flags & 0xf00));
            return count <= m_fileBytes && entriesFit(count, perSample, box.bodySize - before);
        }
        return false;
    }

    // The samples the chunks hold, run by run of chunks. A run whose next
    // one does not start later is taken to reach the last chunk, more than
    // the demuxer may count, never less.
    bool chunkSamplesFit(const ChunkTables &tables)
    {
        if (!tables.stsc)
            return true;
        const Header &stsc = *tables.stsc;
        const quint64 runs = be32(head(stsc), 4);
        if (runs > tables.chunks)
            return false; // each run starts at a chunk of its own
        const quint64 pastLast = tables.chunks + 1; // chunks count from 1
        quint64 samples = 0;
        std::optional<std::pair<quint64, quint64>> open; // first chunk, samples per chunk
        const auto close = [&](quint64 nextFirst) {
            if (!open)
                return true;
            const auto [first, perChunk] = *open;
            const quint64 end = nextFirst > first ? std::min(nextFirst, pastLast) : pastLast;
            const quint64 chunks = end > first ? end - first : 0;
            if (chunks > (m_fileBytes - samples) / perChunk)
                return false;
            samples += chunks * perChunk;
            return true;
        };
        for (quint64 read = 0; read < runs; read += stscPiece) {
            const qint64 count = qint64(std::min<quint64>(stscPiece, runs - read));
            const QByteArray piece = ByteReads::readAt(m_device, stsc.bodyAt + 8 + qint64(read) * 12, count * 12);
            if (piece.size() != count * 12)
                return false;
            for (qint64 at = 0; at < piece.size(); at += 12) {
                const quint64 first = std::max<quint32>(1, be32(piece, at));
                if (!close(first))
                    return false;
                open = {first, std::max<quint32>(1, be32(piece, at + 4))}; // the demuxer reads 0 as 1
            }
        }
        return close(0);
    }

    QIODevice &m_device;
    quint64 m_fileBytes;
    int m_boxes = 0;
    ChunkTables m_track; // of the track being walked
};
} // namespace

namespace MovieTables {

bool fitFile(QIODevice &device)
{
    return Check(device).fits();
}

} // namespace MovieTables
