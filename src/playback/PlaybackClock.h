#pragma once

// The time source the player measures playback against when no audio output
// gives it one: a monotonic clock, replaceable so that tests can step time.

#include <QElapsedTimer>

#include <chrono>

class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;
    // A monotonic reading; only differences between readings matter.
    virtual std::chrono::nanoseconds now() const = 0;
    // A clock that moves only when told to (a test's): no time passes while
    // frames are drawn, so the player asks for each at the current time
    // instead of aiming at when it will be ready.
    virtual bool movesOnlyWhenTold() const { return false; }
};

// The process's steady clock.
class MonotonicClock final : public PlaybackClock {
public:
    MonotonicClock() { m_timer.start(); }
    std::chrono::nanoseconds now() const override { return std::chrono::nanoseconds(m_timer.nsecsElapsed()); }

private:
    QElapsedTimer m_timer;
};
