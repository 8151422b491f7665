#pragma once

#include "platform/http_client.h"

#include <QJsonObject>
#include <QUrl>

#include <QCoroTask>

// Calls the backend's cloud functions: a POST of a JSON object to
// <functions base>/<name>, with the signed-in user's token added as "token".
class FunctionClient {
public:
    FunctionClient(HttpClient &http, QUrl baseUrl);

    void setAccessTokenProvider(AccessTokenProvider provider);
    QUrl urlFor(const QString &name) const;

    // A stop requested on `stop` aborts the call under way.
    QCoro::Task<HttpResponse> call(QString name, QJsonObject body,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(60),
                                   std::stop_token stop = {});
    // A plain GET without body or token, for the functions that serve public data.
    QCoro::Task<HttpResponse> fetch(QString name, std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    HttpClient &m_http;
    QUrl m_baseUrl;
    AccessTokenProvider m_accessToken;
};
