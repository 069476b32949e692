/*
 * Wraps a task in a coroutine that records its end in a local of the caller, starts it detached
 * and turns the event loop until the record is set or 20 seconds have passed.
 */
#pragma once

// Runs a self-test coroutine to its end, the event loop turning meanwhile.

#include "diagnostics/SelfTestTask.h"
#include "support/EventLoop.h"

#include <chrono>
#include <optional>

namespace diagnostics_test {

inline StageDiagnostics::SelfTestTask<void> markDone(StageDiagnostics::SelfTestTask<void> task, bool& done)
{
    co_await std::move(task);
    // Reached only after the awaited task has ended; this is what ends the wait in runToEnd().
    done = true;
}

template <class T>
StageDiagnostics::SelfTestTask<void> keepResult(StageDiagnostics::SelfTestTask<T> task, std::optional<T>& result)
{
    result = co_await std::move(task);
}

inline bool runToEnd(StageDiagnostics::SelfTestTask<void> task)
{
    bool done = false;
    StageDiagnostics::startDetached(markDone(std::move(task), done));
    runEventLoopUntil([&] { return done; }, std::chrono::seconds(20));
    return done;
}

template <class T>
std::optional<T> resultOf(StageDiagnostics::SelfTestTask<T> task)
{
    std::optional<T> result;
    runToEnd(keepResult(std::move(task), result));
    return result;
}

} // namespace diagnostics_test
