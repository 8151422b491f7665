#pragma once

#include <QString>

// The sizes a tour file may have. A touring history of a lifetime is far
// below them; anything larger is refused before it can hold up the window.
namespace TourFileLimits {

constexpr qsizetype maxFileBytes = 10 * 1024 * 1024;
constexpr int maxShows = 20000;
constexpr qsizetype maxCellCharacters = 1024;

inline const QString tooLargeText =
    QStringLiteral("That file is larger than 10 MB, which is more than a tour history needs. Export only the shows "
                   "and try again.");
inline const QString tooManyShowsText =
    QStringLiteral("That file holds more than 20,000 shows. Split it into smaller files and import them one at a time.");
// Which line or event of the file holds the over-long text.
QString longCellText(int lineNumber);
QString longEventText(int eventNumber);

} // namespace TourFileLimits
