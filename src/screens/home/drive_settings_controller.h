#pragma once

#include "model/archive.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class ArchiveManager;
class GoogleAuthService;
class GoogleDriveService;

// The "Drive & Archives" sheet's flows. It keeps no copy of the account or
// the archives: it reads the services' published state and says `changed`
// whenever any of it changes.
class DriveSettingsController : public QObject {
    Q_OBJECT
public:
    struct Services {
        GoogleAuthService &auth;
        GoogleDriveService &drive;
        ArchiveManager &archives;
    };

    explicit DriveSettingsController(Services services, QObject *parent = nullptr);

    bool isSignedIn() const;
    QString userEmail() const; // empty when the account has none
    // The last sign-in's failure, shown only while signed out.
    std::optional<QString> signInError() const;
    QList<Archive> ownedArchives() const;
    QList<Archive> joinedArchives() const;

    // Starts the full sign-in (with Drive) and returns at once; the result
    // arrives through the account's published state.
    void signIn();
    // Ends the account's sign-in, then forgets the Drive token and address.
    // Local archives and settings stay.
    QCoro::Task<> signOut();

Q_SIGNALS:
    void changed();

private:
    Services m_services;
};
