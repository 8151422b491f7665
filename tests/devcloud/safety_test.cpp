// What the stand-in's safety functions and rules keep: a block stops the
// blocked user's friend requests and notices at the server, reports are
// capped and name only what exists, and the terms record is its own user's.
// Olga has blocked Mallory; Carl is anyone else.
#include "cloud_http.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Each test sends real HTTP requests to the local cloud as olga, mallory or carl and judges the
// server by the status it answers, then by what a second call or a direct look at the database
// shows. SetUp seeds this tree and mints one token per user, and the helpers look up that token by
// the caller's short name. Function calls carry the token inside the JSON body, while direct
// database writes and deletes carry it as a bearer header. A test therefore picks who is asking
// just by naming the caller.
const char *kUsersTree = R"({
  "invites": {"TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Open Air", "ownerEmail": "olga@loomvale.test"}},
  "users": {"o1": {"profile": {"username": "olga"}}, "m1": {"profile": {"username": "mallory"}},
            "c1": {"profile": {"username": "carl"}}}
})";

class SafetyFunctionsTest : public DevCloudTest {
protected:
    // The base SetUp has to run first, since the seeding and minting below already use the cloud.
    // Each token ties a uid from the tree to an email; the profiles themselves hold only
    // usernames.
    void SetUp() override
    {
        DevCloudTest::SetUp();
        cloud->seed(json(kUsersTree));
        tokens.insert(QStringLiteral("olga"), cloud->mintToken(QStringLiteral("o1"), QStringLiteral("olga@loomvale.test")));
        tokens.insert(QStringLiteral("mallory"), cloud->mintToken(QStringLiteral("m1"), QStringLiteral("mallory@loomvale.test")));
        tokens.insert(QStringLiteral("carl"), cloud->mintToken(QStringLiteral("c1"), QStringLiteral("carl@loomvale.test")));
    }

    // The body is taken by value, so adding the token leaves the caller's object as it was and a
    // test can send the same one twice. An unknown caller name finds no token and sends an empty
    // one.
    HttpReply call(const QString &name, QJsonObject body, const char *caller)
    {
        body.insert(QStringLiteral("token"), tokens.value(QString::fromLatin1(caller)));
        return sendHttp(cloud->port(), "POST", QStringLiteral("/functions/") + name, JsonCodec::serialize(body),
                        {{"Content-Type", "application/json"}});
    }
    // The path comes without the leading slash or the ending: "users/o1/x" is sent as
    // "/users/o1/x.json".
    int put(const char *caller, const QString &path, const QByteArray &body)
    {
        return sendHttp(cloud->port(), "PUT", u'/' + path + QStringLiteral(".json"), body,
                        bearer(tokens.value(QString::fromLatin1(caller))))
            .status;
    }
    int remove(const char *caller, const QString &path)
    {
        return sendHttp(cloud->port(), "DELETE", u'/' + path + QStringLiteral(".json"), {},
                        bearer(tokens.value(QString::fromLatin1(caller))))
            .status;
    }
    // Void because ASSERT_EQ can only be used in a function that returns nothing. Passing false
    // lifts the block through the same server function.
    void olgaBlocksMallory(bool blocked)
    {
        const HttpReply reply = call(QStringLiteral("setBlock"),
                                     {{QStringLiteral("targetUid"), QStringLiteral("m1")},
                                      {QStringLiteral("blocked"), blocked}},
                                     "olga");
        ASSERT_EQ(reply.status, 200);
    }
    // The sender is pasted into the JSON unescaped, so it must be a plain uid. The id inside stays
    // "n1" whatever key the notice is stored under.
    static QByteArray noticeFrom(const char *sender)
    {
        return QByteArray(R"({"id":"n1","type":"friend_request","message":"hi","createdAt":1,"metadata":{"senderUid":")")
            + sender + R"("}})";
    }

    QHash<QString, QString> tokens;
};

} // namespace

TEST_F(SafetyFunctionsTest, ABlockedUsersRequestsAndNoticesAreRefusedByTheServer)
{
    const QByteArray request = R"({"username":"mallory"})";
    const QString mallorysRequest = QStringLiteral("users/o1/friend_requests/incoming/m1");
    // This same path and body is sent again under the block, so the 401 there can only come from
    // the block. It also leaves a record for Mallory to delete later.
    ASSERT_EQ(put("mallory", mallorysRequest, request), 200); // asked before the block

    olgaBlocksMallory(true);
    EXPECT_EQ(put("mallory", mallorysRequest, request), 401);
    EXPECT_EQ(put("mallory", QStringLiteral("notification_ledger/o1/n1"), noticeFrom("m1")), 401);
    // Taking back what was sent before stays hers to do; others still reach Olga.
    EXPECT_EQ(remove("mallory", mallorysRequest), 200);
    EXPECT_EQ(put("carl", QStringLiteral("users/o1/friend_requests/incoming/c1"), R"({"username":"carl"})"), 200);
    EXPECT_EQ(put("carl", QStringLiteral("notification_ledger/o1/n2"), noticeFrom("c1")), 200);
    // The block is Olga's: Mallory's own inbox still takes Olga's request.
    EXPECT_EQ(put("olga", QStringLiteral("users/m1/friend_requests/incoming/o1"), R"({"username":"olga"})"), 200);

    olgaBlocksMallory(false);
    EXPECT_EQ(put("mallory", mallorysRequest, request), 200);
    EXPECT_EQ(put("mallory", QStringLiteral("notification_ledger/o1/n3"), noticeFrom("m1")), 200);
}

TEST_F(SafetyFunctionsTest, BlocksAreListedForTheirOwnerOnly)
{
    olgaBlocksMallory(true);
    const QJsonValue olgas = call(QStringLiteral("getBlocks"), {}, "olga").json();
    // Comparing the whole array also catches a stray second entry or field. The username has to be
    // found by the server, because setBlock was sent only the uid.
    EXPECT_EQ(olgas[QStringLiteral("blocked")].toArray(),
              json(R"([{"uid":"m1","username":"mallory"}])").toArray());
    EXPECT_TRUE(call(QStringLiteral("getBlocks"), {}, "carl").json()[QStringLiteral("blocked")].toArray().isEmpty());
    // The record itself is the backend's: no client writes or reads it.
    EXPECT_EQ(remove("olga", QStringLiteral("backend/blocks/o1/m1")), 401);
    // A body of null would clear the record, so this is Mallory trying to lift the block on
    // herself.
    EXPECT_EQ(put("mallory", QStringLiteral("backend/blocks/o1/m1"), "null"), 401);
}

TEST_F(SafetyFunctionsTest, AReportIsCappedAndNamesOnlyWhatExists)
{
    struct Case {
        const char *name;
        const char *report;
        int status;
    };
    // The fillers bring their own quotes, which are JSON syntax and don't count: this note is 4001
    // characters long, one more than the longest accepted.
    const QByteArray longNote = "\"" + QByteArray(4001, 'x') + "\"";
    const QByteArray fullNote = "\"" + QByteArray(4000, 'x') + "\"";
    const QByteArray longReason = "\"" + QByteArray(201, 'x') + "\"";
    // A report with %1 in it isn't valid JSON until the filler beside it takes that place. An
    // empty filler means the report is sent as written.
    const QList<std::pair<Case, QByteArray>> cases{
        {{"an archive by its code", R"({"kind":"archive","reason":"Spam or a scam","note":"","target":{"code":"TAVR-OPEN-0001","archiveName":"Open Air"}})", 200}, {}},
        {{"an archive by its name only", R"({"kind":"archive","reason":"Something else","note":"  \n","target":{"archiveName":"Open Air"}})", 200}, {}},
        {{"a person who exists", R"({"kind":"person","reason":"Harassment or abuse","note":"x","target":{"uid":"m1","username":"mallory"}})", 200}, {}},
        {{"a photo", R"({"kind":"photo","reason":"Something else","note":"","target":{}})", 200}, {}},
        {{"a note at the cap", R"({"kind":"photo","reason":"Something else","note":%1,"target":{}})", 200}, fullNote},
        {{"a note over the cap", R"({"kind":"photo","reason":"Something else","note":%1,"target":{}})", 400}, longNote},
        {{"a reason over the cap", R"({"kind":"photo","reason":%1,"note":"","target":{}})", 400}, longReason},
        {{"an archive that doesn't exist", R"({"kind":"archive","reason":"Spam or a scam","note":"","target":{"code":"TAVR-NONE-0001"}})", 400}, {}},
        {{"a person who doesn't exist", R"({"kind":"person","reason":"Spam or a scam","note":"","target":{"uid":"nobody","username":"x"}})", 400}, {}},
        {{"an id that is no key", R"({"kind":"person","reason":"Spam or a scam","note":"","target":{"uid":"a/b"}})", 400}, {}},
        {{"a field that isn't text", R"({"kind":"person","reason":"Spam or a scam","note":"","target":{"uid":["m1"]}})", 400}, {}},
        {{"an unknown kind", R"({"kind":"Archive","reason":"Spam or a scam","note":"","target":{}})", 400}, {}},
        {{"no reason", R"({"kind":"photo","reason":"","note":"","target":{}})", 400}, {}},
    };
    for (const auto &[c, filler] : cases) {
        // All rows share one check, so the row's name is added to a failure to tell which one
        // broke.
        SCOPED_TRACE(c.name);
        QByteArray text(c.report);
        if (!filler.isEmpty())
            text.replace("%1", filler);
        EXPECT_EQ(call(QStringLiteral("reportContent"), jsonObject(text), "carl").status, c.status);
    }
    // Five of the thirteen rows expect 200, so a refused report that was stored anyway would raise
    // this count. No body names a reporter, so the uid c1 must come from Carl's token.
    const QJsonObject reports = cloud->databaseAt(QStringLiteral("backend/reports")).toObject();
    EXPECT_EQ(reports.size(), 5);
    for (const QJsonValue &report : reports)
        EXPECT_EQ(report[QStringLiteral("reporterUid")].toString(), QStringLiteral("c1"));
}

TEST_F(SafetyFunctionsTest, TheTermsRecordIsWrittenOnlyForTheCaller)
{
    const QJsonObject accept{{QStringLiteral("platform"), QStringLiteral("mac")}};
    // Asked before accepting, so that the true further down is known to come from acceptTerms.
    EXPECT_FALSE(call(QStringLiteral("termsStatus"), {}, "carl").json()[QStringLiteral("accepted")].toBool());
    ASSERT_EQ(call(QStringLiteral("acceptTerms"), accept, "carl").status, 200);
    EXPECT_TRUE(call(QStringLiteral("termsStatus"), {}, "carl").json()[QStringLiteral("accepted")].toBool());
    // Naming someone else in the body changes nothing: the record is the token's.
    QJsonObject forOlga = accept;
    forOlga.insert(QStringLiteral("uid"), QStringLiteral("o1"));
    ASSERT_EQ(call(QStringLiteral("acceptTerms"), forOlga, "carl").status, 200);
    EXPECT_FALSE(call(QStringLiteral("termsStatus"), {}, "olga").json()[QStringLiteral("accepted")].toBool());
    // And no client writes the record directly, not even its own.
    EXPECT_EQ(put("olga", QStringLiteral("backend/terms/o1"), R"({"platform":"mac"})"), 401);
    // Asked again after the refused write, to show that the 401 also left nothing behind.
    EXPECT_FALSE(call(QStringLiteral("termsStatus"), {}, "olga").json()[QStringLiteral("accepted")].toBool());
}
