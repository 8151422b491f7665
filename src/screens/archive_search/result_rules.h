#pragma once

#include "model/mac_event.h"
#include "search/mac_match.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the results review, as pure functions over the search's
// matches: which year chips show, which event cards, and the texts that
// count and explain them. The widgets only lay these out.
namespace ResultRules {

inline const QString undatedYear = QStringLiteral("Undated");

// The tile side the results and the settings page share, in points.
inline const QString tileSizeKey = QStringLiteral("LVMac_TileSize");
constexpr double defaultTileSize = 150;
constexpr double minimumTileSize = 90;
constexpr double maximumTileSize = 340;

// One event's full matches, in the search's order.
struct EventGroup {
    MacEvent event;
    QList<MacMatch> items;
};

// "Undated" for an all-time event or one without a day; otherwise the year of
// its day in the event calendar, as plain digits.
QString eventYear(const MacEvent &event);

// The year texts of the matches' events, each once, in descending text order
// (so "Undated" comes first, then the latest year).
QStringList resultYears(const QList<MacMatch> &matches);

// The matches of the filter's year (all when none), grouped by event, latest
// event first; an event without a day sorts as the distant past.
QList<EventGroup> eventGroups(const QList<MacMatch> &matches, const std::optional<QString> &yearFilter);

// "All 2 years · 1,204 found".
QString allYearsTitle(int years, int found, const QLocale &locale = QLocale());

// "3.4 seconds".
QString durationText(double seconds);

// Why the place of the partial matches is in question, as a clause.
QString partialReasonText(const QList<MacMatch> &partials);

// "Show 3 partial matches" while folded, "3 partial matches" when open.
QString partialTitle(int count, bool expanded);

// The explanation under the partial card's header while it is open.
QString partialExplanation(const QList<MacMatch> &partials);

// The lines of the card shown when nothing matched in full: the reason, and a
// hint about location only when there are partial matches.
QString noMatchesReason(bool hasPartials);
std::optional<QString> noMatchesHint(bool hasPartials);

// A tile's badge texts: "no location" or "outside the area" for a partial
// match, none for a full one.
std::optional<QString> partialBadgeText(const MacMatch &match);

// A shown tile's thumbnail is asked for again only once the tile has grown
// to more than 1.3 times the side it was loaded for.
bool needsLargerThumbnail(double loadedSide, double side);

// The stored tile side, kept inside the slider's range (a value written by
// hand, or unreadable, can't make tiles vanish or swallow the screen).
double tileSideFrom(std::optional<double> stored);

} // namespace ResultRules
