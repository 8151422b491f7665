#pragma once

#include "send/upload_failure.h"
#include "send/upload_manager.h"
#include "send/upload_plan.h"

#include <QPointer>

#include <QCoroTask>

#include <optional>

// One accepted upload, from the access token to the last call: refreshes the
// archive destinations, checks bans and seats, sends each event group to its
// destinations one call at a time, records each item in the upload history as
// soon as its destination holds it, and ends complete, failed or stopped.
// Holds the manager weakly and writes into it only while the manager still
// shows this run and the account it started for is still signed in.
class UploadRun {
public:
    struct Inputs {
        quint64 runId = 0;
        quint64 session = 0; // the sign-in session the run acts for
        QString email;
        QString uid;
        UploadQuality quality = UploadQuality::high;
        QList<UploadManager::Destination> destinations;
        std::optional<UploadManager::ArchiveKeyForEvent> archiveKeyForEvent;
        QList<EventGroup> groups;
        std::stop_token stop; // the manager's stop: ends the call under way, starts no more
    };

    UploadRun(UploadManager &manager, UploadManager::Dependencies deps, Inputs inputs);

    // Runs to its end; started by the manager, never awaited by it.
    static QCoro::Task<> perform(QPointer<UploadManager> manager, UploadManager::Dependencies deps, Inputs inputs);

private:
    struct Refresh {
        QList<UploadManager::Destination> destinations;
        std::optional<QString> failure;
    };
    enum class Ending { noToken, refreshFailed, refused, callFailed, stopped };

    QCoro::Task<> run();
    QCoro::Task<Refresh> refreshDestinations(QList<UploadManager::Destination> destinations);
    QCoro::Task<std::optional<QString>> checkSeat(UploadManager::Destination destination);
    QCoro::Task<bool> send(const UploadPlan &plan);
    void complete();
    void fail(Ending ending, const UploadFailure &failure, const QString &shownText);
    // Ends the run stopped when the manager asked; true when it did.
    bool endIfStopped();
    // False once the manager is gone or has moved on; after a change of
    // account it also ends the run failed, without a word to either account.
    bool stillOurs();

    QPointer<UploadManager> m_manager;
    UploadManager::Dependencies m_deps;
    Inputs m_in;
    bool m_ended = false;
    // Each event group's items that reached its first destination, counted once.
    QList<MatchedPhoto> m_sent;
    QStringList m_unreadable; // files passed over, by name
};
