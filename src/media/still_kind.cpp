/*
 * Sorts a still by extension first and by leading bytes second, so a RAW extension wins even over
 * bytes that look like JPEG or HEIF.
 */
#include "media/still_kind.h"

#include "media/heif_decoder.h"
#include "media/media_paths.h"

StillKind stillKindOf(QByteArrayView head, QByteArrayView path)
{
    if (MediaPaths::rawExtensions().contains(MediaPaths::lowerExtension(path)))
        return StillKind::raw;
    if (head.startsWith("\xff\xd8\xff"))
        return StillKind::jpeg;
    if (HeifDecoder::isHeif(head))
        return StillKind::heif;
    return StillKind::other;
}
