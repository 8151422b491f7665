// The seat requests of archive owners and their answers, against the stand-in.
#include "gates/seat_requests.h"

#include "gate_harness.h"
#include "support/json_text.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace {

// The stored "_key" differs from the name the request is filed under, to show that the list takes
// its key from the name and not from the field.
const char *kRequestsTree = R"({
  "invites": {"TAVR-OPEN-0001": {"ownerEmail": "olga@loomvale.test", "driveFolderId": "folder-open"}},
  "archive_config": {"folder-open": {"contributorCap": 10}},
  "beta_config": {"seat_requests": {
    "folder-open": {"archiveName": "Open Air", "ownerEmail": "olga@loomvale.test", "contributors": 9,
                    "currentCap": 10, "_key": "stored"}}}
})";

class SeatRequestsTest : public GateRecordsTest {
protected:
    void SetUp() override
    {
        GateRecordsTest::SetUp();
        cloud->setAdmins({kAdmin});
        signIn(QStringLiteral("ada"), kAdmin);
        cloud->seed(json(kRequestsTree));
    }
    QJsonValue at(const QString &path) const { return cloud->databaseAt(path); }

    SeatRequests requests{records};
};

} // namespace

// Separates a list that is empty from one that couldn't be read: the first is a list of size 0,
// the second is nullopt.
TEST_F(SeatRequestsTest, TheListKeepsEachRequestWithItsKey)
{
    const std::optional<QList<SeatRequests::Request>> read = runTask(requests.read());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1);
    EXPECT_EQ(read->first().key, QStringLiteral("folder-open"));
    EXPECT_EQ(read->first().record.value(QStringLiteral("archiveName")), QJsonValue(QStringLiteral("Open Air")));

    struct Case {
        const char *name;
        const char *requests;
        qsizetype size;
    };
    // One entry that isn't an object empties the whole list: "a" is well formed, yet the second
    // row expects 0 and not 1. It still counts as a read that succeeded.
    const Case cases[] = {
        {"none", "null", 0},
        {"one that is text", R"({"a": {"archiveName": "A"}, "b": "text"})", 0},
        {"two", R"({"a": {"archiveName": "A"}, "b": {"currentCap": 5}})", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding replaces the requests stored before; otherwise folder-open would be counted
        // along with these.
        cloud->seed(QJsonObject{{QStringLiteral("beta_config"), QJsonObject{{QStringLiteral("seat_requests"), json(c.requests)}}}});
        const auto list = runTask(requests.read());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->size(), c.size);
    }

    // Someone who isn't an administrator is refused, which is no list at all.
    signIn(QStringLiteral("olga"), QStringLiteral("olga@loomvale.test"));
    EXPECT_EQ(runTask(requests.read()), std::nullopt);
}

// Approving takes two writes, first the cap and then the removal of the request. In that order a
// failure halfway leaves the request in the list, where it can be approved again; the other way
// round, a failed raise would lose it.
TEST_F(SeatRequestsTest, ARequestGoesOnlyOnceItsCapWasRaised)
{
    const QString cap = QStringLiteral("archive_config/folder-open/contributorCap");
    const QString request = QStringLiteral("beta_config/seat_requests/folder-open");

    // The raise itself fails, so the cap stays at 10 and the removal isn't tried.
    cloud->injectFault(Fault::reply(QStringLiteral("/archive_config/folder-open/contributorCap.json"), 503));
    EXPECT_EQ(runTask(requests.approve(QStringLiteral("folder-open"), 35)), SeatRequests::Approval::capNotWritten);
    EXPECT_EQ(at(cap), QJsonValue(10));
    EXPECT_TRUE(at(request).isObject()) << "a refused raise keeps the request";

    // Now the raise goes through and the removal fails. The cap is already 35 and isn't rolled
    // back, which is why this outcome has a name of its own.
    cloud->injectFault(Fault::reply(QStringLiteral("/beta_config/seat_requests/folder-open.json"), 503));
    EXPECT_EQ(runTask(requests.approve(QStringLiteral("folder-open"), 35)), SeatRequests::Approval::requestNotRemoved);
    EXPECT_EQ(at(cap), QJsonValue(35));
    EXPECT_TRUE(at(request).isObject());

    // Clearing the log leaves just the two requests of the approval that works, so their order can
    // be checked by index. That approval also shows that a half-finished one can be repeated, here
    // with 60 in place of 35.
    cloud->clearRequests();
    EXPECT_EQ(runTask(requests.approve(QStringLiteral("folder-open"), 60)), SeatRequests::Approval::approved);
    const QJsonArray sent = cloud->requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0][u"method"], QJsonValue(QStringLiteral("PUT")));
    EXPECT_EQ(sent[1][u"method"], QJsonValue(QStringLiteral("DELETE")));
    EXPECT_EQ(at(cap), QJsonValue(60));
    EXPECT_TRUE(at(request).isNull());

    cloud->clearRequests();
    // Both calls must turn an empty key away before anything is sent.
    EXPECT_EQ(runTask(requests.approve(QString(), 20)), SeatRequests::Approval::capNotWritten);
    EXPECT_FALSE(runTask(requests.dismiss(QString())));
    EXPECT_EQ(cloud->requests().size(), 0) << "an empty key would name the whole list";
}

TEST_F(SeatRequestsTest, OnlyAnAdministratorAnswersARequest)
{
    // The owner asks; raising the cap is not hers to do.
    signIn(QStringLiteral("olga"), QStringLiteral("olga@loomvale.test"));
    // The database's refusal comes back as capNotWritten, the same as the 503 above; the caller
    // can't tell the two apart.
    EXPECT_EQ(runTask(requests.approve(QStringLiteral("folder-open"), 1000)), SeatRequests::Approval::capNotWritten);
    signIn(QStringLiteral("mallory"), QStringLiteral("mallory@loomvale.test"));
    // Mallory is neither the owner nor an administrator. Her failed attempt has to leave the
    // request in place for Ada's dismissal below.
    EXPECT_FALSE(runTask(requests.dismiss(QStringLiteral("folder-open"))));
    signIn(QStringLiteral("ada"), kAdmin);
    EXPECT_TRUE(runTask(requests.dismiss(QStringLiteral("folder-open"))));
    // It was the only request, so the list itself reads as null afterwards. The cap is still 10,
    // because dismissing doesn't touch it.
    EXPECT_TRUE(at(QStringLiteral("beta_config/seat_requests")).isNull());
    EXPECT_EQ(at(QStringLiteral("archive_config/folder-open/contributorCap")), QJsonValue(10));
}
