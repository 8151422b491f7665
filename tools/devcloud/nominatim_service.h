#pragma once

#include <QJsonArray>
#include <QString>

namespace httplib {
class Server;
}

// Nominatim's "/search" and "/reverse" (under "/nominatim") answered from a
// small gazetteer: a JSON array of places with "display_name", "lat", "lon"
// (texts) and an optional GeoJSON "geojson". Like the real service it turns
// away requests that do not name the application in their User-Agent.
void addNominatimRoutes(httplib::Server &server, QJsonArray gazetteer);

// The gazetteer in the file, or the built-in one when the name is empty.
QJsonArray loadGazetteer(const QString &fileName);
