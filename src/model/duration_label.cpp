#include "model/duration_label.h"

#include <cmath>

namespace {
constexpr double longestLabelledSeconds = 7 * 24 * 3600;
}

std::optional<QString> videoDurationLabel(double seconds)
{
    if (!(seconds >= 0 && seconds <= longestLabelledSeconds))
        return std::nullopt;
    const int whole = int(std::trunc(seconds));
    return QString::asprintf("%d:%02d", whole / 60, whole % 60);
}
