#include "platform/sleep_inhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {
QDBusInterface screenSaver()
{
    return QDBusInterface(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                          QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
}
} // namespace

void ScreenSaverInhibitor::acquire(const QString &reason)
{
    if (m_cookie || !QDBusConnection::sessionBus().isConnected())
        return;
    QDBusInterface service = screenSaver();
    if (!service.isValid())
        return;
    const QDBusReply<uint> reply = service.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(), reason);
    if (reply.isValid())
        m_cookie = reply.value();
}

void ScreenSaverInhibitor::release()
{
    if (!m_cookie)
        return;
    QDBusInterface service = screenSaver();
    if (service.isValid())
        service.call(QStringLiteral("UnInhibit"), *m_cookie);
    m_cookie.reset();
}
