#include "cloud_http.h"
#include "support/dev_cloud_test.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

const QString kClient = QStringLiteral("devclient.apps.loomvale.test");
const QString kRedirect = QStringLiteral("http://127.0.0.1:4567/oauthredirect");
const QString kVerifier = QStringLiteral("a-verifier-of-more-than-forty-three-characters_0123456789");
const QString kScopes = QStringLiteral("https://www.googleapis.com/auth/drive.file https://www.googleapis.com/auth/userinfo.email");

QString challengeOf(const QString &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray form(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &[key, value] : fields)
        body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    return body;
}

class OAuthTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        cloud->setOAuth(QJsonObject{{QStringLiteral("deny"), false},
                                    {QStringLiteral("withoutDriveScope"), false},
                                    {QStringLiteral("withoutRefreshToken"), false},
                                    {QStringLiteral("expiresIn"), 3600},
                                    {QStringLiteral("account"), QJsonObject{{QStringLiteral("uid"), QStringLiteral("1001")},
                                                                            {QStringLiteral("email"), QStringLiteral("ada@loomvale.test")},
                                                                            {QStringLiteral("name"), QStringLiteral("Ada")}}}});
    }

    // The authorization page's answer: the query of its redirect.
    QUrlQuery authorize(const QString &challenge = challengeOf(kVerifier), const QString &loginHint = {})
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("client_id"), kClient);
        query.addQueryItem(QStringLiteral("redirect_uri"), QString::fromLatin1(QUrl::toPercentEncoding(kRedirect)));
        query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
        query.addQueryItem(QStringLiteral("scope"), QString::fromLatin1(QUrl::toPercentEncoding(kScopes)));
        query.addQueryItem(QStringLiteral("state"), QStringLiteral("st-42"));
        if (!challenge.isEmpty()) {
            query.addQueryItem(QStringLiteral("code_challenge"), challenge);
            query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        }
        if (!loginHint.isEmpty())
            query.addQueryItem(QStringLiteral("login_hint"), QString::fromLatin1(QUrl::toPercentEncoding(loginHint)));
        const HttpReply reply =
            sendHttp(cloud->port(), "GET", QStringLiteral("/o/oauth2/v2/auth?") + query.toString(QUrl::FullyEncoded));
        EXPECT_EQ(reply.status, 302);
        const QUrl location(reply.header("Location"));
        EXPECT_EQ(location.adjusted(QUrl::RemoveQuery), QUrl(kRedirect));
        EXPECT_EQ(QUrlQuery(location).queryItemValue(QStringLiteral("state")), QStringLiteral("st-42"));
        return QUrlQuery(location);
    }
    HttpReply exchange(const QString &code, const QString &verifier = kVerifier, const QString &client = kClient,
                       const QString &redirect = kRedirect)
    {
        return sendHttp(cloud->port(), "POST", QStringLiteral("/token"),
                        form({{QStringLiteral("code"), code},
                              {QStringLiteral("client_id"), client},
                              {QStringLiteral("redirect_uri"), redirect},
                              {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                              {QStringLiteral("code_verifier"), verifier}}),
                        {{"Content-Type", "application/x-www-form-urlencoded"}});
    }
    static QString codeOf(const QUrlQuery &query) { return query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded); }

};

TEST_F(OAuthTest, CodeFlowWithPkceSignsInAndRefreshes)
{
    const QJsonObject tokens = exchange(codeOf(authorize())).json().toObject();
    const QString access = tokens.value(QStringLiteral("access_token")).toString();
    const QString refresh = tokens.value(QStringLiteral("refresh_token")).toString();
    ASSERT_FALSE(access.isEmpty());
    ASSERT_FALSE(refresh.isEmpty());
    EXPECT_EQ(tokens.value(QStringLiteral("expires_in")).toInt(), 3600);
    EXPECT_EQ(tokens.value(QStringLiteral("scope")).toString(), kScopes);

    const QJsonObject info = sendHttp(cloud->port(), "GET", QStringLiteral("/oauth2/v2/userinfo"), {}, bearer(access))
                                 .json().toObject();
    EXPECT_EQ(info.value(QStringLiteral("id")).toString(), QStringLiteral("1001"));
    EXPECT_EQ(info.value(QStringLiteral("email")).toString(), QStringLiteral("ada@loomvale.test"));
    EXPECT_EQ(info.value(QStringLiteral("name")).toString(), QStringLiteral("Ada"));

    const HttpReply refreshed = sendHttp(cloud->port(), "POST", QStringLiteral("/token"),
                                         form({{QStringLiteral("refresh_token"), refresh},
                                               {QStringLiteral("client_id"), kClient},
                                               {QStringLiteral("grant_type"), QStringLiteral("refresh_token")}}),
                                         {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_EQ(refreshed.status, 200);
    const QString renewed = refreshed.json().toObject().value(QStringLiteral("access_token")).toString();
    EXPECT_NE(renewed, access);
    EXPECT_FALSE(refreshed.json().toObject().contains(QStringLiteral("refresh_token")));
    // The new token is a credential for the database too.
    EXPECT_EQ(sendHttp(cloud->port(), "GET", QStringLiteral("/users/1001.json"), {}, bearer(renewed)).status, 200);
}

TEST_F(OAuthTest, ExchangeRefusesWhatDoesNotMatchTheAuthorization)
{
    struct Case {
        const char *name;
        QString verifier;
        QString client;
        QString redirect;
        const char *error;
    };
    const Case cases[] = {
        {"a verifier that is not the challenge's", QStringLiteral("another-verifier-of-more-than-forty-three-chars-xyz"),
         kClient, kRedirect, "invalid_grant"},
        {"no verifier although a challenge was sent", QString(), kClient, kRedirect, "invalid_grant"},
        {"another client", kVerifier, QStringLiteral("other.apps.test"), kRedirect, "invalid_client"},
        {"another redirect", kVerifier, kClient, QStringLiteral("http://127.0.0.1:1/elsewhere"), "redirect_uri_mismatch"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = codeOf(authorize());
        const HttpReply refused = exchange(code, c.verifier, c.client, c.redirect);
        EXPECT_GE(refused.status, 400);
        EXPECT_EQ(refused.json().toObject().value(QStringLiteral("error")).toString(), QString::fromLatin1(c.error));
        EXPECT_FALSE(refused.json().toObject().contains(QStringLiteral("access_token")));
        // A refused exchange still used the code up.
        EXPECT_EQ(exchange(code).status, 400);
    }
}

TEST_F(OAuthTest, AuthorizationPageRefusesRequestsGoogleRefuses)
{
    struct Case {
        const char *name;
        QString redirect;
        QString scope;
        QString challenge; // sent when not empty
        int status;
    };
    const QString challenge = challengeOf(kVerifier);
    const Case cases[] = {
        {"the loopback address", QStringLiteral("http://127.0.0.1:4567/oauthredirect"), kScopes, challenge, 302},
        {"localhost", QStringLiteral("http://localhost:4567/cb"), kScopes, challenge, 302},
        {"the IPv6 loopback address", QStringLiteral("http://[::1]:4567/cb"), kScopes, challenge, 302},
        {"the registered scheme", QStringLiteral("loomvale:/oauthredirect"), kScopes, QString(), 302},
        {"a script", QStringLiteral("javascript:alert(1)//"), kScopes, challenge, 400},
        {"another web site", QStringLiteral("https://elsewhere.example/cb"), kScopes, challenge, 400},
        {"a host that starts like the loopback address", QStringLiteral("http://127.0.0.1.elsewhere.example/cb"), kScopes,
         challenge, 400},
        {"the registered scheme with a host", QStringLiteral("loomvale://elsewhere.example/cb"), kScopes, QString(), 400},
        {"an unregistered scheme", QStringLiteral("other:/oauthredirect"), kScopes, QString(), 400},
        {"no scope", kRedirect, QString(), challenge, 400},
        {"a challenge of 42 characters", kRedirect, kScopes, QString(42, u'a'), 400},
        {"a challenge of 43 characters", kRedirect, kScopes, QString(43, u'a'), 302},
        {"a challenge of 128 characters", kRedirect, kScopes, QString(128, u'a'), 302},
        {"a challenge of 129 characters", kRedirect, kScopes, QString(129, u'a'), 400},
        {"a challenge with a character outside the set", kRedirect, kScopes, QString(43, u'a') + u'+', 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("client_id"), kClient);
        query.addQueryItem(QStringLiteral("redirect_uri"), QString::fromLatin1(QUrl::toPercentEncoding(c.redirect)));
        query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
        if (!c.scope.isEmpty())
            query.addQueryItem(QStringLiteral("scope"), QString::fromLatin1(QUrl::toPercentEncoding(c.scope)));
        if (!c.challenge.isEmpty()) {
            query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(QUrl::toPercentEncoding(c.challenge)));
            query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        }
        const HttpReply reply =
            sendHttp(cloud->port(), "GET", QStringLiteral("/o/oauth2/v2/auth?") + query.toString(QUrl::FullyEncoded));
        EXPECT_EQ(reply.status, c.status) << reply.body.constData();
        if (c.status != 302) {
            EXPECT_FALSE(reply.hasHeader("Location")) << "nothing is sent to a refused redirect";
        }
    }
}

TEST_F(OAuthTest, ExchangeWithoutACodeIsAnInvalidRequest)
{
    const HttpReply refused = sendHttp(cloud->port(), "POST", QStringLiteral("/token"),
                                       form({{QStringLiteral("client_id"), kClient},
                                             {QStringLiteral("redirect_uri"), kRedirect},
                                             {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                             {QStringLiteral("code_verifier"), kVerifier}}),
                                       {{"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.json().toObject().value(QStringLiteral("error")).toString(), QStringLiteral("invalid_request"));
}

TEST_F(OAuthTest, CodeWorksOnceAndWithoutChallengeNeedsNoVerifier)
{
    const QString code = codeOf(authorize(QString()));
    EXPECT_EQ(exchange(code, QString()).status, 200);
    const HttpReply again = exchange(code, QString());
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(again.json().toObject().value(QStringLiteral("error")).toString(), QStringLiteral("invalid_grant"));
}

TEST_F(OAuthTest, KnobsShapeTheConsentAndTheTokens)
{
    struct Case {
        const char *name;
        QJsonObject knobs;
        std::function<void(const QUrlQuery &callback, const QJsonObject &tokens)> check;
    };
    const Case cases[] = {
        {"deny", {{QStringLiteral("deny"), true}},
         [](const QUrlQuery &callback, const QJsonObject &) {
             EXPECT_EQ(callback.queryItemValue(QStringLiteral("error")), QStringLiteral("access_denied"));
             EXPECT_FALSE(callback.hasQueryItem(QStringLiteral("code")));
         }},
        {"fewer scopes", {{QStringLiteral("withoutDriveScope"), true}},
         [](const QUrlQuery &, const QJsonObject &tokens) {
             EXPECT_FALSE(tokens.value(QStringLiteral("scope")).toString().contains(QStringLiteral("drive.file")));
             EXPECT_TRUE(tokens.value(QStringLiteral("scope")).toString().contains(QStringLiteral("userinfo.email")));
         }},
        {"no refresh token", {{QStringLiteral("withoutRefreshToken"), true}},
         [](const QUrlQuery &, const QJsonObject &tokens) {
             EXPECT_TRUE(tokens.contains(QStringLiteral("access_token")));
             EXPECT_FALSE(tokens.contains(QStringLiteral("refresh_token")));
         }},
        {"short expiry", {{QStringLiteral("expiresIn"), 60}},
         [](const QUrlQuery &, const QJsonObject &tokens) {
             EXPECT_EQ(tokens.value(QStringLiteral("expires_in")).toInt(), 60);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        cloud->setOAuth(c.knobs);
        const QUrlQuery callback = authorize();
        const QJsonObject tokens =
            callback.hasQueryItem(QStringLiteral("code")) ? exchange(codeOf(callback)).json().toObject() : QJsonObject();
        c.check(callback, tokens);
    }
}

TEST_F(OAuthTest, LoginHintChoosesAKnownAccount)
{
    cloud->mintToken(QStringLiteral("2002"), QStringLiteral("bea@loomvale.test"));
    const QString access = exchange(codeOf(authorize(challengeOf(kVerifier), QStringLiteral("bea@loomvale.test"))))
                               .json().toObject().value(QStringLiteral("access_token")).toString();
    const QJsonObject info =
        sendHttp(cloud->port(), "GET", QStringLiteral("/oauth2/v2/userinfo"), {}, bearer(access)).json().toObject();
    EXPECT_EQ(info.value(QStringLiteral("id")).toString(), QStringLiteral("2002"));
}

TEST_F(OAuthTest, UserInfoWantsAValidToken)
{
    const HttpReply reply =
        sendHttp(cloud->port(), "GET", QStringLiteral("/oauth2/v2/userinfo"), {}, bearer(QStringLiteral("nope")));
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(reply.json().toObject().value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt(), 401);
}

} // namespace
