/*
 * Builds the record a file is sent with. The bytes are streamed through SHA-256 first, then,
 * unless the path is a video's, the same open file is rewound for the pixel size and the EXIF
 * fields. A failed open or read gives no record at all, while an image field that can't be found
 * is just left unset. Nothing is shared between calls.
 */
#include "send/file_source_reader.h"

#include "media/heif_decoder.h"
#include "media/media_paths.h"
#include "media/raw_decoder.h"
#include "media/still_kind.h"
#include "platform/raw_path.h"
#include "platform/sha256.h"
#include "media/exif_reader.h"

#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>

namespace {
std::optional<QSize> pixelSize(QFile &file, const QByteArray &path)
{
    // Hashing left the position at the end of the file. peek() doesn't move it, so QImageReader
    // below starts at byte 0 too.
    file.seek(0);
    switch (stillKindOf(file.peek(stillHeadSize), path)) {
    case StillKind::heif:
        return HeifDecoder::primarySize(path);
    case StillKind::raw:
        return RawDecoder::size(path);
    case StillKind::jpeg:
    case StillKind::other:
        break;
    }
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

void readStillFields(QFile &file, const QByteArray &path, LVFileSource &out)
{
    if (const std::optional<QSize> size = pixelSize(file, path)) {
        out.pixelWidth = size->width();
        out.pixelHeight = size->height();
    }
    file.seek(0);
    const StillMetadata metadata = ExifReader::read(file);
    out.cameraMake = metadata.cameraMake;
    out.cameraModel = metadata.cameraModel;
    out.originalDateText = metadata.dateTimeOriginal ? metadata.dateTimeOriginal : metadata.dateTimeDigitized;
    // A reference of 1 means below sea level: 12.5 with reference 1 is stored as -12.5.
    if (metadata.gpsAltitude)
        out.altitude = metadata.gpsAltitudeRef == 1 ? -*metadata.gpsAltitude : *metadata.gpsAltitude;
}
} // namespace

std::optional<LVFileSource> FileSourceReader::read(const Request &request)
{
    QFile file;
    if (!RawPath::openRegularFile(request.path, file))
        return std::nullopt;
    LVFileSource out;
    out.path = request.path;
    out.originalName = RawPath::shownFileName(request.path);
    out.bytes = file.size();
    out.latitude = request.latitude;
    out.longitude = request.longitude;
    out.duration = request.duration;
    out.sourceLabel = request.sourceLabel;

    Sha256 sha;
    QByteArray piece(pieceSize, Qt::Uninitialized);
    for (;;) {
        // Negative is a read error, 0 the end. A short piece is hashed by its real length, and an
        // empty file still gets a record.
        const qint64 got = file.read(piece.data(), pieceSize);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        sha.addData(QByteArrayView(piece.constData(), got));
    }
    out.sha256 = QString::fromLatin1(sha.result().toHex());

    if (!MediaPaths::isVideo(request.path))
        readStillFields(file, request.path, out);
    return out;
}

QString FileSourceReader::mimeType(QByteArrayView path)
{
    const QString extension = MediaPaths::lowerExtension(path);
    if (!extension.isEmpty()) {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension,
                                                               QMimeDatabase::MatchExtension);
        // An unknown extension matches the default type, which is turned down here so that the
        // fallback below decides.
        if (type.isValid() && !type.isDefault())
            return type.name();
    }
    return MediaPaths::isVideo(path) ? QStringLiteral("video/quicktime") : QStringLiteral("image/jpeg");
}
