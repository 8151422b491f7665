#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

class AccountSession;
class HttpClient;

// The races of a search kept with the service for the phone edition, and a
// waiting offer to scan a phone for them, read back. Both go through the
// cloud functions "saveScanSetup" and "getScanSetup" with the user's token;
// the device sent is "ios", the value the other editions expect. Failures
// leave no trace: no message, no retry.
class PhoneSetup : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds timeout{20};

    // A waiting setup: the codes as the service sent them, the race titles,
    // and whether it is a plan prepared elsewhere.
    struct Offer {
        QStringList codes;
        QStringList titles;
        bool isPlan = false;

        friend bool operator==(const Offer &, const Offer &) = default;
    };

    PhoneSetup(HttpClient &http, QUrl functionsUrl, AccountSession &session, QObject *parent = nullptr);

    // Upper-cases the codes and drops the empty ones (repeats stay), then
    // saves them in the background; with none left it sends nothing.
    void saveScanSetup(const QStringList &codes);
    // Nothing while signed out and on any failure or unusable reply.
    QCoro::Task<std::optional<Offer>> fetchScanOffer();

    // The offer of a "getScanSetup" reply: only one made on the web, with codes.
    static std::optional<Offer> offerFrom(const QJsonObject &reply);
    // "your races", "A", "A and B", "A, B, and C".
    static QString titleList(const QStringList &titles);

private:
    QCoro::Task<> save(QStringList codes);
    // The reply's object for a 2xx answer, else nothing.
    QCoro::Task<std::optional<QJsonObject>> postJson(QString name, QJsonObject body);

    HttpClient &m_http;
    QUrl m_functionsUrl;
    AccountSession &m_session;
};
