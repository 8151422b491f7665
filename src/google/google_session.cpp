#include "google/google_session.h"

#include "google/google_auth_error.h"
#include "google/google_oauth_client.h"
#include "platform/pending_result.h"
#include "platform/clock.h"

#include <QPointer>

namespace {
// What a start-up brings back of the stored session: a Google session when an
// access token is stored, else an Apple-mode one when its pass is, else nothing.
// A Google session is restored only whole: a token without the account it
// belongs to would show a nameless user whom every request treats as signed out.
std::optional<SessionValues> restorableSession(const StoredSession &stored)
{
    const auto present = [](const std::optional<QString> &value) { return value && !value->isEmpty(); };
    SessionValues session;
    session.userEmail = stored.userEmail;
    session.userId = stored.userId;
    session.displayName = stored.displayName;
    if (stored.accessToken) {
        if (!present(stored.userId) || !present(stored.userEmail))
            return std::nullopt;
        // The Apple flag stored beside a Google token is not read.
        session.accessToken = stored.accessToken;
        session.refreshToken = stored.refreshToken;
        session.tokenExpiry = stored.tokenExpiry;
        session.identityMode = stored.identityMode;
        return session;
    }
    if (stored.appleMode && stored.applePass) {
        session.appleMode = true;
        session.identityMode = true;
        session.applePass = stored.applePass;
        session.applePassExpiry = stored.applePassExpiry;
        return session;
    }
    return std::nullopt;
}
} // namespace

QString GoogleSession::appleSignInExpiredMessage()
{
    return QStringLiteral("Your Apple sign-in expired. Please sign in again.");
}

QString GoogleSession::googleSessionExpiredMessage()
{
    return QStringLiteral("Your Google session expired. Please sign in again.");
}

GoogleSession::GoogleSession(GoogleOAuthClient &oauth, Keychain &keychain, UserDefaults &defaults, Clock &clock,
                             QObject *parent)
    : QObject(parent)
    , m_oauth(oauth)
    , m_clock(clock)
    , m_storage(keychain, defaults)
    , m_appleIdCredentialCheck(desktopAppleIdCredentialState)
{
}

GoogleSession::~GoogleSession() = default;

void GoogleSession::setAppleIdCredentialCheck(AppleIdCredentialCheck check)
{
    m_appleIdCredentialCheck = std::move(check);
}

void GoogleSession::setState(const State &next)
{
    const State before = std::exchange(m_state, next);
    if (before.isSignedIn != next.isSignedIn)
        Q_EMIT isSignedInChanged();
    if (before.values.userEmail != next.values.userEmail)
        Q_EMIT userEmailChanged();
    if (before.values.userId != next.values.userId)
        Q_EMIT userIdChanged();
    if (before.values.displayName != next.values.displayName)
        Q_EMIT displayNameChanged();
    if (before.values.accessToken != next.values.accessToken)
        Q_EMIT accessTokenChanged();
    if (before.error != next.error)
        Q_EMIT errorChanged();
    if (before.values.identityMode != next.values.identityMode)
        Q_EMIT identityModeChanged();
    if (before.values.appleMode != next.values.appleMode)
        Q_EMIT appleModeChanged();
}

void GoogleSession::setError(const std::optional<QString> &error)
{
    State next = m_state;
    next.error = error;
    setState(next);
}

void GoogleSession::showSignedOut(const QString &reason)
{
    State next = m_state;
    next.error = reason;
    next.isSignedIn = false;
    setState(next);
}

QDateTime GoogleSession::expiryOf(const TokenResponse &tokens) const
{
    return m_clock.now().addSecs(tokens.expires_in.value_or(defaultTokenLifetime.count()));
}

QCoro::Task<std::optional<QString>> GoogleSession::validAccessToken()
{
    // The tokens are returned as copies: QCoro moves from a non-const lvalue
    // given to co_return, which would empty the member.
    const QDateTime now = m_clock.now();
    const SessionValues &session = m_state.values;
    if (session.appleMode) {
        if (session.applePass && session.applePassExpiry
            && now < session.applePassExpiry->addSecs(-refreshMargin.count()))
            co_return std::optional<QString>(session.applePass);
        showSignedOut(appleSignInExpiredMessage());
        co_return std::nullopt;
    }
    if (session.accessToken && session.tokenExpiry && now < session.tokenExpiry->addSecs(-refreshMargin.count()))
        co_return std::optional<QString>(session.accessToken);
    if (!session.refreshToken) {
        // A stale token without a way to renew it changes nothing.
        if (!session.accessToken) {
            State next = m_state;
            next.isSignedIn = false;
            setState(next);
        }
        co_return std::nullopt;
    }
    if (co_await renewSharingInFlight())
        co_return std::optional<QString>(m_state.values.accessToken);
    co_return std::nullopt;
}

QCoro::Task<bool> GoogleSession::renewSharingInFlight()
{
    // Callers that find a renewal running wait for its answer instead of
    // spending the refresh token a second time.
    if (const std::shared_ptr<PendingResult> running = m_renewal)
        co_return co_await running->result();

    const auto pending = std::make_shared<PendingResult>();
    m_renewal = pending;
    const QPointer<GoogleSession> self(this);
    const quint64 session = m_number;
    const QString refreshToken = *m_state.values.refreshToken;
    bool renewed = false;
    try {
        renewed = co_await refreshAccessToken(refreshToken);
    } catch (const GoogleAuthError &) {
        // The tokens stay, here and in storage: the next request tries again.
        if (self && session == m_number)
            showSignedOut(googleSessionExpiredMessage());
    }
    if (self)
        m_renewal.reset();
    pending->resolve(renewed);
    co_return renewed;
}

QCoro::Task<bool> GoogleSession::refreshAccessToken(QString refreshToken)
{
    const QPointer<GoogleSession> self(this);
    const quint64 session = m_number;
    const TokenResponse tokens = co_await m_oauth.refresh(refreshToken);
    // Signed out or signed in afresh meanwhile: this token is not the session's.
    if (!self || session != m_number)
        co_return false;
    State next = m_state;
    next.values.accessToken = tokens.access_token;
    next.values.tokenExpiry = expiryOf(tokens);
    setState(next);
    // A new refresh token in the reply is not taken: the one held stays valid.
    co_await save(SessionStorage::AbsentValues::keepStored);
    co_return true;
}

QCoro::Task<> GoogleSession::begin(TokenResponse tokens, GoogleUserInfo info, bool identityOnly)
{
    // Nothing of another account may stay behind: its name, e-mail, id or
    // refresh token would otherwise come back at the next start.
    const bool sameAccount = m_state.values.userId && m_state.values.userId == info.id;
    adopt(tokens, info, identityOnly);
    co_await save(sameAccount ? SessionStorage::AbsentValues::keepStored : SessionStorage::AbsentValues::remove);
}

void GoogleSession::adopt(const TokenResponse &tokens, const GoogleUserInfo &info, bool identityOnly)
{
    ++m_number;
    State next;
    next.values.accessToken = tokens.access_token;
    next.values.refreshToken = tokens.refresh_token;
    next.values.tokenExpiry = expiryOf(tokens);
    next.values.userEmail = info.email;
    next.values.userId = info.id;
    next.values.displayName = info.name;
    next.values.identityMode = identityOnly;
    next.isSignedIn = true;
    setState(next);
    Q_EMIT numberChanged();
}

QCoro::Task<> GoogleSession::signOut()
{
    end();
    co_await m_storage.clear();
}

void GoogleSession::end()
{
    ++m_number;
    State next;
    next.error = m_state.error;
    setState(next);
    Q_EMIT numberChanged();
}

QCoro::Task<> GoogleSession::save(SessionStorage::AbsentValues absent)
{
    StoredSession stored;
    static_cast<SessionValues &>(stored) = m_state.values;
    co_await m_storage.save(std::move(stored), absent);
}

QCoro::Task<> GoogleSession::restore()
{
    const QPointer<GoogleSession> self(this);
    const quint64 session = m_number;
    const StoredSession stored = co_await m_storage.load();
    // A sign-in or sign-out while the keychain answered is newer than what
    // was stored: bringing the stored session back would undo it.
    if (!self || session != m_number)
        co_return;
    const std::optional<SessionValues> restored = restorableSession(stored);
    if (!restored) {
        // A secret left without its account is of no use to anyone: remove it.
        if (stored.accessToken || stored.refreshToken || stored.applePass)
            co_await m_storage.clear();
        co_return;
    }
    ++m_number;
    State next = m_state;
    next.values = *restored;
    // Signed in whether or not the token has expired; an Apple pass's expiry
    // is judged by validAccessToken().
    next.isSignedIn = true;
    setState(next);
    Q_EMIT numberChanged();
    if (restored->appleMode) {
        checkAppleCredentialState(stored.appleUser);
        co_return;
    }
    // Only a token already past its expiry is renewed now; one that is
    // merely close waits for the first real request.
    if (restored->tokenExpiry && m_clock.now() > *restored->tokenExpiry && restored->refreshToken)
        QCoro::connect(validAccessToken(), this, [] {});
}

void GoogleSession::checkAppleCredentialState(const std::optional<QString> &appleUser)
{
    if (!appleUser)
        return;
    const AppleIdCredentialState state = m_appleIdCredentialCheck(*appleUser);
    if (state == AppleIdCredentialState::revoked || state == AppleIdCredentialState::notFound)
        QCoro::connect(signOut(), this, [] {});
}
