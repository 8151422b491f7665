/*
 * Develops a camera RAW file into an RGB32 image through LibRaw, or tells its upright size without
 * unpacking pixels. Both entry points open the file through the same helper and give nothing when
 * that fails. Decoding then checks the claimed sensor size, sets the parameters, and unpacks,
 * processes and copies out in that order, stopping at the first step that fails.
 */
#include "media/raw_decoder.h"

#include "media/still_limits.h"

#include <QSize>

#include <libraw/libraw.h>

#include <memory>

namespace {
struct MemImageFree {
    void operator()(libraw_processed_image_t *image) const { LibRaw::dcraw_clear_mem(image); }
};

// LibRaw's object is large (its tables take several hundred kilobytes), so
// it lives on the heap.
std::unique_ptr<LibRaw> openRaw(const QByteArray &path)
{
    auto raw = std::make_unique<LibRaw>();
    if (raw->open_file(path.constData()) != LIBRAW_SUCCESS)
        return nullptr;
    return raw;
}

QSize uprightSize(const LibRaw &raw)
{
    const libraw_image_sizes_t &sizes = raw.imgdata.sizes;
    // LibRaw's flip is 5 or 6 for the quarter turns and 3 for a half turn, so bit 4 is set just
    // for the turns that swap width and height.
    const bool turned = sizes.flip & 4; // a quarter turn swaps the sides
    return turned ? QSize(sizes.height, sizes.width) : QSize(sizes.width, sizes.height);
}
} // namespace

std::optional<QSize> RawDecoder::size(const QByteArray &path)
{
    const std::unique_ptr<LibRaw> raw = openRaw(path);
    if (!raw)
        return std::nullopt;
    return uprightSize(*raw);
}

std::optional<QImage> RawDecoder::decode(const QByteArray &path, int longSide)
{
    const std::unique_ptr<LibRaw> raw = openRaw(path);
    if (!raw)
        return std::nullopt;
    const libraw_image_sizes_t &sizes = raw->imgdata.sizes;
    // Checked before unpack(), which allocates memory for the size the header claims.
    if (!fitsStillLimit(sizes.raw_width, sizes.raw_height))
        return std::nullopt;
    raw->imgdata.params.use_camera_wb = 1;
    raw->imgdata.params.output_bps = 8;
    // For a 6000x4000 picture, half is 3000: a `longSide` of 2000 takes the half size, 3500 the
    // full one.
    raw->imgdata.params.half_size = std::max(sizes.width, sizes.height) / 2 >= longSide ? 1 : 0;
    if (raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS)
        return std::nullopt;
    int error = LIBRAW_SUCCESS;
    const std::unique_ptr<libraw_processed_image_t, MemImageFree> developed(raw->dcraw_make_mem_image(&error));
    if (!developed || error != LIBRAW_SUCCESS || developed->type != LIBRAW_IMAGE_BITMAP || developed->colors != 3
        || developed->bits != 8)
        return std::nullopt;
    // The view borrows LibRaw's buffer, whose rows are packed without padding, hence the explicit
    // row length. Converting to another format gives the result its own pixels before `developed`
    // frees that buffer.
    const QImage view(developed->data, developed->width, developed->height, developed->width * 3, QImage::Format_RGB888);
    return view.convertToFormat(QImage::Format_RGB32);
}
