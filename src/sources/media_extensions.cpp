#include "model/lv_file_source.h"
#include "sources/mac_file_entry.h"
#include "sources/mac_file_info.h"

namespace MediaPaths {
QString lowerExtension(QByteArrayView path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0 || dot < slash)
        return {};
    return QString::fromLatin1(path.sliced(dot + 1)).toLower();
}
} // namespace MediaPaths

const QSet<QString> &MacFileInfo::photoExtensions()
{
    static const QSet<QString> set{
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("heic"), QStringLiteral("heif"),
        QStringLiteral("png"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("dng"),
        QStringLiteral("cr2"), QStringLiteral("cr3"), QStringLiteral("nef"), QStringLiteral("nrw"),
        QStringLiteral("arw"), QStringLiteral("srf"), QStringLiteral("sr2"), QStringLiteral("raf"),
        QStringLiteral("orf"), QStringLiteral("rw2"), QStringLiteral("pef"), QStringLiteral("srw"),
        QStringLiteral("gif"), QStringLiteral("webp")};
    return set;
}

const QSet<QString> &MacFileInfo::videoExtensions()
{
    return LVFileSource::videoExtensions();
}

const QSet<QString> &MacFileInfo::rawExtensions()
{
    static const QSet<QString> set{
        QStringLiteral("dng"), QStringLiteral("cr2"), QStringLiteral("cr3"), QStringLiteral("nef"),
        QStringLiteral("nrw"), QStringLiteral("arw"), QStringLiteral("srf"), QStringLiteral("sr2"),
        QStringLiteral("raf"), QStringLiteral("orf"), QStringLiteral("rw2"), QStringLiteral("pef"),
        QStringLiteral("srw")};
    return set;
}
