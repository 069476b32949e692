#pragma once

// Posts a notice through the desktop's notification server
// (org.freedesktop.Notifications over D-Bus). Fire and forget: without a
// bus, or with no server on it, nothing happens and nothing is reported.

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

struct DesktopNotification {
    QString summary;
    QString body;
    // Extra keys the server keeps with the notice ("x-" names by custom).
    QVariantMap hints;

    // Sends the notice on `bus` without waiting for an answer. Each call
    // makes a separate notice; none replaces another.
    void post(const QDBusConnection& bus) const;

    static constexpr char service[] = "org.freedesktop.Notifications";
    static constexpr char path[] = "/org/freedesktop/Notifications";
    static constexpr char interface[] = "org.freedesktop.Notifications";
};
