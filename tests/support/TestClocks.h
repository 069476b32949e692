#pragma once

// Playback clocks for tests: time moves only when the test moves it.

#include "playback/PlaybackClock.h"

#include <atomic>
#include <cmath>

class ManualClock final : public PlaybackClock {
public:
    // `passesOnItsOwn`: the player takes it for a clock that goes on while
    // frames are drawn (the test still moves it).
    explicit ManualClock(bool passesOnItsOwn = false) : m_passesOnItsOwn(passesOnItsOwn) {}
    bool movesOnlyWhenTold() const override { return !m_passesOnItsOwn; }
    std::chrono::nanoseconds now() const override { return std::chrono::nanoseconds(m_now.load()); }
    void advance(double seconds) { m_now += std::llround(seconds * 1e9); }

private:
    const bool m_passesOnItsOwn;
    std::atomic<qint64> m_now = 0;
};
