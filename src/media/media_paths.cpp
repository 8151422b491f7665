/*
 * Cuts the extension from a path's raw bytes and lower-cases it, so that lookups need only
 * lower-case entries.
 */
#include "media/media_paths.h"

#include "model/lv_file_source.h"

namespace MediaPaths {
QString lowerExtension(QByteArrayView path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const qsizetype dot = path.lastIndexOf('.');
    // A dot before the last slash belongs to a folder: "a.b/c" has its dot at 1 and its slash at
    // 3, so it yields nothing.
    if (dot < 0 || dot < slash)
        return {};
    return QString::fromLatin1(path.sliced(dot + 1)).toLower();
}

bool isVideo(QByteArrayView path)
{
    return LVFileSource::videoExtensions().contains(lowerExtension(path));
}

const QSet<QString> &rawExtensions()
{
    static const QSet<QString> set{
        QStringLiteral("dng"), QStringLiteral("cr2"), QStringLiteral("cr3"), QStringLiteral("nef"),
        QStringLiteral("nrw"), QStringLiteral("arw"), QStringLiteral("srf"), QStringLiteral("sr2"),
        QStringLiteral("raf"), QStringLiteral("orf"), QStringLiteral("rw2"), QStringLiteral("pef"),
        QStringLiteral("srw")};
    return set;
}
} // namespace MediaPaths
