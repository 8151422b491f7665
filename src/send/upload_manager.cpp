/*
 * Holds the state of one upload at a time and publishes it through change signals. startUpload
 * drops identical files, groups the rest by event, resets the published fields and hands the work
 * to UploadRun::perform. Progress reports and thank-you notes come back later, carrying the run id
 * they were started with, and are dropped once that id is no longer current. Work that can outlast
 * the manager holds it through a QPointer.
 */
#include "send/upload_manager.h"

#include "invites/firebase_invite_service.h"
#include "platform/account_session.h"
#include "send/upload_log.h"
#include "send/upload_plan.h"
#include "send/upload_run.h"

#include <QCoreApplication>
#include <QPointer>

using Phase = UploadManager::Phase;

UploadManager::Destination UploadManager::Destination::personal()
{
    Destination destination;
    destination.key = QStringLiteral("personal");
    destination.label = QStringLiteral("My Drive");
    destination.isOwner = true;
    return destination;
}

UploadManager::UploadManager(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(dependencies)
{
}

UploadManager::~UploadManager()
{
    // Ends a hold that is still open when the manager goes away, since its identifier is lost with
    // the manager.
    endBackgroundActivity();
}

void UploadManager::startUpload(QList<MatchedPhoto> items, QList<Destination> destinations, int skippedCount,
                                QString email, UploadQuality quality, std::optional<ArchiveKeyForEvent> archiveKeyForEvent)
{
    // Checked before anything is changed, so a refused call leaves the running upload's id, stop
    // source and fields as they are.
    if (m_phase.kind == Phase::Kind::uploading || items.isEmpty() || destinations.isEmpty())
        return;
    const DistinctItems distinct = withoutIdenticalFiles(items);

    UploadRun::Inputs inputs;
    inputs.runId = ++m_runId;
    inputs.session = m_deps.session.sessionNumber();
    inputs.uid = m_deps.session.userId().value_or(QString());
    inputs.email = std::move(email);
    inputs.quality = quality;
    inputs.destinations = destinations;
    inputs.archiveKeyForEvent = archiveKeyForEvent;
    inputs.groups = eventGroupsOf(distinct.items);
    // A stop source that was asked to stop stays that way, so a run that follows a stopped one
    // needs a fresh source or it would begin already stopped.
    m_stop = std::stop_source();
    inputs.stop = m_stop.get_token();

    setPhase(Phase{Phase::Kind::uploading, {}});
    setProgress(0);
    setStatus(QStringLiteral("Starting\u2026"));
    setUploadedCount(0);
    setUploadedPhotos(0);
    setUploadedVideos(0);
    setSkippedCount(skippedCount);
    setIdenticalCount(distinct.identical);
    setDestinations(destinations);
    setThankYouNotes({});
    setIsMultiRace(archiveKeyForEvent.has_value());
    setUnreadableFiles({});
    holdKeepAwake();

    // Comes after the resets because a QCoro task runs at once up to its first suspension, and the
    // resets would overwrite what it publishes there.
    QCoro::connect(UploadRun::perform(QPointer<UploadManager>(this), m_deps, std::move(inputs)), this, [] {});
}

void UploadManager::reset()
{
    if (m_phase.kind == Phase::Kind::uploading)
        return;
    // Thank-you notes may still be loading for the finished run; with the id raised they fail the
    // isCurrentRun check and can't fill the list cleared below.
    ++m_runId;
    setPhase(Phase{});
    setProgress(0);
    setStatus({});
    setUploadedCount(0);
    setUploadedPhotos(0);
    setUploadedVideos(0);
    setSkippedCount(0);
    setIdenticalCount(0);
    setDestinations({});
    setThankYouNotes({});
    setIsMultiRace(false);
    setUnreadableFiles({});
}

void UploadManager::stopUpload()
{
    // This only raises the request that the run sees through its token. The phase stays as it is
    // here, so isUploading still holds right after the call.
    if (isUploading())
        m_stop.request_stop();
}

// The hold is the manager's own and counted by the application, so a scan
// that ends meanwhile never lets the machine sleep under a running upload.
void UploadManager::holdKeepAwake()
{
    // A second hold would overwrite the identifier of the first, which could then no longer be
    // ended.
    if (m_keepAwake == UIBackgroundTaskIdentifier::invalid())
        m_keepAwake = m_deps.application.beginBackgroundTask();
}

void UploadManager::endBackgroundActivity()
{
    if (m_keepAwake == UIBackgroundTaskIdentifier::invalid())
        return;
    m_deps.application.endBackgroundTask(m_keepAwake);
    // Clearing the identifier turns a later call, such as the destructor's, into a no-op instead
    // of ending the same hold twice.
    m_keepAwake = UIBackgroundTaskIdentifier::invalid();
}

std::function<void(const QString &, double)> UploadManager::progressReporter(quint64 runId, double base, int total,
                                                                             QString prefix)
{
    QPointer<UploadManager> self(this);
    return [self, runId, base, total, prefix](const QString &message, double fraction) {
        // The application object lives on the GUI thread; the manager is only
        // looked at once the call arrives there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, runId, base, total, prefix, message, fraction] {
                // A queued report can arrive after the run ended or another one began; without
                // this check it would overwrite the newer progress and status.
                if (!self || !self->isCurrentRun(runId) || self->m_phase.kind != Phase::Kind::uploading)
                    return;
                // One upload call fills 1/total of the bar, starting at base: with base 0.5, total
                // 4 and a fraction of 0.5 the bar stands at 0.125 + 0.5 = 0.625.
                self->setProgress(fraction / double(total) + base);
                self->setStatus(prefix + message);
            },
            Qt::QueuedConnection);
    };
}

void UploadManager::startThankYouNotes(quint64 runId, QList<Destination> destinations)
{
    QCoro::connect(loadThankYouNotes(runId, std::move(destinations)), this, [] {});
}

QCoro::Task<> UploadManager::loadThankYouNotes(quint64 runId, QList<Destination> destinations)
{
    QPointer<UploadManager> self(this);
    QList<ThankYouNote> notes;
    // The list was taken by value and lives in the coroutine's frame, so the reference stays valid
    // across the await below.
    for (const Destination &destination : std::as_const(destinations)) {
        if (!destination.inviteCode)
            continue;
        std::optional<QString> message;
        // A failed read costs only this destination's note; the loop goes on with the next one.
        try {
            message = co_await m_deps.invites.thankYouMessage(*destination.inviteCode);
        } catch (const std::exception &error) {
            qCInfo(lcUpload) << "thank-you note not read:" << error.what();
        }
        // The manager may be destroyed during the await, so this must come before the next use of
        // a member, both in the next round and after the loop.
        if (!self)
            co_return;
        if (message)
            notes.append({QUuid::createUuid(), destination.label, destination.category, *message});
    }
    if (isCurrentRun(runId) && m_phase.kind == Phase::Kind::complete)
        setThankYouNotes(notes);
}

std::optional<QString> UploadManager::archiveNames(bool owned) const
{
    // Only destinations with an archive folder count, which keeps the user's own Drive out
    // although it is marked as owned. Outside a multi-race upload the first name stands for all:
    // archives A and B give "A", in a multi-race upload "A and B".
    QStringList archives;
    for (const Destination &destination : m_destinations) {
        if (destination.archiveFolderId && destination.isOwner == owned)
            archives.append(destination.label);
    }
    if (archives.isEmpty())
        return std::nullopt;
    return m_isMultiRace ? naturalList(archives) : archives.first();
}

std::optional<QString> UploadManager::contributedArchiveName() const
{
    return archiveNames(false);
}

std::optional<QString> UploadManager::ownArchiveName() const
{
    return archiveNames(true);
}

QStringList UploadManager::destinationLabels() const
{
    QStringList labels;
    for (const Destination &destination : m_destinations)
        labels.append(destination.label);
    return labels;
}

QString UploadManager::naturalList(const QStringList &names)
{
    switch (names.size()) {
    case 0:
        return {};
    case 1:
        return names.first();
    case 2:
        return names.first() + QStringLiteral(" and ") + names.last();
    default:
        // At least three names here: for A, B and C the first two become "A, B" and the last
        // follows after ", and ".
        return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(", and ") + names.last();
    }
}

void UploadManager::setPhase(const Phase &value)
{
    if (m_phase == value)
        return;
    // Stored before the signal goes out, so a slot that reads the property back gets the new
    // value.
    m_phase = value;
    Q_EMIT phaseChanged();
}

void UploadManager::setProgress(double value)
{
    if (m_progress == value)
        return;
    m_progress = value;
    Q_EMIT progressChanged();
}

void UploadManager::setStatus(const QString &value)
{
    if (m_status == value)
        return;
    m_status = value;
    Q_EMIT statusChanged();
}

void UploadManager::setUploadedCount(int value)
{
    if (m_uploadedCount == value)
        return;
    m_uploadedCount = value;
    Q_EMIT uploadedCountChanged();
}

void UploadManager::setUploadedPhotos(int value)
{
    if (m_uploadedPhotos == value)
        return;
    m_uploadedPhotos = value;
    Q_EMIT uploadedPhotosChanged();
}

void UploadManager::setUploadedVideos(int value)
{
    if (m_uploadedVideos == value)
        return;
    m_uploadedVideos = value;
    Q_EMIT uploadedVideosChanged();
}

void UploadManager::setSkippedCount(int value)
{
    if (m_skippedCount == value)
        return;
    m_skippedCount = value;
    Q_EMIT skippedCountChanged();
}

void UploadManager::setIdenticalCount(int value)
{
    if (m_identicalCount == value)
        return;
    m_identicalCount = value;
    Q_EMIT identicalCountChanged();
}

void UploadManager::setDestinations(const QList<Destination> &value)
{
    if (m_destinations == value)
        return;
    m_destinations = value;
    Q_EMIT destinationsChanged();
}

void UploadManager::setThankYouNotes(const QList<ThankYouNote> &value)
{
    // Each loaded note has a fresh UUID, so loading the same texts again still counts as a change.
    if (m_thankYouNotes == value)
        return;
    m_thankYouNotes = value;
    Q_EMIT thankYouNotesChanged();
}

void UploadManager::setIsMultiRace(bool value)
{
    if (m_isMultiRace == value)
        return;
    m_isMultiRace = value;
    Q_EMIT isMultiRaceChanged();
}

void UploadManager::setUnreadableFiles(const QStringList &value)
{
    if (m_unreadableFiles == value)
        return;
    m_unreadableFiles = value;
    Q_EMIT unreadableFilesChanged();
}
