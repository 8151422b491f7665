#pragma once

#include <QString>

#include <optional>

// Drive's page tokens are opaque to the client. Each one carries the offset of
// the next page and a fingerprint of the listing it continues (whose Drive,
// which query), and is good for that listing only.
namespace DrivePageToken {

QString make(qsizetype offset, const QString &listing);
// The offset a token issued for this listing carries; nothing for any other text.
std::optional<qsizetype> offsetOf(const QString &token, const QString &listing);

} // namespace DrivePageToken
