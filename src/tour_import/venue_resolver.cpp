/*
 * Finds coordinates for import rows, asking the cache before the place search. resolve takes the
 * positions in turn: searchVenue tries venue and city together, then the city is tried alone, and
 * a row with neither is marked failed. It works on its own copy of the rows, so a stopped run
 * returns none of them, though places remembered earlier stay in the cache. The search and the
 * cache are held by reference and must outlive the running task.
 */
#include "tour_import/venue_resolver.h"

#include "invites/place_search.h"
#include "platform/horizontal_trim.h"

#include <QCoroTimer>
#include <QSet>

std::optional<VenueLookupCache::Place> VenueLookupCache::venue(const QString &key) const
{
    const auto found = m_venues.constFind(key);
    return found == m_venues.cend() ? std::nullopt : std::optional(*found);
}

std::optional<VenueLookupCache::Place> VenueLookupCache::city(const QString &key) const
{
    const auto found = m_cities.constFind(key);
    return found == m_cities.cend() ? std::nullopt : std::optional(*found);
}

VenueResolver::VenueResolver(PlaceSearch &search, VenueLookupCache &cache, std::chrono::milliseconds retryPause)
    : m_search(search)
    , m_cache(cache)
    , m_retryPause(retryPause)
{
}

QString VenueResolver::searchText(const TourImportRow &row)
{
    // The trim removes the joining space when the venue or city is empty; with both empty the text
    // is empty and no venue search is made.
    return trimmedHorizontal(QString(row.venue + u' ' + row.city));
}

int VenueResolver::lookUpsNeeded(const QList<TourImportRow> &rows, const QList<int> &positions) const
{
    QSet<QString> keys;
    for (const int position : positions) {
        const TourImportRow &row = rows.at(position);
        const QString key = searchText(row).toLower();
        // The key must be built as in resolve, or remembered venues would be counted again. The
        // set counts rows that share a venue once.
        if (!row.preResolved && !key.isEmpty() && !m_cache.venue(key))
            keys.insert(key);
    }
    return int(keys.size());
}

QCoro::Task<std::optional<VenueLookupCache::Place>> VenueResolver::searchVenue(QString text)
{
    PointLookup lookup = co_await m_search.lookUpPoint(text);
    // Only a failed request is repeated, not one that simply found no place. After a second
    // failure without a place, the row goes on to the city.
    if (lookup.failed) {
        co_await QCoro::sleepFor(m_retryPause);
        lookup = co_await m_search.lookUpPoint(text);
    }
    if (!lookup.place)
        co_return std::nullopt;
    co_return VenueLookupCache::Place{lookup.place->lat, lookup.place->lon, lookup.place->name};
}

QCoro::Task<std::optional<QList<TourImportRow>>> VenueResolver::resolve(QList<TourImportRow> rows,
                                                                       QList<int> positions, ProgressFunction progress,
                                                                       StopFunction stopped)
{
    const int total = int(positions.size());
    for (int k = 0; k < total; ++k) {
        // This reference is held across co_await, so rows must not be resized inside the loop.
        TourImportRow &row = rows[positions.at(k)];
        if (row.preResolved) {
            progress({k + 1, total, std::nullopt});
            continue;
        }
        const QString text = searchText(row);
        const QString venueKey = text.toLower();
        progress({k, total, positions.at(k)});

        std::optional<VenueLookupCache::Place> venue = m_cache.venue(venueKey);
        if (!venue && !text.isEmpty()) {
            venue = co_await searchVenue(text);
            // Checked straight after the wait, before the answer reaches the cache or the row.
            if (stopped())
                co_return std::nullopt;
            if (venue)
                m_cache.rememberVenue(venueKey, *venue);
        }
        if (venue) {
            row.latitude = venue->lat;
            row.longitude = venue->lon;
            row.resolvedName = venue->name;
        } else if (!row.city.isEmpty()) {
            const QString cityKey = row.city.toLower();
            std::optional<VenueLookupCache::Place> city = m_cache.city(cityKey);
            if (!city) {
                const PointLookup lookup = co_await m_search.lookUpPoint(row.city);
                if (stopped())
                    co_return std::nullopt;
                if (lookup.place) {
                    city = VenueLookupCache::Place{lookup.place->lat, lookup.place->lon, lookup.place->name};
                    m_cache.rememberCity(cityKey, *city);
                }
            }
            if (city) {
                row.latitude = city->lat;
                row.longitude = city->lon;
                row.radiusKm = TourImportRow::cityRadiusKm;
                // Besides marking the row, this makes venueName keep the file's venue text and
                // stops rewrittenEvent from replacing an event's own place.
                row.cityFallback = true;
            } else {
                row.failed = true;
            }
        } else {
            row.failed = true;
        }
        progress({k + 1, total, std::nullopt});
    }
    co_return rows;
}
