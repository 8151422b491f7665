/*
 * Posts a list of codes to a cloud function and reads a waiting offer back, each as one JSON
 * request carrying the session's access token. Both directions first wait for a valid token and
 * stop when there is none. They then go through `postJson`, where an unusable address, a status
 * outside 2xx and a body that isn't a JSON object all end in the same empty result. A reply is
 * judged separately by `offerFrom`, which needs neither session nor network.
 */
#include "account/phone_setup.h"

#include "platform/account_session.h"
#include "platform/http_client.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
const QString kDevice = QStringLiteral("ios");
}

PhoneSetup::PhoneSetup(HttpClient &http, QUrl functionsUrl, AccountSession &session, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_functionsUrl(std::move(functionsUrl))
    , m_session(session)
{
}

void PhoneSetup::saveScanSetup(const QStringList &codes)
{
    QStringList kept;
    for (const QString &code : codes)
        if (!code.isEmpty())
            kept.append(code.toUpper());
    if (kept.isEmpty())
        return;
    // Control returns to the caller without waiting for the reply, and the empty callback means
    // nobody learns how the save ended.
    QCoro::connect(save(std::move(kept)), this, [] {});
}

QCoro::Task<> PhoneSetup::save(QStringList codes)
{
    const std::optional<QString> token = co_await m_session.validAccessToken();
    if (!token)
        co_return;
    QJsonObject body{{QStringLiteral("token"), *token},
                     {QStringLiteral("device"), kDevice},
                     {QStringLiteral("codes"), QJsonArray::fromStringList(codes)}};
    co_await postJson(QStringLiteral("saveScanSetup"), std::move(body));
}

QCoro::Task<std::optional<PhoneSetup::Offer>> PhoneSetup::fetchScanOffer()
{
    if (!m_session.userId())
        co_return std::nullopt;
    const std::optional<QString> token = co_await m_session.validAccessToken();
    if (!token)
        co_return std::nullopt;
    QJsonObject body{{QStringLiteral("token"), *token}, {QStringLiteral("device"), kDevice}};
    const std::optional<QJsonObject> reply = co_await postJson(QStringLiteral("getScanSetup"), std::move(body));
    if (!reply)
        co_return std::nullopt;
    co_return offerFrom(*reply);
}

std::optional<PhoneSetup::Offer> PhoneSetup::offerFrom(const QJsonObject &reply)
{
    const QJsonValue offerValue = reply.value(QStringLiteral("offer"));
    // A missing key reads as an undefined value, so a reply without an offer and one with a
    // malformed offer both end here.
    if (!offerValue.isObject())
        return std::nullopt;
    const QJsonObject offer = offerValue.toObject();
    if (offer.value(QStringLiteral("scannedOn")) != QJsonValue(QStringLiteral("web")))
        return std::nullopt;
    const QJsonValue codesValue = offer.value(QStringLiteral("codes"));
    if (!codesValue.isArray())
        return std::nullopt;
    Offer result;
    for (const QJsonValue &code : codesValue.toArray()) {
        // One code that isn't text rejects the whole offer, while a race without a usable title is
        // merely skipped below. Titles can therefore be fewer than codes and must not be matched
        // to them by position.
        if (!code.isString())
            return std::nullopt;
        result.codes.append(code.toString());
    }
    if (result.codes.isEmpty())
        return std::nullopt;
    // A missing "races" gives an empty array, so the offer still stands and `titleList` falls back
    // to "your races".
    for (const QJsonValue &race : offer.value(QStringLiteral("races")).toArray()) {
        const QJsonValue title = race.toObject().value(QStringLiteral("title"));
        if (title.isString() && !title.toString().isEmpty())
            result.titles.append(title.toString());
    }
    result.isPlan = offer.value(QStringLiteral("kind")) == QJsonValue(QStringLiteral("plan"));
    return result;
}

QString PhoneSetup::titleList(const QStringList &titles)
{
    switch (titles.size()) {
    case 0:
        return QStringLiteral("your races");
    case 1:
        return titles.first();
    case 2:
        return titles[0] + QStringLiteral(" and ") + titles[1];
    default:
        // For A, B and C, `mid(0, 2)` joins to "A, B" and the rest adds ", and C". The empty list
        // has to be caught above, as `last()` needs an element.
        return titles.mid(0, titles.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(", and ") + titles.last();
    }
}

QCoro::Task<std::optional<QJsonObject>> PhoneSetup::postJson(QString name, QJsonObject body)
{
    if (!m_functionsUrl.isValid() || m_functionsUrl.isEmpty())
        co_return std::nullopt;
    HttpRequest request;
    request.method = "POST";
    request.url = appendEncodedPath(m_functionsUrl, QUrl::toPercentEncoding(name));
    request.timeout = timeout;
    request.jsonBody(body);
    const HttpResponse response = co_await m_http.send(std::move(request));
    if (response.status < 200 || response.status > 299)
        co_return std::nullopt;
    const QJsonDocument reply = QJsonDocument::fromJson(response.body);
    if (!reply.isObject())
        co_return std::nullopt;
    co_return reply.object();
}
