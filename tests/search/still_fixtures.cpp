/*
 * Makes small stills whose left half is red and right half blue, in several formats. The HEIC is
 * encoded by libheif, passes through a temporary file and is read back. The two DNGs are put
 * together by hand as a TIFF directory followed by the raw samples. Since the directory has to
 * name the offset of those samples, it is built twice, first to learn its size and then with the
 * real offset.
 */
#include "search/still_fixtures.h"

#include "support/test_paths.h"

#include <QFile>
#include <QPainter>

#include <libheif/heif.h>

namespace {
QByteArray le16(quint16 value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), 2); // the test machine is little-endian
}

QByteArray le32(quint32 value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), 4);
}
} // namespace

namespace StillFixtures {

QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary, so painting has ended before the image is returned. For an odd
    // width the division rounds down and blue gets the extra column.
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

QByteArray heic(QSize size, const MediaFixtures::ExifTags &tags)
{
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    // Asked for before anything else is set up, so on failure there is just the context to free.
    // The empty result is what lets a test skip itself.
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        return {};
    }
    heif_image *image = nullptr;
    heif_image_create(size.width(), size.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, size.width(), size.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const QImage source = halves(size.width(), size.height()).convertToFormat(QImage::Format_RGB888);
    // Copied row by row because the two sides may pad differently: QImage aligns rows to 4 bytes,
    // so a row 5 pixels wide has 15 bytes of colour in 16, while libheif reports its own stride.
    for (int row = 0; row < size.height(); ++row)
        std::copy_n(source.constScanLine(row), size.width() * 3, plane + row * stride);
    heif_image_handle *handle = nullptr;
    heif_context_encode_image(context, image, encoder, nullptr, &handle);
    const QByteArray exif = MediaFixtures::exifTiff(tags);
    // Needs the handle that encoding returned, and has to come before the file is written to end
    // up in it.
    heif_context_add_exif_metadata(context, handle, exif.constData(), int(exif.size()));
    TempDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("x.heic")));
    heif_context_write_to_file(context, path.constData());
    heif_image_handle_release(handle);
    heif_encoder_release(encoder);
    heif_image_release(image);
    heif_context_free(context);
    QFile file(QFile::decodeName(path));
    // The bytes are read into the result before the TempDir is destroyed and takes the file with
    // it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
QByteArray linearDng(QSize size, int orientation)
{
    // Three 16-bit samples a pixel, row after row: 120 by 40 pixels give 120 × 40 × 6 = 28800
    // bytes.
    QByteArray pixels;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            pixels += x < size.width() / 2 ? le16(60000) + le16(0) + le16(0) : le16(0) + le16(0) + le16(60000);
    // A 3 by 3 identity matrix as nine fractions, numerator before denominator. Indexes 0, 4 and 8
    // are the diagonal and get 1/1, the others 0/1.
    QByteArray identity;
    for (int i = 0; i < 9; ++i)
        identity += le32(i % 4 == 0 ? 1 : 0) + le32(1);
    const auto entries = [&](quint32 pixelsAt) {
        using Entry = MediaFixtures::TiffEntry;
        // TIFF wants the entries sorted by tag, so a new one has to go in its numeric place.
        return QList<Entry>{
            {0x00fe, 4, 1, le32(0)},
            {0x0100, 4, 1, le32(quint32(size.width()))},
            {0x0101, 4, 1, le32(quint32(size.height()))},
            {0x0102, 3, 3, le16(16) + le16(16) + le16(16)},
            {0x0103, 3, 1, le16(1)},
            {0x0106, 3, 1, le16(34892)}, // linear raw
            MediaFixtures::textEntry(0x010f, "Loomvale"),
            MediaFixtures::textEntry(0x0110, "Bench"),
            {0x0111, 4, 1, le32(pixelsAt)},
            {0x0112, 3, 1, le16(quint16(orientation))},
            {0x0115, 3, 1, le16(3)},
            {0x0116, 4, 1, le32(quint32(size.height()))},
            {0x0117, 4, 1, le32(quint32(pixels.size()))},
            {0x011c, 3, 1, le16(1)},
            {0xc612, 1, 4, QByteArray("\x01\x04\x00\x00", 4)},
            MediaFixtures::textEntry(0xc614, "Loomvale Bench"),
            {0xc621, 10, 9, identity},
            {0xc65a, 3, 1, le16(21)},
        };
    };
    // The directory's size doesn't depend on where the pixels start.
    const qsizetype headerSize = MediaFixtures::tiff(entries(0)).size();
    return MediaFixtures::tiff(entries(quint32(headerSize))) + pixels;
}

QByteArray bayerDng(QSize size)
{
    // RGGB: red and blue high on their halves, green low, so the developed
    // picture keeps the halves.
    QByteArray pixels;
    // Two bytes a sample. Widening the first factor makes the whole product be computed as
    // qsizetype instead of int.
    pixels.reserve(qsizetype(size.width()) * size.height() * 2);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool left = x < size.width() / 2;
            // Pixel (3, 2) gives 0 × 2 + 1 = 1, a green site, and (3, 3) gives 3, a blue one.
            const int site = (y % 2) * 2 + x % 2; // 0 red, 1 and 2 green, 3 blue
            const bool lit = (site == 0 && left) || (site == 3 && !left);
            // In the left half the red sites hold 60000 and the other three of each 2 by 2 block
            // 2000; in the right half the blue sites are the high ones.
            pixels += le16(lit ? 60000 : 2000);
        }
    }
    QByteArray identity;
    for (int i = 0; i < 9; ++i)
        identity += le32(i % 4 == 0 ? 1 : 0) + le32(1);
    const auto entries = [&](quint32 pixelsAt) {
        using Entry = MediaFixtures::TiffEntry;
        // Unlike the linear DNG this declares one sample a pixel, plus a 2 by 2 pattern whose
        // order 0, 1, 1, 2 has to agree with the sites used for the samples above.
        return QList<Entry>{
            {0x00fe, 4, 1, le32(0)},
            {0x0100, 4, 1, le32(quint32(size.width()))},
            {0x0101, 4, 1, le32(quint32(size.height()))},
            {0x0102, 3, 1, le16(16)},
            {0x0103, 3, 1, le16(1)},
            {0x0106, 3, 1, le16(32803)}, // colour filter array
            MediaFixtures::textEntry(0x010f, "Loomvale"),
            MediaFixtures::textEntry(0x0110, "Bench"),
            {0x0111, 4, 1, le32(pixelsAt)},
            {0x0112, 3, 1, le16(1)},
            {0x0115, 3, 1, le16(1)},
            {0x0116, 4, 1, le32(quint32(size.height()))},
            {0x0117, 4, 1, le32(quint32(pixels.size()))},
            {0x011c, 3, 1, le16(1)},
            {0x828d, 3, 2, le16(2) + le16(2)},
            {0x828e, 1, 4, QByteArray("\x00\x01\x01\x02", 4)},
            {0xc612, 1, 4, QByteArray("\x01\x04\x00\x00", 4)},
            MediaFixtures::textEntry(0xc614, "Loomvale Bench"),
            {0xc621, 10, 9, identity},
            {0xc65a, 3, 1, le16(21)},
        };
    };
    // Measured with offset 0, as in linearDng; the samples then start right behind the directory.
    const qsizetype headerSize = MediaFixtures::tiff(entries(0)).size();
    return MediaFixtures::tiff(entries(quint32(headerSize))) + pixels;
}

} // namespace StillFixtures
