// What the stand-in cloud lets one user write into the social trees, as the
// real backend's rules do. Refusals answer 401.
#include "account_fixture.h"

#include <gtest/gtest.h>

namespace {
// Sends plain requests with a chosen user's token instead of going through the app's services, so
// each status is the cloud's own verdict on that caller, method and path.
class SocialRulesTest : public AccountFixture {
protected:
    // One request and the status it must get. The rows of a table act on the same cloud, so a row
    // that is let through changes what the later ones meet.
    struct Case {
        const char *name;
        const char *caller; // "alice" or "bob"
        QByteArray method;
        QString path;
        // Left empty where the method carries no data; send() doesn't attach it to a DELETE.
        QJsonValue body;
        int status;
    };

    void SetUp() override
    {
        AccountFixture::SetUp();
        // Each caller has a token of their own, filed under the short name used in the rows, so a
        // row changes user just by naming another one.
        tokens.insert(QStringLiteral("alice"), cloud->mintToken(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com")));
        tokens.insert(QStringLiteral("bob"), cloud->mintToken(QStringLiteral("uid-bob"), QStringLiteral("bob@example.com")));
    }

    int send(const Case &c)
    {
        HttpRequest request;
        request.method = c.method;
        // The database is addressed by the path of the node with .json added, so the rows can give
        // bare paths.
        request.url = QUrl(cloud->databaseUrl().toString() + u'/' + c.path + QStringLiteral(".json"));
        request.header("Authorization", "Bearer " + tokens.value(QString::fromLatin1(c.caller)).toUtf8());
        if (c.method != "DELETE")
            request.jsonBody(c.body);
        return runTask(http.send(request)).status;
    }

    // Runs the rows strictly in order, which the tables rely on. A wrong status is reported with
    // the row's name and doesn't stop the rest, though later rows may then fail as a consequence.
    void run(const QList<Case> &cases)
    {
        for (const Case &c : cases)
            EXPECT_EQ(send(c), c.status) << c.name;
    }

    QHash<QString, QString> tokens;
};

// The record that claims a username: the uid in it says in whose name the claim is made.
QJsonObject uidIs(const char *uid)
{
    return QJsonObject{{QStringLiteral("uid"), QString::fromLatin1(uid)}};
}
} // namespace

TEST_F(SocialRulesTest, UsernamesAreClaimedOnlyWhenFreeOrOwnAndInTheCallersName)
{
    cloud->seed(json(R"({"usernames":{"bobby":{"uid":"uid-bob"}}})"));
    // The same hold is used twice: refused for bobby, which Alice never had, and accepted for the
    // name she claims two rows earlier.
    const QJsonObject hold{{QStringLiteral("releasedAt"), QStringLiteral("2999-01-01T00:00:00Z")},
                           {QStringLiteral("previousUid"), QStringLiteral("uid-alice")}};
    // The order carries the test. Alice must have claimed "free" before she can claim it again or
    // put a hold on it, and Bob gives up "bobby" last because the rows before need the name to be
    // his.
    run({
        {"another user's name", "alice", "PUT", QStringLiteral("usernames/bobby"), uidIs("uid-alice"), 401},
        {"a free name for someone else", "alice", "PUT", QStringLiteral("usernames/free"), uidIs("uid-bob"), 401},
        {"a name of the wrong form", "alice", "PUT", QStringLiteral("usernames/Caps"), uidIs("uid-alice"), 401},
        {"releasing another user's name", "alice", "DELETE", QStringLiteral("usernames/bobby"), {}, 401},
        {"holding a name one never held", "alice", "PUT", QStringLiteral("released_usernames/bobby"), hold, 401},
        {"a free name in one's own name", "alice", "PUT", QStringLiteral("usernames/free"), uidIs("uid-alice"), 200},
        {"one's own name again", "alice", "PUT", QStringLiteral("usernames/free"), uidIs("uid-alice"), 200},
        {"holding one's own name", "alice", "PUT", QStringLiteral("released_usernames/free"), hold, 200},
        {"someone else's hold is theirs", "bob", "DELETE", QStringLiteral("released_usernames/free"), {}, 401},
        {"releasing one's own name", "bob", "DELETE", QStringLiteral("usernames/bobby"), {}, 200},
    });
}

TEST_F(SocialRulesTest, FriendPathsTakeOnlyTheCallersOwnRequestOrAnswer)
{
    // Alice starts with requests to Bob and to Carol, so Bob's DELETE can be tried on the one
    // meant for him and on the one that isn't. Her profile has a phone number beside the e-mail,
    // which makes reading all of it differ from reading the one member.
    cloud->seed(json(R"({"users":{"uid-alice":{"profile":{"email":"alice@example.com","phone":"1"},
                                                "friend_requests":{"outgoing":{"uid-bob":{},"uid-carol":{}}}}}})"));
    // Every PUT in the table sends this same body, so what decides between 401 and 200 is the
    // caller, the path and what is stored by then.
    const QJsonObject request{{QStringLiteral("username"), QStringLiteral("bob")}};
    // Alice's acceptance appears twice with the same path and body. It gets 401 while Bob's outbox
    // is empty, even though his request already lies in her inbox, and 200 once he has stored the
    // request under his own outgoing ones. The friendship must exist before the last row can end
    // it.
    run({
        {"a request in someone else's name", "bob", "PUT", QStringLiteral("users/uid-alice/friend_requests/incoming/uid-carol"), request, 401},
        {"a friendship nobody asked for", "bob", "PUT", QStringLiteral("users/uid-alice/friends/uid-bob"), request, 401},
        {"writing into their outbox", "bob", "PUT", QStringLiteral("users/uid-alice/friend_requests/outgoing/uid-dan"), request, 401},
        {"removing their request to someone else", "bob", "DELETE", QStringLiteral("users/uid-alice/friend_requests/outgoing/uid-carol"), {}, 401},
        {"reading their whole profile", "bob", "GET", QStringLiteral("users/uid-alice/profile"), {}, 401},
        {"reading their friends", "bob", "GET", QStringLiteral("users/uid-alice/friends"), {}, 401},
        {"reading the e-mail a search shows", "bob", "GET", QStringLiteral("users/uid-alice/profile/email"), {}, 200},
        {"answering their request to him", "bob", "DELETE", QStringLiteral("users/uid-alice/friend_requests/outgoing/uid-bob"), {}, 200},
        {"a request in his own name", "bob", "PUT", QStringLiteral("users/uid-alice/friend_requests/incoming/uid-bob"), request, 200},
        {"accepting before he keeps his request", "alice", "PUT", QStringLiteral("users/uid-bob/friends/uid-alice"), request, 401},
        {"his request in his own outbox", "bob", "PUT", QStringLiteral("users/uid-bob/friend_requests/outgoing/uid-alice"), request, 200},
        {"accepting: he asked her", "alice", "PUT", QStringLiteral("users/uid-bob/friends/uid-alice"), request, 200},
        {"leaving a friendship", "alice", "DELETE", QStringLiteral("users/uid-bob/friends/uid-alice"), {}, 200},
    });
}

TEST_F(SocialRulesTest, NoticesAreSentInTheSendersOwnNameAndCountersOnlyGrowByOne)
{
    // Gives Alice one notice that can be overwritten and a counter at 1 that can grow.
    cloud->seed(json(R"({"notification_ledger":{"uid-alice":{"n1":{"id":"n1","status":"unread"}}},
                         "notification_stats":{"totals":{"friend_request":1}}})"));
    // The sender is put into the JSON text as it is, without escaping, so it has to be a plain
    // uid.
    const auto noticeFrom = [](const char *sender) {
        return jsonObject(QByteArray(R"({"id":"n2","type":"friend_request","metadata":{"senderUid":")") + sender + R"("}})");
    };
    // The refused writes to n2 leave that place free, so Bob's proper notice later in the table is
    // a new one and not an overwrite, and Alice can set its status only after that. The counter
    // still stands at 1 after the refused 5, which makes 2 the one step that is allowed.
    run({
        {"a notice in someone else's name", "bob", "PUT", QStringLiteral("notification_ledger/uid-alice/n2"), noticeFrom("uid-carol"), 401},
        {"a notice without a sender", "bob", "PUT", QStringLiteral("notification_ledger/uid-alice/n2"), json(R"({"id":"n2"})"), 401},
        {"overwriting a notice", "bob", "PUT", QStringLiteral("notification_ledger/uid-alice/n1"), noticeFrom("uid-bob"), 401},
        {"reading another inbox", "bob", "GET", QStringLiteral("notification_ledger/uid-alice"), {}, 401},
        {"a notice to oneself", "alice", "PUT", QStringLiteral("notification_ledger/uid-alice/n3"), noticeFrom("uid-alice"), 401},
        {"a counter jumping ahead", "bob", "PUT", QStringLiteral("notification_stats/totals/friend_request"), QJsonValue(5), 401},
        {"a notice in his own name", "bob", "PUT", QStringLiteral("notification_ledger/uid-alice/n2"), noticeFrom("uid-bob"), 200},
        {"the recipient answering", "alice", "PUT", QStringLiteral("notification_ledger/uid-alice/n2/status"), QJsonValue(QStringLiteral("read")), 200},
        {"a counter growing by one", "bob", "PUT", QStringLiteral("notification_stats/totals/friend_request"), QJsonValue(2), 200},
    });
}
