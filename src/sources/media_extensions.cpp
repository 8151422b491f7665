/*
 * Supplies the file extensions that count as photos and as videos; the video set is shared with
 * LVFileSource, so the two can't drift apart.
 */
#include "model/lv_file_source.h"
#include "sources/mac_file_info.h"

const QSet<QString> &MacFileInfo::photoExtensions()
{
    // No extension here exceeds four characters, the longest kindOf looks up; a longer one would
    // never match.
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
