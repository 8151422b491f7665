#include "search/shrunk_jpeg.h"

#include "media/still_decoder.h"
#include "media/turbo_jpeg_codec.h"
#include "media/upright_image.h"
#include "platform/raw_path.h"
#include "media/jpeg_exif_segment.h"
#include "search/send_prep_error.h"
#include "media/exif_reader.h"

#include <QBuffer>
#include <QFile>

#include <cmath>
#include <optional>

namespace {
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

    std::optional<DecodedStill> decoded = decodeStill(path, kind, metadata, longSide);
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
