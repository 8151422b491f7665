#pragma once

#include "google/drive_links.h"
#include "google/drive_rest_client.h"
#include "google/drive_uploads.h"
#include "google/session_transfer.h"
#include "google/upload_pass.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

struct AppConfig;
class FunctionClient;
class GoogleAuthService;
class HttpClient;
class UIApplication;

// Photos and videos counted in a folder tree.
struct MediaCount {
    int photos = 0;
    int videos = 0;
    friend bool operator==(const MediaCount &, const MediaCount &) = default;
};

// The program's one client of Google Drive, as the screens and the upload
// pipeline see it: the published Drive sign-in state, the bearer token taken
// from the account service before every operation, and the operations of its
// parts: the files interface (`DriveRestClient`), direct uploads
// (`DriveUploads`), the upload pass (`UploadPass`) and the byte transfer to
// upload sessions (`SessionTransfer`).
class GoogleDriveService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    Q_PROPERTY(std::optional<QString> userEmail READ userEmail NOTIFY userEmailChanged)
public:
    GoogleDriveService(HttpClient &http, FunctionClient &functions, UIApplication &application, const AppConfig &config,
                       QObject *parent = nullptr);

    // The account that hands out tokens; held weakly, never owned.
    void setAuthService(GoogleAuthService *auth);

    bool isSignedIn() const { return m_isSignedIn; }
    std::optional<QString> userEmail() const { return m_userEmail; }
    std::optional<QString> accessToken() const;

    void markSignedIn(const QString &accessToken, const std::optional<QString> &email);
    void markSignedOut();

    // A Drive token from the account service (a full sign-in first for an
    // identity-only session), cached; `DriveError::notAuthenticated` when none.
    QCoro::Task<QString> ensureAccessToken();

    QCoro::Task<std::optional<QString>> findFolder(QString name, std::optional<QString> parentId)
    {
        return m_rest.findFolder(std::move(name), std::move(parentId));
    }
    QCoro::Task<QString> createFolder(QString name, std::optional<QString> parentId)
    {
        return m_rest.createFolder(std::move(name), std::move(parentId));
    }
    QCoro::Task<DriveFolderListing> listFolder(QString folderId) { return m_rest.listFolder(std::move(folderId)); }
    QCoro::Task<QString> copyFile(QString sourceId, QString folderId, QString name, QString description,
                                  std::stop_token stop = {})
    {
        return m_rest.copyFile(std::move(sourceId), std::move(folderId), std::move(name), std::move(description),
                               std::move(stop));
    }
    // Photos and videos in the folder, its children and its grandchildren;
    // nothing without a token or when the folder itself can't be listed, so an unknown count never reads as an empty folder. A
    // sub-folder that can't be listed is skipped. Without a cached token it
    // uses the account's when that has Drive access; it never signs in.
    QCoro::Task<std::optional<MediaCount>> countMedia(QString folderId);
    // The event's folder under the parent, or under "Loomvale" at the top of
    // the user's Drive without one; found, or made when missing.
    QCoro::Task<QString> ensureEventFolder(ConcertShow event, std::optional<QString> parentId);

    QCoro::Task<> openDriveFolder(QString folderId) { return m_links.openFolder(std::move(folderId)); }
    void openDriveSearch(const QString &text) { m_links.openSearch(text); }

    DriveUploads &uploads() { return m_uploads; }
    UploadPass &uploadPass() { return m_pass; }
    SessionTransfer &transfer() { return m_transfer; }

Q_SIGNALS:
    void isSignedInChanged();
    void userEmailChanged();

private:
    void setIsSignedIn(bool value);
    void setUserEmail(const std::optional<QString> &value);
    void setAccessToken(const std::optional<QString> &token);
    QCoro::Task<> countLevel(QString folderId, int levelsBelow, MediaCount &count);

    QPointer<GoogleAuthService> m_auth;
    bool m_isSignedIn = false;
    std::optional<QString> m_userEmail;
    mutable QMutex m_tokenLock; // uploads running together store tokens
    std::optional<QString> m_accessToken;
    DriveRestClient m_rest;
    SessionTransfer m_transfer;
    DriveUploads m_uploads;
    UploadPass m_pass;
    DriveLinks m_links;
};
