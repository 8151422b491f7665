/*
 * Decides whether the paused screen shows. A check answers at once for an administrator and
 * otherwise waits for the gate, then changes the flag only if it is still the latest check in the
 * same session.
 */
#include "gates/pause_gate.h"

#include "gates/beta_gate.h"
#include "model/admin_emails.h"
#include "platform/account_session.h"

#include <QPointer>

PauseGate::PauseGate(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_session(dependencies.session)
    , m_gate(dependencies.gate)
    , m_adminEmails(std::move(dependencies.adminEmails))
{
}

void PauseGate::followSession()
{
    QCoro::connect(check(), this, [] {});
}

QCoro::Task<> PauseGate::check()
{
    QPointer<PauseGate> self(this);
    // Counted before the administrator branch, so that branch too makes a waiting older check drop
    // its result.
    const quint64 run = ++m_checkRun;
    const quint64 session = m_session.sessionNumber();
    const std::optional<QString> email = m_session.userEmail();
    if (email && isAdminEmail(*email, m_adminEmails)) {
        setPausedShown(false);
        co_return;
    }
    const bool enabled = co_await m_gate.isAppEnabled();
    if (!self || m_checkRun != run || m_session.sessionNumber() != session)
        co_return;
    setPausedShown(!enabled);
}

void PauseGate::setPausedShown(bool shown)
{
    if (shown == m_pausedShown)
        return;
    m_pausedShown = shown;
    Q_EMIT pausedShownChanged();
}
