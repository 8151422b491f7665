#include "support/media_fixtures.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include <exiv2/exiv2.hpp>

namespace MediaFixtures {
namespace {
QByteArray be32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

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

QByteArray withExif(const QByteArray &image, const ExifTags &tags)
{
    auto file = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(image.constData()), long(image.size()));
    file->readMetadata();
    Exiv2::ExifData exif = file->exifData();
    for (const auto &[key, value] : tags)
        exif[key] = value;
    file->setExifData(exif);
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

QByteArray movie(const Movie &movieFacts)
{
    QByteArray movieBody = movieHeader(movieFacts);
    if (!movieFacts.items.isEmpty())
        movieBody += metadataBox(movieFacts);
    if (movieFacts.userDataLocation) {
        const QByteArray text = movieFacts.userDataLocation->toUtf8();
        QByteArray payload(2, Qt::Uninitialized);
        qToBigEndian(quint16(text.size()), payload.data());
        payload += QByteArray("\x15\xc7", 2) + text; // language code
        movieBody += box("udta", box("\xA9xyz", payload));
    }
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

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace MediaFixtures
