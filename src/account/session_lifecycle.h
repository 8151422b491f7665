#pragma once

#include "model/event_store.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

class AccountSession;
class ArchiveManager;
class FriendsService;
class NotificationLedger;
class SharedInviteListing;
class UploadHistory;
class UserAccountService;
class UserDefaults;

// The one account lifecycle below the screens. What the computer keeps of
// an account (archives, saved events, upload history, the friends' cache,
// notices) belongs to the user recorded as the last one; a session of anyone
// else starts by forgetting it, so nothing of one user is shown, kept or
// written back under another. The one cloud refresh, at start and at a
// sign-in alike, merges the user's record into the stores and writes them
// back. Owns the saved events every screen shares. Lives on the GUI thread.
class SessionLifecycle : public QObject {
    Q_OBJECT
public:
    // The identifier of the user whose data the local stores hold.
    static inline const QString lastUidKey = QStringLiteral("Loomvale_LastUid");

    struct Dependencies {
        const AccountSession &session;
        UserDefaults &defaults;
        ArchiveManager &archives;
        UploadHistory &history;
        UserAccountService &account;
        FriendsService &friends;
        NotificationLedger &ledger;
        SharedInviteListing &invites;
    };

    explicit SessionLifecycle(Dependencies dependencies, QObject *parent = nullptr);

    EventStore &events() { return m_events; }

    // A session began for the signed-in user, restored at start or signed in
    // during the run. Unless the stores are known to be this user's, what they
    // hold is forgotten; then the user is recorded as the last one. Runs before
    // anything reads the stores for the new user.
    void beginSession();
    // The user signed out: nothing of theirs stays, and no one is the last user.
    void endSession();
    // Merges the signed-in user's cloud record into the stores (owned and
    // joined archives, saved events, upload history), restores the archives
    // the user owns from the invite listing and writes the stores back, saved
    // events included. Each step waits on the network, so after every wait it
    // goes on only for the session it began in. Emits `refreshEnded`.
    QCoro::Task<> refresh();

Q_SIGNALS:
    // A refresh ended, also when it stopped early.
    void refreshEnded();

private:
    void forgetAccount();
    QCoro::Task<> mergeAndPush();

    Dependencies m_deps;
    EventStore m_events;
};
