#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One show read from a tour file. The readers fill the file's values; the
// venue look-up fills the place; the commit reads the whole row.
struct TourImportRow {
    static constexpr double venueRadiusKm = 0.5;
    static constexpr double cityRadiusKm = 5.0;

    QUuid id = QUuid::createUuid();
    QString eventName;
    QString venue; // as written in the file, trimmed
    QString city;  // possibly followed by ", " and a state, region or country
    QDateTime date;
    std::optional<QDateTime> endDate; // the last day of a show over several days
    bool include = true;
    std::optional<int> startMinutes; // minutes after midnight, 0 to 1439
    std::optional<int> endMinutes;
    std::optional<double> latitude;
    std::optional<double> longitude;
    bool preResolved = false; // the file gave valid coordinates
    std::optional<QString> resolvedName;
    double radiusKm = venueRadiusKm;
    bool cityFallback = false; // placed by its city only
    bool failed = false;       // no place could be found

    friend bool operator==(const TourImportRow &, const TourImportRow &) = default;
};

// The keys by which imported shows are recognised. Days are taken in the
// event calendar's zone, so a file read on any computer gives the same keys.
namespace TourKeys {

// "yyyy-MM-dd" of the instant's day in the event calendar.
QString dayKey(const QDateTime &date);
// The venue lower-cased and trimmed of spaces and tabs (a line break at
// either end stays), "|", the day key.
QString showKey(const QString &venue, const QDateTime &date);
// Lower-cased and trimmed of every white space, line breaks included.
QString matchText(const QString &text);

} // namespace TourKeys
