/*
 * Converts between JPEG bytes and RGB32 images with TurboJPEG, using a fresh handle for each call.
 * Decoding reads the header first, turns away what it can't or shouldn't handle, picks a reduced
 * scale and decompresses straight into the image's memory. Encoding brings the image to RGB32 and
 * copies the compressed bytes out of the library's buffer.
 */
#include "media/turbo_jpeg_codec.h"

#include "media/still_limits.h"

#include <turbojpeg.h>

#include <memory>

namespace {
struct TjHandleFree {
    void operator()(void *handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjHandleFree>;

// The smallest of TurboJPEG's scaling factors (1/8, 1/4, 3/8, …, 1) that
// keeps the longer side at `longSide` or more.
tjscalingfactor scalingFor(int width, int height, int longSide)
{
    int count = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&count);
    // Starting from full size means a picture already shorter than `longSide` is decoded unscaled.
    tjscalingfactor best{1, 1};
    int bestSide = std::max(width, height);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor factor = factors[i];
        // TurboJPEG's list also holds enlarging factors, such as 2/1.
        if (factor.num > factor.denom)
            continue;
        const int side = TJSCALED(std::max(width, height), factor);
        // With a 4000x3000 picture and a `longSide` of 900, 1/4 gives 1000 and is taken, while 1/8
        // gives 500 and falls short.
        if (side >= longSide && side < bestSide) {
            best = factor;
            bestSide = side;
        }
    }
    return best;
}
} // namespace

std::optional<QImage> TurboJpegCodec::decode(QByteArrayView jpeg, int longSide)
{
    const TjHandle handle(tjInitDecompress());
    if (!handle)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const unsigned char *>(jpeg.data());
    const auto size = static_cast<unsigned long>(jpeg.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes, size, &width, &height, &subsampling, &colorspace) != 0)
        return std::nullopt;
    // Refused before the image is allocated, so a header's claimed size can't cost memory by
    // itself.
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK || !fitsStillLimit(width, height))
        return std::nullopt;
    const tjscalingfactor factor = scalingFor(width, height, longSide);
    QImage image(TJSCALED(width, factor), TJSCALED(height, factor), QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    // BGRX in memory is Qt's RGB32 on a little-endian machine; TurboJPEG
    // fills X with 0xff, as RGB32 wants.
    const int format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;
    // A nonzero result may be just a warning, as for a JPEG that ends early; the picture is then
    // kept, and only a fatal error drops it. The row length is passed because QImage may pad its
    // rows.
    if (tjDecompress2(handle.get(), bytes, size, image.bits(), image.width(), int(image.bytesPerLine()),
                      image.height(), format, 0) != 0
        && tjGetErrorCode(handle.get()) == TJERR_FATAL)
        return std::nullopt;
    return image;
}

QByteArray TurboJpegCodec::encode(const QImage &image, int quality)
{
    const TjHandle handle(tjInitCompress());
    if (!handle || image.isNull())
        return {};
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const int format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;
    // A null buffer makes TurboJPEG allocate one itself, which tjFree must release whether or not
    // compression worked. The QByteArray takes its own copy before that.
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    const int failed = tjCompress2(handle.get(), rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(),
                                   format, &out, &outSize, TJSAMP_420, quality, 0);
    QByteArray jpeg;
    if (!failed)
        jpeg = QByteArray(reinterpret_cast<const char *>(out), qsizetype(outSize));
    tjFree(out);
    return jpeg;
}
