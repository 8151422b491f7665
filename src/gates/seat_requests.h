#pragma once

#include "gates/gate_records.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The archive owners' requests for more contributor seats under
// "beta_config/seat_requests/", keyed by the archive key of the archive's
// Drive folder id, and their answers: approving one raises the archive's
// contributor cap, then removes the request.
class SeatRequests {
public:
    struct Request {
        QString key;        // the member name under "seat_requests"
        QJsonObject record; // the request's members as stored
        bool operator==(const Request &) const = default;
    };

    enum class Approval {
        approved,
        capNotWritten,     // nothing changed: the request stays for another try
        requestNotRemoved, // the cap was raised, the request is still listed
    };

    // What an owner asks with: the archive as it is now, the cap it has and
    // the seats its contributors take.
    struct Ask {
        QString archiveName;
        QString ownerEmail;
        QString driveFolderId;
        qint64 currentCap = 0;
        qint64 contributors = 0;
        QDateTime requestedAt;
    };

    explicit SeatRequests(GateRecords &records);

    // The stored request: the six members the administrators read, the time
    // in UTC with whole seconds.
    static QJsonObject requestRecord(const Ask &ask);
    // Writes the request under the archive key of its Drive folder, replacing
    // an earlier one; whether the database took it. A folder-less archive
    // has no key of its own, so nothing is sent for it.
    QCoro::Task<bool> submit(Ask ask);

    // In the stored order; empty when any member isn't an object. Nothing
    // when the list couldn't be read.
    QCoro::Task<std::optional<QList<Request>>> read();
    // Writes the archive's "contributorCap", and only once the database took
    // it removes the request, so a refused raise never loses the request.
    QCoro::Task<Approval> approve(QString key, qint64 newCap);
    // Removes the request and leaves the cap alone.
    QCoro::Task<bool> dismiss(QString key);

private:
    GateRecords &m_records;
};
