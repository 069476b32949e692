#pragma once

// Keeps a hang from holding CI: when the road makes no progress for the
// given time, the steps taken so far are printed, the program under test is
// killed and the test process ends with a failure.

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <sys/types.h>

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
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_done) {
            const unsigned long seen = m_progress;
            if (m_wake.wait_for(lock, m_patience, [&] { return m_done || m_progress != seen; }))
                continue;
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
