#pragma once

#include "screens/home/home_sheets.h"

#include <QSet>
#include <QString>

class ArchiveManager;
class BetaGate;
class FriendsService;
class GoogleAuthService;
class GoogleDriveService;
class NotificationLedger;
class PhoneSetup;
class SharedInviteListing;
class Telemetry;
class TermsGate;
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
    UsernameService &usernames;
    FriendsService &friends;
    NotificationLedger &ledger;
    UploadManager &uploads;
    Telemetry &telemetry;
    SharedInviteListing &invites;
    BetaGate &betaGate;
    TermsGate &terms; // links wait while its consent screen is up or its check runs
    UserDefaults &defaults;
    QSet<QString> adminEmails;
    HomeSheetFactories sheets;
    PhoneSetup *phone = nullptr; // the waiting offer to scan for races searched elsewhere; none: no card
};
