/*
 * Sorts a still by its extension first, then by its leading bytes.
 */
#include "search/still_kind.h"

#include "search/heif_decoder.h"
#include "sources/mac_file_entry.h"
#include "sources/mac_file_info.h"


StillKind stillKindOf(QByteArrayView head, QByteArrayView path)
{
    // A raw extension wins over the bytes, even when they begin like a JPEG.
    if (MacFileInfo::rawExtensions().contains(MediaPaths::lowerExtension(path)))
        return StillKind::raw;
    if (head.startsWith("\xff\xd8\xff"))
        return StillKind::jpeg;
    if (HeifDecoder::isHeif(head))
        return StillKind::heif;
    return StillKind::other;
}
