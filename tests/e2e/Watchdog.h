#pragma once

// Keeps a hang from holding CI: when the road makes no progress for the
// given time, the steps taken so far are printed, the program under test is
// killed and the test process ends with a failure. A program that says
// nothing but keeps working (a long export on a loaded machine) is not hung:
// while it uses at least a twentieth of the time in CPU, the watchdog waits
// on; the caller's own time limit still bounds the run.

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds patience) : m_patience(patience)
    {
        m_thread = std::thread([this] { watch(); });
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // A step begins: the clock starts again.
    void step(const std::string& what)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_steps.push_back(what);
            if (m_steps.size() > 20)
                m_steps.pop_front();
            ++m_progress;
        }
        m_wake.notify_all();
    }
    // The process that is killed when the patience runs out.
    void watchProcess(pid_t pid)
    {
        const std::lock_guard lock(m_mutex);
        m_pid = pid;
    }
    std::string lastSteps() const
    {
        const std::lock_guard lock(m_mutex);
        std::string text;
        for (const std::string& step : m_steps)
            text += "  " + step + "\n";
        return text;
    }

private:
    // The CPU time the process has used so far, in seconds; none when it
    // cannot be read.
    static double cpuSeconds(pid_t pid)
    {
        if (pid <= 0)
            return -1;
        std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The name in parentheses may hold blanks; the fields after it
        // start with the state (field 3), utime and stime are 14 and 15.
        const std::string::size_type close = text.rfind(')');
        if (close == std::string::npos)
            return -1;
        std::istringstream fields(text.substr(close + 1));
        std::string skipped;
        for (int field = 3; field <= 13; ++field)
            fields >> skipped;
        long long user = 0;
        long long system = 0;
        if (!(fields >> user >> system))
            return -1;
        const long ticks = ::sysconf(_SC_CLK_TCK);
        return ticks > 0 ? double(user + system) / double(ticks) : -1;
    }

    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_done) {
            const unsigned long seen = m_progress;
            const double usedBefore = cpuSeconds(m_pid);
            if (m_wake.wait_for(lock, m_patience, [&] { return m_done || m_progress != seen; }))
                continue;
            const double usedAfter = cpuSeconds(m_pid);
            if (usedBefore >= 0 && usedAfter - usedBefore >= double(m_patience.count()) / 20) {
                std::fprintf(stderr,
                             "watchdog: no progress for %lld s, but the program used %.1f s of CPU; waiting on\n",
                             static_cast<long long>(m_patience.count()), usedAfter - usedBefore);
                std::fflush(stderr);
                continue;
            }
            std::fprintf(stderr, "watchdog: no progress for %lld s; the last steps:\n",
                         static_cast<long long>(m_patience.count()));
            for (const std::string& step : m_steps)
                std::fprintf(stderr, "  %s\n", step.c_str());
            std::fflush(stderr);
            if (m_pid > 0)
                ::kill(m_pid, SIGKILL);
            std::_Exit(3);
        }
    }

    const std::chrono::seconds m_patience;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::string> m_steps;
    unsigned long m_progress = 0;
    pid_t m_pid = 0;
    bool m_done = false;
    std::thread m_thread;
};
