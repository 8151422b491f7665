#pragma once

#include "screens/archive/archive_detail_services.h"
#include "screens/home/home_sheets.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

class ArchiveManager;
class BetaGate;
class FirebaseInviteService;
class FriendsService;
class GoogleAuthService;
class GoogleDriveService;
class NotificationLedger;
class PhoneSetup;
class SessionLifecycle;
class SharedInviteListing;
class Telemetry;
class UploadHistory;
class UploadManager;
class UserAccountService;
class UserDefaults;
class UsernameService;

// What the home screen takes from the composition root.
struct HomeServices {
    GoogleAuthService &auth;
    GoogleDriveService &drive;
    ArchiveManager &archives;
    UploadHistory &history;
    UserAccountService &account;
    SessionLifecycle &lifecycle; // the saved events, and forgetting the account at sign-out
    UsernameService &usernames;
    FriendsService &friends;
    NotificationLedger &ledger;
    UploadManager &uploads;
    Telemetry &telemetry;
    SharedInviteListing &invites;
    FirebaseInviteService &inviteRecords; // the landing's private-uploads checks
    BetaGate &betaGate;
    UserDefaults &defaults;
    QSet<QString> adminEmails;
    QUrl betaPage; // the build's setting the update banner opens
    HomeSheetOffers sheets;
    // The archive detail page, shown in the pane itself; without it no
    // archive's detail is offered.
    std::optional<ArchiveDetailServices> detail = std::nullopt;
    PhoneSetup *phone = nullptr; // the waiting offer to scan for races searched elsewhere; none: no card
};
