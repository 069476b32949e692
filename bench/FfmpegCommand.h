#pragma once

// The ffmpeg command that benchmarks compare against, run quietly.

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace benchsupport {

inline bool haveFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

// Runs ffmpeg with `arguments` (output overwritten, only errors printed);
// true when it finished within `timeoutMs` and succeeded.
inline bool runFfmpeg(const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                        QStringLiteral("error"), QStringLiteral("-y")}
                                                + arguments);
    return process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace benchsupport
