#include "google/browser_sign_in.h"

#include "google/google_auth_error.h"
#include "google/google_oauth_client.h"
#include "google/google_scopes.h"
#include "google/google_session.h"
#include "platform/pending_result.h"
#include "platform/app_config.h"
#include "platform/secure_random.h"

#include <QCryptographicHash>
#include <QPointer>

namespace {
// Proof Key for Code Exchange (RFC 7636) for one authorization attempt: the
// verifier stays with the app until the code exchange, the challenge goes out
// with the authorization request.
struct Pkce {
    QString verifier;
    QString challenge; // S256

    static Pkce generate();
    // base64url of the SHA-256 of the verifier, without padding.
    static QString s256Challenge(const QString &verifier);
};

Pkce Pkce::generate()
{
    // 32 random bytes make 43 base64url characters, the shortest verifier
    // RFC 7636 allows, with 256 bits of entropy.
    const QString verifier = SecureRandom::urlSafeToken(32);
    return {verifier, s256Challenge(verifier)};
}

QString Pkce::s256Challenge(const QString &verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
} // namespace

QString BrowserSignIn::driveScopeMissingMessage()
{
    return QStringLiteral("One more step: Google needs the Drive permission so your photos can reach the archive. "
                          "Click Sign In again, and this time CHECK the box that mentions Google Drive before continuing.");
}

BrowserSignIn::BrowserSignIn(GoogleSession &session, GoogleOAuthClient &oauth, const AppConfig &config,
                             QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_oauth(oauth)
    , m_config(config)
    , m_authorization(config)
{
}

BrowserSignIn::~BrowserSignIn() = default;

void BrowserSignIn::signIn(bool identityOnly)
{
    QCoro::connect(run(identityOnly), this, [] {});
}

QCoro::Task<bool> BrowserSignIn::signInAndWait(bool identityOnly)
{
    finish(false);
    const auto pending = std::make_shared<PendingResult>();
    m_waitingSignIn = pending;
    signIn(identityOnly);
    co_return co_await pending->result();
}

void BrowserSignIn::finish(bool signedIn)
{
    if (const std::shared_ptr<PendingResult> pending = std::exchange(m_waitingSignIn, nullptr))
        pending->resolve(signedIn);
}

QCoro::Task<> BrowserSignIn::run(bool identityOnly)
{
    const QPointer<BrowserSignIn> self(this);
    const quint64 attempt = ++m_attempt;
    // A newer attempt has taken over (its waiting caller is its own), or the
    // sign-in is gone.
    const auto superseded = [&] { return !self || attempt != m_attempt; };

    const Pkce pkce = Pkce::generate();
    // Arguments of awaited calls are named: GCC 12 destroys temporaries made
    // for a coroutine's by-value parameters twice.
    const QString scopes =
        identityOnly ? identitySignInScopes(m_config.googleApisUrl) : fullSignInScopes(m_config.googleApisUrl);
    const std::optional<QString> challenge = pkce.challenge;
    const std::optional<QString> noLoginHint;
    const BrowserAuthorization::Outcome outcome = co_await m_authorization.authorize(scopes, challenge, noLoginHint);
    if (superseded())
        co_return;
    if (!outcome.code) {
        m_session.setError(outcome.failure);
        finish(false);
        co_return;
    }

    TokenResponse tokens;
    GoogleUserInfo info;
    try {
        tokens = co_await m_oauth.redeemCode(*outcome.code, outcome.redirectUri, pkce.verifier);
        if (superseded())
            co_return;
        if (!identityOnly && tokens.scope && !tokens.scope->contains(u"drive.file")) {
            m_session.showSignedOut(driveScopeMissingMessage());
            finish(false);
            co_return;
        }
        info = co_await m_oauth.userInfo(tokens.access_token);
    } catch (const GoogleAuthError &failure) {
        if (superseded())
            co_return;
        m_session.setError(QStringLiteral("Sign-in failed: ") + failure.description());
        finish(false);
        co_return;
    }
    if (superseded())
        co_return;

    co_await m_session.begin(tokens, info, identityOnly);
    // A newer attempt begun while the keychain wrote has its own waiting caller.
    if (!superseded())
        finish(true);
}
