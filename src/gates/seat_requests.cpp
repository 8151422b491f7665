/*
 * Moves seat requests through the database: an owner's ask is stored as a record, read lists the
 * records, and approve or dismiss takes one away. The key in a listed request is the one approve
 * expects, since it names both the request and the archive's cap entry. An archive has one slot,
 * so asking again overwrites the earlier record.
 */
#include "gates/seat_requests.h"

#include "gates/gate_keys.h"

namespace {

DatabasePath seatRequestsPath()
{
    return DatabasePath(QStringLiteral("beta_config")).child(QStringLiteral("seat_requests"));
}

// An empty key would name the whole list.
DatabasePath seatRequestPath(const QString &key)
{
    return seatRequestsPath().child(key);
}

DatabasePath contributorCapPath(const QString &key)
{
    // The cap sits under the same key as the request, so approve needs no folder id.
    return DatabasePath(QStringLiteral("archive_config"))
        .child(key)
        .child(QStringLiteral("contributorCap"));
}

} // namespace

SeatRequests::SeatRequests(GateRecords &records)
    : m_records(records)
{
}

QJsonObject SeatRequests::requestRecord(const Ask &ask)
{
    // The time is converted before it is cut to seconds: 14:30:15.250 at +02:00 is stored as
    // 12:30:15Z.
    return QJsonObject{
        {QStringLiteral("archiveName"), ask.archiveName},
        {QStringLiteral("ownerEmail"), ask.ownerEmail},
        {QStringLiteral("driveFolderId"), ask.driveFolderId},
        {QStringLiteral("currentCap"), ask.currentCap},
        {QStringLiteral("contributors"), ask.contributors},
        {QStringLiteral("requestedAt"), ask.requestedAt.toUTC().toString(Qt::ISODate)},
    };
}

QCoro::Task<bool> SeatRequests::submit(Ask ask)
{
    if (ask.driveFolderId.isEmpty())
        co_return false;
    const DatabasePath request = seatRequestPath(GateKeys::archiveKey(ask.driveFolderId));
    const QJsonValue record = requestRecord(ask);
    co_return co_await m_records.put(request, record);
}

// Paths and values are named before each await: GCC 12 mishandles
// temporaries inside a co_await expression.
QCoro::Task<std::optional<QList<SeatRequests::Request>>> SeatRequests::read()
{
    const DatabasePath path = seatRequestsPath();
    const QJsonValue stored = co_await m_records.readJson(path);
    // A failed read is Undefined, while a stored null turns into an empty object below and so into
    // an empty list.
    if (stored.isUndefined())
        co_return std::nullopt;
    const QJsonObject members = stored.toObject();
    QList<Request> requests;
    requests.reserve(members.size());
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (!it.value().isObject())
            co_return QList<Request>();
        requests.append(Request{it.key(), it.value().toObject()});
    }
    co_return requests;
}

QCoro::Task<SeatRequests::Approval> SeatRequests::approve(QString key, qint64 newCap)
{
    const DatabasePath cap = contributorCapPath(key);
    const QJsonValue value(newCap);
    const bool capWritten = co_await m_records.put(cap, value);
    if (!capWritten)
        co_return Approval::capNotWritten;
    const DatabasePath request = seatRequestPath(key);
    const bool removed = co_await m_records.remove(request);
    // After requestNotRemoved, approving again with the same cap rewrites the same number and
    // tries the removal once more.
    co_return removed ? Approval::approved : Approval::requestNotRemoved;
}

QCoro::Task<bool> SeatRequests::dismiss(QString key)
{
    const DatabasePath request = seatRequestPath(key);
    co_return co_await m_records.remove(request);
}
