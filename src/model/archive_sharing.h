#pragma once

#include <QString>
#include <QUrl>

class UIApplication;

// The message a user shares to invite someone into an archive. Newcomers are
// sent to the web site's download page (a setting of the build), whatever
// they will use Loomvale on.
QString inviteShareText(const QString &archiveName, const QString &inviteCode);
QString inviteShareText(const QString &archiveName, const QString &inviteCode, const QUrl &downloadPage);

// Opens the albums page of Google Photos in the browser (there is no Google
// Photos application on this platform), through UIApplication like every other
// outside address, so a build setting with another scheme is refused. Failures
// are not reported.
void openGooglePhotos();
void openGooglePhotos(UIApplication &application, const QUrl &albumsUrl);
