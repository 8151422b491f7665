/*
 * Sends a still to the decoder for its kind and marks whether the pixels come back already turned.
 * HEIF and RAW are opened by path, and a failure there is final. A JPEG goes to TurboJPEG first
 * and falls through to Qt when that gives nothing, while other kinds go straight to Qt.
 */
#include "media/still_decoder.h"

#include "media/heif_decoder.h"
#include "media/media_log.h"
#include "media/raw_decoder.h"
#include "media/turbo_jpeg_codec.h"

#include <QImageReader>

namespace {
std::optional<QImage> readWithQt(QIODevice &device)
{
    // A failed TurboJPEG attempt leaves the device at its end, so Qt's reader needs it rewound.
    device.seek(0);
    QImageReader reader(&device);
    // The pixels stay as stored, to match the `upright = false` reported for them; turning them
    // here would make a caller that goes by the flag rotate twice.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}
} // namespace

std::optional<DecodedStill> decodeStill(const QByteArray &path, StillKind kind, QIODevice &device, int longSide)
{
    switch (kind) {
    case StillKind::heif:
        if (auto image = HeifDecoder::decodePrimary(path))
            return DecodedStill{std::move(*image), true};
        qCInfo(lcMedia) << "a HEIF still did not decode";
        return std::nullopt;
    case StillKind::raw:
        // Qt would read a RAW file's small embedded preview as if it were
        // the picture, so there is no second decoder to try.
        if (auto image = RawDecoder::decode(path, longSide))
            return DecodedStill{std::move(*image), true};
        qCInfo(lcMedia) << "a camera RAW still did not decode";
        return std::nullopt;
    case StillKind::jpeg:
        device.seek(0);
        if (auto image = TurboJpegCodec::decode(device.readAll(), longSide))
            return DecodedStill{std::move(*image), false};
        break;
    case StillKind::other:
        break;
    }
    if (auto image = readWithQt(device))
        return DecodedStill{std::move(*image), false};
    qCInfo(lcMedia) << (kind == StillKind::jpeg ? "a JPEG still did not decode" : "a still did not decode");
    return std::nullopt;
}
