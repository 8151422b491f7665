/*
 * Opens a HEIF file through libheif and gives its primary image's size, or its pixels as a QImage.
 * Both paths start in openPrimary, which pairs the file's context with the image handle. The
 * libheif objects sit in unique_ptrs, so an early return releases whatever was opened before it. A
 * libheif error becomes an empty optional and its cause is dropped.
 */
#include "media/heif_decoder.h"

#include "media/still_limits.h"


#include <libheif/heif.h>

#include <memory>

namespace {
struct ContextFree {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct ImageHandleFree {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct ImageFree {
    void operator()(heif_image *image) const { heif_image_release(image); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using ImageHandle = std::unique_ptr<heif_image_handle, ImageHandleFree>;
using Image = std::unique_ptr<heif_image, ImageFree>;

// Members are destroyed in reverse order, so the handle is released before the context it came
// from; keep `context` first.
struct Primary {
    Context context;
    ImageHandle handle;
};

std::optional<Primary> openPrimary(const QByteArray &path)
{
    Context context(heif_context_alloc());
    if (!context)
        return std::nullopt;
    if (heif_context_read_from_file(context.get(), path.constData(), nullptr).code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle *handle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
        return std::nullopt;
    return Primary{std::move(context), ImageHandle(handle)};
}
} // namespace

bool HeifDecoder::isHeif(QByteArrayView head)
{
    // Only a definite yes counts: libheif's answers for an unsupported brand or too few bytes give
    // false too.
    return heif_check_filetype(reinterpret_cast<const uint8_t *>(head.data()), int(head.size()))
        == heif_filetype_yes_supported;
}

std::optional<QSize> HeifDecoder::primarySize(const QByteArray &path)
{
    const std::optional<Primary> primary = openPrimary(path);
    if (!primary)
        return std::nullopt;
    // The size as shown, after the file's rotation.
    return QSize(heif_image_handle_get_width(primary->handle.get()), heif_image_handle_get_height(primary->handle.get()));
}

std::optional<QImage> HeifDecoder::decodePrimary(const QByteArray &path)
{
    const std::optional<Primary> primary = openPrimary(path);
    // The size comes from the handle, so an oversized image is turned away before decoding
    // allocates its pixels.
    if (!primary
        || !fitsStillLimit(heif_image_handle_get_width(primary->handle.get()), heif_image_handle_get_height(primary->handle.get())))
        return std::nullopt;
    heif_image *decoded = nullptr;
    if (heif_decode_image(primary->handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code
        != heif_error_Ok)
        return std::nullopt;
    const Image image(decoded);
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0)
        return std::nullopt;
    // The view borrows libheif's plane, whose stride may exceed width * 3 because of row padding.
    // The conversion to RGB32 makes the copy that outlives `image`.
    const QImage view(pixels, width, height, stride, QImage::Format_RGB888);
    return view.convertToFormat(QImage::Format_RGB32);
}
