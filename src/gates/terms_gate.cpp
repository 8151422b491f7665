#include "gates/terms_gate.h"

#include "gates/lv_block_list.h"
#include "gates/safety_calls.h"
#include "platform/account_session.h"
#include "platform/user_defaults.h"

#include <QJsonObject>
#include <QPointer>

TermsGate::TermsGate(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_session(dependencies.session)
    , m_safety(dependencies.safety)
    , m_blocks(dependencies.blocks)
    , m_defaults(dependencies.defaults)
    , m_termsVersion(std::move(dependencies.termsVersion))
{
}

void TermsGate::followSession()
{
    // A failure message belongs to the acceptance of the session it came from.
    setFailed(false);
    QCoro::connect(checkTerms(), this, [] {});
}

QCoro::Task<> TermsGate::checkTerms()
{
    QPointer<TermsGate> self(this);
    const quint64 run = ++m_checkRun;
    const quint64 session = m_session.sessionNumber();
    const std::optional<QString> uid = m_session.userId();
    const auto stillCurrent = [&] { return self && m_checkRun == run && m_session.sessionNumber() == session; };
    if (!uid) {
        setConsentShown(false);
        setChecking(false);
        m_blocks.publish({});
        co_return;
    }
    setChecking(true);
    co_await m_blocks.refresh(m_safety);
    if (!stillCurrent())
        co_return;
    if (m_defaults.string(termsKey(*uid)) == m_termsVersion) {
        setConsentShown(false);
        setChecking(false);
        co_return;
    }
    const std::optional<QJsonObject> reply = co_await m_safety.call(QStringLiteral("termsStatus"), QJsonObject());
    if (!stillCurrent())
        co_return;
    if (reply && SafetyCalls::readBoolean(reply->value(QStringLiteral("accepted"))) == true) {
        acceptedBy(*uid);
    } else {
        setConsentShown(true);
    }
    setChecking(false);
}

QCoro::Task<> TermsGate::acceptTerms()
{
    const std::optional<QString> uid = m_session.userId();
    if (m_agreeing || !uid)
        co_return;
    QPointer<TermsGate> self(this);
    const quint64 session = m_session.sessionNumber();
    setAgreeing(true);
    setFailed(false);
    const QJsonObject payload{{QStringLiteral("platform"), QStringLiteral("mac")}};
    const std::optional<QJsonObject> reply = co_await m_safety.call(QStringLiteral("acceptTerms"), payload);
    if (!self)
        co_return;
    setAgreeing(false);
    // The call may already have carried the next user's token: its answer
    // is no one's to keep, and the check of the new session decides.
    if (m_session.sessionNumber() != session)
        co_return;
    if (!reply) {
        setFailed(true);
        co_return;
    }
    acceptedBy(*uid);
}

void TermsGate::signOut()
{
    setConsentShown(false);
    Q_EMIT signOutRequested();
}

void TermsGate::acceptedBy(const QString &uid)
{
    m_defaults.setString(termsKey(uid), m_termsVersion);
    setConsentShown(false);
}

void TermsGate::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    Q_EMIT checkingChanged();
}

void TermsGate::setConsentShown(bool shown)
{
    if (m_consentShown == shown)
        return;
    m_consentShown = shown;
    Q_EMIT consentShownChanged();
}

void TermsGate::setAgreeing(bool agreeing)
{
    if (m_agreeing == agreeing)
        return;
    m_agreeing = agreeing;
    Q_EMIT agreeingChanged();
}

void TermsGate::setFailed(bool failed)
{
    if (m_failed == failed)
        return;
    m_failed = failed;
    Q_EMIT failedChanged();
}
