/*
 * Reads the chosen files on a small thread pool and returns those worth sending, in the order they
 * were chosen. Results are gathered by item key as reads finish; a second pass over the choices
 * then drops repeats and unreadable files. Matches go through the same path, with a conversion
 * before and after it. Counters and collected results are touched only on the object's own thread.
 */
#include "send/mac_send_prep.h"

#include "send/send_choices.h"

#include <QFutureWatcher>
#include <QHash>
#include <QPromise>
#include <QSet>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

MacSendPrep::MacSendPrep(QObject *parent)
    : MacSendPrep(&FileSourceReader::read, parent)
{
}

MacSendPrep::MacSendPrep(Reader reader, QObject *parent)
    : QObject(parent)
    , m_reader(std::move(reader))
{
    // A pool of its own enforces the limit, so reads neither crowd the global pool nor wait behind
    // its work.
    m_pool.setMaxThreadCount(readsAtOnce);
}

MacSendPrep::~MacSendPrep() = default;

QCoro::Task<QList<PreparedChoice>> MacSendPrep::prepare(QList<SendChoice> choices)
{
    setWorking(true);
    setDone(0);
    setTotal(int(choices.size()));
    setSameShotDropped(0);
    setUnreadable(0);

    // Results arrive on this thread in the order the reads finish.
    QHash<QString, LVFileSource> read;
    // Reads still open. The finished signals arrive through the event loop, so none can run before
    // the loop below has started every read, and the count can't touch 0 early.
    int pending = 0;
    QPromise<void> allRead;
    allRead.start();
    for (const SendChoice &choice : choices) {
        if (!choice.file)
            continue;
        ++pending;
        auto *watcher = new QFutureWatcher<std::optional<LVFileSource>>(this);
        // Connected before setFuture(), or a read that ends quickly could go unnoticed. The lambda
        // uses this coroutine's locals by reference; they live on because the wait below ends only
        // with the last read.
        connect(watcher, &QFutureWatcherBase::finished, this, [&, watcher, key = choice.itemKey] {
            const std::optional<LVFileSource> record = watcher->result();
            watcher->deleteLater();
            if (record)
                read.insert(key, *record);
            else
                setUnreadable(m_unreadable + 1);
            setDone(m_done + 1);
            if (--pending == 0)
                allRead.finish();
        });
        watcher->setFuture(QtConcurrent::run(&m_pool, m_reader, *choice.file));
    }
    // With no file items no watcher would ever finish the promise, and the wait below would hang.
    if (pending == 0)
        allRead.finish();
    co_await allRead.future();

    QList<PreparedChoice> prepared;
    QSet<QString> takenDigests;
    for (const SendChoice &choice : choices) {
        if (!choice.file) {
            // Library items count here, after the reads: with 3 files and 2 library items, `done`
            // is 3 after the wait and 5 at the end.
            setDone(m_done + 1);
            prepared.append({choice.itemKey, std::nullopt});
            continue;
        }
        const auto found = read.constFind(choice.itemKey);
        // The read failed and was already counted as unreadable.
        if (found == read.constEnd())
            continue;
        // Going by the order of `choices` makes the outcome steady: if A and B have equal bytes
        // and B is read first, A is still kept and B counted as dropped.
        if (takenDigests.contains(found->sha256)) {
            setSameShotDropped(m_sameShotDropped + 1);
            continue;
        }
        takenDigests.insert(found->sha256);
        prepared.append({choice.itemKey, *found});
    }
    setWorking(false);
    co_return prepared;
}

QCoro::Task<QList<MatchedPhoto>> MacSendPrep::prepareMatches(QList<MacMatch> chosen, std::optional<Archive> archive,
                                                             QList<MacFolderSource> folders)
{
    QList<SendChoice> choices;
    QHash<QString, MacMatch> matchOf;
    for (const MacMatch &match : SendChoices::earliestEventPerItem(chosen)) {
        choices.append(SendChoices::choiceFor(match, folders));
        matchOf.insert(match.item->key, match);
    }
    const QList<PreparedChoice> prepared = co_await prepare(std::move(choices));
    // Gets a pointer into the `archive` parameter, which lives in the coroutine frame, or null
    // without an archive.
    const SendShows shows(archive ? &*archive : nullptr);
    QList<MatchedPhoto> photos;
    photos.reserve(prepared.size());
    for (const PreparedChoice &choice : prepared)
        photos.append(SendChoices::photoFor(matchOf.value(choice.itemKey), choice, shows));
    co_return photos;
}

// Signals only a real change, as the setters below do, so setting the same value again wakes no
// binding.
void MacSendPrep::setWorking(bool working)
{
    if (m_working != working) {
        m_working = working;
        emit workingChanged();
    }
}

void MacSendPrep::setDone(int done)
{
    if (m_done != done) {
        m_done = done;
        emit doneChanged();
    }
}

void MacSendPrep::setTotal(int total)
{
    if (m_total != total) {
        m_total = total;
        emit totalChanged();
    }
}

void MacSendPrep::setSameShotDropped(int count)
{
    if (m_sameShotDropped != count) {
        m_sameShotDropped = count;
        emit sameShotDroppedChanged();
    }
}

void MacSendPrep::setUnreadable(int count)
{
    if (m_unreadable != count) {
        m_unreadable = count;
        emit unreadableChanged();
    }
}
