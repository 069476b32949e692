/*
 * Runs each write at once or keeps the newest one for a single-shot timer. Every write that runs
 * goes through writeNow(), whose time stamp decides when the next is due.
 */
#include "stage/gestures/DragStepPacer.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <utility>

DragStepPacer::DragStepPacer(Sources sources) : m_sources(std::move(sources))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { flush(); });
}

double DragStepPacer::steadyNow()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return double(clock.nsecsElapsed()) / 1e9;
}

void DragStepPacer::step(std::function<void()> write)
{
    if (!m_sources.isPlaying()) {
        flush();
        writeNow(std::move(write));
        return;
    }
    const double period = std::max(0.0, m_sources.framePeriod());
    const double now = m_sources.now();
    const double due = m_lastWrite ? *m_lastWrite + period : now;
    if (now >= due) {
        // A step still waiting (its timer not yet served) is overtaken.
        m_timer.stop();
        m_waiting = nullptr;
        writeNow(std::move(write));
        return;
    }
    m_waiting = std::move(write);
    // Rounds up so the timer is not set short: 10.1 ms left becomes 11. A running timer is kept,
    // as a replaced step has the same due time.
    if (!m_timer.isActive())
        m_timer.start(std::max(0, int(std::ceil((due - now) * 1000))));
}

void DragStepPacer::flush()
{
    m_timer.stop();
    // The slot is emptied before the write runs, so a nested flush() cannot run it twice.
    if (std::function<void()> waiting = std::exchange(m_waiting, nullptr))
        writeNow(std::move(waiting));
}

void DragStepPacer::writeNow(std::function<void()> write)
{
    m_lastWrite = m_sources.now();
    write();
}
