#include "model/archive_sharing.h"

#include "platform/app_config.h"
#include "platform/ui_application.h"

QString inviteShareText(const QString &archiveName, const QString &inviteCode)
{
    const AppConfig &config = AppConfig::shared();
    return inviteShareText(archiveName, inviteCode, config.downloadPageUrl());
}

QString inviteShareText(const QString &archiveName, const QString &inviteCode, const QUrl &downloadPage)
{
    return QStringLiteral("Join my Loomvale archive \"") + archiveName + QStringLiteral("\"!")
        + QStringLiteral("\n\nYour invite code: ") + inviteCode
        + QStringLiteral("\nHave the app? Open this link to join: loomvale://join/") + inviteCode
        + QStringLiteral("\n\nDon't have the app yet?")
        + QStringLiteral("\n1. Download Loomvale: ") + downloadPage.toString()
        + QStringLiteral("\n2. Come back and open the join link above");
}

void openGooglePhotos()
{
    openGooglePhotos(UIApplication::shared(), AppConfig::shared().photosAlbumsUrl);
}

void openGooglePhotos(UIApplication &application, const QUrl &albumsUrl)
{
    application.open(albumsUrl);
}
