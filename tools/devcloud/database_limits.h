#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

// The real database's limits on what one write may store. The stand-in keeps
// them so that a client meets the same refusals, and so that nothing is stored
// that the stand-in could not read back at its next start.
namespace DatabaseLimits {

constexpr int kDeepestLevel = 32; // keys from the root to the deepest value
constexpr qsizetype kLongestStringBytes = 10 * 1024 * 1024;
constexpr std::size_t kLargestBodyBytes = 256 * 1024 * 1024;
// The stand-in's own, smaller limit on one database write's body: a parsed
// body takes several times its size in memory, and the client's largest
// writes (a batch's manifest) stay far below it, as does a 10 MB string.
constexpr std::size_t kLargestWriteBytes = 16 * 1024 * 1024;

// Why the value can't be stored at the path, or nothing when it can.
std::optional<QString> problemWith(const QStringList &path, const QJsonValue &value);

} // namespace DatabaseLimits
