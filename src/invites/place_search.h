#pragma once

#include "model/geo_payload.h"
#include "platform/host_request_pacer.h"
#include "platform/http_client.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <chrono>
#include <optional>

struct AppConfig;

// One place of a geocoder reply. Every member may be absent; a member of
// another JSON type fails the whole reply.
struct NominatimHit {
    std::optional<QString> lat;
    std::optional<QString> lon;
    std::optional<QString> displayName;
    std::optional<GeoPayload> geojson;

    static std::optional<NominatimHit> fromJson(const QJsonObject &object);
    bool hasOutline() const;
};

// A named place with an outline, offered by the region search.
struct PlaceHit {
    QUuid id; // new for every hit made
    QString name;
    QString detail;
    double lat = 0;
    double lon = 0;
    GeoPayload geo; // "Polygon" or "MultiPolygon"
};

// The first place a free-form search found: its point and its name.
struct PlacePoint {
    double lat = 0;
    double lon = 0;
    QString name; // the display name's first part, or the query
};

// A point of interest offered by the venue search.
struct VenueHit {
    QString name;    // the display name's first part
    QString address; // the next parts, on one line
    double lat = 0;
    double lon = 0;
};

// What one venue search came to: up to five places, or no answer.
struct VenueLookup {
    QList<VenueHit> venues;
    bool failed = false; // the geocoder couldn't be reached or its reply read
};

// What one point search came to: a place, nothing found, or no answer.
struct PointLookup {
    std::optional<PlacePoint> place;
    bool failed = false; // the geocoder couldn't be reached or its reply read
};

// Venue outlines and named regions from an OpenStreetMap Nominatim geocoder.
// Requests carry the program's User-Agent (AppConfig::userAgent) and
// keep to one a second per host. Nothing here throws: every failure gives an
// empty list or no outline.
class PlaceSearch {
public:
    static constexpr std::chrono::seconds requestTimeout{20};

    PlaceSearch(HttpClient &http, const AppConfig &config, HostRequestPacer &pacer = HostRequestPacer::shared(),
                std::chrono::milliseconds timeout = requestTimeout);

    // The hits of one search, in reply order; empty on any failure.
    QCoro::Task<QList<NominatimHit>> fetchNominatimHits(std::optional<QUrl> url);
    // The outline of the named place near the given point, or of whatever
    // lies at the point itself.
    QCoro::Task<std::optional<GeoPayload>> searchPlaces(QString name, double latitude, double longitude);
    // Up to 6 places with an outline matching the text; needs 2 characters.
    QCoro::Task<QList<PlaceHit>> searchPlaceAreas(QString query);

    // Up to 5 places matching the text, in the geocoder's order; hits without
    // readable coordinates are left out. Empty text sends nothing.
    QCoro::Task<VenueLookup> searchVenues(QString query);

    // The place that best matches a free-form text ("Blue Room Kansas City").
    QCoro::Task<PointLookup> lookUpPoint(QString query);

    // The offer made of one search hit: none without an outline or readable
    // coordinates. Name and detail come from the display name's first three
    // comma-separated parts (the query's when the hit has no name).
    static std::optional<PlaceHit> placeHit(const NominatimHit &hit, const QString &trimmedQuery);

private:
    std::optional<QUrl> searchUrl(const QByteArray &parameters, const QString &query) const;
    std::optional<QUrl> reverseUrl(double latitude, double longitude) const;
    QCoro::Task<std::optional<NominatimHit>> reverseLookup(double latitude, double longitude);
    QCoro::Task<HttpResponse> send(QUrl url);
    // The hits of one search; nothing when the geocoder failed to answer.
    QCoro::Task<std::optional<QList<NominatimHit>>> fetchHits(QUrl url);

    HttpClient &m_http;
    HostRequestPacer &m_pacer;
    QUrl m_baseUrl;
    QByteArray m_userAgent;
    std::chrono::milliseconds m_timeout;
};
