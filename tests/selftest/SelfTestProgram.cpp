/*
 * Starts the real program with a prepared environment, collects its stderr as lines and ends it
 * with SIGTERM. run() does the work and fills a SelfTestOutcome, whose starting() and first() let
 * the tests pick lines by prefix. sharedRun() keeps outcomes for the life of the test process,
 * keyed by the switch lists that the two list functions supply. Reading stops at the closing line
 * or at one isStopLine() knows, but lines written during shutdown are still added, since a leak
 * report comes only then.
 */
#include "SelfTestProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>

#include <csignal>
#include <map>

using namespace std::chrono_literals;

// Keeps the order of output, which tests comparing the result index by index rely on.
QStringList SelfTestOutcome::starting(const QString& prefix) const
{
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            found.append(line);
    }
    return found;
}

// When several lines match, the earliest wins; the empty result is how the tests notice a line
// that was not written.
QString SelfTestOutcome::first(const QString& prefix) const
{
    const QStringList found = starting(prefix);
    return found.isEmpty() ? QString() : found.first();
}

const SelfTestOutcome& sharedRun(const QStringList& switches)
{
    // The whole list is the key, so the same switches in another order mean another run. Map
    // entries do not move on later inserts, so returned references stay valid. A failed run is
    // kept too and is not tried again.
    static std::map<QStringList, SelfTestOutcome> runs;
    auto found = runs.find(switches);
    if (found == runs.end())
        found = runs.emplace(switches, SelfTestProgram().run(switches)).first;
    return found->second;
}

QStringList everyGroupSwitches()
{
    return {QStringLiteral("QM_SELFTEST_EXPORT"),     QStringLiteral("QM_SELFTEST_PACKAGE"),
            QStringLiteral("QM_SELFTEST_IMAGES"),     QStringLiteral("QM_SELFTEST_AI"),
            QStringLiteral("QM_SELFTEST_MASK"),       QStringLiteral("QM_SELFTEST_PRESETS"),
            QStringLiteral("QM_SELFTEST_SEQUENCE"),   QStringLiteral("QM_SELFTEST_TEXT"),
            QStringLiteral("QM_SELFTEST_SEQFOOTAGE"), QStringLiteral("QM_SELFTEST_CLIPFRAMES"),
            QStringLiteral("QM_SELFTEST_SELECT"),     QStringLiteral("QM_SELFTEST_STAGETEXT"),
            QStringLiteral("QM_SELFTEST_TYPEON"),     QStringLiteral("QM_SELFTEST_FADE"),
            QStringLiteral("QM_SELFTEST_TIPS"),       QStringLiteral("QM_SELFTEST_STAGEUI"),
            QStringLiteral("QM_SELFTEST_GUIDES")};
}

// These are the first five of everyGroupSwitches(), in the same order.
QStringList exportToMaskSwitches()
{
    return {QStringLiteral("QM_SELFTEST_EXPORT"), QStringLiteral("QM_SELFTEST_PACKAGE"),
            QStringLiteral("QM_SELFTEST_IMAGES"), QStringLiteral("QM_SELFTEST_AI"),
            QStringLiteral("QM_SELFTEST_MASK")};
}

// Compares the whole line, so a stop text with anything added does not end the run.
bool isStopLine(const QString& line)
{
    static const QStringList stops{
        QStringLiteral("selftest: addShapeLayer failed"),
        QStringLiteral("clipframes: import failed"),
        QStringLiteral("clipframes: could not add clip"),
        QStringLiteral("select: could not add layers"),
        QStringLiteral("select: no window"),
        QStringLiteral("stagetext: could not add text"),
        QStringLiteral("stagetext: no window/box"),
        QStringLiteral("typeon: could not add text"),
        QStringLiteral("fade: could not add clip"),
        QStringLiteral("fade: no clip frame"),
        QStringLiteral("tips: could not add layer"),
        QStringLiteral("stageui: could not add layer"),
        QStringLiteral("stageui: no box"),
        QStringLiteral("guides: could not add layers"),
    };
    return stops.contains(line);
}

SelfTestOutcome SelfTestProgram::run(const QStringList& switches, bool onDisplay, std::chrono::seconds limit)
{
    SelfTestOutcome outcome;
    // A sanitized build is slow to start; no line for this long is a hang.
    Watchdog watchdog(90s);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Switches set in the caller's shell would turn on groups the test did not ask for. keys()
    // returns a separate list, so removing entries does not disturb the loop.
    for (const QString& name : env.keys()) {
        if (name.startsWith(QLatin1String("QM_SELFTEST_")) || name.startsWith(QLatin1String("QM_STAGE_"))
            || name == QLatin1String("QM_E2E_DRIVER"))
            env.remove(name);
    }
    // Set after the sweep above, which would otherwise remove it by its prefix.
    env.insert(QStringLiteral("QM_STAGE_SELFTEST"), QStringLiteral("1"));
    for (const QString& name : switches)
        env.insert(name, QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), onDisplay ? QStringLiteral("xcb") : m_home.offscreenPlatform());
    env.insert(QStringLiteral("HOME"), m_home.path(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.path(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path(QStringLiteral("runtime")));
    env.insert(QStringLiteral("TMPDIR"), m_home.path(QStringLiteral("tmp")));
    // No sound server to play to.
    env.insert(QStringLiteral("PULSE_SERVER"),
               QStringLiteral("unix:") + m_home.path(QStringLiteral("runtime/no-sound-server")));
    const QString suppressions = m_home.path(QStringLiteral("lsan.supp"));
    QFile file(suppressions);
    // On an X display Qt also talks to the session bus, and libdbus keeps a
    // small block for the life of the process.
    if (file.open(QIODevice::WriteOnly))
        file.write(onDisplay ? "leak:libfontconfig.so\nleak:libdbus-1.so\n" : "leak:libfontconfig.so\n");
    // Closed before the start, so that the text is on disk when the program reads it.
    file.close();
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions);

    QProcess process;
    process.setProcessEnvironment(env);
    watchdog.step("start the program");
    process.start(QStringLiteral(QM_EXECUTABLE_PATH), QStringList{});
    if (!process.waitForStarted(30000)) {
        outcome.failure = QStringLiteral("the program did not start: ") + process.errorString();
        return outcome;
    }
    watchdog.watchProcess(static_cast<pid_t>(process.processId()));

    QElapsedTimer clock;
    clock.start();
    QByteArray pending;
    // Leaves with either `last` or `failure` set, not both: the two breaks are reached only while
    // `last` is empty.
    while (!outcome.last) {
        if (process.state() == QProcess::NotRunning) {
            outcome.failure = QStringLiteral("the program ended first");
            break;
        }
        if (clock.elapsed() > std::chrono::milliseconds(limit).count()) {
            outcome.failure = QStringLiteral("the run took longer than its limit");
            break;
        }
        // QProcess collects output and notices the exit inside this call. The half-second bound
        // brings the loop back to its two checks even when the program is silent.
        process.waitForReadyRead(500);
        pending += process.readAllStandardError();
        qsizetype end;
        // Takes whole lines only: from "ab\ncd", `end` is 2, "ab" is stored and "cd" waits for its
        // newline. Decoding after the split also keeps a UTF-8 character cut between two reads
        // intact.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            outcome.lines.append(line);
            watchdog.step(line.toStdString());
            if (line.startsWith(QLatin1String("selftest: done; isInteracting=")) || isStopLine(line))
                outcome.last = line;
        }
    }
    // With fewer than twenty lines the start is negative and mid() gives the whole list.
    if (!outcome.failure.isEmpty())
        outcome.failure += QStringLiteral("; the last lines:\n")
                         + outcome.lines.mid(outcome.lines.size() - 20).join(QLatin1Char('\n'));

    // Ended by its pid: the program quits on SIGTERM without a question
    // (the run's edits count as saved once it ends), so it leaves through
    // its normal exit, where the leak check writes its report. Killed only
    // when it hangs.
    watchdog.step("end the program");
    if (process.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        if (process.waitForFinished(60000)) {
            // NormalExit means no crash, whatever the exit code; sanitizer findings have to be
            // looked for in the lines.
            outcome.quitWhenAsked = process.exitStatus() == QProcess::NormalExit;
        } else {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    watchdog.watchProcess(0);
    // What was left in `pending` is completed by the last output. These lines do not change
    // `last`, and blank ones are dropped here, unlike in the loop above.
    pending += process.readAllStandardError();
    for (const QByteArray& line : pending.split('\n')) {
        if (!line.isEmpty())
            outcome.lines.append(QString::fromUtf8(line));
    }
    return outcome;
}
