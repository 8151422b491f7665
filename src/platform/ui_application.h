#pragma once

#include "platform/sleep_inhibitor.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <QCoroTask>

#include <functional>
#include <memory>

// Desktop meanings of the phone toolkit's application object, which the shared
// screens and services call to open links and to keep the machine awake.

struct UIBackgroundTaskIdentifier {
    qint64 raw = 0;
    static constexpr UIBackgroundTaskIdentifier invalid() { return {0}; }
    friend bool operator==(UIBackgroundTaskIdentifier, UIBackgroundTaskIdentifier) = default;
};

class UIApplication {
public:
    struct OpenExternalURLOptionsKey {
        QString raw;
        static OpenExternalURLOptionsKey universalLinksOnly() { return {QStringLiteral("universalLinksOnly")}; }
        friend bool operator==(const OpenExternalURLOptionsKey &, const OpenExternalURLOptionsKey &) = default;
    };
    using OpenOptions = QHash<OpenExternalURLOptionsKey, QVariant>;

    explicit UIApplication(std::unique_ptr<SleepInhibitor> inhibitor);
    static UIApplication &shared();

    // Opens http, https, mailto and the program's own schemes through the
    // desktop; anything else is refused. The completion, when given, is called
    // once before this returns. With "universalLinksOnly", web links are
    // refused so callers fall back to their next choice.
    void open(const QUrl &url, const OpenOptions &options = {},
              const std::function<void(bool)> &completion = {});
    // Web links always can be opened; for the program's other schemes the
    // desktop is asked whether an application takes them (up to two seconds,
    // awaited, so the window never waits). Unknown schemes can't.
    QCoro::Task<bool> canOpenURL(QUrl url) const;

    // Keeps the machine awake while any holder still holds. Counted rather than
    // a single switch: a scan ending must not end the hold an upload still needs.
    UIBackgroundTaskIdentifier beginBackgroundTask(const std::function<void()> &expirationHandler = {});
    void endBackgroundTask(UIBackgroundTaskIdentifier identifier);
    bool isKeepingAwake() const { return !m_holders.isEmpty(); }

    void registerForRemoteNotifications() {}

    static bool isOpenableScheme(const QString &scheme);

private:
    std::unique_ptr<SleepInhibitor> m_inhibitor;
    QSet<qint64> m_holders;
    qint64 m_nextTask = 0;
};

size_t qHash(const UIApplication::OpenExternalURLOptionsKey &key, size_t seed = 0);
