/*
 * Keeps the typed username in lower case, validates it at once and, after a rest in typing, asks
 * the service whether it is free. setInput() drops earlier results and restarts the timer; its
 * timeout runs checkAvailability(), and a positive answer lets claim() go ahead. Changes are
 * announced through stateChanged, and completed follows a successful claim or skip().
 */
#include "screens/social/set_username_controller.h"

#include "account/username_rules.h"
#include "account/username_service.h"
#include "screens/social/username_screen_text.h"

#include <QPointer>

SetUsernameController::SetUsernameController(UsernameService &usernames, std::chrono::milliseconds pause,
                                             QObject *parent)
    : QObject(parent)
    , m_usernames(usernames)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(pause);
    // The generation is read when the timer fires, so the look-up belongs to the text then in the
    // field.
    connect(&m_pause, &QTimer::timeout, this,
            [this] { QCoro::connect(checkAvailability(m_generation), this, [] {}); });
    connect(&m_usernames, &UsernameService::isCheckingChanged, this, &SetUsernameController::stateChanged);
}

bool SetUsernameController::canClaim() const
{
    return UsernameScreenText::canClaim(m_input, m_validationMessage, m_isAvailable, m_isClaiming);
}

void SetUsernameController::start()
{
    if (const std::optional<QString> current = m_usernames.currentUsername())
        setInput(*current);
}

void SetUsernameController::setInput(const QString &typed)
{
    const QString input = typed.toLower();
    if (input == m_input)
        return;
    m_input = input;
    // Makes a look-up already under way stale: one started at generation 4 finds 5 and drops its
    // answer.
    ++m_generation;
    m_isAvailable.reset();
    m_claimError.reset();
    m_pause.stop();
    m_validationMessage = UsernameRules::message(UsernameRules::validate(m_input));
    if (!m_validationMessage)
        m_pause.start();
    Q_EMIT stateChanged();
}

QCoro::Task<> SetUsernameController::checkAvailability(quint64 generation)
{
    const QPointer<SetUsernameController> self(this);
    const QString name = m_input;
    const bool available = co_await m_usernames.isAvailable(name);
    // The pointer is tested first, as m_generation can't be read once the controller is gone.
    if (!self || generation != m_generation)
        co_return;
    m_isAvailable = available;
    Q_EMIT stateChanged();
}

QCoro::Task<> SetUsernameController::claim()
{
    if (!canClaim())
        co_return;
    const QPointer<SetUsernameController> self(this);
    m_isClaiming = true;
    m_claimError.reset();
    Q_EMIT stateChanged();
    const QString name = m_input;
    const bool claimed = co_await m_usernames.claim(name);
    if (!self)
        co_return;
    // Lowered on failure too; m_isAvailable is left alone, so the same name can be claimed again.
    m_isClaiming = false;
    if (!claimed)
        m_claimError = UsernameScreenText::claimFailed;
    Q_EMIT stateChanged();
    if (claimed)
        Q_EMIT completed();
}

void SetUsernameController::skip()
{
    Q_EMIT completed();
}
