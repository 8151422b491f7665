#include "platform/app_config.h"

#include "platform/build_settings.h"

namespace {
QString setting(const char *name, const char *builtIn)
{
    const QByteArray fromEnvironment = qgetenv(name);
    return fromEnvironment.isEmpty() ? QString::fromUtf8(builtIn) : QString::fromUtf8(fromEnvironment);
}

QUrl urlSetting(const char *name, const char *builtIn)
{
    const QString text = setting(name, builtIn);
    return text.isEmpty() ? QUrl() : QUrl(text, QUrl::StrictMode);
}

QSet<QString> emailSet(const QString &commaSeparated)
{
    QSet<QString> emails;
    for (const QString &part : commaSeparated.split(u',', Qt::SkipEmptyParts)) {
        const QString email = part.trimmed().toLower();
        if (!email.isEmpty())
            emails.insert(email);
    }
    return emails;
}
} // namespace

#define LV_SETTING(name) setting(#name, name)
#define LV_URL_SETTING(name) urlSetting(#name, name)

AppConfig AppConfig::fromEnvironment()
{
    AppConfig config;
    config.version = QStringLiteral(LOOMVALE_VERSION);
    config.buildNumber = LV_SETTING(LOOMVALE_BUILD_NUMBER);
    config.databaseUrl = LV_URL_SETTING(LOOMVALE_DATABASE_URL);
    config.functionsUrl = LV_URL_SETTING(LOOMVALE_FUNCTIONS_URL);
    config.googleAccountsUrl = LV_URL_SETTING(LOOMVALE_GOOGLE_ACCOUNTS_URL);
    config.googleOAuth2Url = LV_URL_SETTING(LOOMVALE_GOOGLE_OAUTH2_URL);
    config.googleApisUrl = LV_URL_SETTING(LOOMVALE_GOOGLE_APIS_URL);
    config.uploadSessionOrigin = LV_URL_SETTING(LOOMVALE_UPLOAD_SESSION_ORIGIN);
    config.driveWebUrl = LV_URL_SETTING(LOOMVALE_DRIVE_WEB_URL);
    config.driveAppUrl = LV_URL_SETTING(LOOMVALE_DRIVE_APP_URL);
    config.nominatimUrl = LV_URL_SETTING(LOOMVALE_NOMINATIM_URL);
    config.mapTilesUrl = LV_SETTING(LOOMVALE_MAP_TILES_URL);
    config.oauthClientId = LV_SETTING(LOOMVALE_OAUTH_CLIENT_ID);
    config.oauthRedirectScheme = LV_SETTING(LOOMVALE_OAUTH_REDIRECT_SCHEME);
    config.termsVersion = LV_SETTING(LOOMVALE_TERMS_VERSION);
    config.termsUrl = LV_URL_SETTING(LOOMVALE_TERMS_URL);
    config.privacyUrl = LV_URL_SETTING(LOOMVALE_PRIVACY_URL);
    config.adminEmails = emailSet(LV_SETTING(LOOMVALE_ADMIN_EMAILS));
    config.siteUrl = LV_URL_SETTING(LOOMVALE_SITE_URL);
    config.webAppUrl = LV_URL_SETTING(LOOMVALE_WEB_APP_URL);
    config.helpUrl = LV_URL_SETTING(LOOMVALE_HELP_URL);
    config.contactEmail = LV_SETTING(LOOMVALE_CONTACT_EMAIL);
    config.betaInviteUrl = LV_URL_SETTING(LOOMVALE_BETA_INVITE_URL);
    config.storeUrl = LV_URL_SETTING(LOOMVALE_STORE_URL);
    config.photosAlbumsUrl = LV_URL_SETTING(LOOMVALE_PHOTOS_ALBUMS_URL);
    return config;
}

const AppConfig &AppConfig::shared()
{
    static const AppConfig config = fromEnvironment();
    return config;
}

QUrl AppConfig::downloadPageUrl() const
{
    QUrl url = siteUrl;
    url.setPath(url.path() + QStringLiteral("/download"));
    return url;
}

QString AppConfig::versionLine() const
{
    return QStringLiteral("Version %1 (%2)")
        .arg(version.isEmpty() ? QStringLiteral("1.0") : version,
             buildNumber.isEmpty() ? QStringLiteral("1") : buildNumber);
}

QByteArray AppConfig::userAgent() const
{
    return "Loomvale/" + version.toUtf8() + " (" + contactEmail.toUtf8() + ")";
}
