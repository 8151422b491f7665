#pragma once

#include <QString>

#include <optional>

// "m:ss" of a video's whole seconds; minutes are not folded into hours, so
// 3725 seconds read "62:05". Durations come from files' metadata, which may
// be damaged or hostile: one that is not a finite number from 0 to a week
// has no label, and is never converted to an integer.
std::optional<QString> videoDurationLabel(double seconds);
