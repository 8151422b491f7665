#pragma once

#include "model/archive_event.h"

#include <QString>

#include <functional>
#include <optional>

class AccountSession;
class ArchiveManager;
class Clock;
class InviteRecordStore;
class NotificationLedger;
class SafetyCalls;
class UIApplication;
class UploadManager;
class QWidget;

// What the tag-response screen takes from its host.
struct TagResponseServices {
    ArchiveManager &archives;    // the archives the user holds; joining adds here
    InviteRecordStore &invites;  // the records of linked archives not joined yet
    UploadManager &uploads;      // sends the matches through the gates every upload passes
    SafetyCalls &safety;         // the contribute check before an archive is joined or sent to
    NotificationLedger &ledger;  // the notice is deferred or marked answered
    AccountSession &session;     // the upload acts for the session it started in
    UIApplication &application;  // the screen's own keep-awake hold
    Clock &clock;
    // Opens the host's create-archive sheet over `over`'s window and the store
    // of saved events the whole program shares, prefilled with the tagged
    // event (when the notice names one) and a name.
    std::function<void(QWidget *over, std::optional<ArchiveEvent> event, QString name)> createArchive;
};
