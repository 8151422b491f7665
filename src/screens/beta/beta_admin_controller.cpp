/*
 * Runs the administrators' reads and writes as coroutines and publishes their results through
 * models, section states and one note. Each operation that writes takes a guard from currentGuard
 * before its first await and asks it again after each one, since the controller may be gone or the
 * session changed by then. Writes to the requests and the allow-list are followed by a fresh read,
 * so the rows come from the service and not from a local edit; the note is set after that read.
 * The setters at the end emit only on a real change.
 */
#include "screens/beta/beta_admin_controller.h"

#include "platform/account_session.h"
#include "screens/beta/beta_admin_text.h"

#include <QPointer>
#include <QScopeGuard>

namespace {

QString describeOwnerRequest(const BetaGate::AccessRequest &request)
{
    QStringList parts{request.name.value_or(QString()), request.email,
                      BetaAdminText::instagramHandle(request.instagram), BetaAdminText::phoneText(request.phone)};
    // Empty parts go before joining, so a request without a name or phone leaves no stray commas.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QString describeSeatRequest(const SeatRequests::Request &request)
{
    return BetaAdminText::seatTitle(request) + QStringLiteral(", ") + BetaAdminText::seatCounts(request);
}

} // namespace

// Each model gets a function that picks a row's key and one that words the row: owner requests are
// keyed by email, seat requests by their own key, and an allow-list entry is both its key and its
// text.
BetaAdminController::BetaAdminController(BetaAdminServices services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_ownerRequests([](const BetaGate::AccessRequest &r) { return r.email; }, describeOwnerRequest)
    , m_seatRequests([](const SeatRequests::Request &r) { return r.key; }, describeSeatRequest)
    , m_allowList([](const QString &email) { return email; }, [](const QString &email) { return email; })
{
}

bool BetaAdminController::canAdd() const
{
    return BetaAdminText::canAdd(m_newEmail, m_isWorking);
}

void BetaAdminController::setNewEmail(const QString &text)
{
    if (text == m_newEmail)
        return;
    m_newEmail = text;
    Q_EMIT newEmailChanged();
}

std::function<bool()> BetaAdminController::currentGuard()
{
    // `self` is tested first, because the session is reached through a reference taken from the
    // controller's members. The number is fixed at the moment of the call, so a guard taken after
    // an await would accept a session that had already changed.
    return [self = QPointer<BetaAdminController>(this), &session = m_services.session,
            number = m_services.session.sessionNumber()] { return self && session.sessionNumber() == number; };
}

QCoro::Task<> BetaAdminController::load()
{
    co_await reload(currentGuard());
}

// The guard is passed by value so that the coroutine frame owns its copy across the awaits. The
// caller's guard is used, not a new one: an answer begun in one session must not go on reading in
// the next.
QCoro::Task<> BetaAdminController::reload(std::function<bool()> current)
{
    co_await reloadAllowList(current);
    if (!current())
        co_return;
    const std::optional<QList<BetaGate::AccessRequest>> requests = co_await m_services.gate.readPendingRequests();
    if (!current())
        co_return;
    // A failed read keeps the rows of the last good one and only marks the section failed. Rows
    // are set before the section, so a listener to sectionsChanged finds them in place.
    if (requests)
        m_ownerRequests.setItems(*requests);
    setSection(m_ownerRequestsSection, requests ? Section::loaded : Section::failed);

    const std::optional<QList<SeatRequests::Request>> seats = co_await m_services.seatRequests.read();
    if (!current())
        co_return;
    if (seats)
        m_seatRequests.setItems(*seats);
    setSection(m_seatRequestsSection, seats ? Section::loaded : Section::failed);

    const std::optional<bool> enabled = co_await m_services.gate.readAppEnabled();
    if (!current())
        co_return;
    // Only shown: an unread switch is never taken for on and written back.
    if (enabled)
        setAppEnabled(*enabled);
    setSection(m_switchSection, enabled ? Section::loaded : Section::failed);
}

QCoro::Task<> BetaAdminController::reloadAllowList(std::function<bool()> current)
{
    const std::optional<QStringList> owners = co_await m_services.gate.readAllowedOwners();
    if (!current())
        co_return;
    if (owners)
        m_allowList.setItems(*owners);
    setSection(m_allowListSection, owners ? Section::loaded : Section::failed);
}

QCoro::Task<> BetaAdminController::flipSwitch(bool enabled)
{
    const auto current = currentGuard();
    // Refused until the switch has been read, because `before` would otherwise be the default and
    // not a value to go back to.
    if (m_switchSection != Section::loaded)
        co_return;
    const bool before = m_appEnabled;
    // Shown at once, before the write is answered; a refused write puts the old value back below.
    // A successful one leaves no note.
    setAppEnabled(enabled);
    const bool written = co_await m_services.gate.setAppEnabled(enabled);
    if (!current() || written)
        co_return;
    setAppEnabled(before);
    setNote({BetaAdminText::switchFailedNote(before), true});
}

// The request is taken by value: the reload replaces the model's rows while this coroutine still
// needs the email for its note.
QCoro::Task<> BetaAdminController::approve(BetaGate::AccessRequest request)
{
    const auto current = currentGuard();
    // The owner is allowed before the request is deleted. In the other order, a failure between
    // the two would lose the request without letting the owner in.
    const bool allowed = co_await m_services.gate.addAllowedOwner(request.email);
    if (!current())
        co_return;
    if (!allowed) {
        setNote({BetaAdminText::approveFailedNote(request.email), true});
        co_return;
    }
    const bool removed = co_await m_services.gate.deleteRequest(request.email);
    if (!current())
        co_return;
    co_await reload(current);
    if (!current())
        co_return;
    // By now the owner is allowed either way; a request that could not be deleted gets a failure
    // note saying it is still listed.
    setNote(removed ? Note{BetaAdminText::approvedNote(request.email)}
                    : Note{BetaAdminText::approvedStillListedNote(request.email), true});
}

QCoro::Task<> BetaAdminController::dismissRequest(BetaGate::AccessRequest request)
{
    const auto current = currentGuard();
    const bool removed = co_await m_services.gate.deleteRequest(request.email);
    if (!current())
        co_return;
    // The lists are read again even when the deletion failed; on success the earlier note stays as
    // it is.
    co_await reload(current);
    if (current() && !removed)
        setNote({BetaAdminText::dismissFailedNote(), true});
}

QCoro::Task<> BetaAdminController::addEmail()
{
    if (!canAdd())
        co_return;
    const auto current = currentGuard();
    // Copied because the field can be edited while the write is under way, and the notes must name
    // the address that was sent.
    const QString typed = m_newEmail;
    // Set before the first await, so that canAdd turns away a second call until this one ends.
    setWorking(true);
    // "Add" comes back however the addition ends, a change of session included.
    const auto release = qScopeGuard([self = QPointer<BetaAdminController>(this)] {
        if (self)
            self->setWorking(false);
    });
    const bool added = co_await m_services.gate.addAllowedOwner(typed);
    if (!current())
        co_return;
    // An addition touches only the allow-list, so the other three reads are spared.
    co_await reloadAllowList(current);
    if (!current())
        co_return;
    // After a failure the typed text stays in the field for another try.
    if (added) {
        setNewEmail(QString());
        setNote({BetaAdminText::addedNote(typed)});
    } else {
        setNote({BetaAdminText::addFailedNote(typed), true});
    }
}

QCoro::Task<> BetaAdminController::remove(QString email)
{
    const auto current = currentGuard();
    const bool removed = co_await m_services.gate.removeAllowedOwner(email);
    if (!current())
        co_return;
    co_await reloadAllowList(current);
    if (!current())
        co_return;
    setNote(removed ? Note{BetaAdminText::removedNote(email)} : Note{BetaAdminText::removeFailedNote(email), true});
}

QCoro::Task<> BetaAdminController::raiseCap(SeatRequests::Request request, qint64 step)
{
    const std::optional<qint64> cap = BetaAdminText::raisedCap(BetaAdminText::seatCap(request), step);
    if (!cap)
        co_return;
    const auto current = currentGuard();
    // Sends the resulting cap, not the step, worked out from the request as it was passed in.
    const SeatRequests::Approval approval = co_await m_services.seatRequests.approve(request.key, *cap);
    if (!current())
        co_return;
    co_await reload(current);
    if (!current())
        co_return;
    // The outcomes differ in what was written: capNotWritten leaves the old cap, while
    // requestNotRemoved means the cap did rise but the request remains, hence its failure flag.
    switch (approval) {
    case SeatRequests::Approval::approved:
        setNote({BetaAdminText::capRaisedNote(*cap)});
        break;
    case SeatRequests::Approval::capNotWritten:
        setNote({BetaAdminText::capFailedNote(BetaAdminText::seatTitle(request)), true});
        break;
    case SeatRequests::Approval::requestNotRemoved:
        setNote({BetaAdminText::capRaisedStillListedNote(*cap), true});
        break;
    }
}

QCoro::Task<> BetaAdminController::dismissSeatRequest(SeatRequests::Request request)
{
    const auto current = currentGuard();
    const bool removed = co_await m_services.seatRequests.dismiss(request.key);
    if (!current())
        co_return;
    co_await reload(current);
    if (current() && !removed)
        setNote({BetaAdminText::dismissFailedNote(), true});
}

// Takes the member to change by reference; all four sections share one signal, so listeners must
// look at each section again.
void BetaAdminController::setSection(Section &section, Section value)
{
    if (section == value)
        return;
    section = value;
    Q_EMIT sectionsChanged();
}

// Changes only what is shown; flipSwitch does the writing, which lets reload call this freely.
void BetaAdminController::setAppEnabled(bool enabled)
{
    if (enabled == m_appEnabled)
        return;
    m_appEnabled = enabled;
    Q_EMIT appEnabledChanged();
}

void BetaAdminController::setWorking(bool working)
{
    if (working == m_isWorking)
        return;
    m_isWorking = working;
    Q_EMIT isWorkingChanged();
}

void BetaAdminController::setNote(Note note)
{
    // An identical text and flag emits nothing, so repeating the same failure does not announce it
    // again.
    if (note == m_note)
        return;
    m_note = std::move(note);
    Q_EMIT noteChanged();
}
