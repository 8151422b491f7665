#pragma once

#include <QString>

#include <optional>

// Who wrote an archive's thank-you note, by the archive's category:
// "HOST" for a wedding, "TEAM" for sports, "ORGANIZER" for anything generic,
// "ARTIST" for music, any other category or none.
QString thankYouHeading(const std::optional<QString> &category);
