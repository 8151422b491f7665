#include "support/media_fixtures.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include <exiv2/exiv2.hpp>
#include <zlib.h>

#include <cmath>

#include <fcntl.h>

namespace MediaFixtures {
QByteArray be32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

namespace {

QByteArray le16(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A RIFF chunk, padded to an even size.
QByteArray riffChunk(const char (&type)[5], const QByteArray &payload)
{
    QByteArray chunk = QByteArray(type, 4) + le32(quint32(payload.size())) + payload;
    if (payload.size() % 2)
        chunk += '\0';
    return chunk;
}

QByteArray riffList(const char (&type)[5], const QByteArray &payload)
{
    return QByteArray("LIST") + le32(quint32(4 + payload.size())) + QByteArray(type, 4) + payload;
}

QByteArray be16(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray encoded(const char *format)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray movieHeader(const Movie &movieFacts)
{
    QByteArray body = be32(0);                 // version 0, flags
    body += be32(movieFacts.creationTime);
    body += be32(movieFacts.creationTime);           // modification time
    body += be32(movieFacts.timescale);
    body += be32(movieFacts.duration);
    body += be32(0x00010000);                  // rate 1.0
    body += QByteArray("\x01\x00", 2);         // volume 1.0
    body += QByteArray(10, '\0');              // reserved
    static const quint32 matrix[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
    for (quint32 value : matrix)
        body += be32(value);
    body += QByteArray(24, '\0');              // pre-defined
    body += be32(2);                           // next track id
    return box("mvhd", body);
}

QByteArray metadataBox(const Movie &movieFacts)
{
    QByteArray handler = be32(0) + be32(0) + QByteArray("mdta") + QByteArray(12, '\0') + QByteArray(1, '\0');
    QByteArray keys = be32(0) + be32(quint32(movieFacts.items.size()));
    QByteArray list;
    quint32 index = 1;
    for (const auto &[key, value] : movieFacts.items) {
        const QByteArray name = key.toUtf8();
        keys += be32(quint32(8 + name.size())) + QByteArray("mdta") + name;
        const QByteArray data = box("data", be32(1) + be32(0) + value.toUtf8());
        list += be32(quint32(8 + data.size())) + be32(index++) + data;
    }
    return box("meta", box("hdlr", handler) + box("keys", keys) + box("ilst", list));
}
} // namespace

QByteArray tinyJpeg()
{
    return encoded("JPEG");
}

QByteArray tinyPng()
{
    return encoded("PNG");
}

QByteArray tinyTiff()
{
    // Little-endian header, one IFD of 8 entries, 64 bytes of grey pixels.
    const quint32 ifdOffset = 8;
    const quint16 entries = 8;
    const quint32 pixelsOffset = ifdOffset + 2 + entries * 12 + 4;
    QByteArray tiff = QByteArray("II") + le16(42) + le32(ifdOffset);
    tiff += le16(entries);
    const auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        tiff += le16(tag) + le16(type) + le32(1);
        tiff += type == 3 ? le16(quint16(value)) + le16(0) : le32(value);
    };
    entry(256, 3, 8);            // width
    entry(257, 3, 8);            // height
    entry(258, 3, 8);            // bits per sample
    entry(259, 3, 1);            // no compression
    entry(262, 3, 1);            // black is zero
    entry(273, 4, pixelsOffset); // strip offset
    entry(278, 3, 8);            // rows per strip
    entry(279, 4, 64);           // strip bytes
    tiff += le32(0);             // no next IFD
    tiff += QByteArray(64, '\x80');
    return tiff;
}

ExifTags gpsTags(double latitude, double longitude)
{
    const auto dms = [](double degrees) {
        degrees = std::abs(degrees);
        const int whole = int(degrees);
        const double minutes = (degrees - whole) * 60;
        return QStringLiteral("%1/1 %2/1 %3/1000")
            .arg(whole)
            .arg(int(minutes))
            .arg(qRound((minutes - int(minutes)) * 60000))
            .toStdString();
    };
    return {
        {"Exif.GPSInfo.GPSLatitudeRef", latitude < 0 ? "S" : "N"},
        {"Exif.GPSInfo.GPSLatitude", dms(latitude)},
        {"Exif.GPSInfo.GPSLongitudeRef", longitude < 0 ? "W" : "E"},
        {"Exif.GPSInfo.GPSLongitude", dms(longitude)},
    };
}

QByteArray withExif(const QByteArray &image, const ExifTags &tags, const QByteArray &xmpPacket)
{
    auto file = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(image.constData()), long(image.size()));
    file->readMetadata();
    Exiv2::ExifData exif = file->exifData();
    for (const auto &[key, value] : tags)
        exif[key] = value;
    file->setExifData(exif);
    if (!xmpPacket.isEmpty()) {
        file->setXmpPacket(xmpPacket.toStdString());
        file->writeXmpFromPacket(true);
    }
    file->writeMetadata();
    Exiv2::BasicIo &io = file->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf bytes = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char *>(bytes.pData_), int(bytes.size_));
}

QByteArray box(const char (&type)[5], const QByteArray &payload)
{
    return be32(quint32(8 + payload.size())) + QByteArray(type, 4) + payload;
}

QByteArray fullBox(const char (&type)[5], quint8 version, const QByteArray &payload)
{
    return box(type, QByteArray(1, char(version)) + QByteArray(3, '\0') + payload);
}

QByteArray videoTrackMovieBox(const QByteArray &sampleTables)
{
    const QByteArray sampleEntry = QByteArray(6, '\0') + QByteArray("\0\1", 2) + QByteArray(16, '\0')
        + QByteArray("\0\x10\0\x10", 4) + QByteArray(50, '\0'); // 16×16 pixels
    const QByteArray sampleTable = box("stbl", fullBox("stsd", 0, be32(1) + box("avc1", sampleEntry)) + sampleTables);
    const QByteArray media = box(
        "mdia", fullBox("mdhd", 0, be32(0) + be32(0) + be32(1000) + be32(0) + be32(0))
                    + fullBox("hdlr", 0, be32(0) + QByteArray("vide") + QByteArray(12, '\0') + QByteArray("x", 2))
                    + box("minf", fullBox("vmhd", 0, QByteArray(8, '\0')) + sampleTable));
    const QByteArray track = box("trak", fullBox("tkhd", 0, QByteArray(80, '\0')) + media);
    return box("moov", fullBox("mvhd", 0, be32(0) + be32(0) + be32(1000) + be32(0) + QByteArray(80, '\0')) + track);
}

QByteArray oneChunkSamples(quint32 count, quint32 chunkAt)
{
    return fullBox("stts", 0, be32(1) + be32(count) + be32(1))
        + fullBox("stsc", 0, be32(1) + be32(1) + be32(count) + be32(1))
        + fullBox("stsz", 0, be32(1) + be32(count)) + fullBox("stco", 0, be32(1) + be32(chunkAt));
}

QByteArray claimingMovie(quint32 samples)
{
    const QByteArray fileType = box("ftyp", QByteArray("isom") + be32(0) + QByteArray("isom"));
    const qsizetype mediaAt = fileType.size() + videoTrackMovieBox(oneChunkSamples(samples, 0)).size() + 8;
    return fileType + videoTrackMovieBox(oneChunkSamples(samples, quint32(mediaAt)))
        + box("mdat", QByteArray(64, '\x42'));
}

QByteArray movie(const Movie &movieFacts)
{
    QByteArray movieBody = movieHeader(movieFacts);
    if (movieFacts.trackBytes > 0)
        movieBody += box("trak", QByteArray(movieFacts.trackBytes - 8, '\x11'));
    if (!movieFacts.items.isEmpty())
        movieBody += metadataBox(movieFacts);
    const auto userText = [](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        return be16(quint16(bytes.size())) + QByteArray("\x15\xc7", 2) + bytes; // then a language code
    };
    QByteArray userData;
    if (movieFacts.userDataLocation)
        userData += box("\xA9xyz", userText(*movieFacts.userDataLocation));
    if (movieFacts.userDataDate)
        userData += box("\xA9" "day", userText(*movieFacts.userDataDate));
    userData += movieFacts.userDataBoxes;
    if (!userData.isEmpty())
        movieBody += box("udta", userData);
    const QByteArray fileType = box("ftyp", QByteArray("qt  ") + be32(0) + QByteArray("qt  "));
    const QByteArray movieBox = box("moov", movieBody);
    const QByteArray media = box("mdat", QByteArray(movieFacts.mediaBytes, '\x42'));
    return movieFacts.movieFirst ? fileType + movieBox + media : fileType + media + movieBox;
}

quint32 quickTimeSeconds(int year, int month, int day, int hour, int minute, int second)
{
    const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    return quint32(epoch.secsTo(QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC)));
}

QByteArray exifTiff(const ExifTags &tags)
{
    Exiv2::ExifData exif;
    for (const auto &[key, value] : tags)
        exif[key] = value;
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
}

QByteArray xmpPacket(int size)
{
    QByteArray packet("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                      "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"Loomvale\"/>"
                      "</rdf:RDF></x:xmpmeta>");
    const QByteArray end("<?xpacket end=\"w\"?>");
    return packet + QByteArray(std::max<qsizetype>(0, size - packet.size() - end.size()), ' ') + end;
}

QByteArray tiff(const QList<TiffEntry> &entries, quint16 magic)
{
    const quint32 directoryAt = 8;
    quint32 dataAt = directoryAt + 2 + quint32(entries.size()) * 12 + 4;
    QByteArray directory = le16(quint16(entries.size()));
    QByteArray data;
    for (const TiffEntry &entry : entries) {
        directory += le16(entry.tag) + le16(entry.type) + le32(entry.count);
        if (entry.value.size() <= 4) {
            directory += entry.value + QByteArray(4 - entry.value.size(), '\0');
        } else {
            directory += le32(dataAt + quint32(data.size()));
            data += entry.value;
            if (data.size() % 2)
                data += '\0';
        }
    }
    directory += le32(0); // no next directory
    return QByteArray("II") + le16(magic) + le32(directoryAt) + directory + data;
}

TiffEntry textEntry(quint16 tag, const QByteArray &text)
{
    return {tag, 2, quint32(text.size() + 1), text + '\0'};
}

TiffEntry degreesEntry(quint16 tag, quint32 degrees, quint32 minutes, quint32 seconds)
{
    return {tag, 5, 3, le32(degrees) + le32(1) + le32(minutes) + le32(1) + le32(seconds) + le32(1)};
}

QByteArray heif(const Heif &still)
{
    using Layout = Heif::Layout;
    const QByteArray payload = be32(6) + QByteArray("Exif\0\0", 6) + still.exif;
    const QByteArray image(40, '\x5a'); // stands for the coded picture, never decoded
    const QByteArray handler = be32(0) + QByteArray("pict") + QByteArray(12, '\0') + QByteArray(1, '\0');
    const auto entry = [](quint16 id, const QByteArray &type) {
        return fullBox("infe", 2, be16(id) + be16(0) + type + QByteArray(1, '\0'));
    };
    const QByteArray pictureType = QByteArray(still.brand) == "avif" ? "av01" : "hvc1";
    const QByteArray info = fullBox("iinf", 0, be16(2) + entry(1, pictureType) + entry(2, "Exif"));
    const qsizetype half = payload.size() / 2;

    // The media data box holds the picture, then the Exif item (or, split, its
    // second half before its first); its offsets depend on the meta box's
    // size, which does not depend on them.
    const auto metaFor = [&](quint32 mediaAt) {
        QByteArray locations;
        switch (still.layout) {
        case Layout::OneExtent:
            locations = fullBox("iloc", 0, QByteArray("\x44\x00", 2) + be16(2)
                + be16(1) + be16(0) + be16(1) + be32(mediaAt) + be32(quint32(image.size()))
                + be16(2) + be16(0) + be16(1) + be32(mediaAt + quint32(image.size())) + be32(quint32(payload.size())));
            break;
        case Layout::BaseOffset:
            locations = fullBox("iloc", 0, QByteArray("\x44\x40", 2) + be16(2)
                + be16(1) + be16(0) + be32(mediaAt) + be16(1) + be32(0) + be32(quint32(image.size()))
                + be16(2) + be16(0) + be32(0) + be16(1) + be32(mediaAt + quint32(image.size())) + be32(quint32(payload.size())));
            break;
        case Layout::ItemData:
            locations = fullBox("iloc", 1, QByteArray("\x44\x00", 2) + be16(2)
                + be16(1) + be16(0) + be16(0) + be16(1) + be32(mediaAt) + be32(quint32(image.size()))
                + be16(2) + be16(1) + be16(0) + be16(1) + be32(0) + be32(quint32(payload.size())));
            break;
        case Layout::TwoExtents: {
            const quint32 secondAt = mediaAt + quint32(image.size());
            const quint32 firstAt = secondAt + quint32(payload.size() - half);
            locations = fullBox("iloc", 0, QByteArray("\x44\x00", 2) + be16(2)
                + be16(1) + be16(0) + be16(1) + be32(mediaAt) + be32(quint32(image.size()))
                + be16(2) + be16(0) + be16(2) + be32(firstAt) + be32(quint32(half)) + be32(secondAt)
                + be32(quint32(payload.size() - half)));
            break;
        }
        }
        QByteArray children = box("hdlr", handler) + fullBox("pitm", 0, be16(1)) + info + locations;
        if (still.layout == Layout::ItemData)
            children += box("idat", payload);
        return fullBox("meta", 0, children);
    };
    const QByteArray fileType = box("ftyp", QByteArray(still.brand, 4) + be32(0) + QByteArray("mif1") + QByteArray(still.brand, 4));
    const quint32 mediaAt = quint32(fileType.size() + metaFor(0).size() + 8);
    QByteArray media = image;
    if (still.layout == Layout::TwoExtents)
        media += payload.mid(half) + payload.left(half);
    else if (still.layout != Layout::ItemData)
        media += payload;
    return fileType + metaFor(mediaAt) + box("mdat", media);
}

QByteArray cr3(const QByteArray &imageDirectory, const QByteArray &exifDirectory, const QByteArray &gpsDirectory)
{
    const QByteArray canonUuid("\x85\xC0\xB6\x87\x82\x0F\x11\xE0\x81\x11\xF4\xCE\x46\x2B\x6A\x48", 16);
    const QByteArray canon = box("uuid", canonUuid + box("CMT1", imageDirectory) + box("CMT2", exifDirectory)
                                             + box("CMT4", gpsDirectory));
    return box("ftyp", QByteArray("crx ") + be32(1) + QByteArray("crx isom"))
        + box("moov", canon + box("trak", QByteArray(64, '\0'))) + box("mdat", QByteArray(256, '\x33'));
}

QByteArray pngWithExifChunk(const QByteArray &exif)
{
    const QByteArray png = tinyPng();
    const qsizetype afterHeader = 8 + 12 + 13; // the signature and the IHDR chunk
    const QByteArray typeAndData = QByteArray("eXIf") + exif;
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(typeAndData.constData()), uInt(typeAndData.size())));
    return png.left(afterHeader) + be32(quint32(exif.size())) + typeAndData + be32(crc) + png.mid(afterHeader);
}

QByteArray webpWithExif(const QByteArray &exif)
{
    const QByteArray extended = QByteArray("\x08\0\0\0", 4) + QByteArray("\x07\0\0\x07\0\0", 6); // EXIF flag; 8×8
    const QByteArray chunks = riffChunk("VP8X", extended) + riffChunk("EXIF", QByteArray("Exif\0\0", 6) + exif);
    return QByteArray("RIFF") + le32(quint32(4 + chunks.size())) + QByteArray("WEBP") + chunks;
}

QByteArray raf(const QByteArray &jpeg)
{
    QByteArray header = QByteArray("FUJIFILMCCD-RAW 0201FF383501") + QByteArray(56, '\0');
    const quint32 jpegAt = 160;
    header += be32(jpegAt) + be32(quint32(jpeg.size()));
    header += QByteArray(jpegAt - header.size(), '\0');
    return header + jpeg;
}

QByteArray avi(const Avi &clip)
{
    const QByteArray frame = tinyJpeg();
    const QByteArray mainHeader = le32(40000) + le32(0) + le32(0) + le32(0x10) + le32(1) + le32(0) + le32(1) + le32(0)
        + le32(8) + le32(8) + QByteArray(16, '\0');
    const QByteArray streamHeader = QByteArray("vidsMJPG") + le32(0) + le16(0) + le16(0) + le32(0) + le32(1) + le32(25)
        + le32(0) + le32(1) + le32(0) + le32(0xFFFFFFFF) + le32(0) + le16(0) + le16(0) + le16(8) + le16(8);
    const QByteArray format = le32(40) + le32(8) + le32(8) + le16(1) + le16(24) + QByteArray("MJPG") + le32(0)
        + le32(0) + le32(0) + le32(0) + le32(0);
    QByteArray headers = riffChunk("avih", mainHeader) + riffList("strl", riffChunk("strh", streamHeader) + riffChunk("strf", format));
    if (clip.idit)
        headers += riffChunk("IDIT", *clip.idit + '\0');
    QByteArray body = riffList("hdrl", headers);
    if (clip.icrd)
        body += riffList("INFO", riffChunk("ICRD", *clip.icrd + '\0'));
    body += riffList("movi", riffChunk("00dc", frame));
    body += riffChunk("idx1", QByteArray("00dc") + le32(0x10) + le32(4) + le32(quint32(frame.size())));
    return QByteArray("RIFF") + le32(quint32(4 + body.size())) + QByteArray("AVI ") + body;
}

QByteArray transportStream(int count)
{
    const QByteArray nullPacket = QByteArray("\x47\x1F\xFF\x10", 4) + QByteArray(184, '\xFF');
    return nullPacket.repeated(count);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeFileAt(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    QFile file;
    return file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) && file.write(bytes) == bytes.size();
}

} // namespace MediaFixtures
