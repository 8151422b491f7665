#pragma once

#include "credential_store.h"
#include "database_files.h"
#include "database_rules.h"
#include "database_tree.h"
#include "drive_store.h"
#include "state_files.h"

#include <QSet>
#include <QString>

#include <mutex>
#include <optional>

namespace httplib {
struct Request;
}

// How the authorization endpoint behaves; tests turn these knobs.
struct OAuthKnobs {
    bool deny = false;                 // the user refuses consent
    bool withoutDriveScope = false;    // the user unticks the Drive permission
    bool withoutRefreshToken = false;  // the token reply carries no refresh token
    int expiresInSeconds = 3600;
    QString accountEmail;              // who approves; the first account when empty
};

// Everything the stand-in cloud knows, guarded by one lock: requests are
// served on several threads, and each handler holds the lock only while it
// reads or changes the state. Bodies are read, checked and answered outside it.
struct CloudState {
    std::mutex mutex;
    QString origin; // "http://127.0.0.1:PORT", the base of every address handed out
    QSet<QString> adminEmails; // lower case
    QStringList redirectSchemes; // custom schemes registered as OAuth redirects, lower case
    DatabaseTree database;
    CredentialStore credentials;
    DriveStore drive;
    DatabaseRules rules{[this](const QString &folderKey) { return driveOwnersOfKey(folderKey); }};
    OAuthKnobs oauth;
    StateFiles files;
    DatabaseFiles databaseFiles;

    // The owners of the Drive files whose ids have this safe key.
    QSet<QString> driveOwnersOfKey(const QString &key) const;
    // The grant behind the request's bearer token ("Authorization: Bearer" or
    // "?access_token="); nullopt when there is none or it is unknown/expired.
    std::optional<Grant> grantOf(const httplib::Request &request) const;
    static bool carriesCredential(const httplib::Request &request);
    Caller callerOf(const std::optional<Grant> &grant) const;

    // Applies one request's writes and records them in the data folder (the
    // line from `databaseFiles.journalLine`); the caller holds the lock.
    void commit(const QList<TreeWrite> &writes, const QByteArray &journalLine);
    // Replaces the whole tree and what the data folder keeps of it; the caller holds the lock.
    void replaceDatabase(const QJsonValue &root);
    // Writes a new snapshot of the tree when the journal has outgrown the
    // last one; the caller does not hold the lock.
    void compactIfDue();
    void saveCredentials() { files.saveCredentials(credentials.toJson()); }
};
