#pragma once

#include "model/archive.h"
#include "model/archive_event.h"
#include "model/tagged_friend.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ArchiveManager;
class BetaGate;
class Clock;
class EventStore;
class FirebaseInviteService;
class FriendsService;
class FunctionClient;
class GoogleAuthService;
class GoogleDriveService;
class HttpClient;
class NotificationLedger;
class Telemetry;
class UserAccountService;

// What the create-archive sheet takes from its host.
struct CreateArchiveServices {
    GoogleAuthService &auth;
    GoogleDriveService &drive;
    FirebaseInviteService &invites;
    ArchiveManager &archives;
    EventStore &events; // the process's one store of saved events
    UserAccountService &account;
    FriendsService &friends;
    NotificationLedger &ledger;
    Telemetry &telemetry;
    BetaGate &gate; // the allow-list of archive creators
    FunctionClient &functions;
    HttpClient &http; // the owner-status check, a GET with the token as a bearer credential
    const Clock &clock;
};

// What the opener hands the sheet.
struct CreateArchiveInputs {
    std::optional<ArchiveEvent> prefillEvent;       // the archive gets exactly this event
    std::optional<QList<TaggedFriend>> prefillFriends; // tagged each time the sheet appears
    std::optional<QString> prefillName;             // fills an empty name
    std::function<void(const Archive &, const QString &)> onCreated;
};

