#pragma once

#include "account/notification_entry.h"
#include "model/archive_invite.h"
#include "platform/session_actor.h"
#include "platform/ui_application.h"
#include "scanning/photo_scanner.h"
#include "screens/multi_race/tag_response_services.h"
#include "screens/multi_race/tag_response_text.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// The tag-response screen's state and flows: the places a friend's tag can
// send the user's photos to, one scan of the picture library for the tagged
// event, and the upload of the matches.
//
// A linked archive the user has not joined is shown under the name its
// invite record gives, and joined only from that record; when the record
// can't be read, or an archive's contribute check refuses the user, nothing
// is sent anywhere. The upload goes through the upload manager, so it passes
// the same checks, uses the session's own token and counts what arrived. It
// acts for the session it started in and keeps the machine awake until it
// ends; the notice is marked answered only when every destination took the
// photos.
class TagResponseController : public QObject {
    Q_OBJECT
public:
    using Phase = TagResponseText::Phase;
    using Destination = TagResponseText::Destination;

    TagResponseController(TagResponseServices services, NotificationEntry notification,
                          PhotoScanner::Dependencies scanner, QObject *parent = nullptr);
    ~TagResponseController() override;

    const NotificationEntry &notification() const { return m_notification; }
    TagResponseText::Metadata metadata() const { return m_notification.metadata.value_or(TagResponseText::Metadata()); }
    PhotoScanner &scanner() { return m_scanner; }
    Phase phase() const { return m_phase; }
    const QList<Destination> &destinations() const { return m_destinations; }
    const QSet<QString> &chosenIds() const { return m_chosen; }
    // The chosen ids in the order shown, the own Drive last.
    QStringList chosenInOrder() const { return TagResponseText::orderedChoice(m_destinations, m_chosen); }
    QList<Destination> chosenDestinations() const;
    bool canScan() const { return !m_chosen.isEmpty(); }
    // Shown beside the upload: why it did not start, or why it ended short.
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    // What the uploads confirmed, once the run ended.
    int uploadedCount() const { return m_uploadedCount; }
    bool holdsKeepAwake() const { return m_keepAwake != UIBackgroundTaskIdentifier::invalid(); }

    // On showing: the rows, then the records of the archives not joined yet.
    QCoro::Task<> loadDestinations();
    void toggleDestination(const QString &id);
    // Scans for the tagged event; nothing without a choice or a readable event.
    void beginScan();
    // Back to the choice after a scan found nothing or failed; the choice is kept.
    void tryAgain();
    // The host's create-archive sheet over `over`, prefilled; nothing here
    // changes when it closes.
    void createOwnArchive(QWidget *over);
    // Puts the notice off (when signed in) and asks to close.
    void skipForNow();
    // Joins what must be joined, then hands the matches to the upload manager.
    QCoro::Task<> uploadToAll();

Q_SIGNALS:
    void stateChanged();
    void closeRequested();

private:
    // The record of a linked archive not joined yet, read once per screen.
    QCoro::Task<std::optional<ArchiveInvite>> recordOf(QString code);
    void onScanState();
    void onUploadPhase();
    void endUpload(std::optional<QString> error);
    void setPhase(Phase phase);
    void releaseKeepAwake();

    TagResponseServices m_services;
    NotificationEntry m_notification;
    PhotoScanner m_scanner;
    Phase m_phase = Phase::pickDestinations;
    QList<Destination> m_destinations;
    QSet<QString> m_chosen;
    QHash<QString, ArchiveInvite> m_records; // by code
    std::optional<QString> m_errorMessage;
    int m_uploadedCount = 0;
    int m_sentCount = 0; // the matches handed to the upload
    QStringList m_skippedDestinations; // why each chosen archive was left out of this run
    bool m_followingUpload = false;
    std::optional<SessionActor> m_uploadActor;
    UIBackgroundTaskIdentifier m_keepAwake;
};
