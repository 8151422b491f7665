#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>

// The settings of the build (see cmake/BuildSettings.cmake). Each field can be
// overridden by the environment variable named after its cache variable, e.g.
// LOOMVALE_DATABASE_URL, so tests and local runs reach the stand-in cloud.
struct AppConfig {
    QString version;
    QString buildNumber; // shown after the version (versionLine())
    QUrl databaseUrl;
    QUrl functionsUrl;
    QUrl googleAccountsUrl;
    QUrl googleOAuth2Url;
    QUrl googleApisUrl;
    // Where resumable upload sessions live: upload bytes go only to session
    // addresses on this scheme, host and port.
    QUrl uploadSessionOrigin;
    QUrl driveWebUrl;    // the Drive web application
    QUrl driveAppUrl;    // the Drive desktop application's link scheme and host
    QUrl nominatimUrl;
    QString mapTilesUrl;
    QString oauthClientId;
    QString oauthRedirectScheme;
    QString termsVersion;
    QUrl termsUrl;
    QUrl privacyUrl;
    QSet<QString> adminEmails; // lower case
    QUrl siteUrl;
    QUrl webAppUrl;
    QUrl helpUrl;
    QString contactEmail;
    QUrl betaInviteUrl;
    QUrl storeUrl;
    QUrl photosAlbumsUrl;

    // Compiled-in values with the environment's overrides applied.
    static AppConfig fromEnvironment();

    // The shared instance the application runs with, made on first use.
    static const AppConfig &shared();

    // The web site's page where people get Loomvale for their phone or
    // computer; invitations send newcomers there.
    QUrl downloadPageUrl() const;

    // "Version 2.3 (41)"; an empty version reads 1.0 and an empty build 1.
    QString versionLine() const;

    // How the program names itself to outside services that ask for it (the
    // geocoder, the map tile server): "Loomvale/<version> (<contact address>)".
    QByteArray userAgent() const;

    bool hasBackend() const { return databaseUrl.isValid() && !databaseUrl.isEmpty(); }
};
