#include "google/google_drive_service.h"

#include "google/drive_error.h"
#include "google/google_auth_service.h"
#include "google/upload_names.h"
#include "model/concert_show.h"
#include "platform/app_config.h"

GoogleDriveService::GoogleDriveService(HttpClient &http, FunctionClient &functions, UIApplication &application,
                                       const AppConfig &config, QObject *parent)
    : QObject(parent)
    , m_rest(http, config.googleApisUrl, [this] { return ensureAccessToken(); })
    , m_transfer(http, config.uploadSessionOrigin)
    , m_uploads(m_rest, m_transfer)
    , m_pass(functions, m_transfer)
    , m_links(application, config.driveWebUrl, config.driveAppUrl)
{
}

void GoogleDriveService::setAuthService(GoogleAuthService *auth)
{
    m_auth = auth;
}

std::optional<QString> GoogleDriveService::accessToken() const
{
    QMutexLocker lock(&m_tokenLock);
    return m_accessToken;
}

void GoogleDriveService::setAccessToken(const std::optional<QString> &token)
{
    QMutexLocker lock(&m_tokenLock);
    m_accessToken = token;
}

void GoogleDriveService::markSignedIn(const QString &accessToken, const std::optional<QString> &email)
{
    setAccessToken(accessToken);
    setUserEmail(email);
    setIsSignedIn(true);
}

void GoogleDriveService::markSignedOut()
{
    setAccessToken(std::nullopt);
    setUserEmail(std::nullopt);
    setIsSignedIn(false);
}

void GoogleDriveService::setIsSignedIn(bool value)
{
    if (m_isSignedIn == value)
        return;
    m_isSignedIn = value;
    emit isSignedInChanged();
}

void GoogleDriveService::setUserEmail(const std::optional<QString> &value)
{
    if (m_userEmail == value)
        return;
    m_userEmail = value;
    emit userEmailChanged();
}

QCoro::Task<QString> GoogleDriveService::ensureAccessToken()
{
    QPointer<GoogleAuthService> auth = m_auth;
    if (!auth)
        throw DriveError(DriveError::Code::notAuthenticated);
    // Two awaits in one conditional expression trip GCC 12; each gets its own statement.
    std::optional<QString> token;
    if (auth->identityMode())
        token = co_await auth->driveAccessToken();
    else
        token = co_await auth->validAccessToken();
    if (!token || token->isEmpty())
        throw DriveError(DriveError::Code::notAuthenticated);
    setAccessToken(token);
    co_return *token;
}

QCoro::Task<> GoogleDriveService::countLevel(QString folderId, int levelsBelow, MediaCount &count)
{
    const DriveFolderListing listing = co_await m_rest.listFolder(folderId);
    for (const DriveFileInfo &file : listing.files) {
        const QString type = file.mimeType.value_or(QString());
        if (type.startsWith(u"video"))
            ++count.videos;
        else if (type.startsWith(u"image"))
            ++count.photos;
    }
    if (levelsBelow == 0)
        co_return;
    for (const QString &child : listing.folderIds) {
        // A sub-folder that can't be listed is skipped with what lies below it.
        try {
            co_await countLevel(child, levelsBelow - 1, count);
        } catch (const std::exception &) {
        }
    }
}

QCoro::Task<std::optional<MediaCount>> GoogleDriveService::countMedia(QString folderId)
{
    // A count never starts a sign-in: without a cached token it takes the
    // account's, and only when that carries Drive access.
    const bool tokenAtHand = m_auth && m_auth->isSignedIn() && !m_auth->identityMode();
    if (!accessToken() && !tokenAtHand)
        co_return std::nullopt;
    MediaCount count;
    try {
        co_await countLevel(folderId, 2, count);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    co_return count;
}

QCoro::Task<QString> GoogleDriveService::ensureEventFolder(ConcertShow event, std::optional<QString> parentId)
{
    const QString name = UploadNames::eventFolderName(event);
    if (!parentId) {
        const QString rootName = UploadNames::kRootFolderName;
        const std::optional<QString> noParent;
        parentId = co_await m_rest.findFolder(rootName, noParent);
        if (!parentId)
            parentId = co_await m_rest.createFolder(rootName, noParent);
    }
    const std::optional<QString> found = co_await m_rest.findFolder(name, parentId);
    if (found)
        co_return *found;
    co_return co_await m_rest.createFolder(name, parentId);
}
