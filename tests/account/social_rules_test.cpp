// What the stand-in cloud lets one user write into the social trees, as the
// real backend's rules do. Refusals answer 401.
#include "account_fixture.h"

#include <gtest/gtest.h>

namespace {
class SocialRulesTest : public AccountFixture {
protected:
    struct Case {
        const char *name;
        const char *caller; // "alice" or "bob"
        QByteArray method;
        QString path;
        QJsonValue body;
        int status;
    };

    void SetUp() override
    {
        AccountFixture::SetUp();
        tokens.insert(QStringLiteral("alice"), cloud->mintToken(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com")));
        tokens.insert(QStringLiteral("bob"), cloud->mintToken(QStringLiteral("uid-bob"), QStringLiteral("bob@example.com")));
    }

    int send(const Case &c)
    {
        HttpRequest request;
        request.method = c.method;
        request.url = QUrl(cloud->databaseUrl().toString() + u'/' + c.path + QStringLiteral(".json"));
        request.header("Authorization", "Bearer " + tokens.value(QString::fromLatin1(c.caller)).toUtf8());
        if (c.method != "DELETE")
            request.jsonBody(c.body);
        return runTask(http.send(request)).status;
    }

    void run(const QList<Case> &cases)
    {
        for (const Case &c : cases)
            EXPECT_EQ(send(c), c.status) << c.name;
    }

    QHash<QString, QString> tokens;
};

QJsonObject uidIs(const char *uid)
{
    return QJsonObject{{QStringLiteral("uid"), QString::fromLatin1(uid)}};
}
} // namespace

TEST_F(SocialRulesTest, UsernamesAreClaimedOnlyWhenFreeOrOwnAndInTheCallersName)
{
    cloud->seed(json(R"({"usernames":{"bobby":{"uid":"uid-bob"}}})"));
    const QJsonObject hold{{QStringLiteral("releasedAt"), QStringLiteral("2999-01-01T00:00:00Z")},
                           {QStringLiteral("previousUid"), QStringLiteral("uid-alice")}};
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
