#pragma once

// Test support: the lines a piece of code writes to stderr, and environment
// variables set for the length of a scope.

#include "platform/log/StageDiagnostics.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

// Runs `body` and returns what it wrote to stderr, split into lines.
template <class F>
QStringList stderrLinesOf(F&& body)
{
    testing::internal::CaptureStderr();
    body();
    const QString text = QString::fromStdString(testing::internal::GetCapturedStderr());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Sets (or, given none, removes) an environment variable until the end of
// the scope, then restores what was there. The diagnostics switches, read
// once in the program, are read again after each change.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QByteArray>& value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
        StageDiagnostics::rereadSwitchesForTesting();
    }
    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
        StageDiagnostics::rereadSwitchesForTesting();
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};
