/*
 * Loads an archive's seat cap and used-seat count, and sends the owner's request for more seats.
 * Both jobs are coroutines that may outlive the controller, so they check a QPointer after a wait
 * before touching members again. The counted numbers stay in members, from which a later request
 * takes its figures, and signals tell listeners when to read them.
 */
#include "screens/archive/archive_seats_controller.h"

#include "account/telemetry.h"
#include "gates/contributor_seats.h"
#include "gates/seat_requests.h"
#include "platform/clock.h"
#include "screens/archive/archive_cards_text.h"
#include "screens/archive/archive_detail_controller.h"

#include <QPointer>

ArchiveSeatsController::ArchiveSeatsController(Services services, const ArchiveDetailController &detail,
                                               QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_detail(detail)
    , m_seatCap(ContributorSeats::defaultContributorCap)
{
}

QCoro::Task<> ArchiveSeatsController::loadSeats()
{
    QPointer<ArchiveSeatsController> self(this);
    const Archive archive = m_detail.currentArchive();
    const QString folder = archive.driveFolderId;
    std::optional<qint64> cap = co_await m_services.seats.ownerSeatLimit(archive.ownerEmail);
    if (!self)
        co_return;
    // The owner's limit wins: with a limit of 20 and a folder cap of 10 the result is 20, and the
    // folder is not asked.
    if (!cap && !folder.isEmpty()) {
        cap = co_await m_services.seats.contributorCap(folder);
        if (!self)
            co_return;
    }
    m_seatCap = cap.value_or(ContributorSeats::defaultContributorCap);
    // Announces the cap before the ledger is read; until then m_seatsUsed keeps its earlier value,
    // or none on the first load.
    Q_EMIT seatsChanged();
    QSet<QString> keys;
    if (!folder.isEmpty()) {
        keys = co_await m_services.seats.contributorKeys(folder);
        if (!self)
            co_return;
    }
    m_seatsUsed = ContributorSeats::seatsTaken(std::move(keys), m_detail.currentArchive().ownerEmail);
    Q_EMIT seatsChanged();
}

void ArchiveSeatsController::requestMoreSeats()
{
    if (m_request == Request::sending || m_request == Request::sent
        || !ArchiveCardsText::canRequestSeats(m_detail.currentArchive()))
        return;
    // The task runs at once up to its first wait, so the state is already `sending` when this
    // returns and a second click is ignored.
    QCoro::connect(sendSeatRequest(m_seatCap, m_seatsUsed.value_or(0)), this, [] {});
}

// The administrators' list is the only place a request is seen, so the page
// confirms it only once the database holds it.
QCoro::Task<> ArchiveSeatsController::sendSeatRequest(qint64 cap, qint64 used)
{
    QPointer<ArchiveSeatsController> self(this);
    // Copied because the event is logged after the wait, even if the controller is gone by then.
    const Services services = m_services;
    setRequest(Request::sending);
    const Archive archive = m_detail.currentArchive();
    const SeatRequests::Ask ask{archive.name, archive.ownerEmail, archive.driveFolderId, cap, used,
                                services.clock.now()};
    const bool taken = co_await services.requests.submit(ask);
    services.telemetry.logEvent(QStringLiteral("seat_request"), archive.ownerEmail,
                                {{QStringLiteral("archive"), archive.name}, {QStringLiteral("cap"), QString::number(cap)}});
    if (self)
        setRequest(taken ? Request::sent : Request::failed);
}

void ArchiveSeatsController::setRequest(Request request)
{
    if (m_request == request)
        return;
    m_request = request;
    Q_EMIT requestChanged();
}
