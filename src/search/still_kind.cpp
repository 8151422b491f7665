#include "search/still_kind.h"

#include "search/heif_decoder.h"
#include "sources/mac_file_entry.h"
#include "sources/mac_file_info.h"

#include <QFile>

StillKind stillKindOf(QByteArrayView head, const QString &path)
{
    if (MacFileInfo::rawExtensions().contains(MediaPaths::lowerExtension(QFile::encodeName(path))))
        return StillKind::raw;
    if (head.startsWith("\xff\xd8\xff"))
        return StillKind::jpeg;
    if (HeifDecoder::isHeif(head))
        return StillKind::heif;
    return StillKind::other;
}
