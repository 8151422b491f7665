#pragma once

#include <QObject>

#include <QCoroTask>

#include <optional>

class ArchiveDetailController;
class Clock;
class ContributorSeats;
class SeatRequests;
class Telemetry;

// The owner's seat count of one archive and the request for more seats. The
// count is the archive's contributors in its upload ledger, the owner not
// counted, against the owner's seat limit or, without one, the archive's cap.
// A request is confirmed only once the database took it; a refused or
// unanswered one says so and may be sent again.
class ArchiveSeatsController : public QObject {
    Q_OBJECT
public:
    enum class Request { notSent, sending, sent, failed };
    Q_ENUM(Request)

    struct Services {
        ContributorSeats &seats;
        SeatRequests &requests;
        Telemetry &telemetry;
        const Clock &clock;
    };

    ArchiveSeatsController(Services services, const ArchiveDetailController &detail, QObject *parent = nullptr);

    qint64 seatCap() const { return m_seatCap; }
    // None until the first count of this page has finished.
    std::optional<qint64> seatsUsed() const { return m_seatsUsed; }
    Request request() const { return m_request; }

    // Reads the cap, then the ledger. An archive without a Drive folder has
    // no ledger or cap of its own, so its count is 0 against the owner's
    // limit or the default cap.
    QCoro::Task<> loadSeats();
    // "Request More Seats": sends the request with the numbers shown now.
    void requestMoreSeats();
    QCoro::Task<> sendSeatRequest(qint64 cap, qint64 used);

Q_SIGNALS:
    void seatsChanged();
    void requestChanged();

private:
    void setRequest(Request request);

    Services m_services;
    const ArchiveDetailController &m_detail;
    qint64 m_seatCap;
    std::optional<qint64> m_seatsUsed;
    Request m_request = Request::notSent;
};
