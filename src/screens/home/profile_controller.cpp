/*
 * Holds the state behind the profile sheet and announces every change of it through the single
 * signal `changed`, after which a listener reads the getters again. User details are read from the
 * services on each call, while the phone text, the saved mark and the deletion state are kept
 * here. The deletion is a coroutine that waits twice, for a token and for the backend's reply, and
 * may outlive this object.
 */
#include "screens/home/profile_controller.h"

#include "account/telemetry.h"
#include "account/username_service.h"
#include "google/google_auth_service.h"
#include "platform/function_client.h"
#include "platform/user_defaults.h"
#include "screens/home/profile_text.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace {
using namespace std::chrono_literals;
constexpr auto kSavedMarkShown = 2000ms;
constexpr auto kDeletionTimeout = 60s;
} // namespace

ProfileController::ProfileController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    GoogleAuthService *auth = &m_services.auth;
    connect(auth, &GoogleAuthService::userEmailChanged, this, &ProfileController::changed);
    connect(auth, &GoogleAuthService::appleModeChanged, this, &ProfileController::changed);
    // Another user means another storage key, so the number is read again. Text typed but not
    // saved for the previous user is replaced.
    connect(auth, &GoogleAuthService::userIdChanged, this, &ProfileController::loadPhoneNumber);
    connect(&m_services.usernames, &UsernameService::currentUsernameChanged, this, &ProfileController::changed);
    loadPhoneNumber();
}

std::optional<QString> ProfileController::username() const
{
    return m_services.usernames.currentUsername();
}

std::optional<QString> ProfileController::email() const
{
    return m_services.auth.userEmail();
}

bool ProfileController::appleMode() const
{
    return m_services.auth.appleMode();
}

std::optional<QString> ProfileController::userId() const
{
    return m_services.auth.userId();
}

void ProfileController::setPhoneNumber(const QString &text)
{
    // Unchanged text emits nothing, which spares listeners a needless refresh.
    if (m_phoneNumber == text)
        return;
    m_phoneNumber = text;
    Q_EMIT changed();
}

void ProfileController::loadPhoneNumber()
{
    const std::optional<QString> uid = m_services.auth.userId();
    std::optional<QString> stored;
    if (uid)
        stored = m_services.defaults.string(ProfileText::phoneNumberKey(*uid));
    m_phoneNumber = stored.value_or(QString());
    Q_EMIT changed();
}

void ProfileController::savePhoneNumber()
{
    const std::optional<QString> uid = m_services.auth.userId();
    if (!uid)
        return;
    m_services.defaults.setString(ProfileText::phoneNumberKey(*uid), ProfileText::storedPhoneNumber(m_phoneNumber));
    m_phoneSaved = true;
    Q_EMIT changed();
    // Each save hides the mark two seconds later; a later save doesn't
    // extend an earlier one's time.
    QTimer::singleShot(kSavedMarkShown, this, [this] {
        // The timer has this controller as its context, so the callback doesn't run once the
        // controller is gone.
        m_phoneSaved = false;
        Q_EMIT changed();
    });
}

void ProfileController::setDeletion(bool deleting, std::optional<QString> error)
{
    // Both values change before the one signal, so a listener never sees a new attempt beside the
    // error of the last one.
    m_deleting = deleting;
    m_deleteError = std::move(error);
    Q_EMIT changed();
}

// The sheet may close while the backend answers, and the deletion must still
// end in the sign-out: after each wait the flow uses only the services it
// copied, and touches this controller only while it exists.
QCoro::Task<> ProfileController::deleteAccount()
{
    // A second request while one is running ends here, so only one call per controller is under
    // way.
    if (m_deleting)
        co_return;
    QPointer<ProfileController> self(this);
    // The copy still refers to the same service objects, which must outlive the flow; only the
    // sign-out function is copied by value.
    const Services services = m_services;
    setDeletion(true, std::nullopt);
    // The session and user are noted before the first wait, because someone else may be signed in
    // by the time it ends.
    const quint64 session = services.auth.sessionNumber();
    const std::optional<QString> uid = services.auth.userId();
    const std::optional<QString> token = co_await services.auth.validAccessToken();
    if (!token || token->isEmpty() || !uid) {
        if (self)
            setDeletion(false, ProfileText::signInAgain);
        co_return;
    }
    const QJsonObject body{{QStringLiteral("token"), *token}, {QStringLiteral("confirm"), QStringLiteral("DELETE")}};
    const HttpResponse reply = co_await services.functions.call(QStringLiteral("deleteAccount"), body, kDeletionTimeout);
    if (!ProfileText::deletionConfirmed(reply.status, reply.body)) {
        if (self)
            setDeletion(false, ProfileText::checkConnection);
        co_return;
    }
    services.telemetry.logEvent(QStringLiteral("account_deleted"), std::nullopt);
    // Uses the user id noted at the start, so a number stored for an account signed in since then
    // is left alone.
    services.defaults.remove(ProfileText::phoneNumberKey(*uid));
    // The state is settled before `accountDeleted`, since listeners may close the sheet on that
    // signal. Nothing after this block touches the controller.
    if (self) {
        setDeletion(false, std::nullopt);
        Q_EMIT accountDeleted();
    }
    // A switch of account meanwhile already cleared what was kept of this one.
    if (services.auth.sessionNumber() == session && services.signOutAfterDeletion)
        services.signOutAfterDeletion();
}
