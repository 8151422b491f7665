#pragma once

#include "google/upload_records.h"
#include "model/matched_photo.h"
#include "platform/ui_application.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

class AccountSession;
class ContributorSeats;
class FirebaseInviteService;
class GoogleDriveService;
class Telemetry;
class UploadBatch;
class UploadHistory;
class UserAccountService;

// The one owner of the upload that is running or has just ended. The root
// makes it once; the upload screen starts uploads through it and the status
// sheet shows and resets it. Lives on the GUI thread; every published field
// changes there.
class UploadManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(int uploadedCount READ uploadedCount NOTIFY uploadedCountChanged)
    Q_PROPERTY(int uploadedPhotos READ uploadedPhotos NOTIFY uploadedPhotosChanged)
    Q_PROPERTY(int uploadedVideos READ uploadedVideos NOTIFY uploadedVideosChanged)
    Q_PROPERTY(int skippedCount READ skippedCount NOTIFY skippedCountChanged)
    Q_PROPERTY(int identicalCount READ identicalCount NOTIFY identicalCountChanged)
    Q_PROPERTY(QList<Destination> destinations READ destinations NOTIFY destinationsChanged)
    Q_PROPERTY(QList<ThankYouNote> thankYouNotes READ thankYouNotes NOTIFY thankYouNotesChanged)
    Q_PROPERTY(bool isMultiRace READ isMultiRace NOTIFY isMultiRaceChanged)
    Q_PROPERTY(QStringList unreadableFiles READ unreadableFiles NOTIFY unreadableFilesChanged)

public:
    // Where the current or last upload stands; `failed` carries the text shown.
    struct Phase {
        enum class Kind { idle, uploading, complete, failed };
        Kind kind = Kind::idle;
        QString failureText;
        friend bool operator==(const Phase &, const Phase &) = default;
    };

    // One place the items go: the user's own Drive ("personal", no folder) or an archive.
    struct Destination {
        QString key;                           // "personal" or the archive's UUID text
        std::optional<QString> archiveFolderId;
        QString label;                         // "My Drive" or the archive's name
        bool isOwner = false;
        std::optional<QString> ownerEmail;
        std::optional<QString> inviteCode;
        bool privateUploads = false;           // uploads only through upload passes
        std::optional<QString> category;       // "music", "wedding", "sports", "generic"
        friend bool operator==(const Destination &, const Destination &) = default;

        static Destination personal();
    };

    struct ThankYouNote {
        QUuid id;
        QString archiveLabel;
        std::optional<QString> category; // the archive's, which says who wrote the note
        QString message;
        friend bool operator==(const ThankYouNote &, const ThankYouNote &) = default;
    };

    // Event identifier → the archive key (destination key) it goes to, for
    // an upload that sends each event to its own archive.
    using ArchiveKeyForEvent = QHash<QUuid, QString>;

    // The services a run waits on; the root passes its own.
    struct Dependencies {
        AccountSession &session;        // the token, the user id and the session number
        GoogleDriveService &drive;      // told of the token the run got
        UploadBatch &batch;             // sends one event's items to one destination
        FirebaseInviteService &invites; // destinations' current folders, owners' notes
        ContributorSeats &seats;        // bans and seats before sending into an archive
        UploadHistory &history;
        UserAccountService &account;
        Telemetry &telemetry;
        UIApplication &application;     // the keep-awake hold
    };

    explicit UploadManager(Dependencies dependencies, QObject *parent = nullptr);
    ~UploadManager() override;

    // Starts a run with the chosen items for the destinations, unless one is
    // running or either list is empty. `email` is the signed-in address; a
    // map sends each event only to its archive (multi-race).
    void startUpload(QList<MatchedPhoto> items, QList<Destination> destinations, int skippedCount, QString email,
                     UploadQuality quality, std::optional<ArchiveKeyForEvent> archiveKeyForEvent = std::nullopt);
    // Back to idle after a finished or failed run; nothing while uploading.
    void reset();
    // Stops the running upload, as quitting does: the items under way end
    // (each asks its upload session whether the file is complete), no more
    // start, what arrived is confirmed to the owners and recorded, and the
    // run ends failed with a text saying so. Nothing when no upload runs.
    void stopUpload();
    bool isUploading() const { return m_phase.kind == Phase::Kind::uploading; }

    Phase phase() const { return m_phase; }
    double progress() const { return m_progress; }
    QString status() const { return m_status; }
    int uploadedCount() const { return m_uploadedCount; }
    int uploadedPhotos() const { return m_uploadedPhotos; }
    int uploadedVideos() const { return m_uploadedVideos; }
    int skippedCount() const { return m_skippedCount; }
    // The chosen files of the run left out because an earlier one has the same bytes.
    int identicalCount() const { return m_identicalCount; }
    QList<Destination> destinations() const { return m_destinations; }
    QList<ThankYouNote> thankYouNotes() const { return m_thankYouNotes; }
    bool isMultiRace() const { return m_isMultiRace; }
    // The files of the finished run passed over because they can't be read, by name.
    QStringList unreadableFiles() const { return m_unreadableFiles; }

    // The name (or, multi-race, names) of the archives the user doesn't own,
    // to thank for; none without such a destination.
    std::optional<QString> contributedArchiveName() const;
    // The same of the archives the user owns, which thank nobody.
    std::optional<QString> ownArchiveName() const;
    QStringList destinationLabels() const;

    // "A", "A and B", "A, B, and C".
    static QString naturalList(const QStringList &names);

signals:
    void phaseChanged();
    void progressChanged();
    void statusChanged();
    void uploadedCountChanged();
    void uploadedPhotosChanged();
    void uploadedVideosChanged();
    void skippedCountChanged();
    void identicalCountChanged();
    void destinationsChanged();
    void thankYouNotesChanged();
    void isMultiRaceChanged();
    void unreadableFilesChanged();

private:
    friend class UploadRun;

    // The archive destinations' names, owned or not, as the titles list them.
    std::optional<QString> archiveNames(bool owned) const;

    void setPhase(const Phase &phase);
    void setProgress(double progress);
    void setStatus(const QString &status);
    void setUploadedCount(int count);
    void setUploadedPhotos(int count);
    void setUploadedVideos(int count);
    void setSkippedCount(int count);
    void setIdenticalCount(int count);
    void setDestinations(const QList<Destination> &destinations);
    void setThankYouNotes(const QList<ThankYouNote> &notes);
    void setIsMultiRace(bool multiRace);
    void setUnreadableFiles(const QStringList &names);

    // Whether `runId` names the run this manager shows now.
    bool isCurrentRun(quint64 runId) const { return runId == m_runId; }
    // A progress callback for one upload call, safe to call from any thread:
    // the fields are written on the GUI thread, and only while that run is
    // still the one shown and still uploading.
    std::function<void(const QString &, double)> progressReporter(quint64 runId, double base, int total,
                                                                  QString prefix);
    void startThankYouNotes(quint64 runId, QList<Destination> destinations);
    QCoro::Task<> loadThankYouNotes(quint64 runId, QList<Destination> destinations);
    void holdKeepAwake();
    void endBackgroundActivity();

    Dependencies m_deps;
    // Counts every start and reset, so late writes of an earlier run are dropped.
    quint64 m_runId = 0;
    std::stop_source m_stop; // the running upload's
    UIBackgroundTaskIdentifier m_keepAwake;

    Phase m_phase;
    double m_progress = 0;
    QString m_status;
    int m_uploadedCount = 0;
    int m_uploadedPhotos = 0;
    int m_uploadedVideos = 0;
    int m_skippedCount = 0;
    int m_identicalCount = 0;
    QList<Destination> m_destinations;
    QList<ThankYouNote> m_thankYouNotes;
    bool m_isMultiRace = false;
    QStringList m_unreadableFiles;
};
