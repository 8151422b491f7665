#pragma once

#include <QUrl>
#include <QUuid>

#include <functional>

class ArchiveManager;
class Clock;
class FirebaseInviteService;
class GoogleDriveService;
class SafetyCalls;
class UIApplication;
class UserAccountService;
class QWidget;

// What the archive detail screen takes from its host.
struct ArchiveDetailServices {
    ArchiveManager &archives;     // the screen shows the manager's copy and removes it on leaving
    FirebaseInviteService &invites; // the gallery flag and the retirement of a deleted archive
    UserAccountService &account;  // the cloud record loses a deleted or left archive
    GoogleDriveService &drive;    // opens the archive's Drive folder
    SafetyCalls &safety;          // reports go through the safety calls
    UIApplication &application;   // opens Google Photos
    QUrl photosAlbumsUrl;
    const Clock &clock;           // the time of a retirement
    // Opens the event editor over the page for an owned archive; without it
    // the page offers no "Add Event".
    std::function<void(QWidget *parent, const QUuid &archiveId)> addEvent = {};
};
