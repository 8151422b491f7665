#pragma once

#include "gates/gate_records.h"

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

    explicit SeatRequests(GateRecords &records);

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
