#pragma once

#include "tour_import/tour_import_row.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class PlaceSearch;

// The places venue and city look-ups found, kept for the program's run so a
// second import of an overlapping history asks the geocoder only about what
// is new. Keyed by the lower-cased search text; a look-up that found nothing
// is not kept, so it is asked again next time. Used on the GUI thread only.
class VenueLookupCache {
public:
    struct Place {
        double lat = 0;
        double lon = 0;
        QString name;
    };

    std::optional<Place> venue(const QString &key) const;
    std::optional<Place> city(const QString &key) const;
    void rememberVenue(const QString &key, const Place &place) { m_venues.insert(key, place); }
    void rememberCity(const QString &key, const Place &place) { m_cities.insert(key, place); }

private:
    QHash<QString, Place> m_venues;
    QHash<QString, Place> m_cities;
};

// Gives every included row without coordinates a place: the venue searched
// with its city, else the city alone (a wide radius, marked on the row), else
// the row is marked failed. Look-ups go one at a time through the place
// search, which keeps them a second apart as the geocoder asks.
class VenueResolver {
public:
    static constexpr std::chrono::seconds defaultRetryPause{2};

    struct Progress {
        int done = 0;
        int total = 0;
        std::optional<int> lookingUp; // the position of the row being looked up
    };
    using ProgressFunction = std::function<void(const Progress &)>;
    using StopFunction = std::function<bool()>;

    VenueResolver(PlaceSearch &search, VenueLookupCache &cache,
                  std::chrono::milliseconds retryPause = defaultRetryPause);

    // The text searched for a row, and the key it is remembered by.
    static QString searchText(const TourImportRow &row);
    // How many different venues the rows would send to the geocoder (those
    // not remembered and not placed by the file), the most look-ups they cost
    // besides their cities.
    int lookUpsNeeded(const QList<TourImportRow> &rows, const QList<int> &positions) const;

    // The rows with the included ones placed; nothing when `stopped` turned
    // true between two look-ups.
    QCoro::Task<std::optional<QList<TourImportRow>>> resolve(QList<TourImportRow> rows, QList<int> positions,
                                                            ProgressFunction progress, StopFunction stopped);

private:
    // A venue search, asked once more after a pause when the geocoder failed.
    QCoro::Task<std::optional<VenueLookupCache::Place>> searchVenue(QString text);

    PlaceSearch &m_search;
    VenueLookupCache &m_cache;
    std::chrono::milliseconds m_retryPause;
};
