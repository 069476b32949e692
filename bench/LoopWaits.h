#pragma once

// Letting the event loop run while a benchmark waits for the program: the
// loop sleeps between looks, as the program's own does, since a loop that
// polled would take a core from the work it waits for.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace benchsupport {

inline void runFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the loop until `done()` holds; false when `timeout` passed first.
template <class Done>
bool runUntil(Done done, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeout.count())
            return false;
        runFor(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace benchsupport
