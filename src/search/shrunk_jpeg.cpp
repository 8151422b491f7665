#include "search/shrunk_jpeg.h"

#include "platform/raw_path.h"
#include "search/heif_decoder.h"
#include "search/jpeg_exif_segment.h"
#include "search/raw_decoder.h"
#include "search/send_prep_error.h"
#include "search/still_kind.h"
#include "search/turbo_jpeg_codec.h"
#include "search/upright_image.h"
#include "sources/exif_reader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cmath>
#include <optional>

namespace {
struct Decoded {
    QImage image;
    bool upright = false; // the decoder already applied the file's rotation
};

// The longer side at the limit and the shorter one rounded to the nearest
// pixel (Qt's own fitting rounds down, which thins narrow images).
QSize reducedSize(QSize size)
{
    const bool wide = size.width() >= size.height();
    const int longer = wide ? size.width() : size.height();
    const int shorter = wide ? size.height() : size.width();
    const int reduced = std::max(1, int(std::lround(double(shorter) * ShrunkJpeg::longSide / longer)));
    return wide ? QSize(ShrunkJpeg::longSide, reduced) : QSize(reduced, ShrunkJpeg::longSide);
}

std::optional<QImage> readWithQt(QIODevice &device)
{
    device.seek(0);
    QImageReader reader(&device);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<Decoded> decode(const QByteArray &path, QIODevice &metadata, StillKind kind, const QByteArray &jpegBytes)
{
    switch (kind) {
    case StillKind::heif:
        if (auto image = HeifDecoder::decodePrimary(path))
            return Decoded{std::move(*image), true};
        return std::nullopt;
    case StillKind::raw:
        // Qt would read a RAW file's small embedded preview as if it were
        // the picture, so there is no second decoder to try.
        if (auto image = RawDecoder::decode(path, ShrunkJpeg::longSide))
            return Decoded{std::move(*image), true};
        return std::nullopt;
    case StillKind::jpeg:
        if (auto image = TurboJpegCodec::decode(jpegBytes, ShrunkJpeg::longSide))
            return Decoded{std::move(*image), false};
        break; // CMYK and other JPEGs TurboJPEG can't turn into RGB
    case StillKind::other:
        break;
    }
    if (auto image = readWithQt(metadata))
        return Decoded{std::move(*image), false};
    return std::nullopt;
}
} // namespace

QByteArray ShrunkJpeg::make(const QByteArray &path, const QString &fileName)
{
    QFile file;
    if (!RawPath::openRegularFile(path, file))
        throw SendPrepError(SendPrepError::Code::unreadable, fileName);
    const StillKind kind = stillKindOf(file.peek(stillHeadSize), path);
    // A JPEG is decoded from memory anyway, so its metadata is read from the
    // same bytes instead of the disk.
    QByteArray jpegBytes;
    QBuffer jpegBuffer(&jpegBytes);
    if (kind == StillKind::jpeg) {
        jpegBytes = file.readAll();
        jpegBuffer.open(QIODevice::ReadOnly);
    }
    QIODevice &metadata = kind == StillKind::jpeg ? static_cast<QIODevice &>(jpegBuffer) : file;

    std::optional<Decoded> decoded = decode(path, metadata, kind, jpegBytes);
    if (!decoded)
        throw SendPrepError(SendPrepError::Code::unreadable, fileName);
    QImage image = std::move(decoded->image);
    if (image.width() > longSide || image.height() > longSide)
        image = image.scaled(reducedSize(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!decoded->upright) {
        metadata.seek(0);
        image = uprightImage(image, ExifReader::read(metadata).orientation.value_or(1));
    }
    const QByteArray jpeg = image.isNull() ? QByteArray() : TurboJpegCodec::encode(image, quality);
    if (jpeg.isEmpty())
        throw SendPrepError(SendPrepError::Code::notShrunk, fileName);
    metadata.seek(0);
    return jpegWithExif(jpeg, ExifReader::blockForUprightCopy(metadata, image.size()));
}
