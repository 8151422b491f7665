#include "model/matched_photo.h"

#include <cmath>

std::optional<QString> MatchedPhoto::durationText() const
{
    if (!isVideo)
        return std::nullopt;
    const double seconds = file ? file->duration : (asset ? asset->duration : 0.0);
    if (!std::isfinite(seconds))
        return std::nullopt;
    const qint64 whole = qint64(std::trunc(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}
