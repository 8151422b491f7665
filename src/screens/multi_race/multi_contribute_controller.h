#pragma once

#include "model/archive.h"
#include "model/multi_race_plan.h"
#include "model/area_payload.h"
#include "platform/session_actor.h"
#include "platform/ui_application.h"
#include "scanning/photo_scanner.h"
#include "screens/multi_race/multi_contribute_services.h"
#include "screens/multi_race/multi_contribute_text.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <QCoroTask>

#include <optional>

// The several-races contribution screen's state and flows: the events chosen
// across the joined archives, one scan of the picture library for all of
// them, and the results that go, event by event, to each event's archive.
//
// A scan acts for the session it started in: after a sign-out or an account
// switch its areas are not used, and its completion records nothing and
// offers nothing to the phone. The screen keeps the machine awake from the
// scan's request (the area reads come first) until the scan ends or the
// screen closes; the hold is its own, so it never ends another's.
class MultiContributeController : public QObject {
    Q_OBJECT
public:
    using Phase = MultiContributeText::Phase;

    MultiContributeController(MultiContributeServices services, QList<QUuid> archiveIds, int skippedCount,
                              bool autoStartScan, PhotoScanner::Dependencies scanner, QObject *parent = nullptr);
    ~MultiContributeController() override;

    PhotoScanner &scanner() { return m_scanner; }
    const MultiContributeServices &services() const { return m_services; }
    int skippedCount() const { return m_skippedCount; }
    Phase phase() const { return m_phase; }
    const QSet<QUuid> &selectedEventIds() const { return m_selected; }
    bool scheduleChecked() const { return m_scheduleChecked; }
    bool holdsKeepAwake() const { return m_keepAwake != UIBackgroundTaskIdentifier::invalid(); }

    // Read from the archive store at each call: the schedule check changes them.
    QList<Archive> archives() const;
    MultiRacePlan plan() const;

    // On first showing: the default choice, then the schedule check, which
    // may start the scan by itself.
    void start();
    void applyDefaultSelection();
    QCoro::Task<> checkSchedules();

    void toggleEvent(const QUuid &eventId);
    void setEventsSelected(const QList<QUuid> &eventIds, bool selected);
    void selectAllOffered();
    void clearSelection();

    // Scans the chosen events; nothing while none is chosen.
    void startScan();
    void showResults();
    // Back to the choice, which is kept; the results are dropped.
    void resetToPickEvents();

Q_SIGNALS:
    void stateChanged();

private:
    struct ArchivePick {
        Archive archive;
        QList<ArchiveEvent> events;
    };

    QCoro::Task<> runScan(quint64 run, SessionActor actor, QList<ArchivePick> picks);
    // The session changed before the scanner started: back to the choice.
    void abandonScan(quint64 run);
    void onScanState();
    void scanFinished(int matchCount);
    void setPhase(Phase phase);
    void releaseKeepAwake();

    MultiContributeServices m_services;
    QList<QUuid> m_archiveIds;
    int m_skippedCount;
    bool m_autoStartScan;
    PhotoScanner m_scanner;
    bool m_started = false;
    Phase m_phase = Phase::pickEvents;
    QSet<QUuid> m_selected;
    QHash<QUuid, QHash<QString, AreaPayload>> m_fetchedAreas; // by archive id, then stable event key
    bool m_scheduleChecked = false;
    QDateTime m_scanTappedAt;
    QDateTime m_scanStartedAt;
    quint64 m_scanRun = 0;
    std::optional<SessionActor> m_scanActor;
    UIBackgroundTaskIdentifier m_keepAwake;
};
