#include "cloud_http.h"
#include "support/dev_cloud_test.h"

#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const httplib::Headers kAgent{{"User-Agent", "Loomvale/1.0 (hello@loomvale.app)"}, {"Accept", "application/json"}};

class NominatimTest : public DevCloudTest {
protected:
};

TEST_F(NominatimTest, SearchMatchesEveryWordAndHonoursTheOptions)
{
    struct Case {
        const char *query;
        QStringList firstNames;
        bool outline;
    };
    const Case cases[] = {
        {"search?format=jsonv2&limit=6&polygon_geojson=1&q=prospect%20park", {QStringLiteral("Prospect Park")}, true},
        {"search?format=jsonv2&limit=6&q=Manhattan", {QStringLiteral("Madison Square Garden"), QStringLiteral("Central Park"),
                                                      QStringLiteral("Brooklyn Bridge")}, false},
        {"search?format=jsonv2&limit=1&q=Manhattan", {QStringLiteral("Madison Square Garden")}, false},
        {"search?format=jsonv2&q=nowhere%20at%20all", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        const HttpReply reply = sendHttp(cloud->port(), "GET", QStringLiteral("/nominatim/") + QLatin1String(c.query), {}, kAgent);
        ASSERT_EQ(reply.status, 200);
        const QJsonArray hits = reply.json().toArray();
        QStringList names;
        for (const QJsonValue &hit : hits) {
            names << hit.toObject().value(QStringLiteral("display_name")).toString().section(u',', 0, 0);
            EXPECT_TRUE(hit.toObject().value(QStringLiteral("lat")).isString());
            EXPECT_EQ(hit.toObject().contains(QStringLiteral("geojson")), c.outline);
        }
        EXPECT_EQ(names, c.firstNames);
    }
}

TEST_F(NominatimTest, ReverseFindsTheOutlineHoldingThePoint)
{
    struct Case {
        const char *where;
        const char *name; // nullptr: nothing found
        bool outline;
    };
    const Case cases[] = {
        {"lat=40.6650&lon=-73.9700", "Prospect Park", true},       // inside, far from the centre
        {"lat=40.7800&lon=-73.9650", "Central Park", true},        // inside a multipolygon
        {"lat=40.7100&lon=-73.9980", "Brooklyn Bridge", false},    // no outline nearby: the nearest place
        {"lat=40.7500&lon=-73.9900", "Madison Square Garden", false}, // beside an outline: not its outline
        {"lat=48.8566&lon=2.3522", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        const HttpReply reply = sendHttp(cloud->port(), "GET",
                                         QStringLiteral("/nominatim/reverse?format=jsonv2&polygon_geojson=1&zoom=18&") + QLatin1String(c.where),
                                         {}, kAgent);
        ASSERT_EQ(reply.status, 200);
        const QJsonObject place = reply.json().toObject();
        if (c.name)
            EXPECT_TRUE(place.value(QStringLiteral("display_name")).toString().startsWith(QLatin1String(c.name)));
        else
            EXPECT_EQ(place.value(QStringLiteral("error")).toString(), QStringLiteral("Unable to geocode"));
        EXPECT_EQ(place.contains(QStringLiteral("geojson")), c.outline);
    }
}

TEST_F(NominatimTest, RequestsWithAStockUserAgentAreTurnedAway)
{
    // The plain client sends its library's own agent.
    for (const char *path : {"/nominatim/search?q=park", "/nominatim/reverse?lat=40.66&lon=-73.97"})
        EXPECT_EQ(sendHttp(cloud->port(), "GET", QLatin1String(path)).status, 403) << path;
}

} // namespace
