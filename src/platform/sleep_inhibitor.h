#pragma once

#include <QString>

#include <optional>

// Keeps the session from idling into sleep while held.
class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;
    virtual void acquire(const QString &reason) = 0;
    virtual void release() = 0;
};

// org.freedesktop.ScreenSaver on the session bus; does nothing when there is
// no bus or no service.
class ScreenSaverInhibitor final : public SleepInhibitor {
public:
    void acquire(const QString &reason) override;
    void release() override;

private:
    std::optional<uint> m_cookie;
};
