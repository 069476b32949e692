#pragma once

// The real program in a process of its own, in a home, settings, data,
// runtime and temporary folder of the test's own, on the offscreen
// platform, with its test driver listening on a socket in `workFolder()`.
// Every request and wait is a step the watchdog sees.

#include "Watchdog.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>

class TestHome {
public:
    TestHome();
    QString path(const QString& relative) const { return m_root.path() + QLatin1Char('/') + relative; }
    // Where the test's files and the driver's socket live; the only folder
    // the program's choosers may be answered with.
    QString workFolder() const { return path(QStringLiteral("tmp/road")); }
    QString work(const QString& name) const { return workFolder() + QLatin1Char('/') + name; }
    QString dataFolder() const { return path(QStringLiteral("data")); }
    // The offscreen platform with one screen of a common desktop's size
    // (its own is smaller than a document window), so that the program's
    // windows open at their own size as on a user's desktop.
    QString offscreenPlatform() const;

private:
    QTemporaryDir m_root;
};

class RunningProgram {
public:
    RunningProgram(const TestHome& home, Watchdog& watchdog);
    ~RunningProgram();

    // Starts the program and connects to its driver; false (with `failure()`)
    // when either does not happen.
    bool start(const QStringList& arguments = {});

    // One request; the reply, or {"ok": false, "error": …} when none came.
    QJsonObject send(const QJsonObject& request);
    bool ok(const QJsonObject& request) { return send(request).value(QStringLiteral("ok")).toBool(); }
    QJsonArray windows();
    QJsonArray events();
    // A visible window of this class, if any.
    std::optional<QJsonObject> window(const QString& className);
    // Polls the visible windows until `done` holds, within the time.
    bool waitForWindows(const QString& what, const std::function<bool(const QJsonArray&)>& done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(60));
    bool waitForWindow(const QString& className, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Polls until `done` holds, within the time, running the event loop.
    bool waitUntil(const QString& what, const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Sends the program the signal, as the system does at a logout.
    bool sendSignal(int signal);
    // Waits for the program to end; its exit code, or none when it did not end.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // Everything the program wrote to stderr so far.
    QString standardError();
    QString failure() const { return m_failure; }
    // What the last window listing showed, for failure messages.
    QString lastWindows() const { return m_lastWindows; }

private:
    const TestHome& m_home;
    Watchdog& m_watchdog;
    QProcess m_process;
    QLocalSocket m_socket;
    QString m_stderr;
    QString m_failure;
    QString m_lastWindows;
};
