/*
 * Reads the sent file back through the same reader as any file source, so the size and digest
 * describe the bytes sent, not those of an original that was shrunk.
 */
#include "send/sent_asset_details.h"

#include "send/file_source_reader.h"

#include <QFile>

LVAssetDetails sentAssetDetails(const std::optional<QString> &originalName, bool isVideo, const SendableFile &sent)
{
    LVAssetDetails details;
    details.originalName = originalName;
    details.sentAs = isVideo ? QStringLiteral("video_export") : sent.sentAs();
    FileSourceReader::Request request;
    // The request takes a path as raw bytes, while the sent file's path is text.
    request.path = QFile::encodeName(sent.path());
    request.sourceLabel = QStringLiteral("Photos library");
    if (const std::optional<LVFileSource> read = FileSourceReader::read(request)) {
        details.sentBytes = read->bytes;
        details.sentSha256 = read->sha256;
        details.cameraMake = read->cameraMake;
        details.cameraModel = read->cameraModel;
        details.originalDateText = read->originalDateText;
    }
    return details;
}
