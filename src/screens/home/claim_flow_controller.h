#pragma once

#include "model/archive_invite.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class ArchiveManager;
class FirebaseInviteService;
class FunctionClient;
class GoogleAuthService;
class GoogleDriveService;
class Telemetry;
class UserAccountService;

// The flows of the claim sheet, in which an owner takes over an archive the
// service set up for them: it connects their Drive to the backend, finds or
// builds the archive's folders at the top of their own Drive, points the
// invite record at the archive folder (dropping its "provisioned" mark),
// records the archive as theirs, and offers the Google Photos gallery.
class ClaimFlowController : public QObject {
    Q_OBJECT
public:
    struct Services {
        GoogleAuthService &auth;
        GoogleDriveService &drive;
        FirebaseInviteService &invites;
        ArchiveManager &archives;
        UserAccountService &account;
        Telemetry &telemetry;
        FunctionClient &functions;
    };
    enum class Phase { intro, working, done, error };
    // What the sheet shows.
    struct State {
        Phase phase = Phase::intro;
        QString stepText; // the step under way; empty before the first
        QString errorText;
        bool galleryOptIn = false;
        bool galleryBusy = false;
        bool galleryFailed = false; // the last gallery step failed
    };

    ClaimFlowController(Services services, ArchiveInvite invite, QObject *parent = nullptr);

    const ArchiveInvite &invite() const { return m_invite; }
    const State &state() const { return m_state; }
    Phase phase() const { return m_state.phase; }
    QString errorText() const { return m_state.errorText; }
    bool galleryOptIn() const { return m_state.galleryOptIn; }
    bool galleryFailed() const { return m_state.galleryFailed; }

    // The sheet is shown: starts the claim unless one has started already.
    void start();
    // "Try again" after a failure: the whole claim again from the Drive access.
    void retry();
    // The claim itself; the sheet's start and "Try again" run it.
    QCoro::Task<> claim();
    // The check box; fixed while the gallery step runs.
    void toggleGalleryOptIn();
    // "Done": with the box ticked and the gallery idle, the gallery step
    // first; otherwise the sheet closes.
    void finish();
    // The gallery step: the Photos permission, then the backend's gallery
    // switch. Success closes the sheet; a failure is shown and it stays.
    QCoro::Task<> applyGalleryOptIn();
    // The sheet has closed, in whatever way. After a successful claim this
    // reports it as finished (once), so the home screen stops offering it.
    void sheetClosed();

Q_SIGNALS:
    void changed();
    void closeRequested();
    void claimFinished();

private:
    QCoro::Task<QString> findOrCreate(QString name, std::optional<QString> parentId);
    QCoro::Task<> makeSubFolders(QString archiveFolderId);
    QCoro::Task<bool> enableGallery(QString token);
    void fail(const QString &text);
    void setStep(const QString &text);

    Services m_services;
    ArchiveInvite m_invite;
    State m_state;
    bool m_finishReported = false;
};
