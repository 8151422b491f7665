#include "platform/secret_service_keychain.h"

#include "platform/platform_log.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>
#include <QStringDecoder>

namespace {
// Errors that mean "there is no usable keyring", as opposed to "no such entry".
bool isUnavailable(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
        || error == QKeychain::OtherError || error == QKeychain::AccessDenied
        || error == QKeychain::AccessDeniedByUser;
}

template <typename Job>
QCoro::Task<QKeychain::Error> runJob(Job *job)
{
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    co_return job->error();
}
} // namespace

SecretServiceKeychain::SecretServiceKeychain(QString service, QObject *parent)
    : Keychain(parent)
    , m_service(std::move(service))
{
}

void SecretServiceKeychain::fallBackToMemory()
{
    if (!m_persistent)
        return;
    m_persistent = false;
    qCWarning(lcPlatform, "No Secret Service is available; the sign-in is kept for this session only.");
    Q_EMIT persistentChanged();
}

QCoro::Task<std::optional<QString>> SecretServiceKeychain::read(QString key)
{
    if (!m_persistent)
        co_return co_await m_session.read(key);
    QKeychain::ReadPasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    const QKeychain::Error error = co_await runJob(&job);
    if (error == QKeychain::NoError) {
        // A secret that isn't UTF-8 text can't be a token we stored: absent.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(job.binaryData());
        if (utf8.hasError())
            co_return std::nullopt;
        co_return text;
    }
    if (isUnavailable(error))
        fallBackToMemory();
    co_return std::nullopt;
}

QCoro::Task<bool> SecretServiceKeychain::write(QString key, QString secret)
{
    if (m_persistent) {
        QKeychain::WritePasswordJob job(m_service);
        job.setInsecureFallback(false);
        job.setKey(key);
        job.setTextData(secret);
        const QKeychain::Error error = co_await runJob(&job);
        if (error == QKeychain::NoError)
            co_return true;
        fallBackToMemory();
    }
    co_return co_await m_session.write(key, secret);
}

QCoro::Task<> SecretServiceKeychain::remove(QString key)
{
    co_await m_session.remove(key);
    if (!m_persistent)
        co_return;
    QKeychain::DeletePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(key);
    co_await runJob(&job);
}
