#include "nominatim_service.h"

#include "http_replies.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QJsonObject>

#include <httplib.h>

#include <cmath>

namespace {

constexpr int kDefaultLimit = 10;
constexpr double kReverseReachKm = 5.0;

bool ringContains(const QJsonArray &ring, double lon, double lat)
{
    bool inside = false;
    for (qsizetype i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const double xi = ring.at(i)[0].toDouble(), yi = ring.at(i)[1].toDouble();
        const double xj = ring.at(j)[0].toDouble(), yj = ring.at(j)[1].toDouble();
        if ((yi > lat) != (yj > lat) && lon < (xj - xi) * (lat - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

bool polygonContains(const QJsonArray &rings, double lon, double lat)
{
    if (rings.isEmpty() || !ringContains(rings.at(0).toArray(), lon, lat))
        return false;
    for (qsizetype i = 1; i < rings.size(); ++i)
        if (ringContains(rings.at(i).toArray(), lon, lat))
            return false;
    return true;
}

bool placeContains(const QJsonObject &place, double lon, double lat)
{
    const QJsonObject geo = place.value(QStringLiteral("geojson")).toObject();
    const QString type = geo.value(QStringLiteral("type")).toString();
    const QJsonArray coordinates = geo.value(QStringLiteral("coordinates")).toArray();
    if (type == QStringLiteral("Polygon"))
        return polygonContains(coordinates, lon, lat);
    if (type == QStringLiteral("MultiPolygon"))
        return std::any_of(coordinates.begin(), coordinates.end(),
                           [&](const QJsonValue &polygon) { return polygonContains(polygon.toArray(), lon, lat); });
    return false;
}

double distanceKm(double lat1, double lon1, double lat2, double lon2)
{
    const double toRadians = M_PI / 180.0;
    const double a = std::pow(std::sin((lat2 - lat1) * toRadians / 2), 2)
                     + std::cos(lat1 * toRadians) * std::cos(lat2 * toRadians)
                           * std::pow(std::sin((lon2 - lon1) * toRadians / 2), 2);
    return 12742.0 * std::asin(std::sqrt(a));
}

// A place as the service answers it; the outline only when asked for.
QJsonObject hit(const QJsonObject &place, qsizetype index, bool withOutline)
{
    QJsonObject answer{{QStringLiteral("place_id"), double(index + 1)},
                       {QStringLiteral("lat"), place.value(QStringLiteral("lat"))},
                       {QStringLiteral("lon"), place.value(QStringLiteral("lon"))},
                       {QStringLiteral("display_name"), place.value(QStringLiteral("display_name"))}};
    if (withOutline && place.contains(QStringLiteral("geojson")))
        answer.insert(QStringLiteral("geojson"), place.value(QStringLiteral("geojson")));
    return answer;
}

// Like the real service, a missing agent or the stock one of an HTTP library
// does not identify the application.
bool refuseAnonymous(const httplib::Request &request, httplib::Response &response)
{
    static const QStringList stockAgents{QStringLiteral("cpp-httplib/"), QStringLiteral("Mozilla/5.0"),
                                         QStringLiteral("curl/"), QStringLiteral("Wget/"),
                                         QStringLiteral("python-requests/")};
    const QString agent = replies::header(request, "User-Agent").trimmed();
    if (!agent.isEmpty()
        && std::none_of(stockAgents.begin(), stockAgents.end(), [&](const QString &s) { return agent.startsWith(s); }))
        return false;
    response.status = 403;
    response.set_content("Access blocked: a User-Agent that names the application is required.", "text/plain");
    return true;
}

} // namespace

QJsonArray loadGazetteer(const QString &fileName)
{
    QFile file(fileName.isEmpty() ? QStringLiteral(":/devcloud/gazetteer.json") : fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

void addNominatimRoutes(httplib::Server &server, QJsonArray gazetteer)
{
    server.Get("/nominatim/search", [gazetteer](const httplib::Request &request, httplib::Response &response) {
        if (refuseAnonymous(request, response))
            return;
        const QStringList words = replies::param(request, "q").toLower().split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                                                               Qt::SkipEmptyParts);
        bool limited = false;
        const int limit = replies::param(request, "limit").toInt(&limited);
        const bool withOutline = replies::param(request, "polygon_geojson") == QStringLiteral("1");
        QJsonArray hits;
        for (qsizetype i = 0; i < gazetteer.size() && hits.size() < (limited ? limit : kDefaultLimit); ++i) {
            const QJsonObject place = gazetteer.at(i).toObject();
            const QString name = place.value(QStringLiteral("display_name")).toString().toLower();
            if (!words.isEmpty()
                && std::all_of(words.begin(), words.end(), [&](const QString &w) { return name.contains(w); }))
                hits.append(hit(place, i, withOutline));
        }
        replies::json(response, 200, hits);
    });
    server.Get("/nominatim/reverse", [gazetteer](const httplib::Request &request, httplib::Response &response) {
        if (refuseAnonymous(request, response))
            return;
        bool latOk = false, lonOk = false;
        const double lat = replies::param(request, "lat").toDouble(&latOk);
        const double lon = replies::param(request, "lon").toDouble(&lonOk);
        if (!latOk || !lonOk) {
            replies::json(response, 400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Parameter 'lat' and 'lon' needed.")}});
            return;
        }
        const bool withOutline = replies::param(request, "polygon_geojson") == QStringLiteral("1");
        // The place whose outline holds the point, else the nearest one close
        // by, named without its outline: the outline of a place beside the
        // point is not the outline of what stands there.
        qsizetype best = -1;
        bool holds = false;
        double bestDistance = kReverseReachKm;
        for (qsizetype i = 0; i < gazetteer.size(); ++i) {
            const QJsonObject place = gazetteer.at(i).toObject();
            if (placeContains(place, lon, lat)) {
                best = i;
                holds = true;
                break;
            }
            const double d = distanceKm(lat, lon, place.value(QStringLiteral("lat")).toString().toDouble(),
                                        place.value(QStringLiteral("lon")).toString().toDouble());
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        if (best < 0)
            replies::json(response, 200, QJsonObject{{QStringLiteral("error"), QStringLiteral("Unable to geocode")}});
        else
            replies::json(response, 200, hit(gazetteer.at(best).toObject(), best, withOutline && holds));
    });
}
