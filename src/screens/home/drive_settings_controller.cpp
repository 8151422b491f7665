/*
 * Gathers the account, Drive and archive services behind one object for the sheet. Five service
 * signals are merged into a single changed without details, and each getter reads the service
 * afresh, so a listener re-reads whatever it shows.
 */
#include "screens/home/drive_settings_controller.h"

#include "google/google_auth_service.h"
#include "google/google_drive_service.h"
#include "model/archive_manager.h"

DriveSettingsController::DriveSettingsController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    // The services are held by reference and have to outlive this controller.
    GoogleAuthService *auth = &m_services.auth;
    connect(auth, &GoogleAuthService::isSignedInChanged, this, &DriveSettingsController::changed);
    connect(auth, &GoogleAuthService::userEmailChanged, this, &DriveSettingsController::changed);
    connect(auth, &GoogleAuthService::errorChanged, this, &DriveSettingsController::changed);
    ArchiveManager *archives = &m_services.archives;
    connect(archives, &ArchiveManager::myArchivesChanged, this, &DriveSettingsController::changed);
    connect(archives, &ArchiveManager::joinedArchivesChanged, this, &DriveSettingsController::changed);
}

bool DriveSettingsController::isSignedIn() const
{
    return m_services.auth.isSignedIn();
}

QString DriveSettingsController::userEmail() const
{
    return m_services.auth.userEmail().value_or(QString());
}

std::optional<QString> DriveSettingsController::signInError() const
{
    // A failure left from an earlier attempt is withheld once an account is signed in.
    if (isSignedIn())
        return std::nullopt;
    return m_services.auth.error();
}

QList<Archive> DriveSettingsController::ownedArchives() const
{
    return m_services.archives.myArchives();
}

QList<Archive> DriveSettingsController::joinedArchives() const
{
    return m_services.archives.joinedArchives();
}

void DriveSettingsController::signIn()
{
    m_services.auth.signIn(false);
}

QCoro::Task<> DriveSettingsController::signOut()
{
    // The controller may go with its sheet while the sign-out runs.
    GoogleDriveService &drive = m_services.drive;
    co_await m_services.auth.signOut();
    // Runs only after the account's sign-out has ended, and through the local reference: reading
    // m_services here would touch a controller that may be gone.
    drive.markSignedOut();
}
