/*
 * Takes a tour file from its choice to the imported shows, through the phases pickFile, preview,
 * resolving and summary. loadFile() reads the bytes and loadBytes() turns them into rows; the
 * toggles set which rows are included, and runImport() awaits the resolver before commit() plans
 * and applies the import. Rows are addressed by their position in m_rows, and positions taken
 * before resolving are used again after it, so the placed rows must keep their order. A change of
 * session while resolving ends the run without a commit.
 */
#include "screens/tour_import/tour_import_controller.h"

#include "account/telemetry.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/account_session.h"
#include "tour_import/tour_file.h"
#include "tour_import/tour_file_limits.h"

#include <QFile>
#include <QFileInfo>

TourImportController::TourImportController(TourImportServices services, TourImportSetup setup, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_setup(std::move(setup))
    , m_resolver(services.places, services.venueCache)
{
    // A locked archive is selected from the start, and setSelectedArchiveId() then refuses to
    // change it.
    if (m_setup.lockedArchive)
        m_selectedArchiveId = m_setup.lockedArchive->id;
}

int TourImportController::includedCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const TourImportRow &row) { return row.include; }));
}

// Gives indices into m_rows in rising order: include flags true, false, true give 0 and 2.
QList<int> TourImportController::includedPositions() const
{
    QList<int> positions;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).include)
            positions.append(int(i));
    }
    return positions;
}

QList<Archive> TourImportController::archiveChoices() const
{
    // An empty list means there is nothing to choose: the archive is locked, the host takes the
    // created shows through onImported, or there is no archive manager.
    if (m_setup.lockedArchive || m_setup.onImported || !m_setup.archives)
        return {};
    return m_setup.archives->myArchives();
}

void TourImportController::setSelectedArchiveId(const std::optional<QUuid> &id)
{
    if (m_setup.lockedArchive || m_selectedArchiveId == id)
        return;
    m_selectedArchiveId = id;
    Q_EMIT stateChanged();
}

// Looks the name up afresh at each call, so a renamed archive shows its present name and one no
// longer in the list gives none.
std::optional<QString> TourImportController::summaryArchiveName() const
{
    if (!m_selectedArchiveId || !m_setup.archives)
        return std::nullopt;
    for (const Archive &archive : m_setup.archives->myArchives()) {
        if (archive.id == *m_selectedArchiveId)
            return archive.name;
    }
    return std::nullopt;
}

void TourImportController::clearError()
{
    if (!m_parseError)
        return;
    m_parseError.reset();
    Q_EMIT stateChanged();
}

void TourImportController::loadFile(const QString &path)
{
    if (m_phase != Phase::pickFile)
        return;
    const QFileInfo info(path);
    // Measured before opening, so a file already too large isn't read into memory. A missing file
    // has size 0 here and is refused by open() below.
    if (info.size() > TourFileLimits::maxFileBytes) {
        m_parseError = TourFileLimits::tooLargeText;
        Q_EMIT stateChanged();
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_parseError = TourFile::unreadableText;
        Q_EMIT stateChanged();
        return;
    }
    // Read one byte past the limit, so a file that grew since it was
    // measured is still refused.
    loadBytes(file.read(TourFileLimits::maxFileBytes + 1), info.fileName());
}

// A refused file sets only the error: the phase stays pickFile and the rows are untouched, so
// another file can be tried.
void TourImportController::loadBytes(const QByteArray &bytes, const QString &fileName)
{
    if (m_phase != Phase::pickFile)
        return;
    TourFile::Reading reading = TourFile::read(bytes, fileName);
    if (reading.error) {
        m_parseError = reading.error;
        Q_EMIT stateChanged();
        return;
    }
    if (reading.rows.isEmpty()) {
        m_parseError = TourImportText::noRowsText;
        Q_EMIT stateChanged();
        return;
    }
    const QDateTime cutoff = TourImportText::cutoff();
    QList<TourImportRow> kept;
    int skipped = 0;
    for (TourImportRow &row : reading.rows) {
        // A row dated exactly at the cutoff is kept.
        if (row.date >= cutoff)
            kept.append(std::move(row));
        else
            ++skipped;
    }
    if (kept.isEmpty()) {
        m_parseError = TourImportText::allBeforeCutoffText(skipped);
        Q_EMIT stateChanged();
        return;
    }
    // Newest first; the stable sort leaves rows with equal dates in the order they were read.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const TourImportRow &a, const TourImportRow &b) { return a.date > b.date; });
    m_rows = std::move(kept);
    m_skippedBeforeCutoff = skipped;
    m_rowProblems = std::move(reading.problems);
    m_parseError.reset();
    // The rows, skipped count and problems are all set before this signal. The phase is still
    // pickFile while its handlers run; preview follows.
    Q_EMIT rowsChanged();
    setPhase(Phase::preview);
}

void TourImportController::toggleRow(int position)
{
    if (m_phase != Phase::preview || position < 0 || position >= m_rows.size())
        return;
    m_rows[position].include = !m_rows.at(position).include;
    Q_EMIT rowsChanged();
}

void TourImportController::toggleYear(const QList<int> &positions)
{
    if (m_phase != Phase::preview)
        return;
    // A mixed year becomes fully included first: true and false turn into true and true, and only
    // the next toggle clears both. The positions must be valid indices into m_rows, as they aren't
    // range-checked here.
    const bool allIncluded =
        std::all_of(positions.cbegin(), positions.cend(), [this](int p) { return m_rows.at(p).include; });
    for (const int position : positions)
        m_rows[position].include = !allIncluded;
    Q_EMIT rowsChanged();
}

int TourImportController::lookUpsNeeded() const
{
    return m_resolver.lookUpsNeeded(m_rows, includedPositions());
}

QCoro::Task<> TourImportController::runImport()
{
    if (m_phase != Phase::preview || includedCount() == 0)
        co_return;
    const QList<int> positions = includedPositions();
    // Remembered so that rows prepared under one session aren't committed under another.
    const quint64 session = m_services.session.sessionNumber();
    m_resolveProgress = 0;
    setPhase(Phase::resolving);

    // The callbacks use this object while the coroutine waits, so it must outlive the await;
    // release() puts off deletion for that reason.
    const std::optional<QList<TourImportRow>> placed = co_await m_resolver.resolve(
        m_rows, positions,
        [this](const VenueResolver::Progress &progress) {
            // done counts finished look-ups, so the one in hand is done + 1: with 2 of 5 done, the
            // status gets 3 of 5 and the progress is 0.4. A total of 0 counts as complete, which
            // avoids dividing by zero.
            if (progress.lookingUp)
                m_resolveStatus =
                    TourImportText::statusText(progress.done + 1, progress.total, m_rows.at(*progress.lookingUp));
            m_resolveProgress = progress.total == 0 ? 1.0 : double(progress.done) / progress.total;
            Q_EMIT progressChanged();
        },
        [this, session] { return m_services.session.sessionNumber() != session; });

    // The session is compared once more after the await, since it may have changed after the
    // resolver last asked.
    if (!placed || m_services.session.sessionNumber() != session) {
        m_stoppedBySignOut = true;
        setPhase(Phase::summary);
    } else {
        // Has to come before commit(), which plans from m_rows.
        m_rows = *placed;
        Q_EMIT rowsChanged();
        commit(positions);
    }
    // The coroutine no longer needs the object once it returns, and deleteLater() waits for the
    // event loop, so a deletion put off by release() can happen now.
    if (m_released)
        deleteLater();
}

void TourImportController::commit(const QList<int> &positions)
{
    ArchiveManager *archives = m_setup.archives;
    std::optional<Archive> archive;
    // The look-up can find nothing even with an id selected. The plan gets both the archive and
    // whether an id was chosen, so the two cases stay distinct.
    if (m_selectedArchiveId && archives)
        archive = archives->archive(*m_selectedArchiveId);
    m_outcome = TourImportCommit::plan(m_rows, positions, m_services.events.showsForArchive(std::nullopt), archive,
                                       m_selectedArchiveId.has_value());
    const QList<ConcertShow> created =
        TourImportCommit::apply(m_outcome, m_selectedArchiveId, m_services.events, archives);
    // The outcome is filled in before the summary is announced, and the host receives the created
    // shows after that.
    setPhase(Phase::summary);
    if (m_setup.onImported)
        m_setup.onImported(created);
    m_services.telemetry.logEvent(QStringLiteral("tour_import"),
                                  m_services.session.userEmail(),
                                  {{QStringLiteral("created"), QString::number(created.size())},
                                   {QStringLiteral("linked"), QString::number(m_outcome.linked.size())},
                                   {QStringLiteral("failed"), QString::number(m_outcome.failedRows.size())}});
}

void TourImportController::release()
{
    // Dropping the parent keeps the former owner's destruction from deleting the controller in the
    // middle of an import. An idle controller is deleted soon after; a running one is left to
    // runImport().
    setParent(nullptr);
    if (isRunning())
        m_released = true;
    else
        deleteLater();
}

void TourImportController::setPhase(Phase phase)
{
    // Stored before the signal, so handlers already see the new phase.
    m_phase = phase;
    Q_EMIT stateChanged();
}
