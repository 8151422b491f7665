#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

class AccountSession;
class HttpClient;

// The cloud functions behind the safety features (blocks, reports, terms,
// the contribute check): a POST of the payload with the user's token added
// as "token", accepted only as a 200 whose JSON object says "ok": true.
class SafetyCalls {
public:
    static constexpr std::chrono::seconds timeout{30};

    SafetyCalls(HttpClient &http, QUrl functionsUrl, AccountSession &session);

    // The whole reply, or nothing on any failure (no token, no answer, a
    // status other than 200, a body that isn't an object, "ok" not true).
    // Sends nothing without a token; sent once. Never throws.
    QCoro::Task<std::optional<QJsonObject>> call(QString name, QJsonObject payload);
    // Whether the signed-in user may contribute to the archive with this
    // invite code. Only an explicit no blocks: an empty code, a failed call or
    // a reply without a readable "allowed" all allow. Never throws.
    QCoro::Task<bool> isContributionAllowed(QString code);

    // Whom the calls act for, so a caller can tell whether the session it
    // started in is still the signed-in one.
    AccountSession &session() const { return m_session; }

    // A reply's Boolean: JSON true or 1, false or 0; anything else is none.
    static std::optional<bool> readBoolean(const QJsonValue &value);

private:
    HttpClient &m_http;
    QUrl m_functionsUrl;
    AccountSession &m_session;
};
