#pragma once

#include "devcloud/fault.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

// Runs the stand-in cloud (tools/devcloud) for one test suite: starts it on a
// free loopback port, gives the base addresses the client's settings take,
// seeds and reads its state and arms faults through its "/_test/" endpoints.
// The server process ends with this object.
class DevCloud {
public:
    struct Options {
        QStringList adminEmails;
        QString seedFile;   // a file with {"database": tree, "accounts": [...]}
        QString dataFolder; // keep state there (and find it again after a restart)
        QString gazetteerFile = {}; // places the Nominatim endpoints answer (a JSON array); the built-in list when empty
        QString program = {};       // the server to run; the stand-in of this build when empty
        int requestTimeLimitSeconds = 0; // how long one request may take; the server's own limit when 0
        int connectionsPerAddress = 0;   // connections one address may hold; the server's own limit when 0
    };

    DevCloud();
    explicit DevCloud(const Options &options);
    ~DevCloud();
    DevCloud(const DevCloud &) = delete;
    DevCloud &operator=(const DevCloud &) = delete;

    int port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }
    QUrl baseUrl() const;            // http://127.0.0.1:PORT
    QUrl databaseUrl() const;        // the realtime database: <base>/<path>.json
    QUrl functionsUrl() const;       // <base>/functions/<name>
    QUrl googleAccountsUrl() const;  // <base>/o/oauth2/v2/auth
    QUrl googleOAuth2Url() const;    // <base>/token
    QUrl googleApisUrl() const;      // <base>/oauth2/v2/userinfo, /drive/v3/…, /upload/drive/v3/…
    QUrl nominatimUrl() const;       // <base>/nominatim/search, /nominatim/reverse
    QString mapTilesUrl() const;     // <base>/tiles/{z}/{x}/{y}.png
    // Points the client's settings (LOOMVALE_*_URL variables read by
    // AppConfig::fromEnvironment) at this server.
    void applyToEnvironment() const;

    // A valid access token for the account (registered on the way).
    QString mintToken(const QString &uid, const QString &email, int expiresInSeconds = 3600,
                      const QString &scope = {});
    void seed(const QJsonValue &tree);
    // Empties the database and forgets faults and logged requests.
    void reset();
    QJsonValue database() const;                 // the whole tree as a client reads it
    QJsonValue databaseAt(const QString &path) const; // "a/b/c"
    void setAdmins(const QStringList &emails);
    // Keys: "deny", "withoutDriveScope", "withoutRefreshToken" (Booleans),
    // "expiresIn" (seconds), "account" ({"uid","email","name"}: who approves).
    void setOAuth(const QJsonObject &knobs);
    // Leaves a phone-scan offer for the user as the web edition would:
    // {"codes": [...], "races": [{"title"}], "kind": "plan"}, stored with "scannedOn": "web".
    void setScanOffer(const QString &uid, QJsonObject offer);
    void injectFault(const Fault &fault);
    void clearFaults();
    // Entries {"method","path","rawPath" (as sent, still percent-encoded),"query","status","authorized","headers","bodyBytes" (as announced),"body"}, secrets redacted.
    QJsonArray requests() const;
    void clearRequests();
    QJsonArray driveFiles() const; // every Drive file with "ownerUid"
    QByteArray driveContent(const QString &fileId) const;

private:
    QByteArray call(const char *method, const QString &path, const QByteArray &body = {}) const;
    QJsonValue callJson(const char *method, const QString &path, const QJsonValue &body = QJsonValue::Undefined) const;

    QProcess m_process;
    int m_port = 0;
};
