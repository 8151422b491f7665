#pragma once

#include <QUrl>
#include <QUuid>

#include <functional>

struct AppConfig;
struct Archive;
class ArchiveManager;
class Clock;
class ContributorSeats;
class FirebaseInviteService;
class FriendsService;
class GoogleDriveService;
class SafetyCalls;
class SeatRequests;
class Telemetry;
class UIApplication;
class UserAccountService;
class QWidget;
class UsernameService;

// What the archive detail screen takes from its host.
struct ArchiveDetailServices {
    ArchiveManager &archives;     // the screen shows the manager's copy and removes it on leaving
    FirebaseInviteService &invites; // the gallery flag and the retirement of a deleted archive
    UserAccountService &account;  // the cloud record loses a deleted or left archive
    GoogleDriveService &drive;    // opens the archive's Drive folder
    SafetyCalls &safety;          // reports go through the safety calls
    UIApplication &application;   // opens Google Photos
    QUrl photosAlbumsUrl;
    const Clock &clock;           // the time of a retirement or a seat request
    ContributorSeats &seats;      // an owner's seat count and cap
    SeatRequests &seatRequests;   // the owner's request for more seats
    Telemetry &telemetry;         // records each seat request
    FriendsService &friends;      // whom "Tag" offers
    const UsernameService &usernames; // the friend picker's invitation
    const AppConfig &config;          // the friend picker's invitation links
    // Opens the event editor over the page for an owned archive; without it
    // the page offers no "Add Event".
    std::function<void(QWidget *parent, const QUuid &archiveId)> addEvent = {};
    // Opens the tour import over the page, going into this archive; without
    // it the page offers no "Import Tour History".
    std::function<void(QWidget *parent, const Archive &archive)> importTourHistory = {};
};
