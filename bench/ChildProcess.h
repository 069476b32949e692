#pragma once

// Runs an outside program (ffmpeg, melt, this program again) as a whole
// process and measures what a user waits for and what it costs: the wall
// time from start to exit and the processor time it and its own children
// used. The child inherits the calling process's core limit (CoreLimit).

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace benchsupport {

struct ChildRun {
    bool ok = false; // started, exited by itself with status 0 in time
    double wallSeconds = 0;
    double cpuSeconds = 0;   // user and system time of the child
    bool overMemory = false; // stopped for holding more memory than allowed
    QByteArray output;       // what it wrote to its standard output
    QByteArray errors;       // and to its standard error
};

// The resident memory of process `pid` now, in MiB; zero when unreadable.
inline double residentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

// Runs `program` (looked up on PATH) with `arguments`; a child still running
// after `timeoutMs`, or holding more than `memoryCapMiB` of resident memory
// (when given), is killed and reported as failed.
inline ChildRun runMeasured(const QString& program, const QStringList& arguments, int timeoutMs,
                            double memoryCapMiB = 0)
{
    ChildRun run;
    std::vector<std::string> words{program.toStdString()};
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // Output goes to files rather than pipes, so a talkative child never
    // blocks on a pipe nobody reads while it is being timed.
    char outName[] = "/tmp/qm-bench-out-XXXXXX";
    char errName[] = "/tmp/qm-bench-err-XXXXXX";
    const int out = mkstemp(outName);
    const int err = mkstemp(errName);
    if (out < 0 || err < 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);

    QElapsedTimer wall;
    wall.start();
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        rusage usage{};
        // The memory is looked at every 20 ms: often enough to stop a child
        // that runs away before it takes the machine's memory.
        qint64 lastLook = 0;
        for (;;) {
            const pid_t done = wait4(child, &status, WNOHANG, &usage);
            if (done == child)
                break;
            if (done < 0) {
                status = -1;
                break;
            }
            bool overMemory = false;
            if (memoryCapMiB > 0 && wall.elapsed() - lastLook >= 20) {
                lastLook = wall.elapsed();
                overMemory = residentMiB(child) > memoryCapMiB;
            }
            if (wall.elapsed() > timeoutMs || overMemory) {
                kill(child, SIGKILL);
                wait4(child, &status, 0, &usage);
                status = -1;
                run.overMemory = overMemory;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        run.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                       + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        run.ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(out);
    close(err);
    QFile outFile(QString::fromLocal8Bit(outName));
    QFile errFile(QString::fromLocal8Bit(errName));
    if (outFile.open(QIODevice::ReadOnly))
        run.output = outFile.readAll();
    if (errFile.open(QIODevice::ReadOnly))
        run.errors = errFile.readAll();
    outFile.remove();
    errFile.remove();
    if (!run.ok && !run.errors.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), run.errors.right(2000).constData());
    return run;
}

// This program's own file, to run it again in a fresh process.
inline QString thisProgram()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

} // namespace benchsupport
