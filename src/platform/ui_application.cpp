#include "platform/ui_application.h"

#include <QDesktopServices>
#include <QProcess>

#include <QCoroProcess>

#include <chrono>

namespace {
const QString keepAwakeReason = QStringLiteral("Loomvale is searching or uploading");

bool isWebScheme(const QString &scheme)
{
    return scheme.startsWith(u"http", Qt::CaseInsensitive);
}

// Whether the desktop has a handler registered for a URL scheme. Asking runs
// a program, which may be slow to start, so the caller awaits the answer.
QCoro::Task<bool> desktopHandles(QString scheme)
{
    using namespace std::chrono_literals;
    QProcess query;
    query.setProgram(QStringLiteral("xdg-mime"));
    query.setArguments({QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    if (!co_await qCoro(query).start(QIODevice::ReadOnly, 2s))
        co_return false;
    if (!co_await qCoro(query).waitForFinished(2s)) {
        query.kill();
        co_await qCoro(query).waitForFinished(2s);
        co_return false;
    }
    co_return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}
} // namespace

size_t qHash(const UIApplication::OpenExternalURLOptionsKey &key, size_t seed)
{
    return qHash(key.raw, seed);
}

UIApplication::UIApplication(std::unique_ptr<SleepInhibitor> inhibitor)
    : m_inhibitor(std::move(inhibitor))
{
}

UIApplication &UIApplication::shared()
{
    static UIApplication application(std::make_unique<ScreenSaverInhibitor>());
    return application;
}

bool UIApplication::isOpenableScheme(const QString &scheme)
{
    static const QSet<QString> schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                          QStringLiteral("loomvale"), QStringLiteral("tavrin")};
    return schemes.contains(scheme.toLower());
}

void UIApplication::open(const QUrl &url, const OpenOptions &options, const std::function<void(bool)> &completion)
{
    bool opened = false;
    const bool universalLinksOnly = options.contains(OpenExternalURLOptionsKey::universalLinksOnly());
    if (!(universalLinksOnly && isWebScheme(url.scheme())) && isOpenableScheme(url.scheme()))
        opened = QDesktopServices::openUrl(url);
    if (completion)
        completion(opened);
}

QCoro::Task<bool> UIApplication::canOpenURL(QUrl url) const
{
    const QString scheme = url.scheme().toLower();
    if (isWebScheme(scheme))
        co_return true;
    if (!isOpenableScheme(scheme))
        co_return false;
    co_return co_await desktopHandles(scheme);
}

UIBackgroundTaskIdentifier UIApplication::beginBackgroundTask(const std::function<void()> &)
{
    if (m_holders.isEmpty())
        m_inhibitor->acquire(keepAwakeReason);
    const UIBackgroundTaskIdentifier identifier{++m_nextTask};
    m_holders.insert(identifier.raw);
    return identifier;
}

void UIApplication::endBackgroundTask(UIBackgroundTaskIdentifier identifier)
{
    if (!m_holders.remove(identifier.raw))
        return;
    if (m_holders.isEmpty())
        m_inhibitor->release();
}
