#pragma once

// Playback clocks for tests: time moves only when the test moves it.

#include "playback/PlaybackClock.h"

#include <atomic>
#include <cmath>

class ManualClock final : public PlaybackClock {
public:
    bool movesOnlyWhenTold() const override { return true; }
    std::chrono::nanoseconds now() const override { return std::chrono::nanoseconds(m_now.load()); }
    void advance(double seconds) { m_now += std::llround(seconds * 1e9); }

private:
    std::atomic<qint64> m_now = 0;
};
