/*
 * Turns a file's description into manifest entries, hashes it so it can be a key in Qt's hashed
 * containers, and supplies the set of video extensions. The hash and the header's defaulted
 * comparison cover the same fields, which keeps equal files on equal hashes.
 */
#include "model/lv_file_source.h"

#include <QtGlobal>

namespace {
// An absent value still stirs the seed, as -1. A present -1 may hash the same, which costs a
// collision at worst, since equality still tells the two apart.
size_t hashOptional(const auto &value, size_t seed)
{
    return value ? qHash(*value, seed) : qHash(-1, seed);
}
} // namespace

QJsonObject LVFileSource::uploadMetadata(const QString &sentAs) const
{
    QJsonObject entries{
        {QStringLiteral("sourceKind"), QStringLiteral("file")},
        {QStringLiteral("sourceLabel"), sourceLabel},
        {QStringLiteral("originalFileName"), originalName},
        {QStringLiteral("originalFileBytes"), bytes},
        {QStringLiteral("contentSha256"), sha256},
        {QStringLiteral("sentAs"), sentAs},
    };
    // The camera and date entries are left out when unknown, whereas the entries above are always
    // there, even when empty or 0.
    if (cameraMake)
        entries.insert(QStringLiteral("cameraMake"), *cameraMake);
    if (cameraModel)
        entries.insert(QStringLiteral("cameraModel"), *cameraModel);
    if (originalDateText)
        entries.insert(QStringLiteral("originalDateText"), *originalDateText);
    return entries;
}

size_t qHash(const LVFileSource &file, size_t seed)
{
    // Each step feeds its result to the next as the seed, so the order of fields matters to the
    // result.
    QtPrivate::QHashCombine combine;
    seed = combine(seed, file.path);
    seed = combine(seed, file.originalName);
    seed = combine(seed, file.bytes);
    seed = combine(seed, file.sha256);
    seed = hashOptional(file.latitude, seed);
    seed = hashOptional(file.longitude, seed);
    seed = hashOptional(file.altitude, seed);
    seed = hashOptional(file.pixelWidth, seed);
    seed = hashOptional(file.pixelHeight, seed);
    seed = combine(seed, file.duration);
    seed = hashOptional(file.cameraMake, seed);
    seed = hashOptional(file.cameraModel, seed);
    seed = combine(seed, file.sourceLabel);
    return hashOptional(file.originalDateText, seed);
}

const QSet<QString> &LVFileSource::videoExtensions()
{
    // Built on the first call and shared afterwards. The entries have no dot and lookups are
    // case-sensitive, so an extension must be lower-cased before it is looked up.
    static const QSet<QString> set{
        QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("avi"),
        QStringLiteral("mts"), QStringLiteral("m2ts"), QStringLiteral("3gp"), QStringLiteral("mpg"),
        QStringLiteral("mpeg")};
    return set;
}
