#pragma once

// Paces the writes of a drag on the stage while the composition plays: at
// most one step per frame period reaches the document. A person sees the
// steps only as the played frames show them, and every write costs the
// document's edit and what redraws after it on the interface thread, which
// must also show every frame; a pointer sends moves far more often than
// frames come. A step that comes sooner than a period after the last write
// waits for that period's end, in place of any step already waiting.
// Paused, every step is written at once (a step still waiting first).
//
// The drag writes what waits before it ends (flush()); a pacer that goes
// away drops it.

#include <QTimer>

#include <functional>
#include <optional>

class DragStepPacer {
public:
    struct Sources {
        // Whether the composition plays now.
        std::function<bool()> isPlaying;
        // The composition's frame period, in seconds.
        std::function<double()> framePeriod;
        // A monotonic clock, in seconds.
        std::function<double()> now;
    };

    explicit DragStepPacer(Sources sources);
    DragStepPacer(const DragStepPacer&) = delete;
    DragStepPacer& operator=(const DragStepPacer&) = delete;

    // Writes `write` now, or once the period of the last write is over.
    void step(std::function<void()> write);
    // Writes the step that waits, if any, now.
    void flush();
    bool hasWaitingStep() const { return bool(m_waiting); }

    // The process's steady clock, in seconds.
    static double steadyNow();

private:
    void writeNow(std::function<void()> write);

    Sources m_sources;
    QTimer m_timer;
    std::function<void()> m_waiting;
    std::optional<double> m_lastWrite;
};
