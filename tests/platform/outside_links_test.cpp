#include "platform/outside_links.h"

#include <gtest/gtest.h>

TEST(OutsideLinks, SitePagesOnlyOnAWebSite)
{
    const struct {
        const char *site;
        const char *page; // empty: no link
    } cases[] = {
        {"https://loomvale.app", "https://loomvale.app/terms"},
        {"https://loomvale.app/", "https://loomvale.app/terms"},
        {"http://localhost:8080/site/", "http://localhost:8080/site/terms"},
        {"", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ftp://loomvale.app", ""},
        {"https://", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OutsideLinks::sitePage(QUrl(QString::fromLatin1(c.site)), QStringLiteral("/terms")).toString(),
                  QString::fromLatin1(c.page))
            << c.site;
}

TEST(OutsideLinks, TheMailLinkIsOnePlainAddressWithoutAQuery)
{
    EXPECT_EQ(OutsideLinks::mailLink(QStringLiteral("hello@loomvale.app")).toString(), u"mailto:hello@loomvale.app");
    for (const char *address : {"", "hello", "hello@loomvale.app?subject=Hi", "hello@loomvale.app&body=x",
                                "a@b.app,c@d.app", "hello @loomvale.app", "hello@loomvale.app#top", "@loomvale.app"})
        EXPECT_TRUE(OutsideLinks::mailLink(QString::fromLatin1(address)).isEmpty()) << address;
}
