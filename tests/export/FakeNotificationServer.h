#pragma once

// Test support for desktop notices: an object that answers Notify on a
// private bus as a desktop's notification server would, and keeps what it
// was sent.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice {
        QString application;
        uint replacesID = 0;
        QString summary;
        QString body;
        QVariantMap hints;
    };
    std::vector<Notice> notices;

public Q_SLOTS:
    uint Notify(const QString& application, uint replacesID, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(icon);
        Q_UNUSED(actions);
        Q_UNUSED(timeout);
        notices.push_back({application, replacesID, summary, body, hints});
        return uint(notices.size());
    }
};
