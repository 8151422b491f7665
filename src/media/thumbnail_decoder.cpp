/*
 * Turns a path into a picture fitted to the requested size. The path decides between a video frame
 * and a still, and a still's first bytes and extension then choose its decoder. Those decoders may
 * return a picture larger or smaller than asked, so the last step scales and, for `fill`, crops
 * whatever came back. A null image from a decoder is passed on as null.
 */
#include "media/thumbnail_decoder.h"

#include "media/heif_decoder.h"
#include "media/media_paths.h"
#include "media/raw_decoder.h"
#include "media/still_kind.h"
#include "media/video_frame_decoder.h"
#include "platform/raw_path.h"

#include <QFile>
#include <QImageReader>

namespace {
// A video stands in as its frame at half a second: past the black or blurred
// first frames many cameras record, and still inside the shortest clips.
constexpr std::chrono::milliseconds videoStillAt(500);

Qt::AspectRatioMode modeOf(ThumbnailFit fit)
{
    return fit == ThumbnailFit::fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
}

QImage readWithQt(QIODevice &file, QSize pixels, ThumbnailFit fit)
{
    // Finding the still's kind has already read the head from this file.
    file.seek(0);
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    QSize stored = reader.size();
    if (stored.isValid()) {
        // The Rotate90 bit is also set in the 270-degree and the mirrored quarter-turn values, so
        // this covers each orientation that swaps the sides.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        QSize upright = turned ? stored.transposed() : stored;
        // A stored 4000x3000 picture that is turned stands 3000x4000; filling 300x300 makes the
        // target 300x400, which is handed to the reader as 400x300. Enlarging is left to
        // decodeThumbnail.
        QSize target = upright.scaled(pixels, modeOf(fit));
        // The scale applies to the stored picture, before it is turned.
        if (target.width() < upright.width())
            reader.setScaledSize(turned ? target.transposed() : target);
    }
    return reader.read();
}

QImage readVideoFrame(const QByteArray &path, QSize pixels)
{
    QFile file;
    if (!RawPath::openRegularFile(path, file))
        return {};
    return VideoFrameDecoder::frameAt(file, videoStillAt, pixels).value_or(QImage());
}

QImage readStill(const QByteArray &path, QSize pixels, ThumbnailFit fit)
{
    QFile file;
    if (!RawPath::openRegularFile(path, file))
        return {};
    switch (stillKindOf(file.read(stillHeadSize), path)) {
    case StillKind::heif:
        return HeifDecoder::decodePrimary(path).value_or(QImage());
    case StillKind::raw:
        return RawDecoder::decode(path, std::max(pixels.width(), pixels.height())).value_or(QImage());
    default:
        return readWithQt(file, pixels, fit);
    }
}

} // namespace

QImage decodeThumbnail(const QByteArray &path, QSize pixels, ThumbnailFit fit)
{
    if (pixels.isEmpty())
        return {};
    QImage image = MediaPaths::isVideo(path) ? readVideoFrame(path, pixels) : readStill(path, pixels, fit);
    if (image.isNull())
        return {};
    const QSize target = image.size().scaled(pixels, modeOf(fit));
    // The target already has the right proportions, so the aspect ratio needs no second look here.
    if (target != image.size())
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Filling 300x300 from a 400x300 picture cuts 50 pixels from the left and 50 from the right.
    if (fit == ThumbnailFit::fill && image.size() != pixels) {
        const QRect crop(QPoint((image.width() - pixels.width()) / 2, (image.height() - pixels.height()) / 2),
                         pixels);
        image = image.copy(crop);
    }
    return image;
}
