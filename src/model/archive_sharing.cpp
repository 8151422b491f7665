#include "model/archive_sharing.h"

#include "platform/app_config.h"
#include "platform/ui_application.h"

QString inviteShareText(const QString &archiveName, const QString &inviteCode)
{
    const AppConfig &config = AppConfig::shared();
    return inviteShareText(archiveName, inviteCode, config.storeUrl, config.betaInviteUrl);
}

QString inviteShareText(const QString &archiveName, const QString &inviteCode, const QUrl &testFlightUrl,
                        const QUrl &betaInviteUrl)
{
    return QStringLiteral("Join my Loomvale archive \"") + archiveName + QStringLiteral("\"!")
        + QStringLiteral("\n\nYour invite code: ") + inviteCode
        + QStringLiteral("\nHave the app? Tap to join: loomvale://join/") + inviteCode
        + QStringLiteral("\n\nDon't have the app yet?")
        + QStringLiteral("\n1. Install TestFlight: ") + testFlightUrl.toString()
        + QStringLiteral("\n2. Install Loomvale Beta: ") + betaInviteUrl.toString()
        + QStringLiteral("\n3. Come back and tap the join link above");
}

void openGooglePhotos()
{
    UIApplication::shared().open(AppConfig::shared().photosAlbumsUrl);
}
