/*
 * Drives the contribution screen through three phases: choosing events, scanning and results.
 * startScan takes down the session, the chosen events and the keep-awake hold, then runScan reads
 * the event areas and starts the scanner, whose state signal leads to the results and the record
 * of the scan. Since the area reads suspend, a run number tells an outdated run from the newest
 * one, and the session is compared again after each read. The choice of events is one set of ids,
 * and the archives are looked up afresh when needed. The phase changes only through setPhase,
 * which announces it.
 */
#include "screens/multi_race/multi_contribute_controller.h"

#include "account/phone_setup.h"
#include "account/telemetry.h"
#include "invites/firebase_invite_service.h"
#include "model/archive_manager.h"
#include "model/upload_history.h"
#include "platform/clock.h"
#include "kit/screens_log.h"

#include <QPointer>

MultiContributeController::MultiContributeController(MultiContributeServices services, QList<QUuid> archiveIds,
                                                     int skippedCount, bool autoStartScan,
                                                     PhotoScanner::Dependencies scanner, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_archiveIds(std::move(archiveIds))
    , m_skippedCount(skippedCount)
    , m_autoStartScan(autoStartScan)
    , m_scanner(std::move(scanner))
{
    connect(&m_scanner, &PhotoScanner::scanStateChanged, this, &MultiContributeController::onScanState);
}

MultiContributeController::~MultiContributeController()
{
    // A hold left open would outlive the screen, as only this object knows its identifier.
    releaseKeepAwake();
}

QList<Archive> MultiContributeController::archives() const
{
    return MultiContributeText::archivesFor(m_archiveIds, m_services.archives.allArchives());
}

MultiRacePlan MultiContributeController::plan() const
{
    return MultiContributeText::planFor(archives());
}

void MultiContributeController::start()
{
    // Showing the screen again must not overwrite the user's choice with the default.
    if (m_started)
        return;
    m_started = true;
    // The stored schedules give a choice at once; the check that follows may renew it.
    applyDefaultSelection();
    QCoro::connect(checkSchedules(), this, [] {});
}

void MultiContributeController::applyDefaultSelection()
{
    m_selected = MultiContributeText::defaultSelection(archives());
    Q_EMIT stateChanged();
}

QCoro::Task<> MultiContributeController::checkSchedules()
{
    // The screen may close while the archives refresh; the rest then goes nowhere.
    const QPointer<MultiContributeController> self(this);
    bool changed = false;
    for (const QUuid &id : m_archiveIds) {
        const std::optional<int> updates = co_await m_services.archives.refreshEvents(id);
        // The loop walks a member of this object, so this check has to come before the next step.
        if (!self)
            co_return;
        // An archive that gave no answer counts as unchanged, like one with 0 updates.
        changed = changed || updates.value_or(0) > 0;
    }
    m_scheduleChecked = true;
    if (changed)
        applyDefaultSelection();
    Q_EMIT stateChanged();
    // The user may have started a scan during the refresh, or the default may have chosen nothing;
    // then none starts by itself.
    if (m_autoStartScan && m_phase == Phase::pickEvents && !m_selected.isEmpty())
        startScan();
}

void MultiContributeController::toggleEvent(const QUuid &eventId)
{
    // remove() returns false for an id that wasn't in the set, which is the case to add it.
    if (!m_selected.remove(eventId))
        m_selected.insert(eventId);
    Q_EMIT stateChanged();
}

void MultiContributeController::setEventsSelected(const QList<QUuid> &eventIds, bool selected)
{
    for (const QUuid &id : eventIds) {
        if (selected)
            m_selected.insert(id);
        else
            m_selected.remove(id);
    }
    // One signal for the whole list, so the listeners refresh once.
    Q_EMIT stateChanged();
}

void MultiContributeController::selectAllOffered()
{
    // Starting from an empty set also drops ids that are no longer offered, such as events paused
    // since they were chosen.
    m_selected.clear();
    for (const Archive &archive : archives())
        for (const ArchiveEvent &event : MultiContributeText::offeredEvents(archive))
            m_selected.insert(event.id);
    Q_EMIT stateChanged();
}

void MultiContributeController::clearSelection()
{
    m_selected.clear();
    Q_EMIT stateChanged();
}

void MultiContributeController::startScan()
{
    if (m_selected.isEmpty())
        return;
    const std::optional<SessionActor> actor = SessionActor::current(m_services.session);
    if (!actor)
        return;
    m_scanTappedAt = m_services.clock.now();
    QList<ArchivePick> picks;
    for (const Archive &archive : archives()) {
        // The run gets copies of the archives and of their chosen events, so a later change of the
        // choice doesn't alter the areas it reads.
        ArchivePick pick{archive, {}};
        for (const ArchiveEvent &event : MultiContributeText::offeredEvents(archive))
            if (m_selected.contains(event.id))
                pick.events.append(event);
        if (!pick.events.isEmpty())
            picks.append(std::move(pick));
    }
    m_scanner.shows = MultiContributeText::chosenShows(archives(), m_selected);
    m_scanActor = actor;
    // A scan started while the hold is still there goes on using it. A second hold would overwrite
    // the first identifier, which then could not be ended.
    if (!holdsKeepAwake())
        m_keepAwake = m_services.application.beginBackgroundTask();
    setPhase(Phase::scanning);
    // The raised number makes each earlier run outdated before this one begins.
    QCoro::connect(runScan(++m_scanRun, *actor, std::move(picks)), this, [] {});
}

// The arguments are taken by value because the coroutine outlives the call that started it.
QCoro::Task<> MultiContributeController::runScan(quint64 run, SessionActor actor, QList<ArchivePick> picks)
{
    const QPointer<MultiContributeController> self(this);
    QHash<QUuid, AreaPayload> areas;
    for (const ArchivePick &pick : picks) {
        const QString code = pick.archive.inviteCode.value_or(QString());
        // Areas read by an earlier scan of this screen are used again, and an archive without an
        // invite code has none to read.
        if (!m_fetchedAreas.contains(pick.archive.id) && !code.isEmpty()) {
            QHash<QString, AreaPayload> fetched;
            try {
                fetched = co_await m_services.invites.fetchEventAreas(code);
            } catch (const std::exception &error) {
                // Events without an area are matched by their radius.
                qCInfo(lcScreens) << "an archive's event areas were not read:" << error.what();
            }
            if (!self)
                co_return;
            // Read for one account, kept for no other.
            if (!actor.stillCurrent(m_services.session)) {
                abandonScan(run);
                co_return;
            }
            m_fetchedAreas.insert(pick.archive.id, fetched);
        }
        const QHash<QString, AreaPayload> known = m_fetchedAreas.value(pick.archive.id);
        // The areas come under the stable event key, but the scanner gets them by event id, so
        // they are keyed anew here.
        for (const ArchiveEvent &event : pick.events)
            if (const auto area = known.constFind(MultiContributeText::stableEventKey(event)); area != known.cend())
                areas.insert(event.id, *area);
    }
    // A newer scan (Try Again, a second tap) started its own run meanwhile.
    if (run != m_scanRun)
        co_return;
    if (!actor.stillCurrent(m_services.session)) {
        abandonScan(run);
        co_return;
    }
    // The whole table is replaced, so no area of an earlier choice remains. It must be set before
    // the scanner starts.
    m_scanner.eventAreas = areas;
    m_scanStartedAt = m_services.clock.now();
    m_scanner.startScan();
}

void MultiContributeController::abandonScan(quint64 run)
{
    // An outdated run must not release the hold or change the phase, as both now belong to the
    // newer one.
    if (run != m_scanRun)
        return;
    releaseKeepAwake();
    setPhase(Phase::pickEvents);
}

void MultiContributeController::onScanState()
{
    const ScanState state = m_scanner.scanState();
    // The phase stays at scanning after an error, and only the hold is given back.
    if (state.phase == ScanState::Phase::error)
        releaseKeepAwake();
    // Once the phase has moved on to the results, or back to the choice, a further complete state
    // is ignored, so a scan is recorded once.
    if (state.phase != ScanState::Phase::complete || m_phase != Phase::scanning)
        return;
    releaseKeepAwake();
    setPhase(Phase::results);
    scanFinished(state.matchCount);
}

void MultiContributeController::scanFinished(int matchCount)
{
    if (!m_scanActor || !m_scanActor->stillCurrent(m_services.session))
        return;
    QStringList names;
    QStringList codes;
    for (const Archive &archive : archives()) {
        QSet<QString> years;
        for (const ArchiveEvent &event : MultiContributeText::offeredEvents(archive))
            if (m_selected.contains(event.id))
                years.insert(MultiContributeText::yearKey(event));
        // Only archives with a chosen event are recorded and counted. With events chosen in two of
        // three archives, the archives field is 2.
        if (years.isEmpty())
            continue;
        m_services.history.recordScan(years, archive.id.toString(QUuid::WithoutBraces));
        names.append(archive.name);
        if (const QString code = archive.inviteCode.value_or(QString()); !code.isEmpty())
            codes.append(code);
    }
    QHash<QString, QString> fields{
        {QStringLiteral("matches"), QString::number(matchCount)},
        {QStringLiteral("context"), QStringLiteral("archive_multi")},
        {QStringLiteral("archive"), names.join(u'|')},
        {QStringLiteral("archives"), QString::number(names.size())},
        {QStringLiteral("events"), QString::number(m_selected.size())},
    };
    const QMap<QString, QString> timings = m_scanner.lastScanTimings();
    for (auto it = timings.cbegin(); it != timings.cend(); ++it)
        fields.insert(it.key(), it.value());
    // The wait runs from the tap to the scanner's start, so it covers the area reads: 2340 ms are
    // logged as 2.3. A missing time gives 0.0.
    const double waited = m_scanTappedAt.isValid() && m_scanStartedAt.isValid()
        ? m_scanTappedAt.msecsTo(m_scanStartedAt) / 1000.0
        : 0.0;
    fields.insert(QStringLiteral("t_before_scan_s"), QString::asprintf("%.1f", waited));
    m_services.telemetry.logEvent(QStringLiteral("scan_complete"), m_services.session.userEmail(), fields);
    m_services.phone.saveScanSetup(codes);
}

void MultiContributeController::showResults()
{
    // Changes the phase alone; nothing is recorded here, unlike at the end of a scan.
    setPhase(Phase::results);
}

void MultiContributeController::resetToPickEvents()
{
    ++m_scanRun; // an area read still under way starts no scan
    releaseKeepAwake();
    // The phase leaves scanning before the results are cleared, so onScanState takes no state
    // reported meanwhile for a finished scan.
    setPhase(Phase::pickEvents);
    m_scanner.clearResults();
}

void MultiContributeController::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT stateChanged();
}

void MultiContributeController::releaseKeepAwake()
{
    if (!holdsKeepAwake())
        return;
    m_services.application.endBackgroundTask(m_keepAwake);
    // The invalid identifier marks the hold as ended, so the error, the completion, the reset and
    // the destructor can each call this without ending it twice.
    m_keepAwake = UIBackgroundTaskIdentifier::invalid();
}
