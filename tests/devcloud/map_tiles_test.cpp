/*
 * Requests map tiles from the development cloud and checks that addresses inside the tile grid
 * return cacheable PNG pictures of 256 by 256 pixels, and others 404.
 */
#include "cloud_http.h"
#include "support/dev_cloud_test.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class MapTilesTest : public DevCloudTest {};

TEST_F(MapTilesTest, ServesAPictureForEveryTileOfTheWorldAndNoOther)
{
    struct Case {
        const char *path;
        int status;
    };
    // At zoom z both numbers run from 0 to 2^z - 1: zoom 19 ends at 524287, zoom 2 at 3, so 4
    // fails on either axis.
    const Case cases[] = {
        {"/tiles/0/0/0.png", 200},
        {"/tiles/12/1205/1539.png", 200},
        {"/tiles/19/524287/524287.png", 200},
        {"/tiles/2/4/0.png", 404},
        {"/tiles/2/0/4.png", 404},
        {"/tiles/20/0/0.png", 404},
        {"/tiles/1/0/0.jpg", 404},
        {"/tiles/-1/0/0.png", 404},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const HttpReply reply = sendHttp(cloud->port(), "GET", QString::fromLatin1(c.path));
        EXPECT_EQ(reply.status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(reply.header("Content-Type"), u"image/png");
            EXPECT_EQ(reply.header("Cache-Control"), u"max-age=86400");
            EXPECT_EQ(QImage::fromData(reply.body, "PNG").size(), QSize(256, 256));
        }
    }
}

} // namespace
