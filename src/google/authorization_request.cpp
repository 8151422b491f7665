#include "google/authorization_request.h"

#include "platform/web_address.h"

#include <QUrlQuery>

namespace {
// Every character outside RFC 3986's unreserved set is escaped, so a value
// can't end its parameter early ("&", "=") or turn into a space ("+").
QByteArray encoded(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}
} // namespace

QUrl AuthorizationRequest::url() const
{
    QByteArray base = accountsUrl.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (base.endsWith('/'))
        base.chop(1);
    QByteArray text = base + "/o/oauth2/v2/auth?client_id=" + clientId.toUtf8() + "&redirect_uri=" + encoded(redirectUri)
        + "&response_type=code&scope=" + encoded(scopes) + "&access_type=offline&prompt=consent";
    if (codeChallenge)
        text += "&code_challenge=" + encoded(*codeChallenge) + "&code_challenge_method=S256";
    if (loginHint)
        text += "&login_hint=" + encoded(*loginHint);

    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    return isWebAddress(url) ? url : QUrl();
}

std::optional<QString> authorizationCode(const QUrl &callback)
{
    const QList<std::pair<QString, QString>> items = QUrlQuery(callback).queryItems(QUrl::FullyDecoded);
    for (const auto &[name, value] : items) {
        if (name == u"code")
            return value.isEmpty() ? std::nullopt : std::optional(value);
    }
    return std::nullopt;
}
