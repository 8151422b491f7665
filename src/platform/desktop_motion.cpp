#include "platform/desktop_motion.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
// The portal answers at once or not at all; an animation isn't held up longer.
constexpr int readTimeoutMs = 200;

// The portal's Read answers the value inside a variant inside a variant.
QVariant unwrapped(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

bool desktopReducesMotion()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Asked first so that a missing portal isn't started just for this.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(portalService).value())
        return false;
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.Settings"),
                                                       QStringLiteral("Read"));
    read << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations");
    const QDBusMessage reply = bus.call(read, QDBus::Block, readTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QVariant enabled = unwrapped(reply.arguments().constFirst());
    return enabled.typeId() == QMetaType::Bool && !enabled.toBool();
}
