#pragma once

// Test support: this test program run again as a child process that does
// only the part a test is to kill or watch, written as a disabled test of
// its own so that normal runs skip it.

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <optional>

// Starts `child` running only the test `fullName` ("Suite.DISABLED_Name")
// of this program with `environment`, and waits until it has printed the
// line `ready`. None once it has; otherwise what went wrong, with the
// child's error output.
inline std::optional<QString> startTestChild(QProcess& child, const QString& fullName,
                                             const QProcessEnvironment& environment, const QByteArray& ready)
{
    child.setProcessEnvironment(environment);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=") + fullName, QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!child.waitForStarted(30'000))
        return QStringLiteral("the child did not start");
    QByteArray output;
    while (!output.contains(ready + '\n')) {
        if (!child.waitForReadyRead(60'000))
            return QStringLiteral("the child never got ready: ")
                 + QString::fromLocal8Bit(child.readAllStandardError());
        output += child.readAllStandardOutput();
    }
    return std::nullopt;
}
