#include "google/upload_records.h"

QString uploadQualityText(UploadQuality quality)
{
    return quality == UploadQuality::high ? QStringLiteral("high") : QStringLiteral("original");
}

std::optional<UploadQuality> uploadQualityFromText(const QString &text)
{
    if (text == u"high")
        return UploadQuality::high;
    if (text == u"original")
        return UploadQuality::original;
    return std::nullopt;
}
