// Writes a benchmark corpus: JPEG, HEIC, TIFF-based RAW (DNG), PNG, MOV and
// MP4 files with varied capture metadata, plus files the listing must pass
// over, in folders of 500. Every JPEG and HEIC carries a 2 KB XMP packet, as
// phone pictures do, and a third of the movies keep their movie box after
// the media data.
//
// With --real-sizes the files are as large as a camera's: stills of 2 MB
// (the bytes a reader never needs follow the image) and movies of 8 MB with
// the sample tables of a minute's video, every movie box after its media
// data, as phones write them. Only a scan from a cold disk needs that, and
// it takes disk space: about 2.7 GB a thousand files.
#include "support/media_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libheif/heif.h>

#include <cstdio>

using MediaFixtures::ExifTags;

namespace {
ExifTags tagsFor(int variant)
{
    const std::string day = "2023:06:" + std::to_string(10 + variant % 15) + " 1" + std::to_string(variant % 10) + ":30:00";
    ExifTags tags;
    switch (variant % 4) {
    case 0: tags = {{"Exif.Photo.DateTimeOriginal", day}}; break;
    case 1: tags = {{"Exif.Photo.DateTimeOriginal", day}, {"Exif.Photo.DateTimeDigitized", day}}; break;
    case 2: tags = {{"Exif.Image.DateTime", day}}; break;
    default: tags = {{"Exif.Photo.DateTimeDigitized", day}}; break;
    }
    if (variant % 3 != 2) {
        tags.append(std::pair<std::string, std::string>("Exif.GPSInfo.GPSLatitude", std::to_string(30 + variant) + "/1 15/1 3000/100"));
        tags.append(std::pair<std::string, std::string>("Exif.GPSInfo.GPSLatitudeRef", variant % 2 ? "N" : "S"));
        tags.append(std::pair<std::string, std::string>("Exif.GPSInfo.GPSLongitude", std::to_string(70 + variant) + "/1 5/1 0/1"));
        tags.append(std::pair<std::string, std::string>("Exif.GPSInfo.GPSLongitudeRef", variant % 2 ? "W" : "E"));
    }
    tags.append(std::pair<std::string, std::string>("Exif.Image.Make", "Loomvale Bench"));
    tags.append(std::pair<std::string, std::string>("Exif.Image.Model", "Corpus " + std::to_string(variant)));
    return tags;
}

constexpr int xmpBytes = 2048;

// A 64×64 HEVC-coded HEIF with the EXIF block and an XMP packet attached to
// its primary image.
QByteArray heicWith(const ExifTags &tags)
{
    const QByteArray blob = MediaFixtures::exifTiff(tags);
    const QByteArray xmp = MediaFixtures::xmpPacket(xmpBytes);

    heif_context *context = heif_context_alloc();
    heif_image *image = nullptr;
    heif_image_create(64, 64, heif_colorspace_YCbCr, heif_chroma_420, &image);
    for (heif_channel channel : {heif_channel_Y, heif_channel_Cb, heif_channel_Cr}) {
        const int side = channel == heif_channel_Y ? 64 : 32;
        heif_image_add_plane(image, channel, side, side, 8);
        int stride = 0;
        uint8_t *plane = heif_image_get_plane(image, channel, &stride);
        for (int row = 0; row < side; ++row)
            std::fill(plane + row * stride, plane + row * stride + side, uint8_t(channel == heif_channel_Y ? 90 : 128));
    }
    heif_encoder *encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_image_handle *handle = nullptr;
    heif_context_encode_image(context, image, encoder, nullptr, &handle);
    heif_context_add_exif_metadata(context, handle, blob.constData(), int(blob.size()));
    heif_context_add_XMP_metadata(context, handle, xmp.constData(), int(xmp.size()));
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("x.heic")));
    heif_context_write_to_file(context, path.constData());
    heif_image_handle_release(handle);
    heif_encoder_release(encoder);
    heif_image_release(image);
    heif_context_free(context);
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

constexpr qsizetype realStillBytes = 2 * 1024 * 1024;
constexpr qsizetype realMediaBytes = 8 * 1024 * 1024;
constexpr qsizetype realTrackBytes = 48 * 1024;

// A still grown to `size` by bytes no reader looks at: after the image's
// end, or for a HEIF as a "free" box, so its boxes stay whole.
QByteArray grown(const QByteArray &still, qsizetype size, bool isoMedia)
{
    const qsizetype extra = size - still.size();
    if (extra <= 8)
        return still;
    if (isoMedia)
        return still + MediaFixtures::box("free", QByteArray(extra - 8, '\x5A'));
    return still + QByteArray(extra, '\x5A');
}

QByteArray movieFor(int variant, bool realSizes)
{
    MediaFixtures::Movie movie;
    movie.creationTime = MediaFixtures::quickTimeSeconds(2023, 6, 10 + variant % 15, 12, variant % 60, 0);
    if (variant % 2 == 0)
        movie.items.append({QStringLiteral("com.apple.quicktime.creationdate"),
                            QStringLiteral("2023-06-%1T14:30:00-0400").arg(10 + variant % 15)});
    if (variant % 3 == 0)
        movie.items.append({QStringLiteral("com.apple.quicktime.location.ISO6709"), QStringLiteral("+40.7128-074.0060+010.000/")});
    else if (variant % 3 == 1)
        movie.userDataLocation = QStringLiteral("-33.8688+151.2093/");
    movie.mediaBytes = realSizes ? realMediaBytes : 16 * 1024;
    movie.trackBytes = realSizes ? realTrackBytes : 2 * 1024;
    movie.movieFirst = !realSizes && variant % 3 != 0;
    return movie.items.isEmpty() && variant % 5 == 0 ? MediaFixtures::movie({}) : MediaFixtures::movie(movie);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool realSizes = argc == 4 && QByteArray(argv[3]) == "--real-sizes";
    if (argc < 3 || (argc == 4 && !realSizes)) {
        std::fprintf(stderr, "usage: %s <folder> <number of files> [--real-sizes]\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    const qsizetype stillBytes = realSizes ? realStillBytes : 0;

    constexpr int variants = 24;
    QList<QByteArray> jpegs, heics, raws, pngs, movies;
    for (int v = 0; v < variants; ++v) {
        jpegs.append(grown(MediaFixtures::withExif(MediaFixtures::tinyJpeg(), tagsFor(v), MediaFixtures::xmpPacket(xmpBytes)),
                           stillBytes, false));
        raws.append(grown(MediaFixtures::withExif(MediaFixtures::tinyTiff(), tagsFor(v)), stillBytes, false));
        pngs.append(grown(MediaFixtures::withExif(MediaFixtures::tinyPng(), tagsFor(v)), stillBytes, false));
        movies.append(movieFor(v, realSizes));
        if (v < 4)
            heics.append(grown(heicWith(tagsFor(v)), stillBytes, true));
    }
    const QByteArray text = QByteArray("notes that are not media\n").repeated(20);

    // Of every 50 files: 30 JPEG, 4 HEIC, 4 DNG, 3 PNG, 3 MOV, 3 MP4, 3 others.
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/folder%1").arg(i / 500, 4, 10, QLatin1Char('0'));
        const int slot = i % 50;
        const int v = i % variants;
        QString name = QStringLiteral("%1/IMG_%2").arg(folder).arg(i, 6, 10, QLatin1Char('0'));
        QByteArray bytes;
        if (slot < 30) { name += QStringLiteral(".JPG"); bytes = jpegs[v]; }
        else if (slot < 34) { name += QStringLiteral(".HEIC"); bytes = heics[v % heics.size()]; }
        else if (slot < 38) { name += QStringLiteral(".DNG"); bytes = raws[v]; }
        else if (slot < 41) { name += QStringLiteral(".png"); bytes = pngs[v]; }
        else if (slot < 44) { name += QStringLiteral(".MOV"); bytes = movies[v]; }
        else if (slot < 47) { name = QStringLiteral("%1/PXL_%2.mp4").arg(folder).arg(i); bytes = movies[(v + 1) % variants]; }
        else { name += slot == 47 ? QStringLiteral(".txt") : slot == 48 ? QStringLiteral(".xmp") : QStringLiteral(".pdf"); bytes = text; }
        if (MediaFixtures::writeFile(name, bytes))
            ++written;
    }
    std::printf("wrote %d files under %s\n", written, qPrintable(root));
    return written == count ? 0 : 1;
}
