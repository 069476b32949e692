#include "export/DesktopNotification.h"

#include <QDBusMessage>
#include <QStringList>

void DesktopNotification::post(const QDBusConnection& bus) const
{
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(service), QLatin1String(path),
                                                       QLatin1String(interface), QStringLiteral("Notify"));
    // app_name, replaces_id (0: a new notice), app_icon, summary, body,
    // actions, hints, expire_timeout (-1: the server's default).
    call << QStringLiteral("Quillmoor") << uint(0) << QString() << summary << body << QStringList() << hints
         << int(-1);
    // A missing server answers with an error nobody waits for.
    bus.send(call);
}
