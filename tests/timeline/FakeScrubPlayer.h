#pragma once

// A player for the timeline's scrub whose end of scrub finishes only when
// the test says, recording what it was asked.

#include "support/EventLoop.h"
#include "timeline/gestures/TimelineScrub.h"

#include <QPromise>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class FakeScrubPlayer final : public ScrubPlayer {
public:
    bool isPlaying() const override { return playing; }
    void play() override
    {
        playing = true;
        calls.push_back("play");
    }
    void pause() override
    {
        playing = false;
        calls.push_back("pause");
    }
    void beginScrub() override { calls.push_back("begin"); }
    void scrub(const QMTime& time) override
    {
        times.push_back(time);
        calls.push_back("scrub");
    }
    QFuture<void> endScrub() override
    {
        calls.push_back("end");
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        pendingEnds.push_back(promise);
        return promise->future();
    }
    // Finishes the oldest end of scrub still waiting, and lets its
    // continuation run.
    void finishEnd()
    {
        ASSERT_FALSE(pendingEnds.empty());
        pendingEnds.front()->finish();
        pendingEnds.erase(pendingEnds.begin());
        runEventLoop(std::chrono::milliseconds(1));
    }

    bool playing = false;
    std::vector<QMTime> times;
    std::vector<const char*> calls;
    std::vector<std::shared_ptr<QPromise<void>>> pendingEnds;
};
