#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <optional>

struct AppConfig;
class HttpClient;

// The token endpoint's answer to a code exchange or a refresh.
struct TokenResponse {
    QString access_token;
    std::optional<QString> token_type;
    std::optional<qint64> expires_in; // seconds
    std::optional<QString> refresh_token;
    std::optional<QString> scope; // the granted scopes, space-separated

    // Nothing without an "access_token" text, as in every error reply; a
    // listed key holding the wrong kind of value fails too.
    static std::optional<TokenResponse> fromJson(const QJsonObject &object);
};

// Google's user-info answer: who signed in. Keys not listed are ignored.
struct GoogleUserInfo {
    std::optional<QString> id;
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> picture;

    // Any object reads; a listed key holding something other than text fails.
    static std::optional<GoogleUserInfo> fromJson(const QJsonObject &object);
};

// Google's token endpoint and user-info request for a public client (no
// client secret). Each call throws GoogleAuthError on a transport failure or
// a reply it can't use. The addresses are read from the settings at each call.
class GoogleOAuthClient {
public:
    GoogleOAuthClient(HttpClient &http, const AppConfig &config);

    // Redeems an authorization code; the verifier proves this app asked for it.
    QCoro::Task<TokenResponse> redeemCode(QString code, QString redirectUri, QString verifier);
    QCoro::Task<TokenResponse> refresh(QString refreshToken);
    // Who signed in. A reply that names no account fails.
    QCoro::Task<GoogleUserInfo> userInfo(QString accessToken);

private:
    using FormFields = QList<std::pair<QString, QString>>;
    QCoro::Task<TokenResponse> postTokenRequest(FormFields form);

    HttpClient &m_http;
    const AppConfig &m_config;
    const QString m_clientId;
};
