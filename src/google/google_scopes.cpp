#include "google/google_scopes.h"

namespace {
const QString emailScopePath = QStringLiteral("/auth/userinfo.email");
const QString driveScopePath = QStringLiteral("/auth/drive.file");

QString scopeIdentifier(const QUrl &googleApisUrl, const QString &path)
{
    QString base = googleApisUrl.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + path;
}
} // namespace

QString fullSignInScopes(const QUrl &googleApisUrl)
{
    return scopeIdentifier(googleApisUrl, driveScopePath) + u' ' + scopeIdentifier(googleApisUrl, emailScopePath);
}

QString identitySignInScopes(const QUrl &googleApisUrl)
{
    return QStringLiteral("openid ") + scopeIdentifier(googleApisUrl, emailScopePath);
}

QString driveConnectScopes(const QUrl &googleApisUrl)
{
    return identitySignInScopes(googleApisUrl) + u' ' + scopeIdentifier(googleApisUrl, driveScopePath);
}

QString photosConnectScopes(const QUrl &googleApisUrl)
{
    return identitySignInScopes(googleApisUrl) + u' '
        + scopeIdentifier(googleApisUrl, QStringLiteral("/auth/photoslibrary.appendonly")) + u' '
        + scopeIdentifier(googleApisUrl, QStringLiteral("/auth/photoslibrary.edit.appcreateddata"));
}
