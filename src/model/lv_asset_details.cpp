/*
 * Builds the manifest entries of a photo library item from two fixed entries plus whichever
 * details are present.
 */
#include "model/lv_asset_details.h"

QJsonObject LVAssetDetails::uploadMetadata(const std::optional<LVAssetDetails> &details)
{
    QJsonObject entries{
        {QStringLiteral("sourceKind"), QStringLiteral("photos_library")},
        {QStringLiteral("sourceLabel"), QStringLiteral("Photos library")},
    };
    if (!details)
        return entries;
    entries.insert(QStringLiteral("sentAs"), details->sentAs);
    // Presence decides, not content: a byte count of 0 or an empty name is still written, while an
    // absent value leaves its key out instead of storing a null.
    const auto insertKnown = [&](const QString &key, const auto &value) {
        if (value)
            entries.insert(key, *value);
    };
    insertKnown(QStringLiteral("originalFileName"), details->originalName);
    insertKnown(QStringLiteral("sentFileBytes"), details->sentBytes);
    insertKnown(QStringLiteral("sentSha256"), details->sentSha256);
    insertKnown(QStringLiteral("cameraMake"), details->cameraMake);
    insertKnown(QStringLiteral("cameraModel"), details->cameraModel);
    insertKnown(QStringLiteral("originalDateText"), details->originalDateText);
    return entries;
}
