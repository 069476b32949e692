/*
 * Runs the program under test in a child process whose home, XDG and temporary folders lie in a
 * temporary folder, and drives it over a local socket with one line of JSON per request and per
 * reply. `start()` has to succeed before requests make sense, since it sets the environment,
 * launches the process and retries the socket until the driver answers. The window queries go
 * through `send()`, and the window waits poll them through `waitUntil()`. Steps and the process id
 * go to the watchdog, which can then name and kill a run that hangs.
 */
#include "RunningProgram.h"

#include "support/EventLoop.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

using namespace std::chrono_literals;

TestHome::TestHome()
{
    EXPECT_TRUE(m_root.isValid());
    for (const char* folder : {"home", "data", "config", "cache", "runtime", "tmp/road"})
        QDir(m_root.path()).mkpath(QString::fromLatin1(folder));
    // The XDG rules want the runtime folder open to its owner alone; the temporary folders get the
    // same 0700.
    for (const char* folder : {"runtime", "tmp", "tmp/road"}) {
        QFile::setPermissions(path(QString::fromLatin1(folder)),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

QString TestHome::offscreenPlatform() const
{
    const QString config = path(QStringLiteral("offscreen-screens.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [)"
                   R"({"name": "", "x": 0, "y": 0, "width": 1920, "height": 1200,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})");
    // The JSON reaches the disk when `file` is destroyed on return, so the caller gets a path to a
    // complete file.
    return QStringLiteral("offscreen:configfile=") + config;
}

// Both arguments are kept as references and must outlive this object; the destructor still calls
// the watchdog.
RunningProgram::RunningProgram(const TestHome& home, Watchdog& watchdog) : m_home(home), m_watchdog(watchdog)
{
}

RunningProgram::~RunningProgram()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    // Once the process is reaped its id may be given to another one, which the watchdog must not
    // kill.
    m_watchdog.watchProcess(0);
}

bool RunningProgram::start(const QStringList& arguments)
{
    m_watchdog.step("start the program");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen unless the run gives the program a display of its own.
    const QString platform = qEnvironmentVariable("QM_E2E_PLATFORM");
    // An unset and an empty variable both choose the offscreen platform.
    env.insert("QT_QPA_PLATFORM", platform.isEmpty() ? m_home.offscreenPlatform() : platform);
    env.insert("HOME", m_home.path("home"));
    env.insert("XDG_DATA_HOME", m_home.path("data"));
    env.insert("XDG_CONFIG_HOME", m_home.path("config"));
    env.insert("XDG_CACHE_HOME", m_home.path("cache"));
    env.insert("XDG_RUNTIME_DIR", m_home.path("runtime"));
    env.insert("TMPDIR", m_home.path("tmp"));
    env.insert("QM_E2E_DRIVER", m_home.work("driver.socket"));
    // The environment starts as a copy of the test's own, so these two would otherwise leak in
    // from the caller's shell.
    env.remove("QM_STAGE_DEBUG");
    env.remove("QM_STAGE_SELFTEST");
    // Fontconfig's one lost block at start-up is not the program's, nor is
    // the one libdbus keeps when the X11 platform looks for a session bus.
    const QString suppressions = m_home.path("lsan.supp");
    QFile file(suppressions);
    if (file.open(QIODevice::WriteOnly))
        file.write("leak:libfontconfig.so\nleak:libdbus-1.so\n");
    env.insert("LSAN_OPTIONS", "print_suppressions=0:suppressions=" + suppressions);
    m_process.setProcessEnvironment(env);
    m_process.start(QStringLiteral(QM_EXECUTABLE_PATH), arguments);
    if (!m_process.waitForStarted(30000)) {
        m_failure = QStringLiteral("the program did not start: ") + m_process.errorString();
        return false;
    }
    // The id is 0 until the process has started, so this can't move above the wait.
    m_watchdog.watchProcess(static_cast<pid_t>(m_process.processId()));
    m_watchdog.step("connect to the driver");
    const bool connected = waitUntil(
        "the driver listens",
        [&] {
            // A program that has already ended will never listen; returning true stops the polling
            // at once instead of after 60 s.
            if (m_process.state() == QProcess::NotRunning)
                return true;
            m_socket.connectToServer(m_home.work("driver.socket"));
            if (m_socket.waitForConnected(1000))
                return true;
            // Drops the half-made attempt so that the next round connects from an unconnected
            // socket.
            m_socket.abort();
            return false;
        },
        60s);
    // `connected` is also true when the program ended early, so the socket's own state decides.
    if (!connected || m_socket.state() != QLocalSocket::ConnectedState) {
        m_failure = QStringLiteral("no driver to connect to; stderr: ") + standardError();
        return false;
    }
    return true;
}

QJsonObject RunningProgram::send(const QJsonObject& request)
{
    const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // Window listings are polled many times in a wait. As steps they would restart the watchdog's
    // clock on each round and push the useful entries out of its list of 20.
    if (request.value(QStringLiteral("cmd")).toString() != QLatin1String("windows"))
        m_watchdog.step(line.toStdString());
    // Compact JSON holds no raw line break, so the newline marks the end of the request.
    m_socket.write(line + '\n');
    m_socket.flush();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!m_socket.canReadLine()) {
        // Checked only while no full line is buffered, so a reply that came just before a
        // disconnect is still read.
        if (m_socket.state() != QLocalSocket::ConnectedState || std::chrono::steady_clock::now() > deadline)
            return {{"ok", false}, {"error", "no reply to " + QString::fromUtf8(line)}};
        m_socket.waitForReadyRead(200);
    }
    // A line that isn't a JSON object gives an empty object, which counts as refused.
    const QJsonObject reply = QJsonDocument::fromJson(m_socket.readLine()).object();
    if (!reply.value(QStringLiteral("ok")).toBool())
        m_watchdog.step("  refused: " + reply.value(QStringLiteral("error")).toString().toStdString());
    return reply;
}

QJsonArray RunningProgram::windows()
{
    const QJsonArray list = send({{"cmd", "windows"}}).value(QStringLiteral("windows")).toArray();
    // After a failed request this is "[]", the same as for no windows.
    m_lastWindows = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    return list;
}

QJsonArray RunningProgram::events()
{
    return send({{"cmd", "events"}}).value(QStringLiteral("events")).toArray();
}

std::optional<QJsonObject> RunningProgram::window(const QString& className)
{
    for (const QJsonValue& value : windows()) {
        if (value.toObject().value(QStringLiteral("class")).toString() == className)
            return value.toObject();
    }
    return std::nullopt;
}

bool RunningProgram::waitUntil(const QString& what, const std::function<bool()>& done,
                               std::chrono::milliseconds timeout)
{
    m_watchdog.step("wait until " + what.toStdString());
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so it runs at least once even with a zero
    // timeout. A slow `done` isn't interrupted: one that calls `send()` can overrun the limit by
    // up to that call's 60 s.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            m_failure = QStringLiteral("timed out waiting until ") + what;
            return false;
        }
        runEventLoop(100ms);
    }
    return true;
}

bool RunningProgram::waitForWindows(const QString& what, const std::function<bool(const QJsonArray&)>& done,
                                    std::chrono::milliseconds timeout)
{
    return waitUntil(
        what, [&] { return done(windows()); }, timeout);
}

bool RunningProgram::waitForWindow(const QString& className, std::chrono::milliseconds timeout)
{
    return waitUntil(
        "a " + className + " is shown", [&] { return window(className).has_value(); }, timeout);
}

bool RunningProgram::sendSignal(int signal)
{
    m_watchdog.step("send signal " + std::to_string(signal));
    const qint64 pid = m_process.processId();
    // The id is 0 when nothing runs, and `kill` with 0 would signal the test's own process group.
    return pid > 0 && ::kill(pid_t(pid), signal) == 0;
}

std::optional<int> RunningProgram::waitForExit(std::chrono::milliseconds timeout)
{
    m_watchdog.step("wait for the program to end");
    if (!m_process.waitForFinished(static_cast<int>(timeout.count())))
        return std::nullopt;
    m_socket.abort();
    m_watchdog.watchProcess(0);
    // A crash becomes -1, which no normal exit gives on Unix, where codes run from 0 to 255.
    if (m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

QString RunningProgram::standardError()
{
    // Reading empties the process's buffer, so the text is gathered here and later calls still
    // return the earlier output.
    m_stderr += QString::fromUtf8(m_process.readAllStandardError());
    return m_stderr;
}
