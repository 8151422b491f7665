// The phone hand-off against the stand-in cloud: what is saved for the
// phone, and which waiting offers are read back.
#include "account/phone_setup.h"
#include "platform/http_client.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/test_account_session.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives one PhoneSetup for a signed-in user. Saving gives back nothing to wait for, so the tests
// poll the cloud for the result, or let the client settle and count the calls it made.
class PhoneSetupTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        session.signIn(QStringLiteral("uid-fan"), QStringLiteral("fan@example.com"),
                       cloud->mintToken(QStringLiteral("uid-fan"), QStringLiteral("fan@example.com")));
        // Only the park code has an invite in the cloud. The lake code used below has none and is
        // saved and read back all the same.
        cloud->seed(json(R"({"invites": {"TAVR-PARK-1001": {"code": "TAVR-PARK-1001", "archiveName": "Park Run"}}})"));
        // Starts the test with an empty log, so calls() counts only what the test itself sets off.
        cloud->clearRequests();
    }
    // A save may still be on its way when the test body ends. Waiting here lets it finish before
    // the client and the session are destroyed.
    void TearDown() override { EXPECT_TRUE(settled()); }

    // Keeps the event loop running while it waits, without which no answer could arrive, and gives
    // up with false after ten seconds.
    bool settled() { return QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000); }

    // Counts exact matches of the function's path; each comparison adds 0 or 1.
    static int calls(const QString &name)
    {
        int count = 0;
        for (const QJsonValue &entry : cloud->requests())
            count += entry[u"path"].toString() == QStringLiteral("/functions/") + name;
        return count;
    }

    // The client and the session are declared before the PhoneSetup that is built from them, so
    // they also outlive it.
    HttpClient http;
    TestAccountSession session;
    PhoneSetup phone{http, cloud->functionsUrl(), session};
};

} // namespace

TEST_F(PhoneSetupTest, SavingKeepsTheCodesUpperCasedInOrderWithRepeats)
{
    phone.saveScanSetup({QStringLiteral("tavr-park-1001"), QString(), QStringLiteral("TAVR-LAKE-2002"),
                         QStringLiteral("TAVR-LAKE-2002")});
    const QString setup = QStringLiteral("scan_setups/uid-fan");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->databaseAt(setup).isObject(); }, 10000));
    // Four codes went in: the first is upper-cased, the empty one is dropped and the repeated lake
    // code stays, which leaves three in the order given.
    EXPECT_EQ(cloud->databaseAt(setup)[u"codes"].toArray(),
              QJsonArray({QStringLiteral("TAVR-PARK-1001"), QStringLiteral("TAVR-LAKE-2002"),
                          QStringLiteral("TAVR-LAKE-2002")}));
    EXPECT_EQ(cloud->databaseAt(setup)[u"scannedOn"].toString(), u"ios");
    // Saved from this device: it is not an offer to itself.
    EXPECT_EQ(QCoro::waitFor(phone.fetchScanOffer()), std::nullopt);

    cloud->clearRequests();
    phone.saveScanSetup({QString(), QString()});
    // Waits first, so that a call sent with some delay would already be in the log when it is
    // counted. With only empty codes there is nothing to save, and no call is made.
    EXPECT_TRUE(settled());
    EXPECT_EQ(calls(QStringLiteral("saveScanSetup")), 0);
}

TEST_F(PhoneSetupTest, OnlyAnOfferMadeOnTheWebWithCodesIsReadBack)
{
    using Offer = PhoneSetup::Offer;
    struct Case {
        const char *what;
        QJsonObject offer;
        // Nothing here means that no offer may be reported.
        std::optional<Offer> read;
    };
    const QJsonArray codes{QStringLiteral("TAVR-PARK-1001"), QStringLiteral("TAVR-LAKE-2002")};
    // In the first row four races give two titles, as the empty one and the number are skipped,
    // while both codes stay. The last row has a codes member, but an empty one, and that is no
    // offer.
    const Case cases[] = {
        {"titles, empty and mistyped ones left out",
         json(R"({"codes": ["TAVR-PARK-1001", "TAVR-LAKE-2002"],
                  "races": [{"title": "Park Run"}, {"title": ""}, {"title": 3}, {"title": "Lake Swim"}]})").toObject(),
         Offer{{QStringLiteral("TAVR-PARK-1001"), QStringLiteral("TAVR-LAKE-2002")},
               {QStringLiteral("Park Run"), QStringLiteral("Lake Swim")}, false}},
        {"a plan, without races", QJsonObject{{QStringLiteral("codes"), codes}, {QStringLiteral("kind"), QStringLiteral("plan")}},
         Offer{{QStringLiteral("TAVR-PARK-1001"), QStringLiteral("TAVR-LAKE-2002")}, {}, true}},
        {"a kind that differs in case is no plan",
         QJsonObject{{QStringLiteral("codes"), codes}, {QStringLiteral("kind"), QStringLiteral("Plan")}},
         Offer{{QStringLiteral("TAVR-PARK-1001"), QStringLiteral("TAVR-LAKE-2002")}, {}, false}},
        {"no codes", QJsonObject{{QStringLiteral("codes"), QJsonArray()}}, std::nullopt},
    };
    for (const Case &c : cases) {
        cloud->setScanOffer(QStringLiteral("uid-fan"), c.offer);
        // An expectation, so the remaining rows still run after a failure, and the row's text
        // tells which one it was.
        EXPECT_EQ(QCoro::waitFor(phone.fetchScanOffer()), c.read) << c.what;
    }

    // Signed out, nothing is asked.
    session.signOut();
    // Drops the fetches of the loop from the log. The count of 0 then shows that a signed-out user
    // is turned away before any call.
    cloud->clearRequests();
    EXPECT_EQ(QCoro::waitFor(phone.fetchScanOffer()), std::nullopt);
    EXPECT_EQ(calls(QStringLiteral("getScanSetup")), 0);
}

TEST_F(PhoneSetupTest, AnOfferIsTheOwnersAlone)
{
    // The offer is complete and would be read back by its owner; only the uid differs from that of
    // the signed-in user.
    cloud->setScanOffer(QStringLiteral("uid-other"),
                        QJsonObject{{QStringLiteral("codes"), QJsonArray{QStringLiteral("TAVR-PARK-1001")}}});
    EXPECT_EQ(QCoro::waitFor(phone.fetchScanOffer()), std::nullopt);
}

TEST(PhoneSetupText, TitleLists)
{
    struct Case {
        QStringList titles;
        QString list;
    };
    // No title gives a general phrase, two are joined without a comma, and from three on there is
    // also a comma before the "and".
    const Case cases[] = {
        {{}, QStringLiteral("your races")},
        {{QStringLiteral("A")}, QStringLiteral("A")},
        {{QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("A and B")},
        {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QStringLiteral("A, B, and C")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PhoneSetup::titleList(c.titles), c.list);
}
