#pragma once

#include <QString>

#include <QCoroTask>

struct AppConfig;
class HttpClient;
struct GoogleUserInfo;
struct TokenResponse;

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
