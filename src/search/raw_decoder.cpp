#include "search/raw_decoder.h"

#include "search/still_limits.h"
#include "search/turbo_jpeg_codec.h"
#include "search/upright_image.h"

#include <QFile>
#include <QSize>

#include <libraw/libraw.h>

#include <memory>

namespace {
struct MemImageFree {
    void operator()(libraw_processed_image_t *image) const { LibRaw::dcraw_clear_mem(image); }
};

// LibRaw's object is large (its tables take several hundred kilobytes), so
// it lives on the heap.
std::unique_ptr<LibRaw> openRaw(const QString &path)
{
    auto raw = std::make_unique<LibRaw>();
    if (raw->open_file(QFile::encodeName(path).constData()) != LIBRAW_SUCCESS)
        return nullptr;
    return raw;
}

// An embedded preview whose shape differs from the sensor's by more than this
// is letterboxed or cropped, so it would not show the same picture.
constexpr double shapeTolerance = 0.02;

// LibRaw's turn of the sensor data as the EXIF orientation of the same turn;
// 0 for any other (a mirrored turn), whose preview is left to developing.
int exifOrientationOf(int flip)
{
    switch (flip) {
    case 0:
        return 1;
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 0;
    }
}

QImage imageOf(const libraw_processed_image_t &made, int longSide)
{
    if (made.type == LIBRAW_IMAGE_JPEG)
        return TurboJpegCodec::decode(QByteArrayView(made.data, made.data_size), longSide).value_or(QImage());
    if (made.type != LIBRAW_IMAGE_BITMAP || made.colors != 3 || made.bits != 8
        || qint64(made.width) * made.height * 3 > qint64(made.data_size))
        return {};
    const QImage view(made.data, made.width, made.height, made.width * 3, QImage::Format_RGB888);
    return view.convertToFormat(QImage::Format_RGB32);
}

// The picture the camera stored beside the sensor data, upright, when it is
// as sharp as asked: `longSide` on its longer side, or as large as the
// developed picture would be. Reading it takes milliseconds where developing
// takes a second or more.
std::optional<QImage> embeddedPreview(LibRaw &raw, int longSide)
{
    const libraw_thumbnail_t &preview = raw.imgdata.thumbnail;
    const libraw_image_sizes_t &sizes = raw.imgdata.sizes;
    const int orientation = exifOrientationOf(sizes.flip);
    if (!orientation || !fitsStillLimit(preview.twidth, preview.theight) || !fitsStillLimit(sizes.width, sizes.height))
        return std::nullopt;
    const int previewLong = std::max(preview.twidth, preview.theight);
    if (previewLong < std::min<int>(longSide, std::max(sizes.width, sizes.height)))
        return std::nullopt;
    const double previewShape = double(preview.twidth) / preview.theight;
    const double sensorShape = double(sizes.width) / sizes.height;
    if (std::abs(previewShape / sensorShape - 1) > shapeTolerance)
        return std::nullopt;
    if (raw.unpack_thumb() != LIBRAW_SUCCESS)
        return std::nullopt;
    int error = LIBRAW_SUCCESS;
    const std::unique_ptr<libraw_processed_image_t, MemImageFree> made(raw.dcraw_make_mem_thumb(&error));
    if (!made || error != LIBRAW_SUCCESS)
        return std::nullopt;
    const QImage image = imageOf(*made, longSide);
    if (image.isNull())
        return std::nullopt;
    return uprightImage(image, orientation);
}

std::optional<QImage> develop(LibRaw &raw, int longSide)
{
    const libraw_image_sizes_t &sizes = raw.imgdata.sizes;
    if (!fitsStillLimit(sizes.raw_width, sizes.raw_height))
        return std::nullopt;
    raw.imgdata.params.use_camera_wb = 1;
    raw.imgdata.params.output_bps = 8;
    raw.imgdata.params.half_size = std::max(sizes.width, sizes.height) / 2 >= longSide ? 1 : 0;
    if (raw.unpack() != LIBRAW_SUCCESS || raw.dcraw_process() != LIBRAW_SUCCESS)
        return std::nullopt;
    int error = LIBRAW_SUCCESS;
    const std::unique_ptr<libraw_processed_image_t, MemImageFree> developed(raw.dcraw_make_mem_image(&error));
    if (!developed || error != LIBRAW_SUCCESS)
        return std::nullopt;
    const QImage image = imageOf(*developed, longSide);
    return image.isNull() ? std::nullopt : std::optional(image);
}

QSize uprightSize(const LibRaw &raw)
{
    const libraw_image_sizes_t &sizes = raw.imgdata.sizes;
    const bool turned = sizes.flip & 4; // a quarter turn swaps the sides
    return turned ? QSize(sizes.height, sizes.width) : QSize(sizes.width, sizes.height);
}
} // namespace

std::optional<QSize> RawDecoder::size(const QString &path)
{
    const std::unique_ptr<LibRaw> raw = openRaw(path);
    if (!raw)
        return std::nullopt;
    return uprightSize(*raw);
}

std::optional<QImage> RawDecoder::decode(const QString &path, int longSide)
{
    const std::unique_ptr<LibRaw> raw = openRaw(path);
    if (!raw)
        return std::nullopt;
    return develop(*raw, longSide);
}

std::optional<QImage> RawDecoder::decodeForViewing(const QString &path, int longSide)
{
    const std::unique_ptr<LibRaw> raw = openRaw(path);
    if (!raw)
        return std::nullopt;
    if (auto preview = embeddedPreview(*raw, longSide))
        return preview;
    return develop(*raw, longSide);
}
