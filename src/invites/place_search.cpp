#include "invites/place_search.h"

#include "invites/invites_log.h"
#include "model/json_fields.h"
#include "platform/app_config.h"
#include "platform/horizontal_trim.h"
#include "platform/json_codec.h"
#include "platform/request_log_text.h"

#include <QJsonArray>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <cmath>

namespace {

// The whole text must be one number; surrounding white space fails.
std::optional<double> strictDouble(const std::optional<QString> &text)
{
    if (!text || text->isEmpty() || text->front().isSpace() || text->back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A coordinate written the way the geocoder's other clients write it: the
// shortest text that reads back to the same value, always with a decimal
// point ("40.0", "40.7128").
QByteArray coordinateText(double value)
{
    QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains('.') && !text.contains('e'))
        text += ".0";
    return text;
}

// Characters as the user sees them (grapheme clusters), so an accented letter
// typed as two code points or an emoji counts once.
qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (clusters.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

std::optional<NominatimHit> NominatimHit::fromJson(const QJsonObject &object)
{
    NominatimHit hit;
    using JsonFields::readOptional;
    const bool read = readOptional(object, QLatin1String("lat"), hit.lat)
        && readOptional(object, QLatin1String("lon"), hit.lon)
        && readOptional(object, QLatin1String("display_name"), hit.displayName)
        && JsonFields::readOptionalRecord(object, QLatin1String("geojson"), hit.geojson);
    return read ? std::optional(hit) : std::nullopt;
}

bool NominatimHit::hasOutline() const
{
    return geojson && (geojson->type == u"Polygon" || geojson->type == u"MultiPolygon");
}

PlaceSearch::PlaceSearch(HttpClient &http, const AppConfig &config, HostRequestPacer &pacer,
                         std::chrono::milliseconds timeout)
    : m_http(http)
    , m_pacer(pacer)
    , m_baseUrl(config.nominatimUrl)
    , m_userAgent(config.userAgent())
    , m_timeout(timeout)
{
}

std::optional<QUrl> PlaceSearch::searchUrl(const QByteArray &parameters, const QString &query) const
{
    if (!m_baseUrl.isValid() || m_baseUrl.isEmpty())
        return std::nullopt;
    // One query value: '&', '=', '+' and '#' are encoded like everything else
    // outside the unreserved set.
    const QUrl url = appendEncodedPath(m_baseUrl, "search?" + parameters + "&q=" + QUrl::toPercentEncoding(query));
    return url.isValid() ? std::optional(url) : std::nullopt;
}

std::optional<QUrl> PlaceSearch::reverseUrl(double latitude, double longitude) const
{
    if (!m_baseUrl.isValid() || m_baseUrl.isEmpty())
        return std::nullopt;
    const QUrl url = appendEncodedPath(m_baseUrl, "reverse?format=jsonv2&polygon_geojson=1&zoom=18&lat="
                                                      + coordinateText(latitude) + "&lon=" + coordinateText(longitude));
    return url.isValid() ? std::optional(url) : std::nullopt;
}

QCoro::Task<HttpResponse> PlaceSearch::send(QUrl url)
{
    co_await m_pacer.waitTurn(url.host());
    HttpRequest request;
    request.url = std::move(url);
    request.timeout = m_timeout;
    request.header("Accept", "application/json").header("User-Agent", m_userAgent);
    // The address names the place asked about, so only its path is logged.
    const QString logged = requestLogText(request.method, request.url);
    HttpResponse response = co_await m_http.send(std::move(request));
    if (!response.isSuccess())
        qCInfo(lcInvites).noquote() << logged << "failed:" << response.status;
    co_return response;
}

QCoro::Task<QList<NominatimHit>> PlaceSearch::fetchNominatimHits(std::optional<QUrl> url)
{
    if (!url)
        co_return {};
    co_return (co_await fetchHits(std::move(*url))).value_or(QList<NominatimHit>());
}

QCoro::Task<std::optional<QList<NominatimHit>>> PlaceSearch::fetchHits(QUrl url)
{
    const HttpResponse response = co_await send(std::move(url));
    if (!response.isSuccess())
        co_return std::nullopt;
    const std::optional<QJsonValue> body = response.json();
    if (!body || !body->isArray())
        co_return std::nullopt;
    QList<NominatimHit> hits;
    for (const QJsonValue &element : body->toArray()) {
        // One mistyped hit makes the reply unreadable as a whole.
        std::optional<NominatimHit> hit = element.isObject() ? NominatimHit::fromJson(element.toObject()) : std::nullopt;
        if (!hit)
            co_return std::nullopt;
        hits.append(std::move(*hit));
    }
    co_return hits;
}

QCoro::Task<std::optional<NominatimHit>> PlaceSearch::reverseLookup(double latitude, double longitude)
{
    std::optional<QUrl> url = reverseUrl(latitude, longitude);
    if (!url)
        co_return std::nullopt;
    const HttpResponse response = co_await send(std::move(*url));
    if (response.status == 0)
        co_return std::nullopt;
    // The status is not consulted: an error reply has no outline to offer.
    const std::optional<QJsonValue> body = response.json();
    if (!body || !body->isObject())
        co_return std::nullopt;
    co_return NominatimHit::fromJson(body->toObject());
}

QCoro::Task<std::optional<GeoPayload>> PlaceSearch::searchPlaces(QString name, double latitude, double longitude)
{
    const QString trimmedName = name.trimmed();
    if (!trimmedName.isEmpty()) {
        const QList<NominatimHit> hits =
            co_await fetchNominatimHits(searchUrl("format=jsonv2&limit=6&polygon_geojson=1", trimmedName));
        for (const NominatimHit &hit : hits) {
            const auto hitLat = strictDouble(hit.lat);
            const auto hitLon = strictDouble(hit.lon);
            if (hit.hasOutline() && hitLat && hitLon && std::abs(*hitLat - latitude) < 0.02
                && std::abs(*hitLon - longitude) < 0.03)
                co_return hit.geojson;
        }
    }
    const std::optional<NominatimHit> here = co_await reverseLookup(latitude, longitude);
    if (here && here->hasOutline())
        co_return here->geojson;
    co_return std::nullopt;
}

QCoro::Task<QList<PlaceHit>> PlaceSearch::searchPlaceAreas(QString query)
{
    const QString trimmedQuery = query.trimmed();
    if (characterCount(trimmedQuery) < 2)
        co_return {};
    const QList<NominatimHit> hits = co_await fetchNominatimHits(
        searchUrl("format=jsonv2&limit=6&polygon_geojson=1&polygon_threshold=0.0002", trimmedQuery));

    QList<PlaceHit> places;
    for (const NominatimHit &hit : hits) {
        if (std::optional<PlaceHit> place = placeHit(hit, trimmedQuery))
            places.append(std::move(*place));
    }
    co_return places;
}

QCoro::Task<PointLookup> PlaceSearch::lookUpPoint(QString query)
{
    const QString trimmedQuery = trimmedHorizontal(query);
    const std::optional<QUrl> url = searchUrl("format=jsonv2&limit=1", trimmedQuery);
    if (trimmedQuery.isEmpty() || !url)
        co_return PointLookup{};
    const std::optional<QList<NominatimHit>> hits = co_await fetchHits(*url);
    if (!hits)
        co_return PointLookup{std::nullopt, true};
    if (hits->isEmpty())
        co_return PointLookup{};
    const NominatimHit &hit = hits->first();
    const auto lat = strictDouble(hit.lat);
    const auto lon = strictDouble(hit.lon);
    if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180)
        co_return PointLookup{};
    const QString firstPart = trimmedHorizontal(hit.displayName.value_or(QString()).section(u',', 0, 0));
    co_return PointLookup{PlacePoint{*lat, *lon, firstPart.isEmpty() ? trimmedQuery : firstPart}, false};
}

QCoro::Task<VenueLookup> PlaceSearch::searchVenues(QString query)
{
    const QString trimmedQuery = trimmedHorizontal(query);
    const std::optional<QUrl> url = searchUrl("format=jsonv2&limit=5", trimmedQuery);
    if (trimmedQuery.isEmpty() || !url)
        co_return VenueLookup{};
    const std::optional<QList<NominatimHit>> hits = co_await fetchHits(*url);
    if (!hits)
        co_return VenueLookup{{}, true};
    VenueLookup lookup;
    for (const NominatimHit &hit : *hits) {
        const auto lat = strictDouble(hit.lat);
        const auto lon = strictDouble(hit.lon);
        if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180)
            continue;
        QStringList pieces;
        for (const QString &part : hit.displayName.value_or(QString()).split(u',', Qt::SkipEmptyParts))
            pieces.append(trimmedHorizontal(part));
        VenueHit venue;
        venue.name = pieces.isEmpty() ? QString() : pieces.takeFirst();
        venue.address = pieces.join(QStringLiteral(", "));
        venue.lat = *lat;
        venue.lon = *lon;
        lookup.venues.append(std::move(venue));
        if (lookup.venues.size() == 5)
            break;
    }
    co_return lookup;
}

std::optional<PlaceHit> PlaceSearch::placeHit(const NominatimHit &hit, const QString &trimmedQuery)
{
    const auto lat = strictDouble(hit.lat);
    const auto lon = strictDouble(hit.lon);
    if (!hit.hasOutline() || !lat || !lon)
        return std::nullopt;
    QStringList pieces;
    for (const QString &part : hit.displayName.value_or(trimmedQuery).split(u',', Qt::SkipEmptyParts))
        pieces.append(trimmedHorizontal(part));
    PlaceHit place;
    place.id = QUuid::createUuid();
    place.name = pieces.isEmpty() ? trimmedQuery : pieces.first();
    place.detail = pieces.mid(1, 2).join(QStringLiteral(", "));
    place.lat = *lat;
    place.lon = *lon;
    place.geo = *hit.geojson;
    return place;
}
